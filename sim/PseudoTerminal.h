// The instrument's end of a pseudo-terminal. The simulator keeps its own
// descriptor of the client side open, so that the master never sees a
// hang-up while no client is connected; replies written meanwhile wait in
// the line's input queue until a client opens the port and flushes them.
#pragma once

#include <QString>

class TPseudoTerminal {
public:
    TPseudoTerminal() = default;
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal &) = delete;
    TPseudoTerminal &operator=(const TPseudoTerminal &) = delete;

    // Opens a raw, non-blocking master; false with `error` set on failure.
    bool open(QString &error);
    // Hangs up the client side: it sees the line vanish.
    void close();

    int master() const { return FMaster; }
    QString clientPath() const { return FClientPath; }
    // Bytes written but not yet read by the client.
    int unreadByClient() const;

private:
    int FMaster = -1;
    int FClient = -1; // our own descriptor of the client side, never read
    QString FClientPath;
};
