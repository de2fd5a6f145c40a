/*
 * Opens a raw pseudo-terminal pair and plays the instrument on its master end. A socket notifier
 * calls readable when bytes arrive. Each byte is fed to the frame receiver and kept raw. On each
 * complete frame, both forms are recorded, the receiver is reset and the reply is sent back. Tests
 * give devicePath to the code under test.
 */
#include "PtyPeer.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    char name[256] = {};
    termios raw{};
    // Raw mode keeps the line discipline from echoing or rewriting frame bytes.
    cfmakeraw(&raw);
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        qFatal("openpty failed");
    m_path = QString::fromLocal8Bit(name);
    m_receiver.ResetProtocol();
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PtyPeer::readable);
}

PtyPeer::~PtyPeer()
{
    delete m_notifier;
    ::close(m_master);
    ::close(m_slave);
}

void PtyPeer::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    // Loops because ::write may accept fewer bytes than asked.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            qFatal("write to pty failed");
        done += n;
    }
}

void PtyPeer::readable()
{
    char buffer[4096];
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    for (ssize_t i = 0; i < n; ++i) {
        m_raw.append(buffer[i]);
        m_receiver.HandleByte(static_cast<uint8_t>(buffer[i]));
        if (!m_receiver.FrameComplete())
            continue;
        // Since nothing arrives between frames, the raw buffer holds exactly this frame's bytes.
        requestFrames << m_raw; // the link sends nothing between frames
        requestBlocks << QByteArray(reinterpret_cast<const char *>(m_receiver.InputData), m_receiver.InputCount);
        m_raw.clear();
        m_receiver.ResetProtocol();
        if (!reply.isEmpty())
            write(reply);
    }
}
