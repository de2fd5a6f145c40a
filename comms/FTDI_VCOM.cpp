#include "FTDI_VCOM.h"

#include "UsbSerialPorts.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCable, "pelta.cable", QtWarningMsg)

namespace {

// Ports are told apart by their trailing number (ttyUSB0, ttyUSB1); an entry
// without one still shows that a cable is there but gives no port to select.
bool hasPortNumber(const QString &portName) { return !portName.isEmpty() && portName.back().isDigit(); }

} // namespace

TCableScan ScanCables(const QString &sysRoot, const QString &vendorID, const QString &productID)
{
    TCableScan scan;
    if (vendorID.isEmpty() || productID.isEmpty())
        return scan;
    for (const TUsbSerialPort &port : UsbSerialPorts(sysRoot)) {
        qCDebug(lcCable).noquote() << "interface for VID=" + port.VendorID + " PID=" + port.ProductID + " at "
                + port.PortName;
        if (port.VendorID.compare(vendorID, Qt::CaseInsensitive) != 0
            || port.ProductID.compare(productID, Qt::CaseInsensitive) != 0)
            continue;
        scan.Matched = true;
        if (hasPortNumber(port.PortName))
            scan.Ports.append(port.PortName);
    }
    return scan;
}

QStringList InstrumentCablePorts(const QString &sysRoot)
{
    return ScanCables(sysRoot, DefaultVendorID, DefaultProductID).Ports;
}

TFTDI_VCOM::TFTDI_VCOM(QObject *owner) : QObject(owner), FMonitor(new TSerialPortMonitor(this))
{
    FMonitor->OnChange = [this](TPortChange change) { SystemNotice(change); };
}

TFTDI_VCOM::~TFTDI_VCOM() = default;

void TFTDI_VCOM::SetVendorID(const QString &value)
{
    FGetVID = value.toLower();
    CheckIdentifiers();
}

void TFTDI_VCOM::SetProductID(const QString &value)
{
    FGetPID = value.toLower();
    CheckIdentifiers();
}

void TFTDI_VCOM::CheckIdentifiers()
{
    if (VID_PID_match() && OnArrival)
        OnArrival(this);
    if (!VID_PID_match() && OnRemove)
        OnRemove(this);
}

void TFTDI_VCOM::SetSystemRoot(const QString &root)
{
    FSystemRoot = root;
    VID_PID_match();
}

void TFTDI_VCOM::DeviceChange(TPortChange change)
{
    // Scan first, whether or not anyone listens: the result is kept for
    // FindCable.
    if (change == TPortChange::Arrival) {
        if (VID_PID_match() && OnArrival)
            OnArrival(this);
    } else {
        if (!VID_PID_match() && OnRemove)
            OnRemove(this);
    }
}

void TFTDI_VCOM::SystemNotice(TPortChange change)
{
    // Called from the event loop: an exception must not leave here.
    try {
        DeviceChange(change);
    } catch (const std::exception &e) {
        const QString message = QString::fromLocal8Bit(e.what());
        if (OnError)
            OnError(this, message);
        else
            qCWarning(lcCable).noquote() << message;
    }
}

bool TFTDI_VCOM::VID_PID_match()
{
    // Without both identifiers nothing can match; the last scan is kept.
    if (FGetVID.isEmpty() || FGetPID.isEmpty())
        return false;
    return getCom();
}

bool TFTDI_VCOM::getCom()
{
    const TCableScan scan = ScanCables(FSystemRoot, FGetVID, FGetPID);
    FComArray = scan.Ports;
    FCount = static_cast<int32_t>(scan.Ports.size());
    return scan.Matched;
}
