// The firmware transfer against the simulator's loader on a pseudo-terminal,
// with the tick shortened so that a whole transfer takes seconds, not
// minutes. The loader counts every byte that comes when it is not ready for
// it, so "0 stray" means nothing else went onto the wire.
#include "CommsData.h"
#include "FirmwareTransfer.h"
#include "FlashImage.h"
#include "SRecordFile.h"
#include "SimProcess.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace {

using namespace std::chrono_literals;

// Short enough for a whole transfer in about ten seconds, long enough that
// the 112 passes for an acknowledgement cover a busy machine's hiccups.
constexpr std::chrono::milliseconds TestTick = 3ms;

struct TReport {
    uint32_t progress, maxProgress;
    QString status;
    bool operator==(const TReport &) const = default;
};

// Whole lines of the loader's state: "ok loader off, 828 chunks, 52992 bytes, 0 stray".
QString loaderState(const QString &state, int chunks, int strays = 0)
{
    return QStringLiteral("ok loader %1, %2 chunks, %3 bytes, %4 stray").arg(state).arg(chunks).arg(chunks * 64).arg(strays);
}

} // namespace

class TestFirmwareTransfer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wholeTransferByteForByte();
    void loaderStopsAnswering_data();
    void loaderStopsAnswering();
    void otherTrafficIsRefused();
    void nothingSentUnlessValidAndConfirmed_data();
    void nothingSentUnlessValidAndConfirmed();
    void portClosedEndsTheTransfer();

private:
    bool startSim(const QStringList &arguments);
    TFlashResult flash(const QString &file, bool confirm = true, std::chrono::milliseconds tick = TestTick);

    QTemporaryDir FDir;
    QString FImageFile;
    QByteArray FArea;
    SimProcess *FSim = nullptr;
    TCommsData *FLink = nullptr;
    QList<TReport> FReports;
    QStringList FQuestions;
    std::function<void(const TReport &)> FDuringTransfer;
};

void TestFirmwareTransfer::init()
{
    FArea = RandomProgramArea(7);
    FImageFile = FDir.filePath(QStringLiteral("firmware.hex"));
    QVERIFY(WriteImageFile(FImageFile, FArea));
    FReports.clear();
    FQuestions.clear();
    FDuringTransfer = nullptr;
}

void TestFirmwareTransfer::cleanup()
{
    delete FLink;
    FLink = nullptr;
    delete FSim;
    FSim = nullptr;
}

bool TestFirmwareTransfer::startSim(const QStringList &arguments)
{
    FSim = new SimProcess;
    if (!FSim->start(arguments)) {
        qWarning("%s", qPrintable(FSim->errorString()));
        return false;
    }
    FLink = new TCommsData;
    FLink->SelectPort(FSim->devicePath());
    FLink->Connect();
    FLink->OnProgress = [this](QObject *sender, uint32_t progress, uint32_t maxProgress, bool error,
                               const QString &status, bool &) {
        QCOMPARE(sender, FLink);
        QVERIFY(!error);
        FReports << TReport{progress, maxProgress, status};
        if (FDuringTransfer)
            FDuringTransfer(FReports.last());
    };
    return FLink->Connected();
}

TFlashResult TestFirmwareTransfer::flash(const QString &file, bool confirm, std::chrono::milliseconds tick)
{
    TFlashPrompts prompts;
    prompts.confirm = [this, confirm](const QString &question) {
        FQuestions << question;
        return confirm;
    };
    return FlashFirmware(*FLink, file, prompts, tick);
}

void TestFirmwareTransfer::wholeTransferByteForByte()
{
    // The loader erases for less than the erase wait, so the first chunk's
    // acknowledgement comes during that wait and must be kept for it: the
    // loader sends exactly one "A" per chunk.
    const QString received = FDir.filePath(QStringLiteral("received.bin"));
    QVERIFY(startSim({"--loader-image", received, "--loader-erase-ms", "20", "--loader-ack-ms", "0"}));
    FLink->GetStatus(); // normal operation before

    const TFlashResult result = flash(FImageFile);
    QCOMPARE(result.outcome, TFlashOutcome::Transferred);
    QCOMPARE(result.message, QStringLiteral("New firmware transferred."));
    QCOMPARE(result.chunksSent, 828);
    QCOMPARE(FQuestions, QStringList{"The firmware from\r" + FImageFile + "\rwill now be transferred to the target."});

    QList<TReport> expected{{0, 0, "Erasing firmware..."}, {0, 0, "Flashing firmware..."}};
    for (uint32_t address = 0x3100; address < 0x10000; address += 64)
        expected << TReport{address, 65536, "Flashing firmware."};
    expected << TReport{0, 0, QString()};
    QCOMPARE(FReports, expected);

    // Exactly the program area went over, byte for byte, nothing below it.
    QVERIFY(FSim->waitForOtherLine(QStringLiteral("loader done")));
    QFile file(received);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == FArea);
    QCOMPARE(FSim->control("loader"), loaderState("off", 828));
    // The instrument is back in normal operation and the link free again.
    QVERIFY(!FLink->TransferUnderWay());
    QCOMPARE(FLink->GetStatus().total_slots, 12);
}

