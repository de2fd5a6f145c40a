/*
 * Builds and parses the link's frames: EncodeFrame escapes a block, appends its checksum and wraps
 * it, while TFrameReceiver undoes those steps one byte at a time with a small state machine and
 * keeps the checksum as data until DLE ETX. ReceiveChunk feeds a chunk into a receiver and decides
 * which complete frame stays.
 */
#include "Framing.h"

#include "Crc.h"

#include <cstring>

namespace {

inline uint32_t appendEscaped(uint8_t *out, uint32_t count, uint8_t b)
{
    // Only DLE is doubled, so a lone DLE in the stream always starts a control pair.
    if (b == DLE_CHAR)
        out[count++] = DLE_CHAR;
    out[count++] = b;
    return count;
}

} // namespace

uint32_t EncodeFrame(const uint8_t *block, uint32_t size, uint8_t *out)
{
    uint32_t count = 0;
    out[count++] = DLE_CHAR;
    out[count++] = STX_CHAR;
    for (uint32_t n = 0; n < size; ++n)
        count = appendEscaped(out, count, block[n]);
    // The checksum covers the unescaped block alone, not the DLE STX head.
    const uint16_t crc = CalcCRC(block, static_cast<uint16_t>(size));
    count = appendEscaped(out, count, static_cast<uint8_t>(crc & 0xFF));
    count = appendEscaped(out, count, static_cast<uint8_t>(crc >> 8));
    out[count++] = DLE_CHAR;
    out[count++] = ETX_CHAR;
    return count;
}

QByteArray EncodeFrame(const QByteArray &block)
{
    // Sized for the worst case, every byte a DLE, then cut to the real length: a 3-byte block and
    // checksum without DLE take 9 of 14 bytes.
    QByteArray frame(static_cast<qsizetype>(maxFrameSize(block.size())), Qt::Uninitialized);
    const uint32_t length = EncodeFrame(reinterpret_cast<const uint8_t *>(block.constData()),
                                        static_cast<uint32_t>(block.size()),
                                        reinterpret_cast<uint8_t *>(frame.data()));
    frame.truncate(length);
    return frame;
}

void TFrameReceiver::HandleByte(uint8_t B)
{
    switch (ProtocolState) {
    case PROT_IDLE:
        if (B == DLE_CHAR)
            ProtocolState = PROT_DLE;
        break;
    // DLE DLE keeps waiting here for STX; any byte other than DLE or STX drops back to idle.
    case PROT_DLE:
        if (B == STX_CHAR) {
            InputCount = 0;
            ProtocolState = PROT_STX;
        } else if (B != DLE_CHAR) {
            ProtocolState = PROT_IDLE;
        }
        break;
    case PROT_STX:
        if (B == DLE_CHAR)
            ProtocolState = PROT_DLEDATA;
        else
            EnterByte(B);
        break;
    case PROT_DLEDATA:
        if (B == DLE_CHAR) {
            ProtocolState = PROT_STX;
            EnterByte(DLE_CHAR);
        } else if (B == ETX_CHAR && ValidData()) {
            // The last two entered bytes were the checksum that ValidData compared; dropping them
            // leaves the block.
            InputCount -= 2;
            ProtocolState = PROT_DONE;
        } else {
            // Bad checksum or a control sequence that has no place in a frame:
            // PROT_ERROR is passed through, the frame is dropped.
            ProtocolState = PROT_IDLE;
        }
        break;
    case PROT_DONE:
        break;
    case PROT_TIMEOUT:
    case PROT_OVERFLOW:
    case PROT_ERROR:
        ProtocolState = PROT_IDLE;
        break;
    default: // 0 before the first reset, or any value nobody sets
        break;
    }
}

void TFrameReceiver::EnterByte(uint8_t B)
{
    InputData[InputCount++] = B;
    if (InputCount > BLOCKSIZE)
        ProtocolState = PROT_IDLE; // overflow: passed through, the frame is dropped
}

bool TFrameReceiver::ValidData() const
{
    // Fewer than two bytes cannot hold a checksum, so DLE ETX right after DLE STX is rejected.
    if (InputCount < 2)
        return false;
    const uint16_t received = static_cast<uint16_t>(InputData[InputCount - 1] << 8 | InputData[InputCount - 2]);
    return received == CalcCRC(InputData, static_cast<uint16_t>(InputCount - 2));
}

void ReceiveChunk(TFrameReceiver &receiver, bool *blockAck, int awaitedCode, const uint8_t *bytes, size_t size)
{
    // The loader's acknowledgement counts wherever it stands, framed or not.
    if (blockAck && std::memchr(bytes, 0x41, size))
        *blockAck = true;
    // A complete frame that stays makes the receiver ignore the rest.
    if (awaitedCode < 0) {
        // Feeding stops at the first complete frame, so the rest of the chunk is lost.
        for (size_t n = 0; n < size && !receiver.FrameComplete(); ++n)
            receiver.HandleByte(bytes[n]);
        return;
    }
    for (size_t n = 0; n < size; ++n) {
        receiver.HandleByte(bytes[n]);
        if (receiver.FrameComplete()) {
            if (receiver.ReplyCode() == awaitedCode)
                return;
            receiver.ResetProtocol();
        }
    }
}
