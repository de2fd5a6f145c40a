// Reading and clearing the instrument's memory over the device link, with the
// instrument simulator at the other end of a pseudo-terminal.
#include "ClockSetting.h"
#include "CommsData.h"
#include "MeasurementFile.h"
#include "MeasurementGenerator.h"
#include "MemoryTransfer.h"
#include "SimProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <numeric>

namespace {

const QLocale DayMonthYear(QLocale::Dutch, QLocale::Netherlands);
constexpr uint64_t Seed = 7;

// The simulator replying at once, holding `stored` measurements of Seed.
QStringList SimArguments(int stored, const QStringList &more = {})
{
    return QStringList{"--no-pacing", "--seed", QString::number(Seed), "--measurements", QString::number(stored)}
           + more;
}

QByteArray Bytes(const TMeasurement &m)
{
    return QByteArray(reinterpret_cast<const char *>(&m), sizeof m);
}

// A record of the simulated memory as the read puts it into the list: the
// first second's current copied to time 0, nothing else changed.
QByteArray AsRead(TMeasurement m)
{
    m.sample[0].i = m.sample[1].i;
    return Bytes(m);
}

QByteArray ListBytes(const TMeasurementListModel &list)
{
    QByteArray all;
    for (int row = 0; row < list.Count(); ++row)
        all += Bytes(list.Measurement(row).Measurement);
    return all;
}

// The first `count` records of a simulator holding `stored`, as read.
QByteArray StoredAsRead(int stored, int count)
{
    QByteArray all;
    for (const TMeasurement &m : GenerateMeasurements(stored, Seed).first(count))
        all += AsRead(m);
    return all;
}

// The measurements the instrument says it holds; -1 when it cannot tell.
// Asked while the erasing overlay goes, so a failure must not escape.
int StoredNow(TCommsData &link)
{
    try {
        return link.GetStatus().total_slots;
    } catch (const EConnectionException &) {
        return -1;
    }
}

} // namespace

class TestMemoryTransfer : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void readSlots_data();
    void readSlots();
    void readingTwiceAddsNothing();
    void occupiedReadsNothing();
    void notConnectedAsksNothing_data();
    void notConnectedAsksNothing();
    void failurePartWayKeepsWhatWasRead_data();
    void failurePartWayKeepsWhatWasRead();
    void clear_data();
    void clear();
    void clearFailureEndsErasing();
    void stoppedReadKeepsWhatWasRead();
    void timeLeft_data();
    void timeLeft();

private:
    // Starts the simulator and opens the link on its line, or only selects
    // the line when `connect` is false.
    bool open(const QStringList &arguments, bool connect = true);

    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TCommsData> link;
};

bool TestMemoryTransfer::open(const QStringList &arguments, bool connect)
{
    sim = std::make_unique<SimProcess>();
    if (!sim->start(arguments)) {
        qWarning("%s", qPrintable(sim->errorString()));
        return false;
    }
    link = std::make_unique<TCommsData>();
    link->SelectPort(sim->devicePath());
    if (connect)
        link->Connect();
    return link->Connected() == connect;
}

void TestMemoryTransfer::cleanup()
{
    link.reset(); // the port closes before the simulator goes
    sim.reset();
}

void TestMemoryTransfer::readSlots_data()
{
    QTest::addColumn<int>("stored"); // as the status counts them
    QTest::addColumn<QStringList>("unused");
    QTest::addColumn<int>("slotsAsked");
    QTest::addColumn<int>("count");

    QTest::newRow("nothing stored") << 0 << QStringList{} << 0 << 0;
    QTest::newRow("three stored") << 3 << QStringList{} << 3 << 3;
    QTest::newRow("slot 3 of 5 not in use") << 5 << QStringList{"--unused-slot=3"} << 3 << 2;
    QTest::newRow("slot 1 not in use") << 4 << QStringList{"--unused-slot=1"} << 1 << 0;
    QTest::newRow("status counts more than in use")
        << 4 << QStringList{"--unused-slot=3", "--unused-slot=4"} << 3 << 2;
    QTest::newRow("all 255 slots") << 255 << QStringList{} << 255 << 255;
}

void TestMemoryTransfer::readSlots()
{
    QFETCH(int, stored);
    QFETCH(QStringList, unused);
    QFETCH(int, slotsAsked);
    QFETCH(int, count);
    // The simulator answers the status and the slots that should be asked
    // for, and then hangs up: one request more fails the read, and one fewer
    // leaves the simulator running.
    const QString exchanges = QString::number(1 + slotsAsked);
    QVERIFY(open(SimArguments(stored, unused + QStringList{"--drop-after", exchanges})));
    TMeasurementListModel list(DayMonthYear);
    QList<int> progress;

    const auto progressOf = [&](const TReadProgress &p) {
        QCOMPARE(p.totalSlots, stored);
        QCOMPARE(p.left.has_value(), p.slot > 1); // known once a slot is in
        progress << p.slot;
    };
    TReadMemoryResult result;
    QVERIFY_THROWS_NO_EXCEPTION(result = ReadPeltaMemory(*link, list, progressOf));
    QVERIFY(sim->waitForExit());

    QCOMPARE(result.outcome, TMemoryOutcome::Done);
    QList<int> asked(slotsAsked);
    std::iota(asked.begin(), asked.end(), 1);
    QCOMPARE(progress, asked);
    QCOMPARE(result.slotsRead, count);
    QCOMPARE(result.added, count);
    QCOMPARE(result.message, QString::number(count) + " measurement(s) collected.");
    QCOMPARE(list.Count(), count);
    QVERIFY(ListBytes(list) == StoredAsRead(stored, count)); // in slot order, first current copied
    QCOMPARE(list.ThereAreUnsavedItems(), count > 0);
    for (int row = 0; row < list.Count(); ++row)
        QVERIFY(!list.IsChecked(row));
    QCOMPARE(list.SelectedIndex(), -1);
}

