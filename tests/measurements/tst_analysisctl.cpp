// peltactl analyse and export-csv, run as a user runs them on a file of the
// simulator's measurements, with the settings in a folder of the test's own.
#include "CurveAnalysis.h"
#include "MeasurementGenerator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "CtlRun.h"

namespace {

// The number of simulated measurements written to m.pelta. The refusal rows and the export message
// spell out 12 and 13 literally, so a change here must be carried into those texts.
constexpr int Count = 12;

} // namespace

// Each test runs the peltactl executable as its own process. It reads m.pelta, which init writes
// fresh into a new temporary folder before every test function.
class TestAnalysisCtl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void analyseOne();
    void analyseAll();
    void windowAndThresholds();
    void refuses_data();
    void refuses();
    void exportCsv();

private:
    // The locale defaults to C.UTF-8. analyseOne and exportCsv pass de_DE.UTF-8 to see how a
    // decimal-comma user is served.
    TCtlRun run(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8")) const;
    QString path(const QString &name) const { return dir->filePath(name); }

    QList<TMeasurement> measurements;
    std::unique_ptr<QTemporaryDir> dir;
};

TCtlRun TestAnalysisCtl::run(const QStringList &arguments, const QString &locale) const
{
    // Starts from a copy of the system environment so the process can still start normally. LC_ALL
    // then overrides whatever locale the machine has. PELTA_DATA_HOME points at the test's own
    // settings folder, which is where windowAndThresholds places Pelta.ini.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("PELTA_DATA_HOME"), path("settings"));
    return RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, environment);
}

void TestAnalysisCtl::initTestCase()
{
    // Generated once for all tests. The second argument is the seed, so every run sees the same 12
    // measurements.
    measurements = GenerateMeasurements(Count, 5);
}

