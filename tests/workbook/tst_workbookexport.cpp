// The export procedure as the window and peltactl run it: which format a
// name gets, the messages, and what is on disk after each kind of failure.
#include "ExcelFileDataModule.h"
#include "MeasurementListModel.h"
#include "Workbook.h"
#include "WorkbookExport.h"
#include "WorkbookFixture.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "SmallDisk.h"

#include <stdexcept>

namespace {

// What the window would have shown.
struct TShown {
    QStringList information;
    QStringList errors;
    // The two lambdas capture this, so the TShown has to outlive the export call. The third member
    // is left empty, so no progress is reported unless a test sets it.
    TExportCallbacks Callbacks()
    {
        return {[this](const QString &text) { information << text; }, [this](const QString &text) { errors << text; },
                {}};
    }
};

// The fixture's four measurements, the second one checked.
void Fill(TMeasurementListModel &list)
{
    // FixtureList holds four measurements (list.Count() is 4 later). Checking only the second lets
    // the tests show that unchecked items are exported too and that the checks survive the export.
    for (const TMeasurement &m : FixtureList())
        list.AddRead(m);
    list.SetChecked(1, true);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty QByteArray, so it never matches the expected
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWorkbookExport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void exportsEveryItem_data();
    void exportsEveryItem();
    void missingFolder_data();
    void missingFolder();
    void unwritableName_data();
    void unwritableName();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void fullTemporaryFolder_data();
    void fullTemporaryFolder();
    void failureWhileAddingWritesWhatWasMade();
    void emptyListWritesNothing();
    void moduleOutsideAnExport();

private:
    QString path(const QString &name) const { return dir->filePath(name); }
    // It is held in a unique_ptr so that init can replace it: each test run gets a fresh, empty
    // directory, and the old one is deleted along with its contents.
    std::unique_ptr<QTemporaryDir> dir;
};

// Qt Test calls init before each test function and before each of its data rows, so no run sees
// the files of the one before.
void TestWorkbookExport::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestWorkbookExport::exportsEveryItem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::newRow(".ods") << "w.ods" << "ods";
    QTest::newRow(".xlsx") << "w.xlsx" << "xlsx";
    QTest::newRow(".xls") << "w.xls" << "xls";
    QTest::newRow("capital XLSX gets .xls") << "w.XLSX" << "xls";
    QTest::newRow("csv gets .xls") << "w.csv" << "xls";
    QTest::newRow("no extension gets .xls") << "w" << "xls";
}

void TestWorkbookExport::exportsEveryItem()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    TMeasurementListModel list(Britain);
    Fill(list);
    // The unsaved state is taken before the export so the test can show that exporting does not
    // change it.
    const bool unsaved = list.ThereAreUnsavedItems();
    TExcelFileDataModule module(Britain);
    TShown shown;
    const TExportResult result = ExportMeasurements(module, list, path(name), shown.Callbacks());

    QCOMPARE(result.outcome, TExportOutcome::Finished);
    QCOMPARE(result.worksheets, 4); // checked or not
    QCOMPARE(shown.information, QStringList{"Export finished."});
    QCOMPARE(shown.errors, QStringList());
    // The format is judged from the file's first bytes, not from its name, so "w.XLSX" must hold
    // .xls content.
    QCOMPARE(FormatOfBytes(FirstBytes(path(name))), format);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{name}); // no temporary file left beside it
    // The module is closed after the export, just as it is after the failures in unwritableName
    // and failureWhileAddingWritesWhatWasMade.
    QVERIFY(!module.IsOpen());
    // The list is as it was.
    QCOMPARE(list.Count(), 4);
    QVERIFY(list.IsChecked(1) && !list.IsChecked(0));
    QCOMPARE(list.ThereAreUnsavedItems(), unsaved);
}

void TestWorkbookExport::missingFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    // Only one missing folder level is created; two missing levels fail the save.
    QTest::newRow("one level is made") << "new/w.ods" << true;
    QTest::newRow("two levels are not") << "new/deeper/w.ods" << false;
}

void TestWorkbookExport::missingFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    TMeasurementListModel list(Britain);
    Fill(list);
    TExcelFileDataModule module(Britain);
    TShown shown;
    const TExportResult result = ExportMeasurements(module, list, path(name), shown.Callbacks());
    QCOMPARE(result.written, written);
    QCOMPARE(QFile::exists(path(name)), written);
    if (written) {
        QCOMPARE(result.outcome, TExportOutcome::Finished);
        QCOMPARE(FormatOfBytes(FirstBytes(path(name))), "ods");
    } else {
        QCOMPARE(result.outcome, TExportOutcome::SaveFailed);
        QCOMPARE(shown.information, QStringList());
        QCOMPARE(shown.errors.size(), 1);
        QVERIFY2(shown.errors[0].contains(path(name)), qPrintable(shown.errors[0]));
        // After the failure the "new" folder is not left behind.
        QVERIFY(!QFileInfo::exists(path("new")));
    }
}

