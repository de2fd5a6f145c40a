// A small sysfs tree laid out as the kernel lays it out, symlinks included:
// /sys/class/tty/<port> links into /sys/devices, and the port's device link
// resolves to the USB-serial port or interface below the USB device that
// names idVendor and idProduct.
#pragma once

#include <QString>
#include <QTemporaryDir>

class FakeSysfs {
public:
    FakeSysfs();

    QString root() const { return m_dir.path(); }

    // A USB-serial converter (ttyUSB<n>) or a CDC modem (ttyACM<n>), each on
    // a USB port of its own.
    void plugUsb(const QString &port, const QString &vendor, const QString &product);
    // A serial port on the mainboard: no USB device above it.
    void addMainboardPort(const QString &port);
    void unplug(const QString &port);

private:
    void link(const QString &target, const QString &linkPath);
    QString sys(const QString &relative) const { return m_dir.filePath(QStringLiteral("sys/") + relative); }

    QTemporaryDir m_dir;
    int m_usbPorts = 0;
};
