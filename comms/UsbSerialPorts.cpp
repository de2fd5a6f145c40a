/*
 * Lists each tty under sysRoot's sys/class/tty whose device lies under a folder that holds USB
 * vendor and product identifiers, in natural name order. Each entry gets the tty name and both
 * identifiers, read from that folder and set in lower case.
 */
#include "UsbSerialPorts.h"

#include "SerialPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

bool namesUsbDevice(const QString &folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/idVendor"))
        && QFileInfo::exists(folder + QStringLiteral("/idProduct"));
}

// Walks up from where the tty's device link resolves until a folder names a
// vendor and a product; never above `sysFolder`, so a fake tree stays closed.
QString usbDeviceFolder(const QString &ttyEntry, const QString &sysFolder)
{
    // The device link is resolved; a missing link gives an empty path, which fails the loop test
    // at once.
    QString folder = QFileInfo(ttyEntry + QStringLiteral("/device")).canonicalFilePath();
    while (folder.startsWith(sysFolder + QLatin1Char('/'))) {
        if (namesUsbDevice(folder))
            return folder;
        // One folder up; at sysFolder itself the loop test fails and the walk ends.
        folder = QFileInfo(folder).path();
    }
    return {};
}

QString readIdentifier(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The value loses its trailing newline; an unreadable file gives an empty identifier.
    return QString::fromLatin1(file.readAll().trimmed()).toLower();
}

} // namespace

QList<TUsbSerialPort> UsbSerialPorts(const QString &sysRoot)
{
    // Made canonical so it compares with the resolved device paths; no sys folder means no ports.
    const QString sysFolder = QFileInfo(QDir(sysRoot).filePath(QStringLiteral("sys"))).canonicalFilePath();
    if (sysFolder.isEmpty())
        return {};
    const QDir ttyClass(sysFolder + QStringLiteral("/class/tty"));
    QStringList names = ttyClass.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Sorted before the walk, so the result keeps natural order.
    std::sort(names.begin(), names.end(), NaturalLess);

    QList<TUsbSerialPort> ports;
    for (const QString &name : names) {
        const QString usbDevice = usbDeviceFolder(ttyClass.filePath(name), sysFolder);
        if (usbDevice.isEmpty())
            continue;
        ports.append({name, readIdentifier(usbDevice + QStringLiteral("/idVendor")),
                      readIdentifier(usbDevice + QStringLiteral("/idProduct"))});
    }
    return ports;
}
