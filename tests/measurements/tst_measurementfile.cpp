// Measurement files: whole records or nothing on opening, and a save that
// never destroys the previous file.
#include "MeasurementFile.h"
#include "MeasurementFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "SmallDisk.h"

#include <sys/stat.h>

namespace {

// The Dutch locale gives day-month-year captions, such as "9 14-05-2014 10:09:00" in openBySize.
const QLocale DayMonthYear(QLocale::Dutch, QLocale::Netherlands);

// Raw bytes of the record as it lies in memory. Tests compare files and list items with these byte
// for byte, so any field that opening or saving changed would show up.
QByteArray Bytes(const TMeasurement &m)
{
    return QByteArray(reinterpret_cast<const char *>(&m), sizeof m);
}

// QVERIFY and QCOMPARE record a failure and return from this helper only, so the calling test goes
// on to its own checks.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // An unopenable file gives an empty array, so a comparison with expected bytes fails rather
    // than stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list of three read items, the middle one checked.
void FillThree(TMeasurementListModel &list)
{
    // Rows 0 to 2 hold slots 1 to 3, and row 1 (slot 2) is checked, so saving can show that
    // checked items are written too.
    for (int slot = 1; slot <= 3; ++slot)
        list.AddRead(MakeMeasurement(slot));
    list.SetChecked(1, true);
}

} // namespace

class TestMeasurementFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openBySize_data();
    void openBySize();
    void openTakesRecordsWhole();
    void openTwiceAddsOnce();
    void openUnreadableChangesNothing_data();
    void openUnreadableChangesNothing();
    void saveWritesEveryItem();
    void saveFailingHalfwayKeepsOldFile_data();
    void saveFailingHalfwayKeepsOldFile();
    void saveToMissingFolderChangesNothing();

private:
    // Each test gets a new directory: init replaces the pointer, which removes the previous
    // directory with its folder and FIFO.
    std::unique_ptr<QTemporaryDir> dir;
    QString path(const QString &name) const { return dir->filePath(name); }
};

void TestMeasurementFile::init()
{
    // The directory must be new each time, because openUnreadableChangesNothing creates
    // "folder.pelta" and the FIFO on every data row, and both calls fail if those names exist.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestMeasurementFile::openBySize_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("added");

    // One record is 4576 bytes, so three are 13728. The rejected rows are 4577, 13828 and 4575
    // bytes, none a whole number of records. The empty file holds zero records and opens with
    // nothing added.
    QByteArray three;
    for (int slot = 1; slot <= 3; ++slot)
        three += Bytes(MakeMeasurement(slot));
    QTest::newRow("empty file") << QByteArray() << true << 0;
    QTest::newRow("three records") << three << true << 3;
    QTest::newRow("one byte more") << Bytes(MakeMeasurement(1)) + '\0' << false << 0;
    QTest::newRow("three records and a bit") << three + QByteArray(100, '\0') << false << 0;
    QTest::newRow("shorter than a record") << QByteArray(4575, '\x0f') << false << 0;
}

void TestMeasurementFile::openBySize()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, ok);
    QFETCH(int, added);
    WriteFile(path("m.pelta"), contents);
    TMeasurementListModel list(DayMonthYear);
    // The list holds one item beforehand, so a count of 1 + added shows that a rejected file adds
    // nothing.
    list.AddRead(MakeMeasurement(9));

    const TOpenFileResult result = OpenMeasurementFile(path("m.pelta"), list);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.added, added);
    QCOMPARE(list.Count(), 1 + added);
    if (ok) {
        QVERIFY(result.message.isEmpty());
    } else {
        QCOMPARE(result.message, "This is probably not a valid Pelta file.\nIt is not possible to load this file.");
        // After a rejection, the item that was there before is still first and unchanged.
        QCOMPARE(list.Caption(0), "9 14-05-2014 10:09:00");
    }
}

void TestMeasurementFile::openTakesRecordsWhole()
{
    // A file may hold records that no read of ours would produce: an unused
    // slot, a current at time 0 of its own. They are loaded as they are.
    TMeasurement odd = MakeMeasurement(4);
    // These values are not normalised on loading. The byte comparison below fails if any of them
    // is altered.
    odd.enabled = 0;
    odd.sample[0].i = 1234;
    odd.warnings.dummy = 0xEE;
    WriteFile(path("odd.pelta"), Bytes(odd));

    TMeasurementListModel list(DayMonthYear);
    QVERIFY(OpenMeasurementFile(path("odd.pelta"), list).ok);
    QCOMPARE(Bytes(list.Measurement(0).Measurement), Bytes(odd));
    // Records taken from a file count as saved.
    QVERIFY(!list.ThereAreUnsavedItems());
}

