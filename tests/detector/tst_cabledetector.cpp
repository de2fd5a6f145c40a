// The cable detector on a fake sysfs tree: which ports it recognises, and
// which events the device link raises as cables and other serial devices
// come and go.
#include "CommsData.h"
#include "FTDI_VCOM.h"
#include "FakeSysfs.h"

#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// "ttyUSB0=0403:6001" is a USB device, "ttyS0" a mainboard port.
void layOut(FakeSysfs &sysfs, const QStringList &devices)
{
    for (const QString &device : devices) {
        const QStringList parts = device.split(QLatin1Char('='));
        if (parts.size() == 1) {
            sysfs.addMainboardPort(device);
            continue;
        }
        const QStringList ids = parts.at(1).split(QLatin1Char(':'));
        sysfs.plugUsb(parts.at(0), ids.at(0), ids.at(1));
    }
}

// A pseudo-terminal to connect to: a USB port cannot be opened on a fake tree,
// and what the rules look at is only that the link is connected.
class Pty {
public:
    Pty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            qFatal("no pseudo-terminal");
        m_path = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~Pty() { hangUp(); }
    QString path() const { return m_path; }
    // The far end goes away: an open port on it loses its line.
    void hangUp()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_path;
};

} // namespace

class TestCableDetector : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void identifiersAreCheckedVendorFirst();
    void sequences_data();
    void sequences();
};

void TestCableDetector::scan_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QStringList>("ports");

    QTest::newRow("one cable beside a mainboard port")
        << QStringList{"ttyS0", "ttyUSB0=0403:6001"} << "0403" << "6001" << QStringList{"ttyUSB0"};
    QTest::newRow("several cables in natural order")
        << QStringList{"ttyUSB10=0403:6001", "ttyUSB2=0403:6001", "ttyUSB0=0403:6001"} << "0403" << "6001"
        << QStringList{"ttyUSB0", "ttyUSB2", "ttyUSB10"};
    QTest::newRow("other converters and ports are not the cable")
        << QStringList{"ttyUSB0=0403:6015", "ttyUSB1=1a86:7523", "ttyACM0=2341:0043", "ttyS0"} << "0403"
        << "6001" << QStringList{};
    QTest::newRow("a modem's tty below the interface")
        << QStringList{"ttyACM0=2341:0043"} << "2341" << "0043" << QStringList{"ttyACM0"};
    QTest::newRow("identifiers given in upper case")
        << QStringList{"ttyUSB1=1a86:7523"} << "1A86" << "7523" << QStringList{"ttyUSB1"};
    QTest::newRow("a port name without a number is skipped")
        << QStringList{"ttyUSB=0403:6001", "ttyUSB3=0403:6001"} << "0403" << "6001" << QStringList{"ttyUSB3"};
    QTest::newRow("no product identifier")
        << QStringList{"ttyUSB0=0403:6001"} << "0403" << "" << QStringList{};
}

void TestCableDetector::scan()
{
    QFETCH(QStringList, devices);
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    QFETCH(QStringList, ports);

    FakeSysfs sysfs;
    layOut(sysfs, devices);
    TFTDI_VCOM detector;
    detector.SetSystemRoot(sysfs.root());
    detector.SetVendorID(vendor);
    detector.SetProductID(product);

    QCOMPARE(detector.VendorID(), vendor.toLower());
    QCOMPARE(detector.ComArray(), ports);
    QCOMPARE(detector.Count(), ports.size());
}

void TestCableDetector::identifiersAreCheckedVendorFirst()
{
    FakeSysfs sysfs;
    sysfs.plugUsb(QStringLiteral("ttyUSB0"), QStringLiteral("0403"), QStringLiteral("6001"));
    TFTDI_VCOM detector;
    detector.SetSystemRoot(sysfs.root());
    QStringList events;
    detector.OnArrival = [&](TFTDI_VCOM *) { events << "arrival"; };
    detector.OnRemove = [&](TFTDI_VCOM *) { events << "remove"; };

    // While only the vendor is known nothing can match; the product then finds the cable.
    detector.SetVendorID(DefaultVendorID);
    detector.SetProductID(DefaultProductID);

    QCOMPARE(events, (QStringList{"remove", "arrival"}));
    QCOMPARE(detector.ComArray(), QStringList{"ttyUSB0"});
    QCOMPARE(InstrumentCablePorts(sysfs.root()), QStringList{"ttyUSB0"});
}