void TestWorkbookExport::unwritableName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("occupiedBy"); // a folder or file in the way
    QTest::newRow("the name is a folder") << "w.xlsx" << "folder";
    QTest::newRow("the folder is a file") << "f/w.xls" << "file";
}

void TestWorkbookExport::unwritableName()
{
    QFETCH(QString, name);
    QFETCH(QString, occupiedBy);
    // A folder named like the target makes the file itself impossible to create.
    if (occupiedBy == "folder")
        QVERIFY(QDir(dir->path()).mkdir(name));
    else
        QVERIFY(QFile(path("f")).open(QIODevice::WriteOnly));
    TMeasurementListModel list(Britain);
    Fill(list);
    TExcelFileDataModule module(Britain);
    TShown shown;
    const TExportResult result = ExportMeasurements(module, list, path(name), shown.Callbacks());
    // The failure is shown once, and the export does not claim to have finished.
    QCOMPARE(result.outcome, TExportOutcome::SaveFailed);
    QVERIFY(!result.written);
    QCOMPARE(shown.information, QStringList());
    QCOMPARE(shown.errors.size(), 1);
    // The message is "Cannot write <path>: " followed by a reason, and the test checks only the
    // part up to the reason.
    QVERIFY2(shown.errors[0].startsWith("Cannot write " + path(name) + ": "), qPrintable(shown.errors[0]));
    QVERIFY(!module.IsOpen());
}

void TestWorkbookExport::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("room");
    // Each workbook is some tens of kilobytes: the disk fills at its start
    // or near its end.
    for (const char *name : {"w.ods", "w.xls", "w.xlsx", "new/w.ods"}) {
        // With a room of 0 the disk is full before the first byte. With 16384 it fills partway
        // through each workbook.
        QTest::addRow("%s, full at once", name) << name << 0LL;
        QTest::addRow("%s, full late", name) << name << 16384LL;
    }
}

void TestWorkbookExport::failedWriteKeepsOldFile()
{
    QFETCH(QString, name);
    QFETCH(qint64, room);
    const QByteArray previous = "the workbook of last week";
    TSmallDisk disk(room, previous.size());
    QVERIFY(disk.IsValid());
    const QString target = disk.FilePath(name);
    // Only a target without a folder gets an old file. "new/w.ods" has no folder yet, and the
    // export has to create one.
    if (!name.contains('/')) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(previous);
    }
    TMeasurementListModel list(Britain);
    Fill(list);
    TExcelFileDataModule module(Britain);
    TShown shown;
    TExportResult result;
    {
        const auto full = disk.Fill();
        result = ExportMeasurements(module, list, target, shown.Callbacks());
    }
    QCOMPARE(result.outcome, TExportOutcome::SaveFailed);
    QCOMPARE(shown.information, QStringList()); // never "Export finished."
    QCOMPARE(shown.errors.size(), 1);
    // Under a size limit instead of a full disk, the temporary file may be
    // the first to fail; the message then names it between the two.
    QVERIFY2(shown.errors[0].startsWith("Cannot write " + target + ": ")
                 && shown.errors[0].endsWith(": " + disk.FullReason()),
             qPrintable(shown.errors[0]));
    if (name.contains('/')) {
        QVERIFY(!QFileInfo::exists(QFileInfo(target).path())); // the folder made for it is gone again
        QCOMPARE(disk.Files(), QStringList());
    } else {
        // The old workbook is unchanged byte for byte, and disk.Files shows that no temporary file
        // was left beside it.
        QCOMPARE(ReadAll(target), previous);
        QCOMPARE(disk.Files(), QStringList{name});
    }
}

void TestWorkbookExport::fullTemporaryFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow(".ods") << "w.ods";
    QTest::newRow(".xlsx") << "w.xlsx";
}