void TestMeasurementFile::openTwiceAddsOnce()
{
    TMeasurementListModel saved(DayMonthYear);
    FillThree(saved);
    QVERIFY(SaveMeasurementFile(path("m.pelta"), saved).ok);

    TMeasurementListModel list(DayMonthYear);
    QCOMPARE(OpenMeasurementFile(path("m.pelta"), list).added, 3);
    // The second open reads all three records, but their captions already exist, so none is added.
    const TOpenFileResult again = OpenMeasurementFile(path("m.pelta"), list);
    QVERIFY(again.ok);
    QCOMPARE(again.read, 3);
    QCOMPARE(again.added, 0);
    QCOMPARE(list.Count(), 3);
}

void TestMeasurementFile::openUnreadableChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.pelta";
    QTest::newRow("a folder") << "folder.pelta";
    // Opening a FIFO for reading would block until something writes to it, so this row fails by
    // hanging if the open waits.
    QTest::newRow("a FIFO, which would wait for a writer") << "fifo.pelta";
}

void TestMeasurementFile::openUnreadableChangesNothing()
{
    QFETCH(QString, name);
    QVERIFY(QDir(dir->path()).mkdir("folder.pelta"));
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo.pelta")).constData(), 0600), 0);
    TMeasurementListModel list(DayMonthYear);
    list.AddRead(MakeMeasurement(1));

    const TOpenFileResult result = OpenMeasurementFile(path(name), list);
    QVERIFY(!result.ok);
    // The message names the path that could not be read.
    QVERIFY2(result.message.contains(path(name)), qPrintable(result.message));
    QCOMPARE(list.Count(), 1);
    // The unsaved item added before the failed open keeps the flag set.
    QVERIFY(list.ThereAreUnsavedItems());
}

void TestMeasurementFile::saveWritesEveryItem()
{
    TMeasurementListModel list(DayMonthYear);
    FillThree(list);
    // The 50000 bytes are more than the 13728 that three records take, so the size check below
    // shows that none of the old tail remains.
    WriteFile(path("m.pelta"), QByteArray(50000, 'x')); // a longer file is replaced whole

    const TSaveFileResult result = SaveMeasurementFile(path("m.pelta"), list);
    QVERIFY(result.ok);
    QCOMPARE(result.written, 3);
    QCOMPARE(result.message, "3 measurements stored.");
    QVERIFY(!list.ThereAreUnsavedItems());

    const QByteArray file = ReadFile(path("m.pelta"));
    QCOMPARE(file.size(), 13728);
    // Row 1, the checked item, sits at offset 4576, right after row 0.
    QCOMPARE(file.mid(4576, 4576), Bytes(list.Measurement(1).Measurement)); // the checked one too
    QCOMPARE(file.left(4576), Bytes(list.Measurement(0).Measurement));
}

void TestMeasurementFile::saveFailingHalfwayKeepsOldFile_data()
{
    QTest::addColumn<int>("room"); // bytes the disk takes before it is full
    QTest::newRow("nothing") << 0;
    // Record bytes lie at 0–4575, 4576–9151 and 9152–13727, so 4096, 8192 and 12288 fall in the
    // first, second and third record.
    QTest::newRow("inside the first record") << 4096;
    QTest::newRow("inside the second record") << 8192;
    QTest::newRow("inside the last record") << 12288; // the last write fails
}

void TestMeasurementFile::saveFailingHalfwayKeepsOldFile()
{
    QFETCH(int, room);
    const QByteArray previous = Bytes(MakeMeasurement(42));
    TSmallDisk disk(room, previous.size());
    QVERIFY(disk.IsValid());
    const QString file = disk.FilePath("m.pelta");
    WriteFile(file, previous);
    TMeasurementListModel list(DayMonthYear);
    FillThree(list);

    TSaveFileResult result;
    {
        // `full` lives only for the save, so it is destroyed before the checks below read the file
        // back.
        const auto full = disk.Fill();
        result = SaveMeasurementFile(file, list);
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.message, "Cannot write " + file + ": " + disk.FullReason());
    QCOMPARE(ReadFile(file), previous);
    // Only the previous file is in the folder, with no partly written copy beside it.
    QCOMPARE(disk.Files(), QStringList{"m.pelta"}); // no half-written copy left
    // A failed save leaves the unsaved flag set and the items in place.
    QVERIFY(list.ThereAreUnsavedItems());
    QCOMPARE(list.Count(), 3);
}

void TestMeasurementFile::saveToMissingFolderChangesNothing()
{
    TMeasurementListModel list(DayMonthYear);
    FillThree(list);
    const TSaveFileResult result = SaveMeasurementFile(path("no/such/folder/m.pelta"), list);
    QVERIFY(!result.ok);
    QVERIFY(!result.message.isEmpty());
    QVERIFY(list.ThereAreUnsavedItems());
}

QTEST_GUILESS_MAIN(TestMeasurementFile)
#include "tst_measurementfile.moc"