void TestAnalysisCtl::init()
{
    // Assigning a new QTemporaryDir deletes the previous one. Because of this, out.csv or a
    // Pelta.ini written by one test never reaches the next.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(dir->path()).mkdir("settings"));
    QFile file(path("m.pelta"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is just the raw TMeasurement records back to back, with no header. Its size is
    // Count * sizeof(TMeasurement).
    for (const TMeasurement &m : measurements)
        QCOMPARE(file.write(reinterpret_cast<const char *>(&m), sizeof m), qint64(sizeof m));
}

// The figures of measurement N in the C locale, also for a user whose
// decimal separator is a comma, and the reasons after them.
void TestAnalysisCtl::analyseOne()
{
    // Measurement numbers on the command line start at 1, so "4" is measurements[3]. The process
    // runs in a German locale, yet the expected lines below are built with QLocale::c().
    const TCtlRun result = run({"analyse", path("m.pelta"), "4"}, QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    const TCurveAnalysis analysis = AnalyseCurve(measurements[3]);
    QStringList expected;
    // A single analysis prints one key=value line per figure in AnalysisFigures order. After those
    // comes one reason= line per reason.
    for (const auto &[key, value] : AnalysisFigures(analysis, QLocale::c()))
        expected << key + '=' + value;
    for (const QString &reason : analysis.reasons)
        expected << "reason=" + reason;
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, expected);
    // Index 4 is conductivity, following power_per_metre, window_from, window_to and slope. This
    // states the decimal point directly rather than leaving it implied by the comparison above.
    QVERIFY(lines[4].startsWith("conductivity=") && lines[4].contains('.') && !lines[4].contains(','));
}

void TestAnalysisCtl::analyseAll()
{
    // With no measurement number, analyse prints a CSV header and then one row per measurement.
    const TCtlRun result = run({"analyse", path("m.pelta")});
    QCOMPARE(result.exitCode, 0);
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + Count);
    QCOMPARE(lines[0], "power_per_metre,window_from,window_to,slope,conductivity,conductivity_drift_corrected,"
                       "slope_standard_error,r_squared,instrument_conductivity,difference_percent,verdict");
    int noCurve = 0;
    for (int n = 0; n < Count; ++n) {
        const QStringList fields = lines[1 + n].split(',');
        QCOMPARE(fields.size(), 11);
        // fields[2] is window_to. Under the default window this is the end of heating, i.e.
        // measure_time.
        QCOMPARE(fields[2], QString::number(measurements[n].settings.RamSettings.SetupSettings.measure_time));
        QCOMPARE(fields[10], VerdictText(AnalyseCurve(measurements[n]).verdict));
        // The comparison yields a bool, which adds 0 or 1 to the count.
        noCurve += fields[10] == "no curve";
    }
    QCOMPARE(noCurve, 1); // the simulator's one out-of-range measurement
}

// --from and --to set the window; the thresholds come from the settings file.
void TestAnalysisCtl::windowAndThresholds()
{
    int n = 0;
    // Picks the first measurement that heats for at least 120 s and is not out of range. That way
    // the window 20..90 lies within its heating and the analysis yields a verdict.
    while (measurements[n].settings.RamSettings.SetupSettings.measure_time < 120 || measurements[n].warnings.out_of_range)
        ++n;
    const QString number = QString::number(n + 1);
    // Whole-second values for --from and --to are echoed back as window_from and window_to.
    const QStringList lines = run({"analyse", path("m.pelta"), number, "--from", "20", "--to", "90"}).out.split('\n');
    QVERIFY(lines.contains("window_from=20") && lines.contains("window_to=90"));

    // Writes Pelta.ini and reruns analyse with the default window. It returns the verdict= line,
    // or an empty string if that line is missing, since value(0) of an empty list gives a null
    // QString. If the write fails it returns a marker text, so the QCOMPARE failure shows why.
    auto verdictWith = [&](const QByteArray &settings) {
        // The program's own folder below the data home holds the settings file.
        QDir(path("settings")).mkpath("Pelta");
        QFile file(path("settings/Pelta/Pelta.ini"));
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
            return QStringLiteral("<settings not written>");
        file.close();
        const QStringList out = run({"analyse", path("m.pelta"), number}).out.split('\n');
        return out.filter(QRegularExpression("^verdict=")).value(0);
    };
    // A required r² of 0 and an allowed difference of 1000 % let this curve pass as good.
    QCOMPARE(verdictWith("[Analysis]\nMinRSquared=0\nMaxDifferencePercent=1000\n"), "verdict=good");
    // A required r² of 1 and an allowed difference of 0 % turn the same curve's verdict into
    // check.
    QCOMPARE(verdictWith("[Analysis]\nMinRSquared=1\nMaxDifferencePercent=0\n"), "verdict=check");
}

void TestAnalysisCtl::refuses_data()
{
    // Each row gives the arguments, the expected exit code and a fragment of standard error. The
    // rows use 2 for a malformed command line and 1 for a file or a number that cannot be served.
    // File names stay bare here; refuses turns them into paths.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("analyse beyond the last") << QStringList{"analyse", "m.pelta", "13"} << 1
                                             << " holds 12 measurement(s).";
    QTest::newRow("analyse, window not in seconds") << QStringList{"analyse", "m.pelta", "--from", "1.5"} << 2
                                                    << "--from takes whole seconds";
    QTest::newRow("analyse, --to without value") << QStringList{"analyse", "m.pelta", "--to"} << 2
                                                 << "--to needs a value";
    QTest::newRow("analyse, two numbers") << QStringList{"analyse", "m.pelta", "1", "2"} << 2
                                          << "unexpected argument 2";
    QTest::newRow("analyse, no file") << QStringList{"analyse", "missing.pelta"} << 1 << "missing.pelta";
    QTest::newRow("export-csv without OUT") << QStringList{"export-csv", "m.pelta"} << 2 << "needs OUT.csv";
    QTest::newRow("export-csv beyond the last") << QStringList{"export-csv", "m.pelta", "out.csv", "1", "13"} << 1
                                                << " holds 12 measurement(s).";
    // 0 is refused as usage, with exit code 2, whereas 13 is a range error with exit code 1.
    QTest::newRow("export-csv, number 0") << QStringList{"export-csv", "m.pelta", "out.csv", "0"} << 2
                                          << "N is a measurement number from 1";
}

void TestAnalysisCtl::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    // Only names ending in .pelta or .csv become paths in the temporary folder. So missing.pelta
    // names an absent file there, and out.csv can be checked afterwards.
    for (QString &argument : arguments)
        if (argument.endsWith(".pelta") || argument.endsWith(".csv"))
            argument = path(argument);
    const TCtlRun result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    // A refusal prints nothing to standard output and leaves no out.csv. This holds even when the
    // first of the numbers given (1) was valid.
    QCOMPARE(result.out, QString());
    QVERIFY(!QFile::exists(path("out.csv")));
}

void TestAnalysisCtl::exportCsv()
{
    // All measurements in one file: a time column and three per measurement.
    TCtlRun result = run({"export-csv", path("m.pelta"), path("all.csv")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("Wrote 12 curves to"), qPrintable(result.out));
    QFile all(path("all.csv"));
    QVERIFY(all.open(QIODevice::ReadOnly));
    // One time column plus three per measurement: 1 + 3 * 12 = 37 header fields.
    QCOMPARE(all.readLine().split(',').size(), 1 + 3 * Count);

    // The given ones, one file each, in the user's locale: a decimal comma
    // makes the separator a semicolon.
    result = run({"export-csv", path("m.pelta"), path("some.csv"), "2", "5", "--per-measurement", "--locale"},
                 QStringLiteral("de_DE.UTF-8"));
    QCOMPARE(result.exitCode, 0);
    const QStringList written = QDir(dir->path()).entryList({"some*"}, QDir::Files, QDir::Name);
    QCOMPARE(written, QStringList({QStringLiteral("some-%1.csv").arg(measurements[1].slot),
                                   QStringLiteral("some-%1.csv").arg(measurements[4].slot)}));
    // written[1] is the file of measurement 5.
    QFile some(path(written[1]));
    QVERIFY(some.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = some.readAll().split('\n');
    // The file has four columns, so three separators. They are semicolons because de_DE uses a
    // decimal comma.
    QCOMPARE(lines[0].count(';'), 3);
    QVERIFY2(lines[1].contains(',') && lines[1].count(';') == 3, lines[1].constData()); // -60 s: a leader reading
}

QTEST_GUILESS_MAIN(TestAnalysisCtl)
#include "tst_analysisctl.moc"
