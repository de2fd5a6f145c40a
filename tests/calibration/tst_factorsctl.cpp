// peltactl factors and put-factors as a technician runs them, against the
// instrument simulator on a pseudo-terminal: what is printed, what the
// instrument holds afterwards, and what is refused before anything is written.
#include "FactorLines.h"
#include "InstrumentProfile.h"
#include "SimProcess.h"

#include <QDate>
#include <QTest>

#include "CtlRun.h"

using TChanges = QMap<QString, QString>;

namespace {

// The same seed starts the simulator and builds the expected factory lines, so both sides start
// from the same record.
constexpr uint64_t Seed = 3;

// LC_ALL is fixed for the child process so that its output and messages do not depend on the
// locale of the machine running the tests.
TCtlRun RunCtl(const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, environment);
}

// SkipEmptyParts drops the empty entry after the final newline, so output and expectation compare
// line for line.
QStringList Lines(const QString &text) { return text.split(u'\n', Qt::SkipEmptyParts); }

// The factory record's lines with some keys replaced; the two dates become
// those of a put on `today`.
QStringList Expected(const QMap<QString, QString> &changed, std::optional<QDate> today)
{
    // Each line is key=value, and the key is the text before the first '='. For example,
    // r_low=882100 in changed replaces the factory r_low line.
    QStringList lines = FactorLines(SimProfile::FactoryServiceSettings(Seed));
    for (QString &line : lines) {
        const QString key = line.section(u'=', 0, 0);
        if (changed.contains(key))
            line = key + u'=' + changed[key];
    }
    // Only after a put do the two calibration dates change: the last one to the put day at
    // midnight and the next one twelve months later. Their positions are taken by index.
    if (today) {
        lines[13] = QStringLiteral("last_calibration=%1T00:00:00").arg(today->toString(Qt::ISODate));
        lines[14] = QStringLiteral("next_calibration=%1T00:00:00").arg(today->addMonths(12).toString(Qt::ISODate));
    }
    return lines;
}

} // namespace

class TestFactorsCtl : public QObject {
    Q_OBJECT
private slots:
    void put_data();
    void put();
};

// Exit code 0 means written, 1 means a value out of range with nothing written, and 2 means the
// arguments were refused before anything else.
void TestFactorsCtl::put_data()
{
    using Changes = TChanges;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<Changes>("changed"); // what factors shows afterwards
    QTest::addColumn<bool>("redated");

    const QString serial = QString::number(SimProfile::FactoryServiceSettings(Seed).serialnum);
    const Changes defaults{{"r_low", "886930"},          {"r_counts_low", "800000"}, {"r_high", "1299300"},
                           {"r_counts_high", "16000000"}, {"i_low", "0"},           {"i_counts_low", "8388607"},
                           {"i_high", "40000"},           {"i_counts_high", "11000000"}, {"u_low", "1000"},
                           {"u_counts_low", "100"},       {"u_high", "4000"},       {"u_counts_high", "400"}};
    Changes renamed = defaults;
    renamed["serial_number"] = "7";

    QTest::newRow("read only") << QStringList{"factors"} << 0 << "" << Changes{} << false;
    QTest::newRow("named fields, a fallback")
        << QStringList{"put-factors", "r_low=882100", "i_high=abc", "u_counts_high=401"} << 0 << ""
        << Changes{{"r_low", "882100"}, {"i_high", "4000"}, {"u_counts_high", "401"}} << true;
    // 4294967295 is the largest 32-bit unsigned value and 65535 the largest 16-bit one; the row
    // below shows that one more is refused.
    QTest::newRow("largest values") << QStringList{"put-factors", "serial_number=4294967295", "u_high=65535"} << 0
                                    << "" << Changes{{"serial_number", "4294967295"}, {"u_high", "65535"}} << true;
    QTest::newRow("defaults keep the serial number") << QStringList{"put-factors", "--defaults"} << 0 << ""
                                                     << defaults << true;
    QTest::newRow("defaults with a serial number")
        << QStringList{"put-factors", "--defaults", "serial_number=7"} << 0 << "" << renamed << true;
    // r_low is valid but is not written either, because one bad value refuses the whole put.
    QTest::newRow("heater out of range writes nothing")
        << QStringList{"put-factors", "r_low=882100", "u_high=70000"} << 1 << "u_high=70000: value out of range."
        << Changes{} << false;
    QTest::newRow("negative counts write nothing") << QStringList{"put-factors", "r_counts_low=-1"} << 1
                                                   << "r_counts_low=-1: value out of range." << Changes{} << false;
    QTest::newRow("32 bits exceeded") << QStringList{"put-factors", "serial_number=4294967296"} << 1
                                      << "serial_number=4294967296: value out of range." << Changes{} << false;
    QTest::newRow("unknown key") << QStringList{"put-factors", "r_lo=1"} << 2 << "unknown factor r_lo" << Changes{}
                                 << false;
    QTest::newRow("a date") << QStringList{"put-factors", "last_calibration=2020-01-01"} << 2 << "last_calibration"
                            << Changes{} << false;
    QTest::newRow("nothing to put") << QStringList{"put-factors"} << 2 << "--defaults" << Changes{} << false;
}

void TestFactorsCtl::put()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(TChanges, changed);
    QFETCH(bool, redated);

    // Each row starts its own simulator, so earlier rows' writes never show up.
    SimProcess sim;
    QVERIFY2(sim.start({"--no-pacing", "--seed", QString::number(Seed)}), qPrintable(sim.errorString()));
    // The dates before and after the run bracket the put, so a run across midnight still matches
    // one of them.
    const QDate before = QDate::currentDate();
    const TCtlRun run = RunCtl(QStringList{"--port", sim.devicePath()} + arguments);
    const QDate after = QDate::currentDate();
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(error), qPrintable(run.err));

    // What the instrument holds now, read by another run.
    const TCtlRun check = RunCtl({"--port", sim.devicePath(), "factors"});
    QCOMPARE(check.exitCode, 0);
    const QStringList held = Lines(check.out);
    // A run that wrote nothing must keep the factory dates. A run that wrote must match the date
    // taken either before or after it.
    if (!redated || held == Expected(changed, before))
        QCOMPARE(held, Expected(changed, redated ? std::optional(before) : std::nullopt));
    else
        QCOMPARE(held, Expected(changed, after)); // the day changed during the run
    // On failure nothing is printed to standard output, so stdout can be used as a record of what
    // was written.
    if (exitCode == 0)
        QCOMPARE(Lines(run.out), held); // put-factors prints what the instrument holds
    else
        QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestFactorsCtl)
#include "tst_factorsctl.moc"