void TestFirmwareTransfer::loaderStopsAnswering_data()
{
    QTest::addColumn<QStringList>("loader");
    QTest::addColumn<int>("chunks");
    QTest::addColumn<QString>("state");
    // No image byte goes out without an acknowledgement.
    QTest::newRow("never answers") << QStringList{"--loader-silent"} << 0 << "silent";
    // The first "A" comes after the erase wait, while the first chunk waits.
    QTest::newRow("erases past the erase wait, stops after 2 chunks")
        << QStringList{"--loader-erase-ms", "250", "--loader-stop-after", "2"} << 2 << "silent";
    // Many one-tick passes per chunk, all within the limit.
    QTest::newRow("acknowledges slowly, stops after 3 chunks")
        << QStringList{"--loader-erase-ms", "0", "--loader-ack-ms", "60", "--loader-stop-after", "3"} << 3 << "silent";
}

void TestFirmwareTransfer::loaderStopsAnswering()
{
    QFETCH(QStringList, loader);
    QFETCH(int, chunks);
    QFETCH(QString, state);
    QVERIFY(startSim(loader));

    const TFlashResult result = flash(FImageFile);
    QCOMPARE(result.outcome, TFlashOutcome::TargetDidNotRespond);
    QCOMPARE(result.message, QStringLiteral("Target did not respond."));
    QVERIFY(result.error);
    QCOMPARE(result.chunksSent, chunks);
    // One report per chunk sent and one for the chunk that got no answer.
    QCOMPARE(FReports.size(), 2 + chunks + 1 + 1);
    QCOMPARE(FReports.at(FReports.size() - 2), (TReport{0x3100u + 64u * uint32_t(chunks), 65536, "Flashing firmware."}));
    QCOMPARE(FReports.last(), (TReport{0, 0, QString()}));
    QCOMPARE(FSim->control("loader"), loaderState(state, chunks));
}

void TestFirmwareTransfer::otherTrafficIsRefused()
{
    QVERIFY(startSim({"--loader-erase-ms", "0", "--loader-stop-after", "1"}));
    QStringList refusals;
    const auto tryCommand = [&](const std::function<void()> &command) {
        try {
            command();
            refusals << QStringLiteral("accepted");
        } catch (const EConnectionException &e) {
            refusals << QString::fromLocal8Bit(e.what());
        }
    };
    // A handler that runs on the main thread during a wait, a worker (the
    // poller), and a bare block: all refused while the transfer runs.
    FDuringTransfer = [&](const TReport &report) {
        if (report.status != QLatin1String("Erasing firmware..."))
            return;
        tryCommand([&] { FLink->GetStatus(); });
        std::thread worker([&] { tryCommand([&] { FLink->GetPeltaRealtime(); }); });
        worker.join();
        tryCommand([&] {
            TBytes block{};
            block[0] = 0x05;
            FLink->SendBlock(block, 1);
        });
    };
    QCOMPARE(flash(FImageFile).chunksSent, 1);
    QCOMPARE(refusals, QStringList(3, QString::fromLatin1(FirmwareTransferUnderWayMessage)));
    QCOMPARE(FSim->control("loader"), loaderState("silent", 1));
}

void TestFirmwareTransfer::nothingSentUnlessValidAndConfirmed_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the prepared image
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("outcome");   // -1: the file error
    QTest::addColumn<int>("questions");
    QTest::newRow("declined") << QByteArray() << false << int(TFlashOutcome::Declined) << 1;
    QTest::newRow("not a valid image") << S1(0x3100, "\x01") << true << int(TFlashOutcome::InvalidImage) << 0;
    QTest::newRow("a byte above FFFF") << S1(0xFFFF, "\x01\x02") + S9() << true << -1 << 0;
}

void TestFirmwareTransfer::nothingSentUnlessValidAndConfirmed()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, confirm);
    QFETCH(int, outcome);
    QFETCH(int, questions);
    if (!content.isEmpty()) {
        QFile file(FImageFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    QVERIFY(startSim({"--loader-erase-ms", "0"}));
    if (outcome < 0) {
        QVERIFY_THROWS_EXCEPTION(EFlashImageError, flash(FImageFile, confirm));
    } else {
        const TFlashResult result = flash(FImageFile, confirm);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.message, outcome == int(TFlashOutcome::InvalidImage) ? QStringLiteral("Not a valid firmware image.")
                                                                              : QString());
    }
    QCOMPARE(FQuestions.size(), questions);
    QCOMPARE(FReports, (QList<TReport>{{0, 0, QString()}}));
    QCOMPARE(FSim->control("loader"), loaderState("off", 0));
    QCOMPARE(FLink->GetStatus().total_slots, 12); // still in normal operation
}

void TestFirmwareTransfer::portClosedEndsTheTransfer()
{
    // With a never answering loader the transfer would wait (36 + 112)
    // ticks; a line that goes away ends it at once.
    const std::chrono::milliseconds tick = 20ms;
    QVERIFY(startSim({"--loader-silent"}));
    FDuringTransfer = [&](const TReport &report) {
        if (report.status == QLatin1String("Erasing firmware..."))
            FSim->control("drop");
    };
    QElapsedTimer clock;
    clock.start();
    try {
        flash(FImageFile, true, tick);
        QFAIL("the transfer went on");
    } catch (const EConnectionException &e) {
        QCOMPARE(QString::fromLocal8Bit(e.what()), QStringLiteral("Port not open."));
    }
    QVERIFY2(clock.elapsed() < (36 + 112) * tick.count() / 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(FReports.last(), (TReport{0, 0, QString()}));
    QVERIFY(!FLink->TransferUnderWay());
}

QTEST_GUILESS_MAIN(TestFirmwareTransfer)
#include "tst_firmwaretransfer.moc"
