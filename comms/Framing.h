// Frames on the wire: DLE STX, the block with every DLE doubled, the checksum
// (low byte first, escaped likewise), DLE ETX. No length field: DLE ETX ends it.
// Pure code, shared by the device link and the instrument simulator.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

inline constexpr uint8_t DLE_CHAR = 0x10;
inline constexpr uint8_t STX_CHAR = 0x02;
inline constexpr uint8_t ETX_CHAR = 0x03;

// Most frame content (code, payload and both checksum bytes, unescaped) accepted.
inline constexpr uint32_t BLOCKSIZE = 16384;
// Receive and send buffers: room for the largest content plus slack.
inline constexpr uint32_t FRAME_BUFFER_SIZE = 16387;

// Largest escaped frame for a block of `blockSize` bytes.
constexpr uint32_t maxFrameSize(uint32_t blockSize) { return 2 + 2 * blockSize + 4 + 2; }

// Writes the frame of `block` into `out` (room for maxFrameSize(size)) and
// returns its length.
uint32_t EncodeFrame(const uint8_t *block, uint32_t size, uint8_t *out);
QByteArray EncodeFrame(const QByteArray &block);

// Receiver states are bits so that PROT_WORKING and PROT_FAULT can mask groups.
enum : uint32_t {
    PROT_IDLE = 1,
    PROT_DLE = 2,
    PROT_STX = 4,
    PROT_DLEDATA = 8,
    PROT_DONE = 16,
    PROT_TIMEOUT = 32,
    PROT_OVERFLOW = 64,
    PROT_ERROR = 256,
    PROT_WORKING = PROT_IDLE | PROT_DLE | PROT_STX | PROT_DLEDATA,
    PROT_FAULT = PROT_TIMEOUT | PROT_OVERFLOW | PROT_ERROR,
};

// Byte-by-byte frame receiver. Constant work per byte, no allocation.
// A new receiver ignores every byte (state 0) until its first ResetProtocol.
// Once a frame is complete (PROT_DONE) it ignores bytes until ResetProtocol;
// InputCount then covers the block (code and payload), without the checksum.
class TFrameReceiver {
public:
    void HandleByte(uint8_t B);
    void ResetProtocol() { ProtocolState = PROT_IDLE; }
    bool ProtocolBusy() const { return (ProtocolState & PROT_WORKING) != 0; }
    bool ProtocolFault() const { return (ProtocolState & PROT_FAULT) != 0; }
    bool FrameComplete() const { return ProtocolState == PROT_DONE; }
    // Byte 0 of a complete frame; -1 while there is none.
    int ReplyCode() const { return FrameComplete() && InputCount > 0 ? InputData[0] : -1; }

    uint32_t ProtocolState = 0;
    uint32_t InputCount = 0;
    uint8_t InputData[FRAME_BUFFER_SIZE] = {};

private:
    void EnterByte(uint8_t B);
    bool ValidData() const;
};

// The receive handler's work on one chunk of received bytes, in arrival
// order: during a firmware transfer (blockAck given) any byte 0x41 sets
// *blockAck, the loader's acknowledgement, which only its reader clears;
// while a reply is awaited (awaitedCode 0 to 255) a complete frame with
// another code is dropped at once, so that a reply right behind it in the
// same chunk is not lost. With awaitedCode -1 the first complete frame
// stays, whatever its code.
void ReceiveChunk(TFrameReceiver &receiver, bool *blockAck, int awaitedCode, const uint8_t *bytes, size_t size);
