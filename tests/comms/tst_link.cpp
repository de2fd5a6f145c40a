// Every command over a real pseudo-terminal: the request bytes on the wire,
// the reply codes accepted, and the failures.
#include "CommsData.h"
#include "PtyPeer.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <pty.h>
#include <thread>
#include <unistd.h>

using Command = std::function<void(TCommsData &)>;
// This lets the test rows carry a command as a lambda.
Q_DECLARE_METATYPE(Command)

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The block is the reply code followed by payloadSize fill bytes, encoded as a frame.
QByteArray replyFrame(uint8_t code, int payloadSize, char fill = 0)
{
    QByteArray block(1 + payloadSize, fill);
    block[0] = char(code);
    return EncodeFrame(block);
}

// The SetPeltaTimeDate row shows how this goes on the wire: 45, 23, 10, 14, 5, 0 as single bytes,
// then 2014 = 0x07DE low byte first, as DE 07.
TPeltaTimeDate may14() { return {45, 23, 10, 14, 5, 0, 2014}; }

} // namespace

class TestLink : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requests_data();
    void requests();
    void replyIsCopiedByteForByte();
    void foreignFrameInSameChunkIsDropped();
    void failures_data();
    void failures();
    void timeoutTakesItsSteps();
    void commandFromWorkerThread();
    void mainThreadWaitsForWorkersExchange();
    void closedPort();
    void blockSizes_data();
    void blockSizes();
    void closeEndsAStuckWrite();
    void lineVanishes();
    void lineVanishesDuringWait();

private:
    PtyPeer *peer = nullptr;
    TCommsData *link = nullptr;
};

void TestLink::init()
{
    // Each test gets a fresh peer and a link connected to it. cleanup deletes the link before the
    // peer.
    peer = new PtyPeer;
    link = new TCommsData;
    link->SelectPort(peer->devicePath());
    link->Connect();
    QVERIFY(link->Connected());
}

void TestLink::cleanup()
{
    delete link;
    delete peer;
}

