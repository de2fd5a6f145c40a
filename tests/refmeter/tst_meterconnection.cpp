// The reference meter connection against the meter simulator on loopback:
// the connect sequence, the four queries with each fault, the host name
// rules, and the main thread's waits.
#include "MeterFixture.h"
#include "ScpiText.h"

#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <cmath>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A port on loopback where nothing listens.
QString refusingAddress()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); // closed when the server goes
}

// A listener whose queue is full: the system leaves a further connect
// unanswered, as a host that drops it would.
struct FullListener {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int queued = ::socket(AF_INET, SOCK_STREAM, 0);
    uint16_t port = 0;
    FullListener()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(listener, reinterpret_cast<sockaddr *>(&address), size);
        ::listen(listener, 0);
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
        ::connect(queued, reinterpret_cast<sockaddr *>(&address), size); // fills the queue; never accepted
    }
    ~FullListener()
    {
        ::close(queued);
        ::close(listener);
    }
};

// Counts the main thread's timer ticks: they go on only while its events run.
struct Ticks {
    QTimer timer;
    int count = 0;
    Ticks()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++count; });
        timer.start(20);
    }
};

} // namespace

class TestMeterConnection : public QObject {
    Q_OBJECT
private slots:
    void connectAndDisconnect();
    void queries_data();
    void queries();
    void failedConnects_data();
    void failedConnects();
    void disconnectWaitsForRunningQuery();
    void waitWhileQuitPending(); // last: the application stays told to quit
};

void TestMeterConnection::connectAndDisconnect()
{
    auto sim = StartMeter();
    auto connection = NewConnection(2000ms);
    StateLog log;
    log.Attach(*connection);
    connection->SetHostname(sim->meterAddress());
    connection->Connect();
    QVERIFY(connection->Connected());
    // The resolving report announces the state it leaves unchanged.
    QCOMPARE(log.states, (QList<TConnectionState>{csDisconnected, csConnecting, csConnected}));
    QVERIFY(sim->waitForOtherLine("received: DISP:WIND2:TEXT \"reference\""));
    QCOMPARE(sim->otherLines(),
             (QStringList{"received: FREQ:VOLT:RANG 10", "received: DISP:WIND2:TEXT \"reference\""}));

    QVERIFY_THROWS_EXCEPTION(EAgilentConnectionException, connection->SetHostname("elsewhere"));
    try {
        connection->SetHostname("elsewhere");
    } catch (const EAgilentConnectionException &e) {
        QCOMPARE(e.what(), "Unable to set host name when not disconnected.");
    }
    QCOMPARE(connection->Hostname(), sim->meterAddress());
    QVERIFY_THROWS_EXCEPTION(EAgilentConnectionException, connection->Connect());
    QCOMPARE(connection->ConnectionState(), csConnected);
    QVERIFY(connection->Connected());

    connection->SetDisplayLine(QString()); // an empty line clears the display
    QVERIFY(sim->waitForOtherLine("received: DISP:WIND2:TEXT:CLEAR"));

    log.states.clear();
    connection->Disconnect();
    QCOMPARE(log.states, (QList<TConnectionState>{csDisConnecting, csDisconnected}));
    QVERIFY(!connection->Connected());
    connection->Disconnect(); // closing what is closed reports nothing
    QCOMPARE(log.states.size(), 2);
    QCOMPARE(connection->Hostname(), sim->meterAddress()); // kept for the next connect

    // A display line set while disconnected is only stored, and sent after the next connect.
    const int received = sim->otherLines().size();
    connection->SetDisplayLine("cal 2");
    QTest::qWait(50);
    QCOMPARE(sim->otherLines().size(), received);
    connection->Connect();
    QVERIFY(sim->waitForOtherLine("received: DISP:WIND2:TEXT \"cal 2\""));
    QCOMPARE(sim->otherLines().mid(received),
             (QStringList{"received: FREQ:VOLT:RANG 10", "received: DISP:WIND2:TEXT \"cal 2\""}));
    QVERIFY(log.allOnMainThread);
}

void TestMeterConnection::queries_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("connectedAfter");

    const double exact[] = {1250, 200, 100500, 1.0004};
    const char *names[] = {"voltage", "current", "resistance", "frequency"};
    auto rows = [&](const char *fault, const std::array<bool, 4> &succeeds, const std::array<double, 4> &values,
                    bool connectedAfter) {
        for (int t = 0; t < 4; ++t)
            QTest::addRow("%s, %s", fault, names[t])
                << QString::fromLatin1(fault) << t << succeeds[t] << values[t] << connectedAfter;
    };
    const std::array<double, 4> plain{exact[0], exact[1], exact[2], exact[3]};
    const std::array<bool, 4> all{true, true, true, true}, none{false, false, false, false};
    rows("none", all, plain, true);
    rows("slow", all, plain, true); // slower than measuring, within the read time-out
    // A display echo that arrives late is no query's echo.
    rows("late-echo", all, plain, true);
    // The voltage query takes a blank line for its reply; the others skip blank lines.
    rows("blank-lines", {false, true, true, true}, plain, true);
    // The overload mark is scaled like any reading; the frequency is not scaled.
    rows("overload", all, {9.9e40, 9.9e40, 9.9e40, 9.9e37}, true);
    rows("not-a-number", none, plain, true);
    rows("no-reply", none, plain, true);
    rows("close", none, plain, false);
}

