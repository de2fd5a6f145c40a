// The device link's receiver, fed as the receive handler feeds it: chunks of
// received bytes while one reply code is awaited (or none), and during a
// firmware transfer with the loader's acknowledgement flag.
//
// Input: the awaited code (0xFF: none), a byte with the transfer flag (bit
// 7) and a chunk size (0: the whole input at once), then the received bytes. Frames of every size up to the limit go through the
// same steps; -max_len keeps inputs to a few real replies.
#include "Crc.h"
#include "FuzzCheck.h"
#include "Framing.h"

#include <algorithm>
#include <cstring>

namespace {

struct TReceived {
    bool complete = false;
    bool blockAck = false;
    uint32_t count = 0;
    uint8_t block[BLOCKSIZE]; // code and payload of the complete frame
};

// One receiver for every run, as the link has: bytes beyond InputCount keep
// whatever an earlier frame left there.
TFrameReceiver receiver;
TReceived first, second;

void receive(int awaitedCode, bool transfer, const uint8_t *bytes, size_t size, size_t chunk, TReceived &result)
{
    receiver.ResetProtocol(); // as each exchange does before its request leaves
    result.blockAck = false;
    result.count = 0;
    for (size_t at = 0; at < size; at += chunk)
        ReceiveChunk(receiver, transfer ? &result.blockAck : nullptr, awaitedCode, bytes + at,
                     std::min(chunk, size - at));

    result.complete = receiver.FrameComplete();
    if (!result.complete) {
        // A frame that failed never shows a fault value to a waiting exchange.
        FUZZ_CHECK(receiver.ProtocolBusy() && !receiver.ProtocolFault());
        return;
    }
    const uint32_t count = receiver.InputCount;
    // Never longer than the limit, only with a right checksum, and while a
    // reply is awaited only with its code. (Outside an exchange the frame
    // of an empty block, its checksum 00 00, is complete too: it has no
    // code, and no reader takes a record from it.)
    FUZZ_CHECK(count + 2 <= BLOCKSIZE);
    FUZZ_CHECK(awaitedCode < 0 || (count >= 1 && receiver.ReplyCode() == awaitedCode));
    const uint16_t checksum = static_cast<uint16_t>(receiver.InputData[count] | receiver.InputData[count + 1] << 8);
    FUZZ_CHECK(checksum == CalcCRC(receiver.InputData, static_cast<uint16_t>(count)));
    result.count = count;
    std::memcpy(result.block, receiver.InputData, count);
}

// Whether the frame of `block` stands in `bytes` exactly as the sender encodes it.
bool onTheWire(const uint8_t *bytes, size_t size, const uint8_t *block, uint32_t count)
{
    static uint8_t frame[maxFrameSize(BLOCKSIZE)];
    const uint32_t length = EncodeFrame(block, count, frame);
    return memmem(bytes, size, frame, length) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // Outside an exchange (code byte 0xFF here) no code is awaited.
    const int awaitedCode = data[0] == 0xFF ? -1 : data[0];
    const bool transfer = data[1] & 0x80;
    const size_t chunk = data[1] & 0x7F;
    const uint8_t *bytes = data + 2;
    const size_t count = size - 2;

    // Cut into chunks of the given size, then once more differently: the
    // result is the same however the bytes arrive.
    receive(awaitedCode, transfer, bytes, count, chunk == 0 ? count : chunk, first);
    receive(awaitedCode, transfer, bytes, count, chunk == 0 ? 1 : count, second);
    FUZZ_CHECK(first.complete == second.complete && first.count == second.count
               && std::memcmp(first.block, second.block, first.count) == 0);
    // During a transfer any byte 0x41, in a frame or not, is an
    // acknowledgement; outside one no byte is.
    FUZZ_CHECK(first.blockAck == (transfer && std::memchr(bytes, 0x41, count) != nullptr));
    FUZZ_CHECK(second.blockAck == first.blockAck);
    // A complete frame was on the wire exactly as the sender encodes its block.
    FUZZ_CHECK(!first.complete || onTheWire(bytes, count, first.block, first.count));

    // A well-formed reply is taken exactly, also right behind a frame of
    // another code: the code and the input's first bytes as its payload.
    if (awaitedCode >= 0) {
        static uint8_t reply[1 + 48], other[1 + 4];
        static uint8_t wire[maxFrameSize(sizeof other) + maxFrameSize(sizeof reply)];
        const uint32_t payload = static_cast<uint32_t>(std::min<size_t>(count, 48));
        reply[0] = static_cast<uint8_t>(awaitedCode);
        other[0] = static_cast<uint8_t>(awaitedCode ^ 0x80);
        std::memcpy(reply + 1, bytes, payload);
        std::memcpy(other + 1, bytes, std::min<uint32_t>(payload, 4));
        uint32_t length = EncodeFrame(other, 1 + std::min<uint32_t>(payload, 4), wire);
        length += EncodeFrame(reply, 1 + payload, wire + length);
        receive(awaitedCode, transfer, wire, length, length, first);
        FUZZ_CHECK(first.complete && first.count == 1 + payload && std::memcmp(first.block, reply, 1 + payload) == 0);
    }
    return 0;
}
