// Raw curves as CSV: the layout of one file and of one file per
// measurement, the numbers and separators in the C and in a user's locale,
// and files that cannot be written leaving nothing behind.
#include "CurveCsv.h"
#include "MeasurementFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "SmallDisk.h"

namespace {

// Slot 3, heating 3 s: leader 20.000 °C rising 1 mK a second, 20.5 °C at
// switch-on, rise 0.1, 0.25, 1.5 K, current 50, 50.25, 50.5 mA.
TMeasurementClass Small(int slot = 3, int measureTime = 3, int minute = 23)
{
    TMeasurementClass item;
    TMeasurement &m = item.Measurement;
    m = MakeMeasurement(slot, ClockAt(2014, 5, 14, 10, minute, 45));
    m.settings.RamSettings.SetupSettings.measure_time = static_cast<uint16_t>(measureTime);
    for (int n = 0; n < MAX_LEADER; ++n)
        m.leader[n] = 20000 + n;
    m.start_temperature = 20500;
    m.sample[0] = {0, 0};
    const TSample samples[] = {{100, 5000}, {250, 5025}, {1500, 5050}};
    for (int t = 1; t <= std::min(measureTime, 3); ++t)
        m.sample[t] = samples[t - 1];
    return item;
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QList<QByteArray> Lines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (!line.endsWith('\r'))
            return {"<line without CR LF: " + line + ">"};
        line.chop(1);
    }
    return lines;
}

const QByteArray Bom("\xEF\xBB\xBF");

} // namespace

class TestCurveCsv : public QObject {
    Q_OBJECT
private slots:
    void oneMeasurement_data();
    void oneMeasurement();
    void blocksSideBySide();
    void filePerMeasurement();
    void nothingToWrite();
    void fullDiskLeavesNoFile();
};

void TestCurveCsv::oneMeasurement_data()
{
    QTest::addColumn<bool>("useLocale");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("bom");
    QTest::addColumn<QList<QByteArray>>("lines"); // header, -60 s, -1 s, 0 s, 1 s, 3 s

    const QByteArray header = "Time [s],Slot 3 2014-05-14 10:23:45 leader temperature [°C],"
                              "Slot 3 2014-05-14 10:23:45 temperature change [°C],"
                              "Slot 3 2014-05-14 10:23:45 heater current [mA]";
    const QList<QByteArray> point = {header, "-60,20,,", "-1,20.059,,", "0,20.5,0,", "1,,0.1,50", "3,,1.5,50.5"};
    QByteArray semicolonHeader = header;
    semicolonHeader.replace(',', ';');
    const QList<QByteArray> comma = {semicolonHeader, "-60;20;;", "-1;20,059;;", "0;20,5;0;", "1;;0,1;50",
                                     "3;;1,5;50,5"};
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("C locale by default") << false << german << QByteArray() << point;
    QTest::newRow("user's locale, decimal point") << true << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                                  << Bom << point;
    QTest::newRow("user's locale, decimal comma") << true << german << Bom << comma;
}

void TestCurveCsv::oneMeasurement()
{
    QFETCH(bool, useLocale);
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, bom);
    QFETCH(QList<QByteArray>, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("curves.csv");
    const TMeasurementClass item = Small();
    const TCurveCsvResult result = ExportCurvesCsv(path, {&item}, {false, useLocale, locale});
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.files, QStringList{path});

    QByteArray bytes = Read(path);
    QCOMPARE(bytes.startsWith(Bom), !bom.isEmpty());
    bytes.remove(0, bom.size());
    const QList<QByteArray> got = Lines(bytes);
    QCOMPARE(got.size(), 1 + 60 + 4);
    QCOMPARE((QList<QByteArray>{got[0], got[1], got[60], got[61], got[62], got[64]}), lines);
}

// Measurements of different lengths share the time column; a shorter one
// leaves its cells empty after its heating ends.
void TestCurveCsv::blocksSideBySide()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("both.csv");
    const TMeasurementClass longer = Small(3, 5, 23), shorter = Small(3, 1, 24);
    QVERIFY(ExportCurvesCsv(path, {&longer, &shorter}, {}).ok);
    const QList<QByteArray> lines = Lines(Read(path));
    QCOMPARE(lines.size(), 1 + 60 + 6);
    QCOMPARE(lines[0].split(',').size(), 7);
    QVERIFY(lines[0].split(',')[4].startsWith("Slot 3 2014-05-14 10:24:45 "));
    QCOMPARE(lines[62], QByteArray("1,,0.1,50,,0.1,50"));
    QCOMPARE(lines[63], QByteArray("2,,0.25,50.25,,,"));
    QCOMPARE(lines[66], QByteArray("5,,0,0,,,"));
}

void TestCurveCsv::filePerMeasurement()
{
    QTemporaryDir dir;
    const TMeasurementClass first = Small(3, 3, 23), again = Small(3, 2, 40), other = Small(7, 3, 50);
    const TCurveCsvResult result =
        ExportCurvesCsv(dir.filePath("site A.CSV"), {&first, &again, &other}, {true, false, QLocale::c()});
    QVERIFY2(result.ok, qPrintable(result.message));
    // A slot met again, after the instrument was cleared, does not
    // overwrite the first.
    const QStringList names = {"site A-3.csv", "site A-3-2.csv", "site A-7.csv"};
    QStringList expected;
    for (const QString &name : names)
        expected << dir.filePath(name);
    QCOMPARE(result.files, expected);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"site A-3-2.csv", "site A-3.csv", "site A-7.csv"}));
    const QList<QByteArray> again2 = Lines(Read(expected[1]));
    QCOMPARE(again2.size(), 1 + 60 + 3);
    QVERIFY(again2[0].contains("Slot 3 2014-05-14 10:40:45 heater current [mA]"));
    QCOMPARE(again2[0].split(',').size(), 4);
}

void TestCurveCsv::nothingToWrite()
{
    QTemporaryDir dir;
    const TCurveCsvResult result = ExportCurvesCsv(dir.filePath("none.csv"), {}, {});
    QVERIFY(!result.ok);
    QVERIFY(!result.message.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());

    // A folder where the file should go is refused, not replaced.
    const TMeasurementClass item = Small();
    QVERIFY(QDir(dir.path()).mkdir("taken.csv"));
    const TCurveCsvResult refused = ExportCurvesCsv(dir.filePath("taken.csv"), {&item}, {});
    QVERIFY(!refused.ok);
    QVERIFY2(refused.message.contains("taken.csv"), qPrintable(refused.message));
    QVERIFY(QFileInfo(dir.filePath("taken.csv")).isDir());
}

// One file per measurement is all or nothing: the disk fills up while the
// long curve is written, and the short ones that fitted are not left behind.
void TestCurveCsv::fullDiskLeavesNoFile()
{
    TSmallDisk disk(16 * 1024);
    QVERIFY(disk.IsValid());
    const TMeasurementClass a = Small(1, 3), b = Small(2, 3);
    TMeasurementClass longest = Small(4, 1000);
    TCurveCsvResult result;
    {
        const auto full = disk.Fill();
        result = ExportCurvesCsv(disk.FilePath("c.csv"), {&a, &b, &longest}, {true, false, QLocale::c()});
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(disk.FullReason()), qPrintable(result.message));
    QCOMPARE(disk.Files(), QStringList());
}

QTEST_GUILESS_MAIN(TestCurveCsv)
#include "tst_curvecsv.moc"