void TestMemoryTransfer::readingTwiceAddsNothing()
{
    // Slot 4 holds no measurement yet while the status counts it already.
    QVERIFY(open(SimArguments(4, {"--unused-slot=4"})));
    const TMeasurement first = GenerateMeasurements(4, Seed)[0];
    QVERIFY(first.sample[0].i != first.sample[1].i); // else the copy would go unseen
    TMeasurementListModel list(DayMonthYear);
    QCOMPARE(ReadPeltaMemory(*link, list).added, 3);

    // The saved file holds the records as read.
    QTemporaryDir dir;
    const QString path = dir.filePath("m.pelta");
    QVERIFY(SaveMeasurementFile(path, list).ok);
    QVERIFY(!list.ThereAreUnsavedItems());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == StoredAsRead(4, 3));

    const TReadMemoryResult again = ReadPeltaMemory(*link, list);
    QCOMPARE(again.added, 0);
    QCOMPARE(again.slotsRead, 3);
    QCOMPARE(again.message, "3 measurement(s) collected.");
    QCOMPARE(list.Count(), 3);
    QVERIFY(!list.ThereAreUnsavedItems());

    // A measurement finished in slot 4 is added, and is unsaved.
    QCOMPARE(sim->control("unused none"), "ok unused none");
    const TReadMemoryResult third = ReadPeltaMemory(*link, list);
    QCOMPARE(third.added, 1);
    QCOMPARE(third.slotsRead, 4);
    QVERIFY(list.ThereAreUnsavedItems());
    QVERIFY(ListBytes(list) == StoredAsRead(4, 4));
}

void TestMemoryTransfer::occupiedReadsNothing()
{
    // The status is the only exchange the simulator answers.
    QVERIFY(open(SimArguments(3, {"--occupied", "--drop-after", "1"})));
    TMeasurementListModel list(DayMonthYear);
    const TReadMemoryResult result = ReadPeltaMemory(*link, list);
    QCOMPARE(result.outcome, TMemoryOutcome::Occupied);
    QCOMPARE(result.message, "The Pelta is occupied. Go to the 'home' screen on the Pelta and try again.");
    QCOMPARE(result.slotsRead, 0);
    QCOMPARE(list.Count(), 0);
    QVERIFY(sim->waitForExit());
}

void TestMemoryTransfer::notConnectedAsksNothing_data()
{
    QTest::addColumn<bool>("opened");
    QTest::newRow("line never opened") << false;
    QTest::newRow("line gone") << true;
}

void TestMemoryTransfer::notConnectedAsksNothing()
{
    QFETCH(bool, opened);
    QVERIFY(open(SimArguments(3), opened));
    if (opened) {
        QCOMPARE(sim->control("drop"), "ok drop");
        QVERIFY(QTest::qWaitFor([this] { return !link->Connected(); }, 3000));
    }
    // A request on the closed port would throw "Port not open.".
    TMeasurementListModel list(DayMonthYear);
    const TReadMemoryResult result = ReadPeltaMemory(*link, list);
    QCOMPARE(result.outcome, TMemoryOutcome::NotConnected);
    QVERIFY(result.message.isEmpty());
    QCOMPARE(list.Count(), 0);
    int asked = 0;
    const auto confirm = [&] {
        ++asked;
        return true;
    };
    QCOMPARE(ClearPeltaMemory(*link, confirm), TMemoryOutcome::NotConnected);
    QCOMPARE(asked, 0);
}

void TestMemoryTransfer::failurePartWayKeepsWhatWasRead_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("controlAtSlot3");
    // Fails as soon as the line goes.
    QTest::newRow("line gone at slot 3") << QStringList{"--drop-after", "3"} << QString();
    // Fails at the end of the slot's 2.4 s timeout; the line stays.
    QTest::newRow("slot 3 unanswered") << QStringList{} << QStringLiteral("fault no-reply");
}

