/*
 * Lays out a throwaway tree shaped like sysfs inside a temporary directory. The constructor
 * creates class/tty with one virtual console; plugUsb and addMainboardPort add a device folder and
 * a class/tty symlink into it, and unplug follows that link back to remove the device. Each USB
 * device takes a fresh number from m_usbPorts. Any failure to create a folder, file or link ends
 * the process through qFatal.
 */
#include "FakeSysfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Every USB device hangs below this single bus folder.
const QString busFolder = QStringLiteral("devices/pci0000:00/0000:00:14.0/usb1");

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts as failure too, so tests never run on a half-written file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

FakeSysfs::FakeSysfs()
{
    if (!m_dir.isValid() || !QDir().mkpath(sys(QStringLiteral("class/tty"))))
        qFatal("cannot lay out a fake sysfs");
    // A virtual console: listed in the tty class, with no device behind it.
    QDir().mkpath(sys(QStringLiteral("devices/virtual/tty/tty0")));
    // tty0 has no device link of its own, so a scanner must pass over it; two levels up from
    // class/tty reaches sys.
    link(QStringLiteral("../../devices/virtual/tty/tty0"), sys(QStringLiteral("class/tty/tty0")));
}

void FakeSysfs::link(const QString &target, const QString &linkPath)
{
    // The target is relative and resolves from the link's own folder, not the working directory.
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) != 0)
        qFatal("cannot link %s", qPrintable(linkPath));
}

void FakeSysfs::plugUsb(const QString &port, const QString &vendor, const QString &product)
{
    // Pre-increment makes the first device 1-1, the next 1-2; names are never reused, even after
    // unplug.
    const QString device = QStringLiteral("1-%1").arg(++m_usbPorts);
    const QString usbDevice = busFolder + QLatin1Char('/') + device;
    const QString interface = usbDevice + QLatin1Char('/') + device + QStringLiteral(":1.0");
    QDir().mkpath(sys(usbDevice));
    writeFile(sys(usbDevice + QStringLiteral("/idVendor")), vendor.toLatin1() + '\n');
    writeFile(sys(usbDevice + QStringLiteral("/idProduct")), product.toLatin1() + '\n');

    // A converter's tty hangs below a port device of the usb-serial driver;
    // a modem's tty hangs straight below the interface.
    const bool converter = port.startsWith(QStringLiteral("ttyUSB"));
    // E.g. ttyUSB0 on 1-1 gives …/1-1/1-1:1.0/ttyUSB0/tty/ttyUSB0, while ttyACM0 gives
    // …/1-1/1-1:1.0/tty/ttyACM0.
    const QString ttyFolder = converter ? interface + QLatin1Char('/') + port + QStringLiteral("/tty/") + port
                                        : interface + QStringLiteral("/tty/") + port;
    QDir().mkpath(sys(ttyFolder));
    // Three levels up from the tty folder is the interface for a converter, then its port folder;
    // for a modem it is the USB device, then its interface.
    link(converter ? QStringLiteral("../../../") + port : QStringLiteral("../../../") + device + QStringLiteral(":1.0"),
         sys(ttyFolder + QStringLiteral("/device")));
    link(QStringLiteral("../../") + ttyFolder, sys(QStringLiteral("class/tty/") + port));
}

void FakeSysfs::addMainboardPort(const QString &port)
{
    const QString ttyFolder = QStringLiteral("devices/platform/serial8250/tty/") + port;
    QDir().mkpath(sys(ttyFolder));
    // Gives the mainboard port a type file; its device link leads to serial8250, which has no
    // idVendor above it.
    writeFile(sys(ttyFolder + QStringLiteral("/type")), "4\n");
    link(QStringLiteral("../../../serial8250"), sys(ttyFolder + QStringLiteral("/device")));
    link(QStringLiteral("../../") + ttyFolder, sys(QStringLiteral("class/tty/") + port));
}

void FakeSysfs::unplug(const QString &port)
{
    const QString classEntry = sys(QStringLiteral("class/tty/") + port);
    // The USB device is the folder above the one the device link names.
    const QString resolved = QFileInfo(classEntry + QStringLiteral("/device")).canonicalFilePath();
    QString usbDevice = resolved;
    // Walks up the resolved path until a folder holding idVendor, e.g. …/1-1:1.0/ttyUSB0 to
    // 1-1:1.0 to 1-1.
    while (usbDevice.size() > 1 && !QFileInfo::exists(usbDevice + QStringLiteral("/idVendor")))
        usbDevice = QFileInfo(usbDevice).path();
    QFile::remove(classEntry);
    QDir(usbDevice).removeRecursively();
}
