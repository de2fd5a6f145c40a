// Received bytes split into lines: a line ends at LF, and a CR right before
// the LF goes with the line end. No sockets here: the meter's line client
// fills it, and tests and the fuzz target feed it bytes directly.
//
// A line keeps at most MaxLineLength bytes; the rest of it, up to its LF,
// is dropped. No reply of a meter comes near that, and a peer that sends
// without end must not fill the memory.
#pragma once

#include <QByteArray>

#include <optional>

inline constexpr qsizetype MaxLineLength = 64 * 1024;

class TLineBuffer {
public:
    void Append(const char *data, qsizetype size);
    void Append(const QByteArray &bytes) { Append(bytes.constData(), bytes.size()); }

    // The next complete line without its LF and a CR before it; none while
    // no LF has arrived.
    std::optional<QByteArray> TakeLine();

    bool IsEmpty() const { return FBytes.isEmpty(); }
    void Clear();

private:
    QByteArray FBytes;
    qsizetype FSearchFrom = 0; // the bytes before it hold no LF
    qsizetype FOpenLine = 0;   // where the line without LF yet begins
};