void TestLink::requests_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("frame"); // empty: only the block is checked
    QTest::addColumn<QByteArray>("reply");

    // Get requests use codes 00–07 and set requests add 0x40. The awaited reply code is the
    // request code with 0x80 set: ClearMemory 0x45 is answered by the status reply 0x85, and
    // SetPWM and SetVoltage by the live-data reply 0x87.
    QTest::newRow("GetPeltaTimeDate") << Command([](TCommsData &l) { l.GetPeltaTimeDate(); }) << hex("00")
                                      << QByteArray() << replyFrame(0x80, 8);
    QTest::newRow("SetPeltaTimeDate") << Command([](TCommsData &l) { l.SetPeltaTimeDate(may14()); })
                                      << hex("40 2D 17 0A 0E 05 00 DE 07") << QByteArray() << replyFrame(0x80, 8);
    QTest::newRow("GetPersonality") << Command([](TCommsData &l) { l.GetPersonality(); }) << hex("01") << QByteArray()
                                    << replyFrame(0x81, 8);
    QTest::newRow("GetServiceSettings") << Command([](TCommsData &l) { l.GetServiceSettings(); }) << hex("02")
                                        << QByteArray() << replyFrame(0x82, 60);
    QTest::newRow("SetServiceSettings") << Command([](TCommsData &l) {
        TServiceSettings s{};
        s.serialnum = 0x10203040;
        l.SetServiceSettings(s);
    }) << hex("42") + QByteArray(56, 0) + hex("40 30 20 10")
                                        << QByteArray() << replyFrame(0x82, 0);
    QTest::newRow("GetSetupSettings") << Command([](TCommsData &l) { l.GetSetupSettings(); }) << hex("03")
                                      << QByteArray() << replyFrame(0x83, 14);
    QTest::newRow("SetSetupSettings") << Command([](TCommsData &l) { l.SetSetupSettings(TSetupSettings{}); })
                                      << hex("43") + QByteArray(14, 0) << QByteArray() << replyFrame(0x83, 0);
    QTest::newRow("GetUserSettings") << Command([](TCommsData &l) { l.GetUserSettings(); }) << hex("04")
                                     << QByteArray() << replyFrame(0x84, 44);
    QTest::newRow("SetUserSettings") << Command([](TCommsData &l) { l.SetUserSettings(TUserSettings{}); })
                                     << hex("44") + QByteArray(44, 0) << QByteArray() << replyFrame(0x84, 0);
    QTest::newRow("GetStatus") << Command([](TCommsData &l) { l.GetStatus(); }) << hex("05")
                               << hex("10 02 05 C0 03 10 03") << replyFrame(0x85, 10);
    QTest::newRow("ClearMemory") << Command([](TCommsData &l) { l.ClearMemory(); }) << hex("45 2E 6B")
                                 << QByteArray() << replyFrame(0x85, 10);
    QTest::newRow("GetMemorySlot 16") << Command([](TCommsData &l) { l.GetMemorySlot(16); }) << hex("06 10")
                                      << hex("10 02 06 10 10 80 8D 10 03") << replyFrame(0x86, 4576);
    QTest::newRow("GetMemorySlot 195") << Command([](TCommsData &l) { l.GetMemorySlot(195); }) << hex("06 C3")
                                       << hex("10 02 06 C3 C1 10 10 10 03") << replyFrame(0x86, 4576);
    QTest::newRow("GetPeltaRealtime") << Command([](TCommsData &l) { l.GetPeltaRealtime(); }) << hex("07")
                                      << hex("10 02 07 41 C2 10 03") << replyFrame(0x87, 40);
    // SetPWM sends 100 as two bytes, low first (64 00). SetVoltage sends 40 as the single byte 28.
    QTest::newRow("SetPWM") << Command([](TCommsData &l) { l.SetPWM({100}); }) << hex("48 64 00") << QByteArray()
                            << replyFrame(0x87, 40);
    QTest::newRow("SetVoltage") << Command([](TCommsData &l) { l.SetVoltage({40}); }) << hex("49 28")
                                << QByteArray() << replyFrame(0x87, 40);
}

void TestLink::requests()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    peer->reply = reply;
    QElapsedTimer clock;
    clock.start();
    command(*link); // throws, and fails the test, unless the reply code was the awaited one
    // Finishing well under the timeout shows the wait ended on the reply rather than by running
    // out of time.
    QVERIFY2(clock.elapsed() < 1000, "the reply should end the wait at once");
    QCOMPARE(peer->requestBlocks.size(), 1);
    QCOMPARE(peer->requestBlocks.first().toHex(' '), block.toHex(' '));
    if (!frame.isEmpty())
        QCOMPARE(peer->requestFrames.first().toHex(' '), frame.toHex(' '));
}

void TestLink::replyIsCopiedByteForByte()
{
    // Each payload byte is n * 7, cut to a char, so the struct's raw bytes can be checked against
    // the block. Block offset 4513 is struct offset 4512, since the block starts with the reply
    // code.
    QByteArray block(1 + sizeof(TMeasurement), '\0');
    block[0] = char(0x86);
    for (int n = 1; n < block.size(); ++n)
        block[n] = char(n * 7);
    peer->reply = EncodeFrame(block);
    const TMeasurement m = link->GetMemorySlot(3);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(&m), sizeof m), block.mid(1));
    int32_t start;
    std::memcpy(&start, block.constData() + 4513, 4);
    QCOMPARE(m.start_temperature, start);
}

void TestLink::foreignFrameInSameChunkIsDropped()
{
    // A live-data frame right before the status reply, in one write.
    peer->reply = replyFrame(0x87, 40) + EncodeFrame(hex("85 07 00 00 00 00 00 00 00 01 05"));
    const TStatus s = link->GetStatus();
    QCOMPARE(s.software_nr, 7);
    QCOMPARE(s.available_for_pc, 1);
    QCOMPARE(s.total_slots, 5);
}

