/*
 * Paces queued reply segments onto a descriptor at the wire's byte rate. enqueue adds segments,
 * the server sleeps until nextDeadline and then calls writeDue, which writes what dueBytes finds
 * has reached its time. FWireFree records when the wire frees, so startOf chains each segment
 * after the one before. Times and byte counts convert through the exact fraction 781250/9 ns per
 * byte. Without pacing a segment goes whole once its start is reached.
 */
#include "WirePacer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr int64_t ByteTimeNumerator = 781250; // ns
constexpr int64_t ByteTimeDenominator = 9;

} // namespace

// Rounded up, so that at the deadline of byte n, bytesThrough() counts n.
TWirePacer::Clock::duration TWirePacer::wireTime(qsizetype bytes)
{
    // Example: one byte gives (781250 + 8) / 9 = 86806 ns, and bytesThrough(86806 ns) = 781254 /
    // 781250 = 1.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(
        (bytes * ByteTimeNumerator + ByteTimeDenominator - 1) / ByteTimeDenominator));
}

qsizetype TWirePacer::bytesThrough(Clock::duration elapsed)
{
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    return static_cast<qsizetype>(ns * ByteTimeDenominator / ByteTimeNumerator);
}

void TWirePacer::enqueue(const QByteArray &bytes, Clock::time_point notBefore)
{
    if (!bytes.isEmpty())
        FQueue.push_back(TSegment{bytes, notBefore});
}

TWirePacer::Clock::time_point TWirePacer::startOf(const TSegment &segment) const
{
    return std::max(segment.notBefore, FWireFree);
}

std::optional<TWirePacer::Clock::time_point> TWirePacer::nextDeadline() const
{
    if (FQueue.empty())
        return std::nullopt;
    const TSegment &head = FQueue.front();
    if (!FPacing)
        return startOf(head);
    // The deadline is when the next chunk of up to 32 bytes is fully through, so bytes go out in
    // steps rather than one wakeup per byte.
    const qsizetype chunk = std::min(ChunkSize, head.bytes.size() - head.sent);
    return startOf(head) + wireTime(head.sent + chunk);
}

qsizetype TWirePacer::dueBytes(const TSegment &segment, Clock::time_point now) const
{
    const Clock::time_point start = startOf(segment);
    if (now < start)
        return 0;
    if (!FPacing)
        return segment.bytes.size() - segment.sent;
    const qsizetype through = bytesThrough(now - start);
    return std::min(through, segment.bytes.size()) - segment.sent;
}

TWirePacer::TWriteResult TWirePacer::writeDue(int fd, Clock::time_point now)
{
    TWriteResult result = TWriteResult::Written;
    while (!FQueue.empty()) {
        TSegment &head = FQueue.front();
        const qsizetype due = dueBytes(head, now);
        if (due <= 0)
            break;
        const ssize_t written = ::write(fd, head.bytes.constData() + head.sent, static_cast<size_t>(due));
        if (written < 0 && errno == EINTR)
            break;
        if (written < 0 && errno != EAGAIN)
            return TWriteResult::LineGone;
        // Also taken on EAGAIN, where written is -1: the whole segment is dropped, and the next
        // one starts no earlier than now.
        if (written < due) { // the line is full: nobody is reading
            FWireFree = std::max(FWireFree, now);
            FQueue.pop_front();
            result = TWriteResult::Discarded;
            continue;
        }
        head.sent += written;
        if (head.sent < head.bytes.size())
            break;
        // Paced, the next segment starts from this one's computed end rather than from now, so a
        // late call does not stretch the schedule.
        FWireFree = FPacing ? startOf(head) + wireTime(head.bytes.size()) : now;
        FQueue.pop_front();
    }
    return result;
}
