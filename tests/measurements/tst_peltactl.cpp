// peltactl read, clear-memory and show, run as the user runs them: against
// the instrument simulator on a pseudo-terminal, on real files.
#include "ClockSetting.h"
#include "MeasurementFixture.h"
#include "MeasurementGenerator.h"
#include "MeasurementSummary.h"
#include "SimProcess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "CtlRun.h"
#include "SmallDisk.h"

namespace {

// The simulator is started with this seed and GenerateMeasurements uses it too, so `stored` holds
// the same records as the simulated memory; if the two ever differ, every expected file stops
// matching.
constexpr uint64_t Seed = 1;

// Runs the built tool with LC_ALL forced, so the dates and decimal separators in its output depend
// only on `locale`. C.UTF-8 is the default; show passes a Dutch locale instead.
TCtlRun RunCtl(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    return RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, environment);
}

// The raw bytes of one record. Every file here is built and compared this way: a file of N records
// is N of these placed back to back.
QByteArray Bytes(const TMeasurement &m)
{
    return QByteArray(reinterpret_cast<const char *>(&m), sizeof m);
}

// A record of the simulated memory as a read stores it.
QByteArray AsRead(TMeasurement m)
{
    // Every expected file below is built through this function, so it is the one place to follow a
    // change in what a read does to a record.
    m.sample[0].i = m.sample[1].i;
    return Bytes(m);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs each private slot as a test and calls init before each one; a test that needs the
// instrument starts the simulator itself through StartSim.
class TestPeltactl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void readIntoNewFile();
    void readMergesIntoExistingFile();
    void readingTwiceAddsNothing();
    void readStopsOnCtrlC();
    void occupiedReadsNothing();
    void unreadableFileIsNeverOverwritten();
    void deviceFailureLeavesFileAlone();
    void fullDiskLeavesFileAlone();
    void clearMemory();
    void show();
    void showRefuses_data();
    void showRefuses();

private:
    bool StartSim(const QStringList &arguments, int count = 5);
    QString path(const QString &name) const { return dir->filePath(name); }

    // Made anew before each test by init, so no test sees another test's files.
    std::unique_ptr<QTemporaryDir> dir;
    // Reset by init and replaced by StartSim; it stays empty until a test starts a simulator.
    std::unique_ptr<SimProcess> sim;
    // The records the simulator was started with, in slot order, so stored[0] is slot 1.
    QList<TMeasurement> stored;
};

// Dropping the last simulator here means each test starts with none running. A temporary folder
// that cannot be made fails the test at once.
void TestPeltactl::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    sim.reset();
}

// Starts a simulator holding `count` generated records and fills `stored` with the same records.
// --no-pacing is always passed, and `arguments` come after it. On failure the process's error text
// is logged, and callers wrap the call in QVERIFY.
bool TestPeltactl::StartSim(const QStringList &arguments, int count)
{
    sim = std::make_unique<SimProcess>();
    stored = GenerateMeasurements(count, Seed);
    const bool started = sim->start(QStringList{"--measurements", QString::number(count), "--seed", QString::number(Seed), "--no-pacing"}
                                    + arguments);
    if (!started)
        qWarning() << sim->errorString();
    return started;
}

void TestPeltactl::readIntoNewFile()
{
    QVERIFY(StartSim({}));
    const TCtlRun run = RunCtl({"--port", sim->devicePath(), "read", path("m.pelta")});
    // err is compared before the exit code, so a failed run reports its message and not just a
    // number.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The first line counts the records taken from the instrument and the second counts the
    // records in the file after the read. Both are 5 here because the file is new.
    QCOMPARE(run.out, "5 measurement(s) collected.\n5 measurements stored.\n");

    QByteArray expected;
    for (const TMeasurement &m : stored)
        expected += AsRead(m);
    // The file is the five records in slot order, each as a read stores it, with nothing before or
    // after them.
    QCOMPARE(ReadFile(path("m.pelta")), expected);
}