void TestMeterConnection::queries()
{
    QFETCH(QString, fault);
    QFETCH(int, type);
    QFETCH(bool, succeeds);
    QFETCH(double, value);
    QFETCH(bool, connectedAfter);

    auto sim = StartMeter({"--fault", fault, "--slow-ms", "200"});
    auto connection = NewConnection(600ms);
    StateLog log;
    log.Attach(*connection);
    connection->SetHostname(sim->meterAddress());
    connection->Connect();
    log.states.clear();

    // On a thread of its own, as the poller asks.
    std::atomic<bool> done = false;
    std::optional<double> result;
    QString error;
    std::jthread query([&] {
        try {
            result = connection->Query(static_cast<TAgilentMeasurementType>(type));
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
        done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 5000);
    query.join();
    QVERIFY(ended);
    QCOMPARE(result.has_value(), succeeds);
    if (succeeds)
        QVERIFY2(std::abs(*result - value) <= 1e-9 * std::abs(value), qPrintable(QString::number(*result, 'g', 17)));
    else
        QVERIFY(!error.isEmpty());

    QCOMPARE(connection->Connected(), connectedAfter);
    if (!connectedAfter) {
        // The close noticed on the query's thread reaches the main thread once.
        QVERIFY(QTest::qWaitFor([&] { return !log.states.isEmpty(); }, 2000));
        QCOMPARE(log.states, QList<TConnectionState>{csDisconnected});
        QVERIFY(log.allOnMainThread);
    }
}

void TestMeterConnection::failedConnects_data()
{
    QTest::addColumn<QString>("hostname");
    QTest::addColumn<QString>("peer"); // started for the row: "silent meter", "full listener"
    QTest::newRow("refused") << refusingAddress() << "";
    QTest::newRow("port out of range") << "127.0.0.1:99999" << "";
    QTest::newRow("no host name") << "" << "";
    // The connect's own time-out, not the system's minutes.
    QTest::newRow("connect unanswered") << "" << "full listener";
    QTest::newRow("meter does not answer") << "" << "silent meter";
}

void TestMeterConnection::failedConnects()
{
    QFETCH(QString, hostname);
    QFETCH(QString, peer);
    const bool silentMeter = peer == QLatin1String("silent meter");
    auto silent = silentMeter ? StartMeter({"--fault", "silent"}) : nullptr;
    if (silent)
        hostname = silent->meterAddress();
    std::optional<FullListener> full;
    if (peer == QLatin1String("full listener"))
        hostname = QStringLiteral("127.0.0.1:%1").arg(full.emplace().port);
    auto connection = NewConnection(500ms);
    connection->SetConnectTimeout(500ms);
    StateLog log;
    log.Attach(*connection);
    connection->SetHostname(hostname);

    Ticks ticks;
    QVERIFY_THROWS_EXCEPTION(std::exception, connection->Connect());
    // The window went on meanwhile, and the attempt is over.
    if (!peer.isEmpty())
        QVERIFY2(ticks.count >= 10, qPrintable(QString::number(ticks.count)));
    QCOMPARE(connection->ConnectionState(), csConnectFailed);
    QCOMPARE(log.states.last(), csConnectFailed);
    QVERIFY(!connection->Connected());

    // Another meter can be picked and reached.
    auto sim = StartMeter();
    connection->SetHostname(sim->meterAddress());
    connection->Connect();
    QCOMPARE(connection->ConnectionState(), csConnected);
    QCOMPARE(connection->GetDCVoltage(), 1250.0);
}

void TestMeterConnection::disconnectWaitsForRunningQuery()
{
    auto sim = StartMeter({"--measure-ms", "600"});
    auto connection = NewConnection(2000ms);
    connection->SetHostname(sim->meterAddress());
    connection->Connect();

    std::atomic<bool> done = false;
    QString outcome;
    std::jthread query([&] {
        try {
            outcome = QString::number(connection->GetFrequency());
        } catch (const std::exception &e) {
            outcome = QString::fromLocal8Bit(e.what());
        }
        done = true;
    });
    QVERIFY(sim->waitForOtherLine("received: MEAS:FREQ?"));
    // Asking whether it is connected does not wait for the query.
    QVERIFY(connection->Connected());
    QVERIFY(!done);

    Ticks ticks;
    connection->Disconnect();
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 5000));
    QCOMPARE(outcome, QStringLiteral("1.0004")); // the disconnect waited for the query
    QVERIFY2(ticks.count >= 5, qPrintable(QString::number(ticks.count)));
    QCOMPARE(connection->ConnectionState(), csDisconnected);
}

void TestMeterConnection::waitWhileQuitPending()
{
    auto silent = StartMeter({"--fault", "silent"});
    auto connection = NewConnection(800ms);
    connection->SetHostname(silent->meterAddress());
    QCoreApplication::exit(0); // as a window closed during the wait would
    Ticks ticks;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QVERIFY_THROWS_EXCEPTION(ETimeoutError, connection->Connect());
    const double elapsed = wall.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    // It waited for the meter, kept handling events and slept meanwhile:
    // a spinning wait would burn a whole core.
    QVERIFY2(elapsed >= 0.7, qPrintable(QString::number(elapsed)));
    QVERIFY2(ticks.count >= 10, qPrintable(QString::number(ticks.count)));
    QVERIFY2(cpu < 0.5 * elapsed, qPrintable(QStringLiteral("%1 s CPU in %2 s").arg(cpu).arg(elapsed)));
}

QTEST_GUILESS_MAIN(TestMeterConnection)
#include "tst_meterconnection.moc"