// Each step changes the tree and sends the system's notice:
//   "plug ttyUSB0"        the instrument's cable arrives
//   "plug ttyACM0 other"  another serial device arrives
//   "plug ttyUSB0 quietly" a cable arrives without a notice
//   "pull ttyUSB0"        a device is removed
//   "find"                FindCable
//   "connect"             the link is opened (on a pseudo-terminal)
//   "hangup"              the open link's line vanishes under it
void TestCableDetector::sequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("attached");
    QTest::addColumn<int>("detached");
    QTest::addColumn<QString>("port"); // "pty": the pseudo-terminal stays selected

    QTest::newRow("cable plugged in while disconnected, no port selected")
        << QStringList{"plug ttyUSB0"} << 1 << 0 << "ttyUSB0";
    QTest::newRow("cables plugged in while connected")
        << QStringList{"connect", "plug ttyUSB0", "plug ttyUSB1"} << 0 << 0 << "pty";
    QTest::newRow("another serial device comes and goes while the cable stays")
        << QStringList{"plug ttyUSB0", "plug ttyACM0 other", "pull ttyACM0"} << 1 << 0 << "ttyUSB0";
    QTest::newRow("another device's arrival makes it scan and find the cable")
        << QStringList{"plug ttyUSB0 quietly", "plug ttyACM0 other"} << 1 << 0 << "ttyUSB0";
    QTest::newRow("another serial device without the cable")
        << QStringList{"plug ttyACM0 other", "pull ttyACM0"} << 0 << 0 << "";
    QTest::newRow("the cable in use pulled while a second one stays")
        << QStringList{"plug ttyUSB0", "plug ttyUSB1", "pull ttyUSB0"} << 1 << 0 << "ttyUSB0";
    QTest::newRow("the only cable pulled")
        << QStringList{"plug ttyUSB0", "pull ttyUSB0"} << 1 << 1 << "";
    QTest::newRow("FindCable after the cable was pulled")
        << QStringList{"plug ttyUSB0", "pull ttyUSB0", "find"} << 1 << 1 << "";
    QTest::newRow("FindCable with the cable there selects it anew")
        << QStringList{"plug ttyUSB0", "find"} << 2 << 0 << "ttyUSB0";
    QTest::newRow("FindCable scans again: a cable that came without a notice")
        << QStringList{"plug ttyUSB0 quietly", "find"} << 1 << 0 << "ttyUSB0";
    QTest::newRow("a lost line is the removal, reported once")
        << QStringList{"plug ttyACM0 other quietly", "connect", "hangup", "pull ttyACM0"} << 0 << 1 << "";
    QTest::newRow("a lost line hands over to another cable still plugged in")
        << QStringList{"plug ttyUSB1 quietly", "connect", "hangup"} << 1 << 1 << "ttyUSB1";
}

void TestCableDetector::sequences()
{
    QFETCH(QStringList, steps);
    QFETCH(int, attached);
    QFETCH(int, detached);
    QFETCH(QString, port);

    FakeSysfs sysfs;
    Pty pty;
    TCommsData link;
    link.SetSystemRoot(sysfs.root());
    int attachedCount = 0;
    int detachedCount = 0;
    link.OnCableAttached = [&](TCommsData *) { ++attachedCount; };
    link.OnCableDetached = [&](TCommsData *) { ++detachedCount; };

    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString &verb = words.at(0);
        if (verb == "plug") {
            const bool other = words.contains("other");
            sysfs.plugUsb(words.at(1), other ? "2341" : "0403", other ? "0043" : "6001");
            if (!words.contains("quietly"))
                link.FTDIDetector.DeviceChange(TPortChange::Arrival);
        } else if (verb == "pull") {
            sysfs.unplug(words.at(1));
            link.FTDIDetector.DeviceChange(TPortChange::Removal);
        } else if (verb == "find") {
            link.FindCable();
        } else if (verb == "hangup") {
            pty.hangUp();
            QVERIFY(QTest::qWaitFor([&] { return !link.Connected(); }, 5000));
        } else if (verb == "connect") {
            link.SelectPort(pty.path());
            link.Connect();
            QVERIFY(link.Connected());
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }

    QCOMPARE(attachedCount, attached);
    QCOMPARE(detachedCount, detached);
    QCOMPARE(link.Port(), port == "pty" ? pty.path() : port);
}

QTEST_GUILESS_MAIN(TestCableDetector)
#include "tst_cabledetector.moc"