// The large parts of .ods and .xlsx files are made in a temporary file
// first; a temporary folder that fills up fails the export too.
void TestWorkbookExport::fullTemporaryFolder()
{
    QFETCH(QString, name);
    TSmallDisk temporary(4096);
    QVERIFY(temporary.IsValid());
    QFile old(path(name));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    TMeasurementListModel list(Britain);
    Fill(list);
    TExcelFileDataModule module(Britain);
    TShown shown;
    TExportResult result;
    // qgetenv gives the old TMPDIR so that the guard can put it back.
    const QByteArray savedTmpDir = qgetenv("TMPDIR");
    {
        qputenv("TMPDIR", QFile::encodeName(temporary.Path()));
        // The guard is declared before full, so it runs after full is destroyed, and it also runs
        // if the export throws.
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", savedTmpDir); });
        const auto full = temporary.Fill();
        result = ExportMeasurements(module, list, path(name), shown.Callbacks());
    }
    QCOMPARE(result.outcome, TExportOutcome::SaveFailed);
    QCOMPARE(shown.information, QStringList());
    QCOMPARE(shown.errors.size(), 1);
    // The message first names the target, then the temporary file inside the small disk's path,
    // and ends with the reason the disk gives.
    QVERIFY2(shown.errors[0].startsWith("Cannot write " + path(name) + ": temporary file " + temporary.Path() + '/')
                 && shown.errors[0].endsWith(": " + temporary.FullReason()),
             qPrintable(shown.errors[0]));
    // The old target and the rest of the directory are untouched, and no temporary file is left on
    // the small disk.
    QCOMPARE(ReadAll(path(name)), "old");
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{name});
    QCOMPARE(temporary.Files(), QStringList());
}

void TestWorkbookExport::failureWhileAddingWritesWhatWasMade()
{
    TMeasurementListModel list(Britain);
    Fill(list);
    TExcelFileDataModule module(Britain);
    TShown shown;
    TExportCallbacks callbacks = shown.Callbacks();
    QList<int> progress;
    // The progress callback gets the worksheets done so far and the total. Throwing at done == 2
    // stops the export after the second worksheet, so only the calls (1, 4) and (2, 4) are seen.
    callbacks.progress = [&](int done, int total) {
        progress << done << total;
        if (done == 2)
            throw std::runtime_error("Out of paper.");
    };
    const TExportResult result = ExportMeasurements(module, list, path("w.xls"), callbacks);
    QCOMPARE(progress, (QList<int>{1, 4, 2, 4}));
    // Appending failed, but the two worksheets already made are still saved, so result.written is
    // true. The exception's message is shown as the only error.
    QCOMPARE(result.outcome, TExportOutcome::AppendFailed);
    QCOMPARE(result.worksheets, 2);
    QVERIFY(result.written);
    QCOMPARE(FormatOfBytes(FirstBytes(path("w.xls"))), "xls");
    QCOMPARE(shown.errors, QStringList{"Out of paper."});
    QCOMPARE(shown.information, QStringList());
    QVERIFY(!module.IsOpen());
}

void TestWorkbookExport::emptyListWritesNothing()
{
    TMeasurementListModel list(Britain);
    TExcelFileDataModule module(Britain);
    TShown shown;
    // An empty list is a save failure with one error message, and no file is created.
    const TExportResult result = ExportMeasurements(module, list, path("w.ods"), shown.Callbacks());
    QCOMPARE(result.outcome, TExportOutcome::SaveFailed);
    QCOMPARE(shown.information, QStringList());
    QCOMPARE(shown.errors.size(), 1);
    QVERIFY(!QFile::exists(path("w.ods")));
}

void TestWorkbookExport::moduleOutsideAnExport()
{
    TExcelFileDataModule module(Britain);
    // With no file open, SaveFile fails, CloseFile succeeds and appending throws.
    QVERIFY(!module.SaveFile().ok);
    QVERIFY(module.CloseFile().ok); // nothing to close
    TMeasurementClass item;
    item.Measurement = SiMeasurement();
    QVERIFY_THROWS_EXCEPTION(std::exception, module.AppendPeltaMeasurement(item));

    // Opening another workbook writes the one still open.
    QVERIFY(module.OpenFile(path("a.ods")).ok);
    module.AppendPeltaMeasurement(item);
    // Opening b.xlsx writes a.ods in .ods format first. The module then holds an empty workbook
    // under the new name.
    QVERIFY(module.OpenFile(path("b.xlsx")).ok);
    QCOMPARE(FormatOfBytes(FirstBytes(path("a.ods"))), "ods");
    QCOMPARE(module.Workbook()->Count(), 0);
    QCOMPARE(module.FileName(), path("b.xlsx"));
}

QTEST_GUILESS_MAIN(TestWorkbookExport)
#include "tst_workbookexport.moc"
