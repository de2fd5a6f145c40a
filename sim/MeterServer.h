// The meter simulator's event loop: a TCP server on loopback whose clients
// each get the meter's answers in order, one command at a time, and the
// control channel on stdin. Everything waits in Qt's event loop; nothing spins.
#pragma once

#include "Meter.h"
#include "MeterOptions.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QSocketNotifier;
class QTcpSocket;
class QTimer;

// One client: its commands wait until the one before has been answered.
class TMeterSession : public QObject {
    Q_OBJECT
public:
    TMeterSession(QTcpSocket *socket, TMeter &meter, QObject *parent);
    void Close();

private:
    void Receive();
    void Next();
    void Reply();
    void Write(const QByteArray &line);

    QTcpSocket *FSocket;
    TMeter &FMeter;
    QTimer *FMeasuring;
    QByteArray FInput;
    QList<QByteArray> FCommands; // received, not yet answered
    QList<QByteArray> FHeldEchoes;
    QList<QByteArray> FReply;    // lines due when the measurement ends
    bool FBusy = false;
};

class TMeterServer : public QObject {
    Q_OBJECT
public:
    explicit TMeterServer(const TMeterOptions &options);
    // Listens, prints the port and serves until told to quit. Returns the exit code.
    int run();

private:
    void Accept();
    void ReadControl();
    void ApplyControl(const QString &line);

    TMeterOptions FOptions;
    TMeter FMeter;
    QTcpServer FServer;
    QSocketNotifier *FControl = nullptr;
    QByteArray FControlBuffer;
};

// One line on stdout, flushed at once.
void PrintLine(const QString &text);
