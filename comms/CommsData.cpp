#include "CommsData.h"

#include "MainThread.h"
#include "MainThreadWait.h"

#include <QFileInfo>

#include <cstring>

TCommsData::TCommsData(QObject *parent) : QObject(parent)
{
    FSerialPort.OnReceive = [this](TSerialPort *, const QByteArray &buffer) { SerialPortReceive(buffer); };
    FSerialPort.OnConnect = [this](TSerialPort *, const QString &) { SerialPortConnect(); };
    FSerialPort.OnDisconnect = [this](TSerialPort *, const QString &) { SerialPortDisconnect(); };
    FSerialPort.OnLineLost = [this](TSerialPort *, const QString &lost) { SerialPortLineLost(lost); };

    FTDIDetector.OnArrival = [this](TFTDI_VCOM *sender) { FTDIDetectorArrival(sender); };
    FTDIDetector.OnRemove = [this](TFTDI_VCOM *sender) { FTDIDetectorRemove(sender); };
    // Vendor first: its check reports a removal, ignored while no port is
    // selected; the product's check then preselects a cable already plugged
    // in, before anyone listens to OnCableAttached.
    FTDIDetector.SetVendorID(DefaultVendorID);
    FTDIDetector.SetProductID(DefaultProductID);
}

TCommsData::~TCommsData()
{
    OnStatusChange = nullptr;
    OnCableDetached = nullptr;
    FSerialPort.OnDisconnect = nullptr;
    Disconnect();
}

// ---------------------------------------------------------------- transport

void TCommsData::SendBlock(const TBytes &Data, uint32_t Size)
{
    {
        std::lock_guard guard(FReceiverLock);
        if (FReserved)
            throw EConnectionException(FirmwareTransferUnderWayMessage);
    }
    SendFrame(Data, Size);
}

void TCommsData::SendFrame(const TBytes &Data, uint32_t Size)
{
    // A block that does not fit the request buffer is a caller's mistake, not
    // something to cut short and send.
    if (Size < 1 || Size > sizeof(TBytes))
        throw EConnectionException(QStringLiteral("A block of %1 bytes cannot be sent: 1 to %2 bytes are allowed.")
                                       .arg(Size)
                                       .arg(sizeof(TBytes))
                                       .toStdString());
    uint8_t frame[maxFrameSize(sizeof(TBytes))];
    const uint32_t count = EncodeFrame(Data.data(), Size, frame);
    try {
        FSerialPort.SendData(frame, count);
    } catch (const std::exception &) {
        throw EConnectionException("Port not open.");
    }
}

bool TCommsData::TransceiveBlock(const TBytes &Data, uint32_t Size, uint8_t ExpectedResponsecode,
                                 int32_t TimeOutValue)
{
    {
        std::lock_guard guard(FReceiverLock);
        // Raw bytes of a firmware transfer must not mix with any frame.
        if (FReserved)
            throw EConnectionException(FirmwareTransferUnderWayMessage);
        // A command started from inside another's wait (a handler that ran
        // meanwhile) would take over the receiver and leave the outer
        // exchange waiting for a reply that can no longer count. Refuse it
        // and leave the outer one exactly as it was.
        if (FAwaitedCode >= 0)
            throw EConnectionException(ExchangeUnderWayMessage);
        FReceiver.ResetProtocol(); // before the request leaves: a fast reply is caught too
        FAwaitedCode = ExpectedResponsecode;
        FPortClosedDuringWait = false;
    }
    struct EndOfExchange {
        TCommsData *link;
        ~EndOfExchange()
        {
            std::lock_guard guard(link->FReceiverLock);
            link->FAwaitedCode = -1;
        }
    } endOfExchange{this};

    SendFrame(Data, Size);
    if (TimeOutValue <= 0)
        return false;
    return WaitForReply(ExpectedResponsecode, std::chrono::steady_clock::now() + TimeOutValue * PollingStep);
}

bool TCommsData::WaitForReply(uint8_t code, std::chrono::steady_clock::time_point deadline)
{
    // Only a complete frame with the awaited code is the reply; the receive
    // handler drops every other one, and the check here makes sure of it.
    const auto replyComplete = [&] { return FReceiver.FrameComplete() && FReceiver.ReplyCode() == code; };
    // A port closed under the wait (cable pulled, line gone) ends it at once:
    // no reply can come any more.
    if (!IsMainThread()) {
        std::unique_lock lock(FReceiverLock);
        FReplyArrived.wait_until(lock, deadline, [&] { return replyComplete() || FPortClosedDuringWait; });
        return replyComplete();
    }
    // The main thread parses the reply itself, so it keeps handling events;
    // the receive handler runs inside this wait and completes the reply.
    WaitOnMainThread(
        [&] {
            std::lock_guard guard(FReceiverLock);
            return replyComplete() || FPortClosedDuringWait;
        },
        deadline);
    std::lock_guard guard(FReceiverLock);
    return replyComplete();
}