void TestLink::failures_data()
{
    const QByteArray status = hex("85 01 00 00 00 00 00 00 00 01 03");
    QByteArray swapped = EncodeFrame(status);
    // The last four frame bytes are the two checksum bytes followed by 10 03. Swapping the first
    // two of them swaps the checksum.
    std::swap(swapped[swapped.size() - 4], swapped[swapped.size() - 3]);

    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("silence") << QByteArray();
    QTest::newRow("swapped checksum") << swapped;
    QTest::newRow("other reply code only") << replyFrame(0x87, 40);
    QTest::newRow("reply one byte short") << EncodeFrame(status.left(10));
    QTest::newRow("empty block") << EncodeFrame(QByteArray());
}

void TestLink::failures()
{
    QFETCH(QByteArray, reply);
    // A complete status reply first, so that stale bytes are in the buffer.
    peer->reply = replyFrame(0x85, 10, 0x11);
    link->GetStatus();
    peer->reply = reply;
    try {
        link->GetStatus();
        QFAIL("the reply must not be accepted");
    } catch (const EConnectionException &e) {
        // Every failure row gives the same message, so the cause cannot be told from it.
        QCOMPARE(QString(e.what()), QStringLiteral("Pelta did not return memory status."));
    }
    // The lock is free for the next command, also from another thread.
    bool lockFree = false;
    // The lock is tried from a separate thread, where a lock still held by the main thread could
    // not be taken.
    std::thread([&] {
        lockFree = link->Lock().try_lock();
        if (lockFree)
            link->Lock().unlock();
    }).join();
    QVERIFY(lockFree);
}

void TestLink::timeoutTakesItsSteps()
{
    QElapsedTimer clock;
    clock.start();
    QVERIFY_THROWS_EXCEPTION(EConnectionException, link->GetPeltaRealtime());
    // With no reply set, the wait runs DefaultTimeOut polling steps. Up to 20 ms early and up to 1
    // s late are accepted.
    const qint64 expected = DefaultTimeOut * PollingStep.count();
    QVERIFY2(clock.elapsed() >= expected - 20 && clock.elapsed() < expected + 1000,
             qPrintable(QString::number(clock.elapsed())));
}

void TestLink::commandFromWorkerThread()
{
    peer->reply = EncodeFrame(hex("85 02 00 00 00 00 00 00 00 01 09"));
    TStatus status{};
    std::atomic<bool> done = false;
    std::thread worker([&] {
        status = link->GetStatus();
        done = true;
    });
    // qWaitFor keeps the main thread's event loop running while the worker's command waits.
    QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 2000));
    worker.join();
    QCOMPARE(status.total_slots, 9);
}

void TestLink::mainThreadWaitsForWorkersExchange()
{
    // The worker holds the lock and needs the main thread to parse its reply;
    // the main thread's own command must not block it.
    peer->reply = replyFrame(0x85, 10);
    std::atomic<bool> workerHasLock = false, release = false;
    std::thread worker([&] {
        std::lock_guard exchange(link->Lock());
        workerHasLock = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        link->GetStatus();
    });
    QVERIFY(QTest::qWaitFor([&] { return workerHasLock.load(); }, 1000));
    // This timer can fire only while the main thread's event loop runs, which happens inside its
    // own GetStatus. Only once it fires can the worker release the lock, so a main thread blocked
    // on the lock without running events would hang here.
    QTimer::singleShot(50, [&] { release = true; });
    QElapsedTimer clock;
    clock.start();
    link->GetStatus();
    worker.join();
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Both commands send their request, one after the other.
    QCOMPARE(peer->requestBlocks.size(), 2);
}

void TestLink::closedPort()
{
    link->Disconnect();
    QVERIFY(!link->Connected());
    try {
        link->GetStatus();
        QFAIL("a closed port must refuse the command");
    } catch (const EConnectionException &e) {
        QCOMPARE(QString(e.what()), QStringLiteral("Port not open."));
    }
}

