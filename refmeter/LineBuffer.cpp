/*
 * Collects received bytes and hands out complete lines, keeping at most MaxLineLength bytes of
 * each line.
 */
#include "LineBuffer.h"

#include <algorithm>
#include <cstring>

void TLineBuffer::Append(const char *data, qsizetype size)
{
    const char *const end = data + size;
    while (data < end) {
        const char *lf = static_cast<const char *>(std::memchr(data, '\n', end - data));
        const qsizetype piece = (lf ? lf : end) - data;
        // room is what the open line may still take: FBytes.size() - FOpenLine bytes are kept
        // since its start. With 65530 kept, 6 more fit and the rest up to the LF is dropped, but
        // the LF itself is always appended.
        const qsizetype room = std::max<qsizetype>(0, MaxLineLength - (FBytes.size() - FOpenLine));
        FBytes.append(data, std::min(piece, room));
        if (!lf)
            break;
        FBytes.append('\n');
        FOpenLine = FBytes.size();
        data = lf + 1;
    }
}

std::optional<QByteArray> TLineBuffer::TakeLine()
{
    // A meter that sends a long line in many small pieces is searched once.
    const qsizetype end = FBytes.indexOf('\n', FSearchFrom);
    if (end < 0) {
        // The next search starts here, so bytes already scanned are not scanned again.
        FSearchFrom = FBytes.size();
        return std::nullopt;
    }
    QByteArray line = FBytes.left(end);
    FBytes.remove(0, end + 1);
    FSearchFrom = 0;
    // Keeps FOpenLine relative to the shortened buffer.
    FOpenLine -= end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void TLineBuffer::Clear()
{
    FBytes.clear();
    FSearchFrom = 0;
    FOpenLine = 0;
}