void TCommsData::SerialPortReceive(const QByteArray &Buffer)
{
    bool replyComplete = false;
    {
        std::lock_guard guard(FReceiverLock);
        // Only the loader acknowledges: outside a transfer an "A" is just a
        // byte. Only the reply to the request just sent counts.
        ReceiveChunk(FReceiver, FReserved ? &FReceivedABlockAck : nullptr, FAwaitedCode,
                     reinterpret_cast<const uint8_t *>(Buffer.constData()), static_cast<size_t>(Buffer.size()));
        replyComplete = FAwaitedCode >= 0 && FReceiver.FrameComplete();
    }
    // A main-thread wait checks its reply after this handler returns.
    if (replyComplete)
        FReplyArrived.notify_all();
}

void TCommsData::HandleByte(uint8_t B)
{
    std::lock_guard guard(FReceiverLock);
    FReceiver.HandleByte(B);
}

void TCommsData::ResetProtocol()
{
    std::lock_guard guard(FReceiverLock);
    FReceiver.ResetProtocol();
}

bool TCommsData::ProtocolBusy() const
{
    std::lock_guard guard(FReceiverLock);
    return FReceiver.ProtocolBusy();
}

bool TCommsData::ProtocolFault() const
{
    std::lock_guard guard(FReceiverLock);
    return FReceiver.ProtocolFault();
}

uint32_t TCommsData::ProtocolState() const
{
    std::lock_guard guard(FReceiverLock);
    return FReceiver.ProtocolState;
}

QByteArray TCommsData::ReplyBlock() const
{
    std::lock_guard guard(FReceiverLock);
    return QByteArray(reinterpret_cast<const char *>(FReceiver.InputData), FReceiver.InputCount);
}

bool TCommsData::TransferUnderWay() const
{
    std::lock_guard guard(FReceiverLock);
    return FReserved;
}

bool TCommsData::CopyReply(uint8_t code, void *record, size_t size) const
{
    std::lock_guard guard(FReceiverLock);
    // A reply shorter than its record is no acceptable reply: the rest of the
    // buffer holds bytes of an earlier frame. Nor is a frame of another kind.
    if (!FReceiver.FrameComplete() || FReceiver.ReplyCode() != code || FReceiver.InputCount < 1 + size)
        return false;
    std::memcpy(record, FReceiver.InputData + 1, size);
    return true;
}

// ----------------------------------------------------------------- commands

void TCommsData::Exchange(uint8_t code, const void *payload, uint32_t payloadSize, uint8_t expected,
                          const char *failure, int32_t timeOut, void *reply, size_t replySize)
{
    std::lock_guard exchange(FLock);
    TBytes Data{};
    Data[0] = code;
    if (payloadSize)
        std::memcpy(Data.data() + 1, payload, payloadSize);
    const uint32_t Size = 1 + payloadSize;
    if (!TransceiveBlock(Data, Size, expected, timeOut) || (reply && !CopyReply(expected, reply, replySize)))
        throw EConnectionException(failure);
}

template <class T> T TCommsData::ReadRecord(uint8_t code, const char *failure, int32_t timeOut)
{
    T record{};
    Exchange(code, nullptr, 0, static_cast<uint8_t>(code + 0x80), failure, timeOut, &record, sizeof record);
    return record;
}

TPeltaTimeDate TCommsData::GetPeltaTimeDate()
{
    return ReadRecord<TPeltaTimeDate>(0x00, "Pelta did not return time-date settings.");
}

void TCommsData::SetPeltaTimeDate(const TPeltaTimeDate &Value)
{
    Exchange(0x40, &Value, sizeof Value, 0x80, "Pelta did not accept time-date settings.", 200);
}

TPersonality TCommsData::GetPersonality()
{
    return ReadRecord<TPersonality>(0x01, "Pelta did not return personality.");
}

TServiceSettings TCommsData::GetServiceSettings()
{
    return ReadRecord<TServiceSettings>(0x02, "Pelta did not return service settings.");
}

void TCommsData::SetServiceSettings(const TServiceSettings &Value)
{
    Exchange(0x42, &Value, sizeof Value, 0x82, "Pelta did not accept service settings.", 500);
}

TSetupSettings TCommsData::GetSetupSettings()
{
    return ReadRecord<TSetupSettings>(0x03, "Pelta did not return setup settings.");
}

void TCommsData::SetSetupSettings(const TSetupSettings &Value)
{
    Exchange(0x43, &Value, sizeof Value, 0x83, "Pelta did not accept setup settings.", 1000);
}

TUserSettings TCommsData::GetUserSettings()
{
    return ReadRecord<TUserSettings>(0x04, "Pelta did not return user settings.");
}

