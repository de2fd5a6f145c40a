// peltactl meters and peltactl meter, run as the user runs them: against an
// "Agilent.ini" in a folder of the test's own and the meter simulator.
#include "MeterFixture.h"

#include "CtlRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each test runs peltactl as a child process with FHome as its data folder, and uses the meter
// simulator where a meter must answer.
class TestMeterCtl : public QObject {
    Q_OBJECT
private slots:
    void meters();
    void readings_data();
    void readings();
    void failureAfterReadings();
    void errors_data();
    void errors();

private:
    TCtlRun Ctl(const QStringList &arguments);
    // Shared by all tests of the class.
    QTemporaryDir FHome;
};

// Every run reads its meter list only from FHome, so the user's own list is never seen. Under the
// German locale a reading such as 1.0004 Hz must still print with a point.
TCtlRun TestMeterCtl::Ctl(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELTA_DATA_HOME"), FHome.path());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8")); // a decimal comma changes nothing
    return RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, environment);
}

// Without an Agilent.ini the output is empty and the exit code is 0. "MY 2" has no section of its
// own, so its address and certificate fields are empty, giving "MY 2\t\t\n".
void TestMeterCtl::meters()
{
    const TCtlRun none = Ctl({"meters"});
    QCOMPARE(none.exitCode, 0);
    QCOMPARE(none.out, QString());

    QVERIFY(QDir(FHome.path()).mkpath("Pelta"));
    QFile ini(FHome.filePath("Pelta/Agilent.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    ini.write("[AGILENT]\nmeters=MY1,\"MY 2\"\n[MY1]\ndnsname=10.0.0.7:6000\ncalcertificate=CAL-17\n");
    ini.close();
    const TCtlRun run = Ctl({"meters"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("MY1\t10.0.0.7:6000\tCAL-17\nMY 2\t\t\n"));
    // Removed so FHome holds no meter list for the tests that follow.
    QVERIFY(QFile::remove(ini.fileName()));
}

// The simulator's readings are in V, A and ohm, and peltactl prints mV, mA and mOhm: 1.25 V gives
// 1250 mV, and -0.000123456789 V gives -0.123456789 mV with every digit kept.
void TestMeterCtl::readings_data()
{
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("line");
    QTest::newRow("voltage") << QStringList{} << "voltage" << "1250 mV";
    QTest::newRow("current") << QStringList{} << "current" << "200 mA";
    QTest::newRow("resistance") << QStringList{} << "resistance" << "100500 mOhm";
    QTest::newRow("frequency") << QStringList{} << "frequency" << "1.0004 Hz";
    QTest::newRow("small voltage") << QStringList{"--voltage", "-0.000123456789"} << "voltage"
                                   << "-0.123456789 mV";
    // No filter here: the overload comes out as the meter sent it.
    QTest::newRow("overload") << QStringList{"--fault", "overload"} << "frequency" << "99000000000000000000000000000000000000 Hz";
}

void TestMeterCtl::readings()
{
    QFETCH(QStringList, simArguments);
    QFETCH(QString, quantity);
    QFETCH(QString, line);
    auto sim = StartMeter(simArguments);
    // --count 2 reads twice, so the same line is expected twice.
    const TCtlRun run = Ctl({"meter", "--host", sim->meterAddress(), "read", quantity, "--count", "2"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, line + '\n' + line + '\n');
    // Connected as the window connects. The simulator's log may still be on its way.
    QVERIFY(QTest::qWaitFor([&] { return sim->otherLines().size() >= 4; }, 5000));
    const QStringList received = sim->otherLines();
    QCOMPARE(received.mid(0, 2), (QStringList{"received: FREQ:VOLT:RANG 10", "received: DISP:WIND2:TEXT \"reference\""}));
    // Two lines after the two connect commands, and nothing more.
    QCOMPARE(received.size(), 4);
}

// Two readings succeed before the fault starts, so the third read fails. Exit code 1 follows, with
// the two earlier lines already printed and the parse error on standard error.
void TestMeterCtl::failureAfterReadings()
{
    auto sim = StartMeter({"--fault", "not-a-number", "--fault-after", "2"});
    const TCtlRun run = Ctl({"meter", "--host", sim->meterAddress(), "read", "current", "--count", "4"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QStringLiteral("200 mA\n200 mA\n"));
    QCOMPARE(run.err, QStringLiteral("'ERROR' is not a valid floating point value\n"));
}

// Exit code 1 is expected when reaching the meter fails, and 2 for wrong usage that is rejected
// before any connection is made.
void TestMeterCtl::errors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << QStringList{"meter", "--host", "127.0.0.1:1", "read", "voltage"} << 1
                             << "Unable to connect to 127.0.0.1:1: Connection refused.";
    QTest::newRow("bad port") << QStringList{"meter", "--host", "localhost:x", "read", "voltage"} << 1
                              << "Invalid meter address \"localhost:x\": the port must be a number from 1 to 65535.";
    QTest::newRow("no host") << QStringList{"meter", "read", "voltage"} << 2 << "peltactl: meter needs --host HOST[:PORT]";
    QTest::newRow("no quantity") << QStringList{"meter", "--host", "h", "read"} << 2
                                 << "peltactl: meter needs: read voltage|current|resistance|frequency";
    QTest::newRow("unknown quantity") << QStringList{"meter", "--host", "h", "read", "power"} << 2
                                      << "peltactl: unknown quantity power";
    QTest::newRow("count zero") << QStringList{"meter", "--host", "h", "read", "voltage", "--count", "0"} << 2
                                << "peltactl: --count needs a positive number";
    QTest::newRow("extra argument") << QStringList{"meters", "now"} << 2 << "peltactl: unexpected argument now";
}

void TestMeterCtl::errors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const TCtlRun run = Ctl(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString());
    // Only the first line of standard error is compared, so anything printed after the message is
    // not checked.
    QCOMPARE(run.err.section('\n', 0, 0), message);
}

QTEST_GUILESS_MAIN(TestMeterCtl)
#include "tst_meterctl.moc"
