// The device link under contention, against a slow simulated instrument: a
// user command beside a busy poller, a command started inside another's
// wait, a quit during a wait, and polls that keep failing.
#include "CommsData.h"
#include "PeltaHandler.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace {

constexpr int StoredMeasurements = 7;

// Stands in for the window: shows the poller's states and switches polling
// on again after a failure while "On line" stays ticked.
struct PollerWindow {
    TPeltaHandler &poller;
    bool onLineTicked = true;
    QList<TPeltaStatus> states;
    int readings = 0;

    explicit PollerWindow(TPeltaHandler &p) : poller(p)
    {
        poller.OnNewRealtimeData = [this](const TRealtime &) { ++readings; };
        poller.OnNewPeltaStatus = [this](TPeltaStatus s) {
            states << s;
            if (s == csUnexpectedDisconnect)
                poller.SetOnline(onLineTicked);
        };
    }

    // Off line and idle, so that the poller's end does not have to wait for
    // an exchange whose reply only the main thread can parse.
    bool stop()
    {
        onLineTicked = false;
        poller.SetOnline(false);
        return QTest::qWaitFor([&] { return !states.isEmpty() && states.last() == csIdle; }, 10000);
    }
};

} // namespace

class TestContention : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void userCommandBesideBusyPoller_data();
    void userCommandBesideBusyPoller();
    void commandInsideAnothersWaitIsRefused();
    void quitDuringWaitDeliversTheReply_data();
    void quitDuringWaitDeliversTheReply();
    void failingPollsStayOnShow();

private:
    void setDelay(const char *code, int ms);

    SimProcess sim;
    TCommsData *link = nullptr;
};

void TestContention::initTestCase()
{
    QVERIFY2(sim.start({"--measurements", QString::number(StoredMeasurements)}), qPrintable(sim.errorString()));
    link = new TCommsData;
    link->SelectPort(sim.devicePath());
    link->Connect();
    QVERIFY(link->Connected());
}

void TestContention::cleanupTestCase() { delete link; }

void TestContention::init()
{
    QCOMPARE(sim.control("fault none"), QStringLiteral("ok fault none"));
    QCOMPARE(sim.control("fault-code any"), QStringLiteral("ok fault-code any"));
    setDelay("0x05", 0);
    setDelay("0x07", 0);
}

void TestContention::setDelay(const char *code, int ms)
{
    const QString line = QStringLiteral("delay %1 %2").arg(QLatin1String(code)).arg(ms);
    QCOMPARE(sim.control(line), QStringLiteral("ok ") + line);
}

void TestContention::userCommandBesideBusyPoller_data()
{
    QTest::addColumn<int>("liveDelay");
    QTest::newRow("live replies after 100 ms") << 100;
    QTest::newRow("after 320 ms: the poller cycles without a pause") << 320;
    QTest::newRow("after 500 ms") << 500;
    QTest::newRow("after 2000 ms, just inside the poll's timeout") << 2000;
}

void TestContention::userCommandBesideBusyPoller()
{
    // However slow the poller's exchanges, a user command waits for at most
    // the one under way: the poller never takes the link twice in a row
    // while the main thread waits for it.
    QFETCH(int, liveDelay);
    setDelay("0x07", liveDelay);
    TPeltaHandler poller(*link);
    PollerWindow window(poller);
    poller.SetOnline(true);
    QVERIFY(QTest::qWaitFor([&] { return window.readings >= 1; }, liveDelay + 5000));

    // One exchange under way, plus the status exchange and scheduling slack.
    const qint64 bound = liveDelay + 1500;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QTest::qWait(97 * attempt); // a different phase of the poll cycle each time
        QElapsedTimer clock;
        clock.start();
        const TStatus status = link->GetStatus();
        const qint64 waited = clock.elapsed();
        QCOMPARE(int(status.total_slots), StoredMeasurements);
        QVERIFY2(waited < bound, qPrintable(QStringLiteral("attempt %1 waited %2 ms").arg(attempt).arg(waited)));
    }
    QVERIFY(!window.states.contains(csUnexpectedDisconnect));
    QVERIFY(window.stop());
}

