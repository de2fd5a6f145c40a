// The reference meter poller against the meter simulator: its states, the
// hand-over of readings, the overload filter, a quantity switched between
// cycles, the meter going away, and shutdown while polling.
#include "AgilentHandler.h"
#include "MeterFixture.h"

#include <QTest>

namespace {

using namespace std::chrono_literals;

// What reached the main thread, in order: "data TYPE VALUE" and "status S".
struct Events {
    QStringList log;
    bool allOnMainThread = true;
    void Attach(TAgilentHandler &poller)
    {
        poller.OnNewRealtimeData = [this](const TAgilentRealtime &r) {
            log << QStringLiteral("data %1 %2").arg(r.MeasuredType).arg(r.MeasuredResult, 0, 'g', 15);
            check();
        };
        poller.OnNewAgilentStatus = [this](TAgilentStatus s) {
            log << QStringLiteral("status %1").arg(s);
            check();
        };
    }
    void check() { allOnMainThread = allOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread(); }
    QStringList statuses() const { return log.filter(QStringLiteral("status")); }
    QStringList data() const { return log.filter(QStringLiteral("data")); }
    bool waitFor(const QString &entry, int count = 1, int timeout = 5000)
    {
        return QTest::qWaitFor([&] { return log.count(entry) >= count; }, timeout);
    }
};

struct Polled {
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TAgilentConnection> connection;
    StateLog states;
    Polled(const QStringList &arguments)
    {
        sim = StartMeter(arguments);
        connection = NewConnection(600ms);
        states.Attach(*connection);
        connection->SetHostname(sim->meterAddress());
        connection->Connect();
        states.states.clear();
    }
};

constexpr int Cycle = TAgilentHandler::SCANINTERVAL;

} // namespace

class TestMeterPoller : public QObject {
    Q_OBJECT
private slots:
    void onLineNeedsAConnection();
    void readingsThenOneStatus();
    void overload_data();
    void overload();
    void quantitySwitchedBetweenCycles();
    void failures_data();
    void failures();
    void shutdownWhilePolling();
};

void TestMeterPoller::onLineNeedsAConnection()
{
    Polled meter({});
    Events events;
    TAgilentHandler poller(*meter.connection);
    events.Attach(poller);
    meter.connection->Disconnect();
    poller.SetOnline(true);
    QVERIFY(!poller.Online());
    QTest::qWait(2 * Cycle);
    QVERIFY(events.log.isEmpty()); // idle from the start: nothing to report
}

void TestMeterPoller::readingsThenOneStatus()
{
    Polled meter({});
    Events events;
    TAgilentHandler poller(*meter.connection);
    events.Attach(poller);
    poller.SetOnline(true);
    QVERIFY(poller.Online());
    QVERIFY(events.waitFor("data 0 1250", 3));
    // The first reading is queued before the change of state; then readings only.
    QCOMPARE(events.log.mid(0, 3), (QStringList{"data 0 1250", "status 1", "data 0 1250"}));
    QCOMPARE(events.statuses().size(), 1);

    poller.SetOnline(false);
    QVERIFY(events.waitFor("status 0"));
    const int logged = events.log.size();
    QTest::qWait(2 * Cycle);
    QCOMPARE(events.log.size(), logged); // idle says it once and reads nothing
    QCOMPARE(events.log.last(), QStringLiteral("status 0"));
    QVERIFY(events.allOnMainThread);
}

void TestMeterPoller::overload_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("handedOver");
    // 9.9E+37 V is 9.9E+40 mV, beyond the filter; the same reply in Hz is not.
    QTest::newRow("voltage") << int(tamVoltage) << false;
    QTest::newRow("frequency") << int(tamFrequency) << true;
}

void TestMeterPoller::overload()
{
    QFETCH(int, type);
    QFETCH(bool, handedOver);
    Polled meter({"--fault", "overload"});
    Events events;
    TAgilentHandler poller(*meter.connection);
    events.Attach(poller);
    poller.SetAgilentMeasurementType(static_cast<TAgilentMeasurementType>(type));
    poller.SetOnline(true);
    QVERIFY(events.waitFor("status 1")); // reading, whatever the value
    QTest::qWait(2 * Cycle);
    if (handedOver)
        QVERIFY(events.data().contains(QStringLiteral("data 3 9.9e+37")));
    else
        QCOMPARE(events.data(), QStringList{});
}

