// Received bytes split into lines: a line ends at LF, and a CR right before
// the LF goes with the line end. No sockets here: the meter's line client
// fills it, and tests and the fuzz target feed it bytes directly.
#pragma once

#include <QByteArray>

#include <optional>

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
};
