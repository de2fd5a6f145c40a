// The device link: one object per program that owns the serial port, turns
// requests into frames, assembles replies and offers the instrument's commands.
//
// Threads: the object lives on the main thread, and received bytes are parsed
// there, one at a time in arrival order. Commands may be issued from any
// thread; they are serialised by Lock(). A command on the main thread waits
// with the event loop running and returns the moment its reply is complete;
// on another thread it sleeps until the main thread has completed the reply.
#pragma once

#include "ExchangeLock.h"
#include "FTDI_VCOM.h"
#include "Framing.h"
#include "PeltaTypes.h"
#include "SerialPort.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>

class EConnectionException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command was started while another one still waits for its reply on the
// same thread (from a handler that ran inside that wait).
inline constexpr char ExchangeUnderWayMessage[] = "Pelta is busy with another command; try again when it has finished.";

// Every exchange and block is refused while the link is reserved for a
// firmware transfer (TLinkReservation).
inline constexpr char FirmwareTransferUnderWayMessage[] =
    "A firmware transfer is running; the Pelta takes no other command until it has finished.";

// A request block: byte 0 the command code, the payload from byte 1.
using TBytes = std::array<uint8_t, 1025>;

// A timeout counts polling steps of about one system clock tick, so that the
// default of 200 steps waits about 2.4 s.
inline constexpr std::chrono::milliseconds PollingStep{12};
inline constexpr int32_t DefaultTimeOut = 200;

enum TConnectionState { csDisconnected = 0, csConnecting = 1, csConnected = 2 };

// A port is named, not numbered, on this platform; spNone is no port.
using TPortId = QString;
inline const TPortId spNone;

using TCommsProgressNotification =
    std::function<void(QObject *Sender, uint32_t Progress, uint32_t MaxProgress, bool Error,
                        const QString &Status, bool &Cancel)>;

class TCommsData : public QObject {
    Q_OBJECT
public:
    explicit TCommsData(QObject *parent = nullptr);
    ~TCommsData() override;

    // ---- Transport ----
    void SendBlock(const TBytes &Data, uint32_t Size);
    bool TransceiveBlock(const TBytes &Data, uint32_t Size, uint8_t ExpectedResponsecode,
                         int32_t TimeOutValue = DefaultTimeOut);
    void HandleByte(uint8_t B);
    void ResetProtocol();
    bool ProtocolBusy() const;
    bool ProtocolFault() const;
    uint32_t ProtocolState() const;
    // The block of the last complete reply: response code, then payload.
    QByteArray ReplyBlock() const;
    // True while the link is reserved for a firmware transfer.
    bool TransferUnderWay() const;
    TExchangeLock &Lock() { return FLock; }

    // ---- Commands ----
    TPeltaTimeDate GetPeltaTimeDate();
    void SetPeltaTimeDate(const TPeltaTimeDate &Value);
    TPersonality GetPersonality();
    TServiceSettings GetServiceSettings();
    void SetServiceSettings(const TServiceSettings &Value);
    TSetupSettings GetSetupSettings();
    void SetSetupSettings(const TSetupSettings &Value);
    TUserSettings GetUserSettings();
    void SetUserSettings(const TUserSettings &Value);
    TStatus GetStatus();
    void ClearMemory();
    TMeasurement GetMemorySlot(uint8_t Value);
    TRealtime GetPeltaRealtime();
    void SetPWM(const TPWM &Value);
    void SetVoltage(const TVoltage &Value);

    // ---- Port ----
    void Connect();
    void Disconnect();
    bool Connected() const { return FConnectionState.load() == csConnected; }
    void SetConnected(bool value) { value ? Connect() : Disconnect(); }
    bool HasValidComport() const;
    void FillAvailableComPortsList(QStringList &Strings) const;
    TPortId PortNumber(const QString &PortName) const { return PortName; }
    TPortId Port() const { return FSerialPort.Port(); }
    void SelectPort(const TPortId &port) { FSerialPort.SetPort(port); }
    TSerialPort &SerialPort() { return FSerialPort; }
    // Where the list of existing ports and the cables are read; tests point
    // it at a fake tree.
    void SetSystemRoot(const QString &root)
    {
        FSystemRoot = root;
        FTDIDetector.SetSystemRoot(root);
    }
    // Forgets the selected port, scans for cables and selects the first one.
    void FindCable();

    std::function<void(TCommsData *)> OnStatusChange;
    std::function<void(TCommsData *)> OnCableAttached;
    std::function<void(TCommsData *)> OnCableDetached;
    TCommsProgressNotification OnProgress;

    // Recognises the instrument's cable; its events select and clear the port.
    TFTDI_VCOM FTDIDetector;

private:
    friend class TLinkReservation;
    void SendFrame(const TBytes &Data, uint32_t Size);
    void SerialPortReceive(const QByteArray &Buffer);
    void SerialPortConnect();
    void SerialPortDisconnect();
    void SerialPortLineLost(const TPortId &lost);
    bool WaitForReply(uint8_t code, std::chrono::steady_clock::time_point deadline);
    bool CopyReply(uint8_t code, void *record, size_t size) const;

    template <class T> T ReadRecord(uint8_t code, const char *failure, int32_t timeOut = DefaultTimeOut);
    void Exchange(uint8_t code, const void *payload, uint32_t payloadSize, uint8_t expected,
                  const char *failure, int32_t timeOut, void *reply = nullptr, size_t replySize = 0);
    void RaiseStatusChange();
    void FTDIDetectorArrival(TFTDI_VCOM *Sender);
    void FTDIDetectorRemove(TFTDI_VCOM *Sender);

    TSerialPort FSerialPort;
    QString FSystemRoot = QStringLiteral("/");
    std::atomic<TConnectionState> FConnectionState{csDisconnected};
    TExchangeLock FLock;

    // Guards FReceiver, FReceivedABlockAck, FAwaitedCode, FPortClosedDuringWait
    // and FReserved between the main thread, which parses bytes, and a
    // waiting command on another thread.
    mutable std::mutex FReceiverLock;
    std::condition_variable FReplyArrived; // signalled under FReceiverLock
    TFrameReceiver FReceiver;
    bool FReceivedABlockAck = false;
    int FAwaitedCode = -1; // response code of the exchange under way, or -1
    bool FPortClosedDuringWait = false;
    bool FReserved = false; // for a firmware transfer: see TLinkReservation
};