void TCommsData::SetUserSettings(const TUserSettings &Value)
{
    Exchange(0x44, &Value, sizeof Value, 0x84, "Pelta did not accept user settings.", 200);
}

TStatus TCommsData::GetStatus()
{
    return ReadRecord<TStatus>(0x05, "Pelta did not return memory status.");
}

void TCommsData::ClearMemory()
{
    const uint16_t MagicToken = 0x6B2E; // sent low byte first
    Exchange(0x45, &MagicToken, sizeof MagicToken, 0x85, "Pelta did not accept command to clear the memory.", 5000);
}

TMeasurement TCommsData::GetMemorySlot(uint8_t Value)
{
    TMeasurement slot{};
    Exchange(0x06, &Value, 1, 0x86, "Pelta did not return memory slot contents.", 200, &slot, sizeof slot);
    return slot;
}

TRealtime TCommsData::GetPeltaRealtime()
{
    return ReadRecord<TRealtime>(0x07, "Pelta did not return real time data.");
}

void TCommsData::SetPWM(const TPWM &Value)
{
    Exchange(0x48, &Value, sizeof Value, 0x87, "Pelta did not accept PWM value.", 200);
}

void TCommsData::SetVoltage(const TVoltage &Value)
{
    Exchange(0x49, &Value, sizeof Value, 0x87, "Pelta did not accept Voltage value.", 200);
}

// --------------------------------------------------------------------- port

void TCommsData::Connect()
{
    if (FConnectionState.load() != csDisconnected)
        return;
    if (HasValidComport())
        FSerialPort.Open(); // an error leaves the state disconnected
    FConnectionState = FSerialPort.IsConnected() ? csConnected : csDisconnected;
    if (Connected())
        ResetProtocol();
    RaiseStatusChange();
}

void TCommsData::Disconnect()
{
    FSerialPort.Close();
    FConnectionState = csDisconnected;
    RaiseStatusChange();
}

void TCommsData::SerialPortConnect()
{
    FConnectionState = csConnected;
    RaiseStatusChange();
}

void TCommsData::SerialPortDisconnect()
{
    FConnectionState = csDisconnected;
    {
        std::lock_guard guard(FReceiverLock);
        FPortClosedDuringWait = FAwaitedCode >= 0;
    }
    FReplyArrived.notify_all();
    RaiseStatusChange();
}

void TCommsData::RaiseStatusChange()
{
    if (OnStatusChange)
        OnStatusChange(this);
}

bool TCommsData::HasValidComport() const
{
    const TPortId port = FSerialPort.Port();
    if (port.isEmpty())
        return false;
    // A device path given explicitly (a pseudo-terminal, say) counts as a port.
    if (port.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(port);
    return ExistingSerialPorts(FSystemRoot).contains(port);
}

void TCommsData::FillAvailableComPortsList(QStringList &Strings) const
{
    Strings = ExistingSerialPorts(FSystemRoot);
}

// ------------------------------------------------------------ cable detection

void TCommsData::FindCable()
{
    SelectPort(spNone);
    // Scan again: where no notices of ports coming and going arrive, the last
    // scan may be from start-up.
    FTDIDetector.Rescan();
    FTDIDetectorArrival(&FTDIDetector);
}

void TCommsData::SerialPortLineLost(const TPortId &lost)
{
    // A line that vanishes under an open port is its cable pulled out, also
    // where no cable detector notices it (a pseudo-terminal, say). It counts
    // as the removal: the dead port is forgotten, so the detector's own
    // removal notice finds nothing more to report and a later arrival on the
    // same port is news again.
    if (Port() == lost)
        SelectPort(spNone);
    if (OnCableDetached)
        OnCableDetached(this);
    // Another instrument cable that is still plugged in takes over.
    if (Port() != spNone || FConnectionState.load() != csDisconnected)
        return;
    FTDIDetector.Rescan();
    for (const QString &port : FTDIDetector.ComArray()) {
        if (port == lost)
            continue;
        SelectPort(port);
        if (OnCableAttached)
            OnCableAttached(this);
        return;
    }
}

void TCommsData::FTDIDetectorArrival(TFTDI_VCOM *)
{
    // An open connection is never moved to another port.
    if (FConnectionState.load() != csDisconnected)
        return;
    if (FTDIDetector.Count() <= 0)
        return;
    const TPortId oldPort = Port();
    SelectPort(FTDIDetector.ComArray().first());
    if (Port() != oldPort && OnCableAttached)
        OnCableAttached(this);
}

void TCommsData::FTDIDetectorRemove(TFTDI_VCOM *)
{
    if (Port() == spNone)
        return;
    // The selected port is gone unless the last scan still lists it. The
    // port itself is closed by whoever handles the event.
    if (FTDIDetector.ComArray().contains(Port()))
        return;
    SelectPort(spNone);
    if (OnCableDetached)
        OnCableDetached(this);
}
