// The device link's receiver, fed as the receive handler feeds it: chunks of
// received bytes while one reply code is awaited (or none), with the
// acknowledgement flag of the firmware loader.
//
// Input: the awaited code, a chunk size (0: the whole input at once), then
// the received bytes.
#include "Crc.h"
#include "FuzzCheck.h"
#include "Framing.h"

namespace {

struct TReceived {
    bool complete = false;
    bool blockAck = false;
    QByteArray block; // code and payload of the complete frame
};

TReceived receive(int awaitedCode, const QByteArray &bytes, qsizetype chunk)
{
    // One receiver for every run, as the link has: bytes beyond InputCount
    // keep whatever an earlier frame left there.
    static TFrameReceiver receiver;
    receiver.ResetProtocol(); // as each exchange does before its request leaves
    TReceived result;
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        ReceiveChunk(receiver, result.blockAck, awaitedCode, data + at,
                     static_cast<size_t>(std::min(chunk, bytes.size() - at)));

    result.complete = receiver.FrameComplete();
    if (!result.complete) {
        // A frame that failed never shows a fault value to a waiting exchange.
        FUZZ_CHECK(receiver.ProtocolBusy() && !receiver.ProtocolFault());
        return result;
    }
    const uint32_t count = receiver.InputCount;
    // Never longer than the limit, never without its code, only with a right checksum.
    FUZZ_CHECK(count >= 1 && count + 2 <= BLOCKSIZE);
    FUZZ_CHECK(awaitedCode < 0 || receiver.ReplyCode() == awaitedCode);
    const uint16_t checksum = static_cast<uint16_t>(receiver.InputData[count] | receiver.InputData[count + 1] << 8);
    FUZZ_CHECK(checksum == CalcCRC(receiver.InputData, static_cast<uint16_t>(count)));
    result.block = QByteArray(reinterpret_cast<const char *>(receiver.InputData), count);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput input(data, size);
    const uint8_t codeByte = input.Byte();
    // Outside an exchange (code byte 0xFF here) no code is awaited.
    const int awaitedCode = codeByte == 0xFF ? -1 : codeByte;
    const qsizetype chunk = input.Byte();
    const QByteArray bytes = input.Rest();
    if (bytes.isEmpty())
        return 0;

    const TReceived whole = receive(awaitedCode, bytes, chunk == 0 ? bytes.size() : chunk);
    // Any byte 0x41 anywhere, in a frame or not, is an acknowledgement.
    FUZZ_CHECK(whole.blockAck == bytes.contains('\x41'));
    if (whole.complete) {
        // The frame was on the wire exactly as the sender encodes its block.
        FUZZ_CHECK(bytes.contains(EncodeFrame(whole.block)));
    }
    // However the bytes were cut into chunks, the result is the same.
    const TReceived single = receive(awaitedCode, bytes, 1);
    FUZZ_CHECK(single.complete == whole.complete && single.block == whole.block);

    // Every well-formed reply is taken exactly, also right behind a frame of
    // another code, when its content fits the limit.
    if (awaitedCode >= 0 && bytes.size() + 3 <= qsizetype(BLOCKSIZE)) {
        const QByteArray reply = char(awaitedCode) + bytes;
        const QByteArray other = char(awaitedCode ^ 0x80) + bytes.left(8);
        const TReceived taken = receive(awaitedCode, EncodeFrame(other) + EncodeFrame(reply), bytes.size() + 1);
        FUZZ_CHECK(taken.complete && taken.block == reply);
    }
    return 0;
}
