// The device poller against a real pseudo-terminal whose far end the test plays.
#include "CommsData.h"
#include "PeltaHandler.h"
#include "PtyPeer.h"

#include <QTest>

namespace {

// Builds one reply frame: a leading tag byte, then a zeroed TRealtime in which only the
// temperature is set, all passed through EncodeFrame.
QByteArray liveReply(uint32_t temperature)
{
    QByteArray block(1 + sizeof(TRealtime), '\0');
    block[0] = char(0x87);
    // Field offsets are shifted by one for the tag byte, and the copy writes exactly four bytes of
    // the value.
    std::memcpy(block.data() + 1 + offsetof(TRealtime, temperature), &temperature, 4);
    return EncodeFrame(block);
}

// Records each callback as a string in arrival order, so tests can compare whole sequences;
// statuses are logged by their integer value. Each test declares Events before the poller, so the
// poller is destroyed first and its lambdas never reach a dead Events.
struct Events {
    QStringList log;
    QList<int32_t> temperatures;
    void attach(TPeltaHandler &poller)
    {
        poller.OnNewRealtimeData = [this](const TRealtime &r) {
            log << QStringLiteral("data");
            temperatures << r.temperature;
        };
        poller.OnNewPeltaStatus = [this](TPeltaStatus s) { log << QStringLiteral("status %1").arg(s); };
    }
};

} // namespace

class TestPoller : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offLineReadsNothing();
    void onLineNeedsAConnection();
    void readingsThenOneStatus();
    void failedPollReportsOnceAndGoesOffLine();
    void portClosedWhilePolling();

private:
    PtyPeer *peer = nullptr;
    TCommsData *link = nullptr;
};

// Runs before every test: a fresh peer that answers each request with a reading of 21500, and a
// link already connected to it; QVERIFY stops the test if the connection fails.
void TestPoller::init()
{
    peer = new PtyPeer;
    peer->reply = liveReply(21500);
    link = new TCommsData;
    link->SelectPort(peer->devicePath());
    link->Connect();
    QVERIFY(link->Connected());
}

void TestPoller::cleanup()
{
    // The link goes before the peer whose device it still holds open.
    delete link;
    delete peer;
}

// A newly built poller is off line: after three scan intervals no callback has fired and the peer
// has seen no request.
void TestPoller::offLineReadsNothing()
{
    Events events;
    TPeltaHandler poller(*link);
    events.attach(poller);
    QTest::qWait(3 * SCANINTERVAL);
    QVERIFY(events.log.isEmpty());
    QVERIFY(peer->requestBlocks.isEmpty());
}

// Switching on over a disconnected link leaves the poller off line.
void TestPoller::onLineNeedsAConnection()
{
    TPeltaHandler poller(*link);
    link->Disconnect();
    poller.SetOnline(true);
    QVERIFY(!poller.Online());
}

void TestPoller::readingsThenOneStatus()
{
    Events events;
    TPeltaHandler poller(*link);
    events.attach(poller);
    poller.SetOnline(true);
    QVERIFY(QTest::qWaitFor([&] { return events.temperatures.size() >= 3; }, 3000));
    // Expected order is a reading, then status 1 once, then readings only; the check on mid(2)
    // shows status 1 is not repeated per poll.
    QCOMPARE(events.log.mid(0, 4), (QStringList{"data", "status 1", "data", "data"}));
    QVERIFY(!events.log.mid(2).contains("status 1"));
    QCOMPARE(events.temperatures.first(), 21500);

    poller.SetOnline(false);
    QVERIFY(QTest::qWaitFor([&] { return events.log.last() == "status 0"; }, 2000));
}

// When the peer stops answering, status 3 is reported exactly once and the poller drops off line;
// switching on again with a good reply yields a second status 1 and the new temperature.
void TestPoller::failedPollReportsOnceAndGoesOffLine()
{
    Events events;
    TPeltaHandler poller(*link);
    events.attach(poller);
    poller.SetOnline(true);
    QVERIFY(QTest::qWaitFor([&] { return events.log.contains("status 1"); }, 2000));
    peer->reply.clear(); // the instrument falls silent
    QVERIFY(QTest::qWaitFor([&] { return events.log.contains("status 3"); }, 5000));
    QVERIFY(!poller.Online());
    QCOMPARE(events.log.count("status 3"), 1);

    // Switched on again, the next good poll reports reading once more.
    peer->reply = liveReply(22000);
    poller.SetOnline(true);
    QVERIFY(QTest::qWaitFor([&] { return events.log.count("status 1") == 2; }, 3000));
    QCOMPARE(events.temperatures.last(), 22000);
}

void TestPoller::portClosedWhilePolling()
{
    Events events;
    TPeltaHandler poller(*link);
    events.attach(poller);
    poller.SetOnline(true);
    QVERIFY(QTest::qWaitFor([&] { return events.log.contains("status 1"); }, 2000));
    // Losing the link mid-poll also gives one status 3, still one after two further scan
    // intervals.
    link->Disconnect();
    QVERIFY(QTest::qWaitFor([&] { return events.log.contains("status 3"); }, 3000));
    QVERIFY(!poller.Online());
    QTest::qWait(2 * SCANINTERVAL);
    QCOMPARE(events.log.count("status 3"), 1);
}

QTEST_GUILESS_MAIN(TestPoller)
#include "tst_poller.moc"