void TestLink::blockSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("sent");
    QTest::newRow("empty") << 0 << false;
    QTest::newRow("code only") << 1 << true;
    QTest::newRow("largest") << 1025 << true;
    QTest::newRow("one too many") << 1026 << false;
    QTest::newRow("far too many") << 70000 << false;
}

void TestLink::blockSizes()
{
    // A block that does not fit is refused, not cut short and sent.
    QFETCH(int, size);
    QFETCH(bool, sent);
    TBytes block{};
    // Every byte is 0x10 except the code 0x49, so the whole block must be escaped. size says how
    // many of its bytes SendBlock sends.
    block.fill(0x10);
    block[0] = 0x49;
    if (!sent) {
        QVERIFY_THROWS_EXCEPTION(EConnectionException, link->SendBlock(block, uint32_t(size)));
        // This gives time for any bytes that did go out to reach the peer before checking that
        // none arrived.
        QTest::qWait(50);
        QVERIFY(peer->requestBlocks.isEmpty());
        return;
    }
    link->SendBlock(block, uint32_t(size));
    // SendBlock awaits no reply, so the check retries until the peer has decoded the block.
    QTRY_COMPARE(peer->requestBlocks.size(), 1);
    QCOMPARE(peer->requestBlocks.first(), QByteArray(reinterpret_cast<const char *>(block.data()), size));
}

void TestLink::closeEndsAStuckWrite()
{
    // Nobody reads the far end: a large write fills the driver's buffer and
    // waits for room. Closing the port must not wait for it.
    int master = -1, slave = -1;
    char name[256];
    // The link gets its own pseudo-terminal whose master end is never read, so writes fill the
    // buffer and block.
    QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
    TCommsData stuck;
    stuck.SelectPort(QString::fromLocal8Bit(name));
    stuck.Connect();
    QVERIFY(stuck.Connected());

    std::atomic<bool> writeFailed = false;
    std::thread writer([&] {
        const QByteArray lots(4 << 20, 'x');
        try {
            stuck.SerialPort().SendData(reinterpret_cast<const uint8_t *>(lots.constData()), size_t(lots.size()));
        } catch (const std::exception &) {
            writeFailed = true;
        }
    });
    QVERIFY(QTest::qWaitFor([&] { return stuck.SerialPort().IsSending(); }, 2000));
    QTest::qWait(200); // the buffer is full by now
    QElapsedTimer clock;
    clock.start();
    // Disconnect must return quickly and make the blocked SendData in the writer thread throw.
    stuck.Disconnect();
    const qint64 closing = clock.elapsed();
    writer.join();
    ::close(master);
    ::close(slave);
    QVERIFY(writeFailed);
    QVERIFY2(closing < 1000, qPrintable(QStringLiteral("closing took %1 ms").arg(closing)));
}

void TestLink::lineVanishes()
{
    int statusChanges = 0;
    link->OnStatusChange = [&](TCommsData *) { ++statusChanges; };
    // Deleting the peer closes the other end, and the port hangs up.
    delete peer; // the other end closes: the port hangs up
    peer = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return !link->Connected(); }, 2000));
    // At least one status change must be reported for the hang-up.
    QVERIFY(statusChanges >= 1);
    QVERIFY_THROWS_EXCEPTION(EConnectionException, link->GetStatus());
    // A new peer is made so that cleanup has one to delete.
    peer = new PtyPeer; // for cleanup()
}

void TestLink::lineVanishesDuringWait()
{
    // The instrument stays silent and its line goes 100 ms into the wait:
    // the command fails then, not at the end of its 2.4 s.
    QTimer::singleShot(100, [this] {
        delete peer;
        peer = nullptr;
    });
    QElapsedTimer clock;
    clock.start();
    try {
        link->GetStatus();
        QFAIL("no reply can come");
    } catch (const EConnectionException &e) {
        QCOMPARE(QString(e.what()), QStringLiteral("Pelta did not return memory status."));
    }
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // The hang-up also leaves the link disconnected, not just the command failed.
    QVERIFY(!link->Connected());
    peer = new PtyPeer; // for cleanup()
}

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
