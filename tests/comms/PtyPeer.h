// The far end of a real pseudo-terminal, played by the test: it records each
// request frame that arrives and answers with the reply it was given.
#pragma once

#include "Framing.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>

class PtyPeer : public QObject {
public:
    PtyPeer();
    ~PtyPeer() override;

    QString devicePath() const { return m_path; }
    // Bytes written back after each complete request (empty: stay silent).
    QByteArray reply;
    // Raw wire bytes of each request frame received, and its decoded block.
    QList<QByteArray> requestFrames;
    QList<QByteArray> requestBlocks;
    void write(const QByteArray &bytes);

private:
    void readable();

    int m_master = -1;
    int m_slave = -1; // held open so that the master never sees a hang-up
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    TFrameReceiver m_receiver;
    QByteArray m_raw;
};