void TestContention::commandInsideAnothersWaitIsRefused()
{
    // A handler that runs inside a slow command's wait starts a second
    // command: it is refused, and the first one still gets its own reply.
    setDelay("0x05", 1000);
    QString innerError;
    bool innerRan = false;
    QTimer::singleShot(200, [&] {
        innerRan = true;
        try {
            link->GetPeltaRealtime();
        } catch (const EConnectionException &e) {
            innerError = QString::fromLocal8Bit(e.what());
        }
    });
    QElapsedTimer clock;
    clock.start();
    const TStatus status = link->GetStatus();
    QVERIFY(innerRan);
    QCOMPARE(innerError, QString::fromLatin1(ExchangeUnderWayMessage));
    QCOMPARE(int(status.total_slots), StoredMeasurements);
    QVERIFY(clock.elapsed() >= 1000); // its own reply, not a stray one

    // Once the first has ended, the link serves the next command as usual.
    setDelay("0x05", 0);
    QCOMPARE(int(link->GetStatus().total_slots), StoredMeasurements);
}

void TestContention::quitDuringWaitDeliversTheReply_data()
{
    QTest::addColumn<bool>("besidePoller");
    QTest::newRow("waiting for the reply") << false;
    QTest::newRow("waiting for the link, then the reply") << true;
}

void TestContention::quitDuringWaitDeliversTheReply()
{
    // The window is closed while a command waits: the wait goes on asleep,
    // the reply is delivered, and the quit takes effect afterwards.
    QFETCH(bool, besidePoller);
    setDelay("0x05", 800);
    setDelay("0x07", besidePoller ? 600 : 0);
    TPeltaHandler poller(*link);
    PollerWindow window(poller);
    if (besidePoller) {
        poller.SetOnline(true);
        QVERIFY(QTest::qWaitFor([&] { return window.readings >= 1; }, 5000));
    }

    QString outcome;
    bool commandEnded = false;
    bool quitTookEffectAfterCommand = false;
    QTimer::singleShot(0, [&] {
        try {
            outcome = QString::number(link->GetStatus().total_slots);
        } catch (const std::exception &e) {
            outcome = QString::fromLocal8Bit(e.what());
        }
        commandEnded = true;
    });
    QTimer::singleShot(300, [] { QCoreApplication::quit(); });
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::exec();
    quitTookEffectAfterCommand = commandEnded;
    if (besidePoller)
        QVERIFY(window.stop());

    QCOMPARE(outcome, QString::number(StoredMeasurements));
    QVERIFY(quitTookEffectAfterCommand);
    QVERIFY(clock.elapsed() >= 800);
}

void TestContention::failingPollsStayOnShow()
{
    // The instrument stops answering live-data requests: while "On line" is
    // ticked, every failed poll is reported, the window switches polling on
    // again, and the state never passes through idle. The first good poll
    // turns it to reading; unticking turns it idle.
    TPeltaHandler poller(*link);
    PollerWindow window(poller);
    poller.SetOnline(true);
    QVERIFY(QTest::qWaitFor([&] { return window.states.contains(csReading); }, 5000));

    QCOMPARE(sim.control("fault-code 0x07"), QStringLiteral("ok fault-code 0x07"));
    QCOMPARE(sim.control("fault no-reply"), QStringLiteral("ok fault no-reply"));
    QVERIFY(QTest::qWaitFor([&] { return window.states.count(csUnexpectedDisconnect) >= 2; }, 15000));
    const qsizetype firstFailure = window.states.indexOf(csUnexpectedDisconnect);
    QVERIFY2(!window.states.mid(firstFailure).contains(csIdle), "the indicator went gray while polls failed");

    QCOMPARE(sim.control("fault none"), QStringLiteral("ok fault none"));
    QVERIFY(QTest::qWaitFor([&] { return window.states.last() == csReading; }, 10000));
    QVERIFY(!window.states.mid(firstFailure).contains(csIdle));

    QVERIFY(window.stop());
}

QTEST_GUILESS_MAIN(TestContention)
#include "tst_contention.moc"
