// The cable detector: recognises the instrument's USB cable by the vendor and
// product identifiers of its USB-serial converter and finds its port.
//
// Every serial port that appears or disappears, the instrument's or any
// other, makes it scan again. After an arrival it raises OnArrival when a
// matching cable is there; after a removal it raises OnRemove only when no
// matching cable is left. Runs on the thread that owns it (the main thread).
#pragma once

#include "SerialPortMonitor.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// The converter's factory identifiers, as the instrument's cable reports them.
inline const QString DefaultVendorID = QStringLiteral("0403");
inline const QString DefaultProductID = QStringLiteral("6001");

// What one scan found: whether any converter matched, and the ports of the
// matching ones in scan order (those whose port name carries a number).
struct TCableScan {
    bool Matched = false;
    QStringList Ports;
};

// Scans `sysRoot` for converters with these identifiers (compared without
// regard to case). An empty identifier matches nothing.
TCableScan ScanCables(const QString &sysRoot, const QString &vendorID, const QString &productID);

// The ports that the detector recognises as the instrument's cable, with the
// factory identifiers.
QStringList InstrumentCablePorts(const QString &sysRoot = QStringLiteral("/"));

class TFTDI_VCOM : public QObject {
    Q_OBJECT
public:
    explicit TFTDI_VCOM(QObject *owner = nullptr);
    ~TFTDI_VCOM() override;

    // Writing either identifier stores it in lower case and checks at once:
    // OnArrival when a matching cable is there, then, after a second scan,
    // OnRemove when none is.
    QString VendorID() const { return FGetVID; }
    void SetVendorID(const QString &value);
    QString ProductID() const { return FGetPID; }
    void SetProductID(const QString &value);

    // The result of the last scan: how many matching cables, and their ports.
    int32_t Count() const { return FCount; }
    const QStringList &ComArray() const { return FComArray; }

    // The folder that holds sys/: "/", or a fake tree in tests. Setting it
    // scans the new tree quietly, so that the last scan describes it.
    QString SystemRoot() const { return FSystemRoot; }
    void SetSystemRoot(const QString &root);

    // Scans now without raising events; true when a matching cable is there.
    bool Rescan() { return VID_PID_match(); }

    // A serial port appeared or disappeared. The system's notices arrive here;
    // a test calls it after changing its fake tree.
    void DeviceChange(TPortChange change);

    std::function<void(TFTDI_VCOM *)> OnArrival;
    std::function<void(TFTDI_VCOM *)> OnRemove;
    // A handler failed while a notice of the system was handled; nothing
    // else could catch it there. Unassigned, the message goes to the log.
    std::function<void(TFTDI_VCOM *, const QString &)> OnError;

private:
    bool VID_PID_match();
    bool getCom();
    void CheckIdentifiers();
    void SystemNotice(TPortChange change);

    TSerialPortMonitor *FMonitor;
    QString FGetPID;
    QString FGetVID;
    int32_t FCount = 0;
    QStringList FComArray;
    QString FSystemRoot = QStringLiteral("/");
};
