// The command set end to end against the instrument simulator, from the main
// thread and from a worker thread, with the simulator's faults.
#include "CommsData.h"
#include "SimProcess.h"

#include <QTest>

#include <thread>

// One link, opened once, serves every test function, and init clears any simulator fault first so
// that one test's fault cannot leak into the next.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readsAndWritesFromMainThread();
    void readsFromWorkerThread();
    void faults_data();
    void faults();

private:
    SimProcess sim;
    TCommsData *link = nullptr;
};

void TestCommands::initTestCase()
{
    // Started with three measurements, which the later checks of total_slots 3 and of slots 2 and
    // 3 rely on.
    QVERIFY2(sim.start({"--measurements", "3"}), qPrintable(sim.errorString())); // paced, as on the wire
    link = new TCommsData;
    link->SelectPort(sim.devicePath());
    link->Connect();
    QVERIFY(link->Connected());
}

void TestCommands::cleanupTestCase() { delete link; }

void TestCommands::init() { QCOMPARE(sim.control("fault none"), QStringLiteral("ok fault none")); }

void TestCommands::readsAndWritesFromMainThread()
{
    const TStatus status = link->GetStatus();
    QCOMPARE(status.total_slots, 3);
    QVERIFY(status.available_for_pc != 0);

    const TMeasurement slot = link->GetMemorySlot(2);
    QCOMPARE(slot.enabled, SLOT_ENABLED);
    QCOMPARE(slot.slot, 2);

    // Read, change two fields, write back and read again, so the comparison proves the values were
    // stored rather than merely kept locally.
    TServiceSettings service = link->GetServiceSettings();
    service.serialnum = 424242;
    service.cd.resistance.r_low = 882200;
    link->SetServiceSettings(service);
    const TServiceSettings back = link->GetServiceSettings();
    QCOMPARE(back.serialnum, 424242u);
    QCOMPARE(back.cd.resistance.r_low, 882200u);

    // The live data must then echo the PWM just set and show a positive current.
    link->SetPWM({400});
    link->SetVoltage({40});
    const TRealtime live = link->GetPeltaRealtime();
    QCOMPARE(live.pwm, 400);
    QVERIFY(live.current > 0);
}

void TestCommands::readsFromWorkerThread()
{
    TMeasurement slot{};
    // Atomic because the worker sets it while the main thread polls it inside qWaitFor.
    std::atomic<bool> done = false;
    std::string failure;
    std::thread worker([&] {
        try {
            slot = link->GetMemorySlot(3);
        } catch (const std::exception &e) {
            failure = e.what();
        }
        done = true;
    });
    // The main thread only runs its event loop, parsing the reply for the worker.
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 3000));
    worker.join();
    QVERIFY2(failure.empty(), failure.c_str());
    QCOMPARE(slot.slot, 3);
}

void TestCommands::faults_data()
{
    // Each row gives a simulator fault, whether GetStatus should succeed under it, and whether it
    // runs from a worker thread. Only the foreign frame is tolerated.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("fromWorker");
    QTest::newRow("foreign frame first") << "foreign-frame" << true << false;
    QTest::newRow("foreign frame first, worker") << "foreign-frame" << true << true;
    QTest::newRow("bad checksum") << "bad-checksum" << false << false;
    QTest::newRow("short reply") << "short-reply" << false << true;
    QTest::newRow("no reply") << "no-reply" << false << true;
}

void TestCommands::faults()
{
    QFETCH(QString, fault);
    QFETCH(bool, accepted);
    QFETCH(bool, fromWorker);
    QCOMPARE(sim.control("fault " + fault), "ok fault " + fault);

    QString failure;
    auto command = [&] {
        try {
            link->GetStatus();
        } catch (const EConnectionException &e) {
            failure = QString::fromLatin1(e.what());
        }
    };
    if (fromWorker) {
        std::atomic<bool> done = false;
        std::thread worker([&] {
            command();
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 5000));
        worker.join();
    } else {
        command();
    }
    // The failure text is empty exactly when the command was expected to be accepted.
    QCOMPARE(failure.isEmpty(), accepted);
    if (!accepted)
        QCOMPARE(failure, QStringLiteral("Pelta did not return memory status."));

    // The next command runs normally: the lock is free, the receiver resets.
    QCOMPARE(sim.control("fault none"), QStringLiteral("ok fault none"));
    // A normal status after each fault shows the link recovers from a refused or failed exchange.
    QCOMPARE(link->GetStatus().total_slots, 3);
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
