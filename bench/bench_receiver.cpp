// Receiver throughput on one core: frames of memory-slot size, fed byte by byte.
#include "Framing.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdio>
#include <random>

int main()
{
    // A realistic reply: response code and 4576 bytes of mixed content,
    // DLE included so that escaping is exercised.
    std::mt19937 random(1);
    QByteArray block(4577, '\0');
    block[0] = char(0x86);
    for (qsizetype n = 1; n < block.size(); ++n)
        block[n] = char(random() % 256);
    const QByteArray frame = EncodeFrame(block);

    TFrameReceiver receiver;
    const int frames = 4000;
    unsigned completed = 0;
    QElapsedTimer clock;
    clock.start();
    for (int f = 0; f < frames; ++f) {
        receiver.ResetProtocol();
        for (char c : frame)
            receiver.HandleByte(static_cast<uint8_t>(c));
        completed += receiver.FrameComplete();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double bytes = double(frame.size()) * frames;
    std::printf("receiver: %u/%d frames of %lld bytes in %.3f s: %.1f MB/s (%.0f times the wire's 11,520 B/s)\n",
                completed, frames, static_cast<long long>(frame.size()), seconds, bytes / seconds / 1e6,
                bytes / seconds / 11520.0);
    return completed == unsigned(frames) ? 0 : 1;
}
