// The simulator's loader as a model: when it acknowledges, what it takes,
// and which bytes it counts as stray.
#include "Loader.h"

#include <QTest>

using namespace std::chrono_literals;
using Clock = TLoader::Clock;

namespace {

// start accepts this block; the same block with its last byte changed is refused below.
const QByteArray CommandBlock = QByteArray("\x11QORVINK");

} // namespace

class TestLoader : public QObject {
    Q_OBJECT
private slots:
    void wholeSession();
    void stopsAnswering_data();
    void stopsAnswering();
};

void TestLoader::wholeSession()
{
    TLoaderOptions options;
    options.erase = 100ms;
    options.ack = 5ms;
    TLoader loader(options);
    const Clock::time_point t0 = Clock::now();

    QVERIFY(!loader.start(QByteArray("\x11QORVINX"), t0));
    QVERIFY(!loader.active());
    QVERIFY(loader.start(CommandBlock, t0));
    QVERIFY(!loader.take('Q', t0));          // stray: not yet started
    // The acknowledgement is due at arrival plus the 100 ms erase time: t0 + 1 + 100 = t0 + 101
    // ms.
    QCOMPARE(loader.take('X', t0 + 1ms), std::optional(t0 + 101ms));
    QVERIFY(!loader.take(0x00, t0 + 50ms));  // stray: still erasing
    // The 'Q' and the 0x00 make the two stray bytes.
    QCOMPARE(loader.status(t0 + 50ms), QStringLiteral("erasing, 0 chunks, 0 bytes, 2 stray"));

    QByteArray sent;
    Clock::time_point ready = t0 + 101ms;
    for (int chunk = 0; chunk < TLoader::ChunkCount; ++chunk) {
        std::optional<Clock::time_point> next;
        for (int n = 0; n < TLoader::ChunkSize; ++n) {
            const auto byte = static_cast<uint8_t>(chunk * 7 + n);
            sent.append(static_cast<char>(byte));
            next = loader.take(byte, ready);
            if (n < TLoader::ChunkSize - 1)
                QVERIFY(!next);
        }
        if (chunk == TLoader::ChunkCount - 1) {
            QVERIFY(!next); // no "A" after the last chunk
        } else {
            // Each chunk before the last is acknowledged 5 ms after its final byte, and bytes that
            // arrive before then are not taken.
            QCOMPARE(next, std::optional(ready + 5ms));
            QVERIFY(!loader.take(0xEE, ready + 4ms)); // before its "A": stray, not taken
            ready = *next;
        }
    }
    QVERIFY(!loader.active()); // back in normal operation
    QCOMPARE(loader.takeImage(), std::optional(sent));
    QVERIFY(!loader.takeImage());
    // 52992 / 828 = 64 bytes a chunk. The stray count is the 2 early bytes plus one 0xEE for each
    // of the 827 chunks before the last: 829.
    QCOMPARE(loader.status(ready), QStringLiteral("off, 828 chunks, 52992 bytes, 829 stray"));
}

void TestLoader::stopsAnswering_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("stopAfter"); // -1: no limit
    QTest::addColumn<int>("chunks");
    QTest::newRow("silent") << true << -1 << 0;
    QTest::newRow("stop after 0") << false << 0 << 0;
    QTest::newRow("stop after 2") << false << 2 << 2;
}

void TestLoader::stopsAnswering()
{
    QFETCH(bool, silent);
    QFETCH(int, stopAfter);
    QFETCH(int, chunks);
    TLoaderOptions options;
    options.erase = 0ms;
    options.ack = 0ms;
    options.silent = silent;
    if (stopAfter >= 0)
        options.stopAfter = stopAfter;
    TLoader loader(options);
    const Clock::time_point t = Clock::now();
    loader.start(CommandBlock, t);
    std::optional<Clock::time_point> acknowledged = loader.take('X', t);
    int acknowledgements = 0;
    // An acknowledgement returned by a take is counted on the next pass, so one returned by the
    // very last take is never counted.
    for (int n = 0; n < 5 * TLoader::ChunkSize; ++n) {
        acknowledgements += acknowledged ? 1 : 0;
        acknowledged = loader.take(0x55, t);
    }
    QCOMPARE(acknowledgements, chunks);
    // Five chunks' worth of 0x55 are sent, and every byte not taken into a chunk counts as stray.
    // The loader reports "silent" but stays active.
    QCOMPARE(loader.status(t), QStringLiteral("silent, %1 chunks, %2 bytes, %3 stray")
                                   .arg(chunks)
                                   .arg(chunks * 64)
                                   .arg(5 * 64 - chunks * 64));
    QVERIFY(loader.active());
}

QTEST_GUILESS_MAIN(TestLoader)
#include "tst_loader.moc"