void TestMeterPoller::quantitySwitchedBetweenCycles()
{
    Polled meter({});
    Events events;
    TAgilentHandler poller(*meter.connection);
    events.Attach(poller);
    poller.SetOnline(true);
    QVERIFY(events.waitFor("data 0 1250"));
    poller.SetAgilentMeasurementType(tamFrequency);
    QVERIFY(events.waitFor("data 3 1.0004", 2));
    poller.SetAgilentMeasurementType(tamResistance);
    QVERIFY(events.waitFor("data 2 100500"));
    // Each reading carries the quantity it was read as: one run of each.
    QStringList runs;
    for (const QString &entry : events.data())
        if (runs.isEmpty() || runs.last() != entry)
            runs << entry;
    QCOMPARE(runs, (QStringList{"data 0 1250", "data 3 1.0004", "data 2 100500"}));
}

void TestMeterPoller::failures_data()
{
    QTest::addColumn<QString>("fault"); // "drop": the meter hangs up between queries
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("connected");
    // A failure with the connection still open leaves the state as it was.
    QTest::newRow("not a number") << "not-a-number" << "status 1" << true;
    QTest::newRow("no reply") << "no-reply" << "status 1" << true;
    // The meter closing the connection during a query or between queries.
    QTest::newRow("closed during a query") << "close" << "status 3" << false;
    QTest::newRow("closed between queries") << "drop" << "status 3" << false;
}

void TestMeterPoller::failures()
{
    QFETCH(QString, fault);
    QFETCH(QString, state);
    QFETCH(bool, connected);
    const bool drop = fault == QLatin1String("drop");
    Polled meter(drop ? QStringList{} : QStringList{"--fault", fault, "--fault-after", "1"});
    Events events;
    TAgilentHandler poller(*meter.connection);
    events.Attach(poller);
    poller.SetOnline(true);
    QVERIFY(events.waitFor("data 0 1250"));
    if (drop)
        QCOMPARE(meter.sim->control("drop"), QStringLiteral("ok drop"));
    // Several cycles of failures: the poller keeps trying and says so once at most.
    if (!connected)
        QVERIFY(events.waitFor(state));
    else // the connect's two lines, the good query and three failed ones
        QVERIFY(QTest::qWaitFor([&] { return meter.sim->otherLines().size() >= 6; }, 8000));
    QTest::qWait(2 * Cycle);
    QCOMPARE(events.data().size(), 1);
    QCOMPARE(events.statuses(), (QStringList{"status 1"} + (state == "status 1" ? QStringList{} : QStringList{state})));
    QVERIFY(poller.Online()); // still wanted; the window decides
    QCOMPARE(meter.connection->Connected(), connected);
    if (!connected)
        QCOMPARE(meter.states.states, QList<TConnectionState>{csDisconnected});
}

void TestMeterPoller::shutdownWhilePolling()
{
    Polled meter({"--measure-ms", "400"});
    Events events;
    auto poller = std::make_unique<TAgilentHandler>(*meter.connection);
    events.Attach(*poller);
    poller->SetOnline(true);
    QVERIFY(events.waitFor("status 1"));
    QVERIFY(meter.sim->waitForOtherLine("received: MEAS:VOLT:DC?")); // the next query may be running
    const int seen = meter.sim->otherLines().size();
    QVERIFY(QTest::qWaitFor([&] { return meter.sim->otherLines().size() > seen; }, 3000));
    // Destroyed during a query: it waits for the query, then drops what is still queued.
    poller.reset();
    const QStringList logged = events.log;
    QTest::qWait(Cycle);
    QCOMPARE(events.log, logged);
    QVERIFY(meter.connection->Connected());
}

QTEST_GUILESS_MAIN(TestMeterPoller)
#include "tst_meterpoller.moc"