void TestPeltactl::readStopsOnCtrlC()
{
    // As at a terminal: the progress line, then Ctrl+C, which stops the read
    // after the slot being read and still saves what was read.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("script"));
    // script(1) runs the tool on a pseudo-terminal of its own, so the \x03 byte written to it
    // later acts as the interrupt key.
    if (terminal.isEmpty())
        QSKIP("script(1) is needed for a terminal");
    // Twelve slots of 400 ms each leave seconds between the progress line
    // and the end of the read, for a test process slowed by a loaded machine.
    constexpr int Count = 12;
    QVERIFY(StartSim({"--reply-delay", "0x06=400"}, Count));
    QProcess term;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // script(1) runs the command through $SHELL; dash stays in between and
    // dies of the interrupt itself unless the command replaces it.
    environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    term.setProcessEnvironment(environment);
    // exec puts the tool in place of the shell, so the interrupt reaches the tool and the exit
    // code that script reports is the tool's own.
    const QString command = QStringLiteral("exec '%1' --port '%2' read '%3'")
                                .arg(QStringLiteral(PELTACTL_PATH), sim->devicePath(), path("m.pelta"));
    // -q keeps script's own messages out of the output, -f flushes output as it arrives, -e
    // returns the child's exit code, -c gives the command, and /dev/null takes the typescript.
    term.start(terminal, {"-qfec", command, "/dev/null"});
    QString shown;
    // Output is gathered piece by piece until the line for slot 3 of 12 appears, so slots 1 and 2
    // are already read when Ctrl+C is sent.
    QVERIFY(QTest::qWaitFor([&] {
        shown += QString::fromUtf8(term.readAllStandardOutput());
        return shown.contains(QStringLiteral("Reading measurement 3 of %1, about ").arg(Count));
    }, 20000));
    term.write("\x03"); // the terminal's interrupt key
    QVERIFY(QTest::qWaitFor([&] { return term.state() == QProcess::NotRunning; }, 20000));
    shown += QString::fromUtf8(term.readAllStandardOutput());
    // An interrupted read exits with 0, because it still saves what it collected.
    QCOMPARE(term.exitCode(), 0);
    const QByteArray saved = ReadFile(path("m.pelta"));
    // Only whole records are counted. A count from 3 to 11 shows that the read finished the slot
    // in progress and stopped before the end. The line that reports the collected records must
    // name the same number.
    const int kept = int(saved.size() / sizeof(TMeasurement));
    QVERIFY2(kept >= 3 && kept < Count, qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("%1 measurement(s) collected.").arg(kept)), qPrintable(shown));
    QByteArray expected;
    for (const TMeasurement &m : stored.first(kept))
        expected += AsRead(m);
    QVERIFY(saved == expected);
}

void TestPeltactl::readMergesIntoExistingFile()
{
    // A file from another instrument, which also holds slot 2 of this one
    // from an earlier read: kept first, in its order; slot 2 not repeated.
    const TMeasurement other = MakeMeasurement(9, ClockAt(2014, 5, 14, 10, 23, 45));
    // The file starts as two records: `other`, then slot 2 as an earlier read stored it.
    WriteFile(path("m.pelta"), Bytes(other) + AsRead(stored[1]));

    QVERIFY(StartSim({}));
    const TCtlRun run = RunCtl({"--port", sim->devicePath(), "read", path("m.pelta")});
    QCOMPARE(run.exitCode, 0);
    // All 5 slots are collected, but slot 2 is already in the file, so only 4 are added: 2 + 4 = 6
    // stored.
    QCOMPARE(run.out, "5 measurement(s) collected.\n6 measurements stored.\n");
    // The old records stay first, in their order. The new records follow in slot order, with slot
    // 2 left out.
    QCOMPARE(ReadFile(path("m.pelta")), Bytes(other) + AsRead(stored[1]) + AsRead(stored[0]) + AsRead(stored[2])
                                            + AsRead(stored[3]) + AsRead(stored[4]));
}

