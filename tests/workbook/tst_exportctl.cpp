// peltactl export, run as the user runs it.
#include "WorkbookFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "CtlRun.h"
#include "SmallDisk.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Runs the built peltactl from PELTACTL_PATH under C.UTF-8, so its messages come in one fixed
// locale.
TCtlRun RunCtl(const QStringList &arguments, const QString &temporaryFolder = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // TMPDIR is set only when asked for. This lets the full-temporary-folder rows of fullDisk put
    // the program's temporary files on the small disk.
    if (!temporaryFolder.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), temporaryFolder);
    return RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, environment);
}

// Gives an empty array for a missing or unreadable file, so a target that is gone never compares
// equal to the old content.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// All slots share dir. initTestCase, which QtTest runs first, writes the two input files that the
// other slots read.
class TestExportCtl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exportsTheWholeFile_data();
    void exportsTheWholeFile();
    void refuses_data();
    void refuses();
    void fullDisk_data();
    void fullDisk();
    void specialTargets_data();
    void specialTargets();
    void fifoToOpen();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestExportCtl::initTestCase()
{
    QVERIFY(dir.isValid());
    QFile file(path("m.pelta"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The four fixture measurements are written as raw structs, back to back.
    for (const TMeasurement &m : FixtureList())
        file.write(reinterpret_cast<const char *>(&m), sizeof m);
    QFile broken(path("broken.pelta"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Bytes that are no measurement record, for the "not a measurement file" row of refuses.
    broken.write(QByteArray(4577, 'x'));
}

void TestExportCtl::exportsTheWholeFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("format");
    QTest::newRow(".ods") << "out.ods" << "ods";
    QTest::newRow(".xlsx") << "out.xlsx" << "xlsx";
    // Expects the upper-case extension to yield an .xls compound document, not an .xlsx.
    QTest::newRow(".XLSX gets .xls") << "out.XLSX" << "xls";
}

void TestExportCtl::exportsTheWholeFile()
{
    QFETCH(QString, name);
    QFETCH(QString, format);
    const TCtlRun run = RunCtl({"export", path("m.pelta"), path(name)});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "Export finished.\n");
    // The format is judged by the file's first bytes, not by its name.
    QCOMPARE(FormatOfBytes(FirstBytes(path(name))), format);
}

void TestExportCtl::refuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // the start of standard error
    QTest::newRow("no file") << QStringList{"export"} << 2 << "peltactl: export needs FILE.pelta and OUT";
    QTest::newRow("no output") << QStringList{"export", "m.pelta"} << 2 << "peltactl: export needs OUT";
    QTest::newRow("one argument too many") << QStringList{"export", "m.pelta", "a.ods", "b.ods"} << 2
                                           << "peltactl: unexpected argument ";
    QTest::newRow("not a measurement file") << QStringList{"export", "broken.pelta", "a.ods"} << 1
                                            << "This is probably not a valid Pelta file.";
    QTest::newRow("output not writable") << QStringList{"export", "m.pelta", "no/such/a.ods"} << 1
                                         << "Cannot write ";
}

void TestExportCtl::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // "export" has no dot and stays as it is. Every file name moves into dir, and "no/such/a.ods"
    // becomes a path whose folders do not exist.
    for (QString &argument : arguments)
        if (argument.contains('.'))
            argument = path(argument);
    const TCtlRun run = RunCtl(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QCOMPARE(run.out, QString()); // never "Export finished."
    // No refused run may leave an output behind.
    QVERIFY(!QFile::exists(path("a.ods")));
    QVERIFY(!QFile::exists(path("no/such/a.ods")));
}

void TestExportCtl::fullDisk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporaryFolderFull"); // else the target's disk is full
    for (const char *name : {"w.xlsx", "w.ods", "w.xls"})
        QTest::addRow("%s", name) << name << false;
    // Only these two make their large part in a temporary file first.
    QTest::newRow("w.xlsx, full temporary folder") << "w.xlsx" << true;
    QTest::newRow("w.ods, full temporary folder") << "w.ods" << true;
}

void TestExportCtl::fullDisk()
{
    QFETCH(QString, name);
    QFETCH(bool, temporaryFolderFull);
    const QByteArray old = "the workbook of last week";
    // One page of room for new files, plus the old workbook's bytes.
    TSmallDisk disk(4096, old.size());
    QVERIFY(disk.IsValid());
    // In temporary-folder rows the target sits in dir on the ordinary disk, and only TMPDIR is
    // small. Otherwise the target itself is on the small disk.
    const QString target = temporaryFolderFull ? path(name) : disk.FilePath(name);
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();

    TCtlRun run;
    {
        // Without a tmpfs the size limit holds only inside this scope, and the peltactl child
        // inherits it. Leaving the scope lifts the limit before the test reads and compares files.
        const auto full = disk.Fill();
        run = RunCtl({"export", path("m.pelta"), target}, temporaryFolderFull ? disk.Path() : QString());
    }
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString()); // no "Export finished."
    QVERIFY2(run.err.startsWith("Cannot write " + target + ": "), qPrintable(run.err));
    // The text of ENOSPC on a tmpfs, of EFBIG under the size limit.
    QVERIFY2(run.err.endsWith(disk.FullReason() + '\n'), qPrintable(run.err));
    QCOMPARE(ReadAll(target), old);
    // Nothing but the old target may remain on the small disk: no temporary or partial file. In
    // temporary-folder rows the disk must be empty.
    QCOMPARE(disk.Files(), temporaryFolderFull ? QStringList() : QStringList{name});
    // Lets the next row start without a target in dir; for small-disk rows nothing is there to
    // remove.
    QFile::remove(path(name));
}

void TestExportCtl::specialTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("character device") << "device";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
}

// A device, FIFO or folder given as the workbook is refused and stays what
// it was; a device would otherwise be replaced by a regular file.
void TestExportCtl::specialTargets()
{
    QFETCH(QString, kind);
    QTemporaryDir here;
    const QString target = here.filePath("target.xlsx");
    const QByteArray name = QFile::encodeName(target);
    if (kind == "device") {
        // A full device of our own (the kernel's /dev/full), so that nothing in /dev is at risk.
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
            QSKIP("making a device node needs root");
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else {
        // A folder carrying the workbook's name.
        QVERIFY(QDir(here.path()).mkdir("target.xlsx"));
    }
    const TCtlRun run = RunCtl({"export", path("m.pelta"), target});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith("Cannot write " + target + ": it is a "), qPrintable(run.err));
    // The target still exists and is still no regular file.
    QVERIFY(QFileInfo::exists(target) && !QFileInfo(target).isFile());
    // Nothing was made beside the target, neither a temporary nor a renamed file.
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"target.xlsx"});
}

// Opening a FIFO would wait for a writer for ever.
void TestExportCtl::fifoToOpen()
{
    const QString fifo = path("pipe.pelta");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A program that opened the FIFO would block here, so the run must be refused before any open.
    const TCtlRun run = RunCtl({"export", fifo, path("from-pipe.ods")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "Cannot open " + fifo + ": it is a device, FIFO or socket, not a regular file\n");
    // A refused input leaves no output file.
    QVERIFY(!QFileInfo::exists(path("from-pipe.ods")));
}

QTEST_GUILESS_MAIN(TestExportCtl)
#include "tst_exportctl.moc"
