// Reading and clearing the instrument's memory, against a stand-in that
// records which requests the procedures make.
#include "ClockSetting.h"
#include "CommsData.h"
#include "MeasurementFile.h"
#include "MeasurementFixture.h"
#include "MemoryTransfer.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QLocale DayMonthYear(QLocale::Dutch, QLocale::Netherlands);

class TFakeInstrument : public TMemoryDevice {
public:
    bool connected = true;
    TStatus status{};
    QList<TMeasurement> memory; // slot n is memory[n - 1]; beyond it, empty slots
    int failAtSlot = 0;         // this slot's request fails
    bool clearFails = false;

    int statusRequests = 0;
    QList<int> slotRequests;
    int clearRequests = 0;

    bool Connected() const override { return connected; }
    TStatus GetStatus() override
    {
        ++statusRequests;
        return status;
    }
    TMeasurement GetMemorySlot(uint8_t slot) override
    {
        slotRequests << slot;
        if (slot == failAtSlot)
            throw EConnectionException("Pelta did not return memory slot contents.");
        return slot <= memory.size() ? memory[slot - 1] : TMeasurement{};
    }
    void ClearMemory() override
    {
        ++clearRequests;
        if (clearFails)
            throw EConnectionException("Pelta did not accept command to clear the memory.");
    }
};

// An instrument at its home screen holding `stored` measurements in
// slots 1..stored; `unused` lists slots whose enabled byte is not set.
TFakeInstrument Instrument(int stored, const QList<int> &unused = {})
{
    TFakeInstrument pelta;
    pelta.status.available_for_pc = 1;
    pelta.status.total_slots = static_cast<uint8_t>(stored);
    for (int slot = 1; slot <= stored; ++slot) {
        TMeasurement m = MakeMeasurement(slot);
        m.sample[0].i = 0;
        if (unused.contains(slot))
            m.enabled = 0;
        pelta.memory << m;
    }
    return pelta;
}

} // namespace

class TestMemoryTransfer : public QObject {
    Q_OBJECT
private slots:
    void readSlots_data();
    void readSlots();
    void firstCurrentIsCopied();
    void readingTwiceAddsNothing();
    void occupiedReadsNothing();
    void notConnectedAsksNothing();
    void failurePartWayKeepsWhatWasRead();
    void clear_data();
    void clear();
    void clearFailureEndsErasing();
};

void TestMemoryTransfer::readSlots_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QList<int>>("unused");
    QTest::addColumn<int>("memorySize"); // records the memory really holds
    QTest::addColumn<QList<int>>("requests");
    QTest::addColumn<int>("count");

    QTest::newRow("nothing stored") << 0 << QList<int>{} << 0 << QList<int>{} << 0;
    QTest::newRow("three stored") << 3 << QList<int>{} << 3 << QList<int>{1, 2, 3} << 3;
    QTest::newRow("slot 3 of 5 not in use") << 5 << QList<int>{3} << 5 << QList<int>{1, 2, 3} << 2;
    QTest::newRow("slot 1 not in use") << 4 << QList<int>{1} << 4 << QList<int>{1} << 0;
    QTest::newRow("status counts more than stored") << 4 << QList<int>{} << 2 << QList<int>{1, 2, 3} << 2;
    QList<int> all;
    for (int slot = 1; slot <= 255; ++slot)
        all << slot;
    QTest::newRow("all 255 slots") << 255 << QList<int>{} << 255 << all << 255;
}

void TestMemoryTransfer::readSlots()
{
    QFETCH(int, stored);
    QFETCH(QList<int>, unused);
    QFETCH(int, memorySize);
    QFETCH(QList<int>, requests);
    QFETCH(int, count);
    TFakeInstrument pelta = Instrument(stored, unused);
    pelta.memory.resize(memorySize);
    TMeasurementListModel list(DayMonthYear);
    QList<int> progress;

    const TReadMemoryResult result = ReadPeltaMemory(pelta, list, [&](int slot, int total) {
        QCOMPARE(total, stored);
        progress << slot;
    });
    QCOMPARE(result.outcome, TMemoryOutcome::Done);
    QCOMPARE(pelta.statusRequests, 1);
    QCOMPARE(pelta.slotRequests, requests);
    QCOMPARE(progress, pelta.slotRequests);
    QCOMPARE(result.slotsRead, count);
    QCOMPARE(result.added, count);
    QCOMPARE(list.Count(), count);
    QCOMPARE(result.message, QString::number(count) + " measurement(s) collected.");
    QCOMPARE(list.ThereAreUnsavedItems(), count > 0);
    for (int row = 0; row < list.Count(); ++row) {
        QCOMPARE(list.Measurement(row).Measurement.slot, row + 1);
        QVERIFY(!list.IsChecked(row));
    }
    QCOMPARE(list.SelectedIndex(), -1);
}

void TestMemoryTransfer::firstCurrentIsCopied()
{
    TFakeInstrument pelta = Instrument(2);
    pelta.memory[0].sample[0].i = 777;
    TMeasurementListModel list(DayMonthYear);
    ReadPeltaMemory(pelta, list);
    for (int row = 0; row < 2; ++row) {
        const TMeasurement &m = list.Measurement(row).Measurement;
        QCOMPARE(m.sample[0].i, m.sample[1].i);
        QCOMPARE(m.sample[0].i, pelta.memory[row].sample[1].i);
        QCOMPARE(m.sample[0].k, 0); // only the current is copied
    }

    // And so it reaches the file.
    QTemporaryDir dir;
    QVERIFY(SaveMeasurementFile(dir.filePath("m.pelta"), list).ok);
    TReadFileResult file = ReadMeasurementFile(dir.filePath("m.pelta"));
    QCOMPARE(file.records.size(), size_t(2));
    QCOMPARE(file.records[0]->Measurement.sample[0].i, pelta.memory[0].sample[1].i);
}

