/*
 * Reserves the device link for a firmware transfer through flags set under the link's locks, and
 * sends framed blocks or raw bytes until the destructor releases it.
 */
#include "LinkReservation.h"

TLinkReservation::TLinkReservation(TCommsData &link) : FLink(link)
{
    // An exchange of another thread ends first: the transfer must not start
    // while a reply is still on its way.
    std::lock_guard exchange(link.FLock);
    std::lock_guard guard(link.FReceiverLock);
    if (link.FAwaitedCode >= 0)
        throw EConnectionException(ExchangeUnderWayMessage);
    if (link.FReserved)
        throw EConnectionException(FirmwareTransferUnderWayMessage);
    link.FReserved = true;
    // A 0x41 that arrived before the reservation must not count as an acknowledgement.
    link.FReceivedABlockAck = false;
}

TLinkReservation::~TLinkReservation()
{
    std::lock_guard guard(FLink.FReceiverLock);
    FLink.FReserved = false;
    FLink.FReceivedABlockAck = false;
}

void TLinkReservation::SendBlock(const TBytes &Data, uint32_t Size)
{
    FLink.SendFrame(Data, Size);
}

void TLinkReservation::SendByte(uint8_t b)
{
    try {
        FLink.FSerialPort.SendByte(b);
    } catch (const std::exception &) {
        throw EConnectionException("Port not open.");
    }
}

bool TLinkReservation::IsSending() const
{
    return FLink.FSerialPort.IsSending();
}

bool TLinkReservation::TakeReceivedABlockAck()
{
    std::lock_guard guard(FLink.FReceiverLock);
    // Read and cleared under the receiver lock, so an acknowledgement arriving afterwards is kept
    // for the next call.
    return std::exchange(FLink.FReceivedABlockAck, false);
}
