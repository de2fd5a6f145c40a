// The device link reserved for a firmware transfer. While a reservation
// lives, every other exchange and every other block is refused with
// FirmwareTransferUnderWayMessage, from any thread, also from a handler that
// the main thread runs during one of the transfer's waits: the raw bytes of
// the transfer must not mix with any frame, and holding the re-entrant
// exchange lock would not keep the main thread's own handlers out.
// A byte 0x41 counts as the loader's acknowledgement only meanwhile.
#pragma once

#include "CommsData.h"

class TLinkReservation {
public:
    // Waits for an exchange under way on another thread to end. Refused
    // with ExchangeUnderWayMessage inside another command's wait on this
    // thread, and when the link is reserved already.
    explicit TLinkReservation(TCommsData &link);
    ~TLinkReservation();
    TLinkReservation(const TLinkReservation &) = delete;
    TLinkReservation &operator=(const TLinkReservation &) = delete;

    // Frames a block and writes it; "Port not open." when the port refuses.
    void SendBlock(const TBytes &Data, uint32_t Size);
    // One raw byte, neither framed nor escaped.
    void SendByte(uint8_t b);
    void SendChar(char c) { SendByte(static_cast<uint8_t>(c)); }
    // True while written bytes are still going out.
    bool IsSending() const;
    // True when a byte 0x41 arrived since the last call; clears the flag.
    bool TakeReceivedABlockAck();

private:
    TCommsData &FLink;
};
