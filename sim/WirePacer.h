// Sends reply bytes no faster than the real wire: 115200 baud, 8N1, so ten
// bit times per byte. Each byte is written when it would have arrived, in
// small chunks against absolute deadlines, so timing errors do not add up.
#pragma once

#include <QByteArray>

#include <chrono>
#include <deque>
#include <optional>

class TWirePacer {
public:
    using Clock = std::chrono::steady_clock;
    // Ten bit times at 115200 baud: 1e10 / 115200 ns = 781250 / 9 ns, kept
    // exact so that long replies do not drift.
    static Clock::duration wireTime(qsizetype bytes);
    static qsizetype bytesThrough(Clock::duration elapsed);

    explicit TWirePacer(bool pacing)
        : FPacing(pacing)
    {
    }

    // Queues bytes that start on the wire at `notBefore`, or as soon as the
    // bytes queued before them are through.
    void enqueue(const QByteArray &bytes, Clock::time_point notBefore);
    bool idle() const { return FQueue.empty(); }
    // When the next chunk is due; nothing while idle.
    std::optional<Clock::time_point> nextDeadline() const;

    enum class TWriteResult { Written, Discarded, LineGone };
    // Writes what is due by `now`. A full line (nobody reads) discards the
    // rest of that reply, as bytes sent into an unplugged cable are lost.
    TWriteResult writeDue(int fd, Clock::time_point now);

private:
    struct TSegment {
        QByteArray bytes;
        Clock::time_point notBefore;
        qsizetype sent = 0;
    };
    static constexpr qsizetype ChunkSize = 32; // about 2.8 ms of wire time

    // A segment starts when it may and the wire is free.
    Clock::time_point startOf(const TSegment &segment) const;
    qsizetype dueBytes(const TSegment &segment, Clock::time_point now) const;

    bool FPacing;
    std::deque<TSegment> FQueue;
    Clock::time_point FWireFree{}; // when the last byte written so far is through
};