void TestMemoryTransfer::failurePartWayKeepsWhatWasRead()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, controlAtSlot3);
    QVERIFY(open(SimArguments(5, arguments)));
    TMeasurementListModel list(DayMonthYear);
    QList<int> progress;
    const auto progressOf = [&](const TReadProgress &p) {
        const int slot = p.slot;
        progress << slot;
        if (slot == 3 && !controlAtSlot3.isEmpty())
            QCOMPARE(sim->control(controlAtSlot3), "ok " + controlAtSlot3);
    };
    QVERIFY_THROWS_EXCEPTION(EConnectionException, ReadPeltaMemory(*link, list, progressOf));
    QCOMPARE(progress, QList<int>({1, 2, 3}));
    QCOMPARE(list.Count(), 2);
    QVERIFY(ListBytes(list) == StoredAsRead(5, 2));
    QVERIFY(list.ThereAreUnsavedItems());
}

void TestMemoryTransfer::clear_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<TMemoryOutcome>("outcome");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("overlay"); // what the instrument holds as it comes and goes
    QTest::addColumn<int>("storedAfter");
    QTest::newRow("confirmed") << QStringList{} << true << TMemoryOutcome::Done << 1
                               << QStringList{"shown, 2 stored", "hidden, 0 stored"} << 0;
    QTest::newRow("declined") << QStringList{} << false << TMemoryOutcome::Declined << 1 << QStringList{} << 2;
    // The status decides before anyone is asked.
    QTest::newRow("occupied: not even asked")
        << QStringList{"--occupied"} << true << TMemoryOutcome::Occupied << 0 << QStringList{} << 2;
}

void TestMemoryTransfer::clear()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, answer);
    QFETCH(TMemoryOutcome, outcome);
    QFETCH(int, questions);
    QFETCH(QStringList, overlay);
    QFETCH(int, storedAfter);
    QVERIFY(open(SimArguments(2, arguments)));
    int asked = 0;
    QStringList overlaySeen;
    const TMemoryOutcome result = ClearPeltaMemory(
        *link,
        [&] {
            ++asked;
            return answer;
        },
        [&](bool on) {
            overlaySeen << QStringLiteral("%1, %2 stored").arg(on ? "shown" : "hidden").arg(StoredNow(*link));
        });
    QCOMPARE(result, outcome);
    QCOMPARE(asked, questions);
    QCOMPARE(overlaySeen, overlay);
    QCOMPARE(StoredNow(*link), storedAfter);
    QCOMPARE(MessageOf(result), outcome == TMemoryOutcome::Occupied ? OccupiedMessage : QString());
}

void TestMemoryTransfer::clearFailureEndsErasing()
{
    // The line goes right after the status, so the clear command fails at
    // once instead of waiting out its long timeout.
    QVERIFY(open(SimArguments(2, {"--drop-after", "1"})));
    QList<bool> erasing;
    QVERIFY_THROWS_EXCEPTION(EConnectionException,
                             ClearPeltaMemory(*link, [] { return true; }, [&](bool on) { erasing << on; }));
    QCOMPARE(erasing, QList<bool>({true, false}));
}

void TestMemoryTransfer::stoppedReadKeepsWhatWasRead()
{
    QVERIFY(open(SimArguments(8)));
    TMeasurementListModel list(DayMonthYear);
    QList<int> progress;
    const auto progressOf = [&](const TReadProgress &p) { progress << p.slot; };
    // The stop is asked for while slot 3 is read: that one is still taken.
    const TReadMemoryResult result =
        ReadPeltaMemory(*link, list, progressOf, [&] { return progress.size() >= 3; });
    QCOMPARE(result.outcome, TMemoryOutcome::Done);
    QVERIFY(result.stopped);
    QCOMPARE(progress, QList<int>({1, 2, 3}));
    QCOMPARE(result.slotsRead, 3);
    QCOMPARE(result.message, QStringLiteral("3 measurement(s) collected."));
    QVERIFY(ListBytes(list) == StoredAsRead(8, 3));
    QVERIFY(list.ThereAreUnsavedItems());

    // A stop asked for at once still reads the first slot, so that a read
    // always brings something when there is something.
    TMeasurementListModel once(DayMonthYear);
    QCOMPARE(ReadPeltaMemory(*link, once, {}, [] { return true; }).slotsRead, 1);
}

void TestMemoryTransfer::timeLeft_data()
{
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text"); // of the progress before slot done + 1
    QTest::newRow("nothing read yet") << 0 << 0 << 255 << "Reading measurement 1 of 255";
    QTest::newRow("pace of 420 ms") << 4200 << 10 << 255 << "Reading measurement 11 of 255, about 1 min 43 s left";
    QTest::newRow("under a minute") << 1000 << 2 << 5 << "Reading measurement 3 of 5, about 2 s left";
    QTest::newRow("part of a second") << 300 << 4 << 5 << "Reading measurement 5 of 5, about 1 s left";
}

void TestMemoryTransfer::timeLeft()
{
    QFETCH(int, elapsedMs);
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, text);
    const std::chrono::milliseconds elapsed(elapsedMs);
    QCOMPARE(ReadProgressText({done + 1, total, elapsed, TimeLeft(elapsed, done, total)}), text);
}

QTEST_GUILESS_MAIN(TestMemoryTransfer)
#include "tst_memorytransfer.moc"
