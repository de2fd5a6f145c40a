#include "LineBuffer.h"

void TLineBuffer::Append(const char *data, qsizetype size) { FBytes.append(data, size); }

std::optional<QByteArray> TLineBuffer::TakeLine()
{
    // A meter that sends a long line in many small pieces is searched once.
    const qsizetype end = FBytes.indexOf('\n', FSearchFrom);
    if (end < 0) {
        FSearchFrom = FBytes.size();
        return std::nullopt;
    }
    QByteArray line = FBytes.left(end);
    FBytes.remove(0, end + 1);
    FSearchFrom = 0;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

void TLineBuffer::Clear()
{
    FBytes.clear();
    FSearchFrom = 0;
}
