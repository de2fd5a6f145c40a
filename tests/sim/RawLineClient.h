// The program's end of the simulator's line, kept as small as possible so
// that a test sees exactly what the simulator puts on the wire: frames go out
// through EncodeFrame, replies come back through TFrameReceiver.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

class RawLineClient {
public:
    RawLineClient() = default;
    ~RawLineClient();
    RawLineClient(const RawLineClient &) = delete;
    RawLineClient &operator=(const RawLineClient &) = delete;

    // Opens the device raw and drops whatever waited in its input queue.
    bool open(const QString &devicePath);
    bool send(const QByteArray &block);
    // Valid reply blocks (code and payload) that arrive within `window`;
    // returns early once `expected` blocks are in.
    QList<QByteArray> receive(std::chrono::milliseconds window, int expected = 1);
    // True when the simulator hangs up the line within `timeout`.
    bool waitForHangUp(std::chrono::milliseconds timeout);

private:
    int FFd = -1;
};