void TestMemoryTransfer::readingTwiceAddsNothing()
{
    TFakeInstrument pelta = Instrument(3);
    TMeasurementListModel list(DayMonthYear);
    QCOMPARE(ReadPeltaMemory(pelta, list).added, 3);
    list.MarkSaved();

    const TReadMemoryResult again = ReadPeltaMemory(pelta, list);
    QCOMPARE(again.added, 0);
    QCOMPARE(again.slotsRead, 3);
    QCOMPARE(again.message, "3 measurement(s) collected.");
    QCOMPARE(list.Count(), 3);
    QVERIFY(!list.ThereAreUnsavedItems());

    // A new measurement on the instrument is added, and is unsaved.
    pelta.memory << MakeMeasurement(4);
    pelta.status.total_slots = 4;
    QCOMPARE(ReadPeltaMemory(pelta, list).added, 1);
    QVERIFY(list.ThereAreUnsavedItems());
}

void TestMemoryTransfer::occupiedReadsNothing()
{
    TFakeInstrument pelta = Instrument(3);
    pelta.status.available_for_pc = 0;
    TMeasurementListModel list(DayMonthYear);
    const TReadMemoryResult result = ReadPeltaMemory(pelta, list);
    QCOMPARE(result.outcome, TMemoryOutcome::Occupied);
    QCOMPARE(result.message, "The Pelta is occupied. Go to the 'home' screen on the Pelta and try again.");
    QCOMPARE(pelta.slotRequests, QList<int>());
    QCOMPARE(list.Count(), 0);
}

void TestMemoryTransfer::notConnectedAsksNothing()
{
    TFakeInstrument pelta = Instrument(3);
    pelta.connected = false;
    TMeasurementListModel list(DayMonthYear);
    const TReadMemoryResult result = ReadPeltaMemory(pelta, list);
    QCOMPARE(result.outcome, TMemoryOutcome::NotConnected);
    QVERIFY(result.message.isEmpty());
    QCOMPARE(pelta.statusRequests, 0);
    QCOMPARE(ClearPeltaMemory(pelta, [] { return true; }), TMemoryOutcome::NotConnected);
    QCOMPARE(pelta.statusRequests + pelta.clearRequests, 0);
}

void TestMemoryTransfer::failurePartWayKeepsWhatWasRead()
{
    TFakeInstrument pelta = Instrument(5);
    pelta.failAtSlot = 3;
    TMeasurementListModel list(DayMonthYear);
    QVERIFY_THROWS_EXCEPTION(EConnectionException, ReadPeltaMemory(pelta, list));
    QCOMPARE(list.Count(), 2);
    QVERIFY(list.ThereAreUnsavedItems());
    QCOMPARE(pelta.slotRequests, QList<int>({1, 2, 3}));
}

void TestMemoryTransfer::clear_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<TMemoryOutcome>("outcome");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("clears");
    QTest::newRow("confirmed") << true << true << TMemoryOutcome::Done << 1 << 1;
    QTest::newRow("declined") << true << false << TMemoryOutcome::Declined << 1 << 0;
    QTest::newRow("occupied: not even asked") << false << true << TMemoryOutcome::Occupied << 0 << 0;
}

void TestMemoryTransfer::clear()
{
    QFETCH(bool, available);
    QFETCH(bool, answer);
    QFETCH(TMemoryOutcome, outcome);
    QFETCH(int, questions);
    QFETCH(int, clears);
    TFakeInstrument pelta = Instrument(2);
    pelta.status.available_for_pc = available ? 1 : 0;
    int asked = 0;
    int statusBeforeQuestion = -1;
    QList<bool> erasing;
    const TMemoryOutcome result = ClearPeltaMemory(
        pelta,
        [&] {
            ++asked;
            statusBeforeQuestion = pelta.statusRequests;
            return answer;
        },
        [&](bool on) {
            QCOMPARE(pelta.clearRequests, on ? 0 : 1); // the overlay brackets the command
            erasing << on;
        });
    QCOMPARE(result, outcome);
    QCOMPARE(asked, questions);
    if (questions)
        QCOMPARE(statusBeforeQuestion, 1); // the status comes first
    QCOMPARE(pelta.clearRequests, clears);
    QCOMPARE(erasing, clears ? QList<bool>({true, false}) : QList<bool>());
    QCOMPARE(MessageOf(result), available ? QString() : OccupiedMessage);
}

void TestMemoryTransfer::clearFailureEndsErasing()
{
    TFakeInstrument pelta = Instrument(2);
    pelta.clearFails = true;
    QList<bool> erasing;
    QVERIFY_THROWS_EXCEPTION(EConnectionException,
                             ClearPeltaMemory(pelta, [] { return true; }, [&](bool on) { erasing << on; }));
    QCOMPARE(erasing, QList<bool>({true, false}));
}

QTEST_GUILESS_MAIN(TestMemoryTransfer)
#include "tst_memorytransfer.moc"