void TestPeltactl::readingTwiceAddsNothing()
{
    QVERIFY(StartSim({}));
    QCOMPARE(RunCtl({"--port", sim->devicePath(), "read", path("m.pelta")}).exitCode, 0);
    const QByteArray first = ReadFile(path("m.pelta"));
    // The second read collects all five records again and finds each one already in the file. The
    // file stays byte for byte as it was, and the stored count is the file's total, still 5.
    const TCtlRun again = RunCtl({"--port", sim->devicePath(), "read", path("m.pelta")});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.out, "5 measurement(s) collected.\n5 measurements stored.\n");
    QCOMPARE(ReadFile(path("m.pelta")), first);
}

void TestPeltactl::occupiedReadsNothing()
{
    QVERIFY(StartSim({"--occupied"}));
    const TCtlRun run = RunCtl({"--port", sim->devicePath(), "read", path("m.pelta")});
    // An occupied instrument stops the read before any file is made, and nothing is printed on
    // stdout.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, OccupiedMessage + '\n');
    QCOMPARE(run.out, QString());
    QVERIFY(!QFile::exists(path("m.pelta")));
}

void TestPeltactl::unreadableFileIsNeverOverwritten()
{
    // These bytes cannot be loaded as a measurement file. The read must refuse them with exit code
    // 1 and must not replace them with the new records.
    const QByteArray notAPeltaFile(4577, 'x');
    WriteFile(path("m.pelta"), notAPeltaFile);
    QVERIFY(StartSim({}));
    const TCtlRun run = RunCtl({"--port", sim->devicePath(), "read", path("m.pelta")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "This is probably not a valid Pelta file.\nIt is not possible to load this file.\n");
    QCOMPARE(ReadFile(path("m.pelta")), notAPeltaFile);
}

void TestPeltactl::deviceFailureLeavesFileAlone()
{
    const QByteArray before = Bytes(MakeMeasurement(9));
    WriteFile(path("m.pelta"), before);
    // The simulator is told to give no reply to one request code, so the read fails with the
    // message below. The old file must keep its one record.
    QVERIFY(StartSim({"--fault", "no-reply", "--fault-code", "0x06"}));
    const TCtlRun run = RunCtl({"--port", sim->devicePath(), "read", path("m.pelta")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "Pelta did not return memory slot contents.\n");
    QCOMPARE(ReadFile(path("m.pelta")), before);
}

void TestPeltactl::fullDiskLeavesFileAlone()
{
    const QByteArray before = Bytes(MakeMeasurement(9));
    TSmallDisk disk(4096, before.size()); // room for less than one more record
    QVERIFY(disk.IsValid());
    const QString file = disk.FilePath("m.pelta");
    WriteFile(file, before);
    QVERIFY(StartSim({}));
    TCtlRun run;
    {
        // `full` is kept only to the end of this block, and the block holds only the run.
        const auto full = disk.Fill();
        run = RunCtl({"--port", sim->devicePath(), "read", file});
    }
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, "5 measurement(s) collected.\n"); // never "stored"
    // The message gives the file's path and the disk's own reason for being full.
    QCOMPARE(run.err, "Cannot write " + file + ": " + disk.FullReason() + '\n');
    QCOMPARE(ReadFile(file), before);
    // Only the original file is on the disk afterwards, so a failed write leaves no partial copy
    // beside it.
    QCOMPARE(disk.Files(), QStringList{"m.pelta"});
}

void TestPeltactl::clearMemory()
{
    QVERIFY(StartSim({}));
    const QString port = sim->devicePath();

    // Without --yes the command refuses with the argument-error code 2. An extra argument gets the
    // same code. Status then shows that the memory still holds 5 records.
    const TCtlRun unconfirmed = RunCtl({"--port", port, "clear-memory"});
    QCOMPARE(unconfirmed.exitCode, 2);
    QCOMPARE(RunCtl({"--port", port, "clear-memory", "--yes", "now"}).exitCode, 2);
    QVERIFY(RunCtl({"--port", port, "status"}).out.contains("Stored measurements=5\n"));

    // The simulator's control channel marks the instrument occupied while it runs; left(2) checks
    // only the start of the reply.
    QCOMPARE(sim->control("occupied 1").left(2), "ok");
    const TCtlRun occupied = RunCtl({"--port", port, "clear-memory", "--yes"});
    // While the instrument is occupied, even a confirmed clear is refused with code 1, and the
    // memory keeps its 5 records.
    QCOMPARE(occupied.exitCode, 1);
    QCOMPARE(occupied.err, OccupiedMessage + '\n');
    QCOMPARE(sim->control("occupied 0").left(2), "ok");
    QVERIFY(RunCtl({"--port", port, "status"}).out.contains("Stored measurements=5\n"));

    const TCtlRun cleared = RunCtl({"--port", port, "clear-memory", "--yes"});
    QCOMPARE(cleared.exitCode, 0);
    QCOMPARE(cleared.out, "Erasing...\n");
    QVERIFY(RunCtl({"--port", port, "status"}).out.contains("Stored measurements=0\n"));

    // A read of the emptied memory reports zero records collected and zero stored.
    const TCtlRun read = RunCtl({"--port", port, "read", path("m.pelta")});
    QCOMPARE(read.out, "0 measurement(s) collected.\n0 measurements stored.\n");
    QCOMPARE(ReadFile(path("m.pelta")).size(), 0);
}

void TestPeltactl::show()
{
    // Record 2 gets a known clock, BTU units and l_avg 12345, so its date, time and conductivity
    // lines can be checked as text.
    TMeasurement second = MakeMeasurement(7, ClockAt(2014, 5, 14, 10, 23, 45));
    second.settings.RamSettings.SetupSettings.measurand = L_BTU_HRFTF;
    second.l_avg = 12345;
    WriteFile(path("m.pelta"), Bytes(MakeMeasurement(1)) + Bytes(second));

    const QString dutch = QStringLiteral("nl_NL.UTF-8"); // day-month-year, decimal comma
    // "2" picks the second record by its 1-based number.
    const TCtlRun run = RunCtl({"show", path("m.pelta"), "2"}, dutch);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // Empty parts are dropped so the final newline adds no line; show must print exactly the 40
    // summary rows.
    QCOMPARE(lines.size(), 40);
    QCOMPARE(lines[2], "Date of measurement=14-05-2014");
    QCOMPARE(lines[3], "Time of measurement=10:23:45");
    // 12345 is 1.2345 W/(m·K). Times 0.5779 this gives 0.71341755, written with the Dutch decimal
    // comma.
    QCOMPARE(lines[4], "Thermal conductivity in [BTU/(hr·ft·°F)]=0,71341755");
    QStringList summary;
    for (const TSummaryRow &row : SummaryRows(second, QLocale(QLocale::Dutch, QLocale::Netherlands)))
        summary << SummaryLine(row);
    // Besides these spot checks, every line must equal SummaryRows for the same record and locale,
    // so any change in the summary rows shows up here too.
    QCOMPARE(lines, summary);

    // Without N, and in the default C.UTF-8 locale, the date is written with the month's name.
    const TCtlRun first = RunCtl({"show", path("m.pelta")});
    QCOMPARE(first.exitCode, 0);
    QVERIFY(first.out.startsWith("Project=\nOperator=\nDate of measurement=14 May 2014\n"));
}

void TestPeltactl::showRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    // A number past the file's two records gets exit code 1. A bad number or an extra argument is
    // an argument error with code 2. Only a part of each message is matched.
    QTest::newRow("beyond the last") << QStringList{"3"} << 1 << " holds 2 measurement(s).\n";
    QTest::newRow("number 0") << QStringList{"0"} << 2 << "N is a measurement number from 1";
    QTest::newRow("not a number") << QStringList{"two"} << 2 << "N is a measurement number from 1";
    QTest::newRow("one argument too many") << QStringList{"1", "2"} << 2 << "unexpected argument 2";
}

void TestPeltactl::showRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    WriteFile(path("m.pelta"), Bytes(MakeMeasurement(1)) + Bytes(MakeMeasurement(2)));
    // The file always holds two records, so only `arguments` decide the outcome.
    const TCtlRun run = RunCtl(QStringList{"show", path("m.pelta")} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // A refused show prints nothing on stdout.
    QCOMPARE(run.out, QString());
}

QTEST_GUILESS_MAIN(TestPeltactl)
#include "tst_peltactl.moc"
