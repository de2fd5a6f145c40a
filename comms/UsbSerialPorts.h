// The serial ports that sit on a USB device, with that device's vendor and
// product identifiers. On Linux they come from sysfs: a tty's device link
// resolves into the USB interface, and the USB device above it names the
// identifiers.
#pragma once

#include <QList>
#include <QString>

struct TUsbSerialPort {
    QString PortName;  // tty name, "ttyUSB0"
    QString VendorID;  // four hexadecimal digits, lower case
    QString ProductID; // four hexadecimal digits, lower case
};

// In natural order of the port names (ttyUSB2 before ttyUSB10), so that the
// same set of cables always lists the same way. Reads `sysRoot`/sys.
QList<TUsbSerialPort> UsbSerialPorts(const QString &sysRoot = QStringLiteral("/"));
