// Curve CSV files read back by a real spreadsheet program: LibreOffice
// opens each file as a user of that locale would (comma and decimal point,
// or semicolon and decimal comma) and saves it as .xlsx; every number must
// arrive as a number cell with its value, and the header row as text.
#include "CurveCsv.h"
#include "LibreOfficeReader.h"
#include "MeasurementGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString CellName(int column, int row) // both from 0
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// The numbers the file must hold, by cell: the shared time column, then per
// measurement its leader (and start temperature at 0 s), rise and current.
QHash<QString, double> ExpectedNumbers(const QList<TMeasurement> &measurements)
{
    QHash<QString, double> cells;
    int last = 0;
    for (const TMeasurement &m : measurements)
        last = std::max<int>(last, std::min<int>(m.settings.RamSettings.SetupSettings.measure_time, MAX_SAMPLES - 1));
    for (int time = -MAX_LEADER; time <= last; ++time) {
        const int row = time + MAX_LEADER + 1;
        cells.insert(CellName(0, row), time);
        for (qsizetype n = 0; n < measurements.size(); ++n) {
            const TMeasurement &m = measurements[n];
            const int column = 1 + 3 * int(n);
            if (time < 0)
                cells.insert(CellName(column, row), m.leader[time + MAX_LEADER] / 1000.0);
            if (time == 0)
                cells.insert(CellName(column, row), m.start_temperature / 1000.0);
            if (time >= 0 && time <= m.settings.RamSettings.SetupSettings.measure_time)
                cells.insert(CellName(column + 1, row), m.sample[time].k / 1000.0);
            if (time > 0 && time <= m.settings.RamSettings.SetupSettings.measure_time)
                cells.insert(CellName(column + 2, row), m.sample[time].i / 100.0);
        }
    }
    return cells;
}

} // namespace

class TestCurveCsvReadback : public QObject {
    Q_OBJECT
private slots:
    void readBack_data();
    void readBack();
};

void TestCurveCsvReadback::readBack_data()
{
    QTest::addColumn<bool>("useLocale");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("inputFilter"); // separator, quote, UTF-8, from row 1, language
    QTest::newRow("C locale, read in English") << false << QLocale::c() << "CSV:44,34,76,1,,1033";
    QTest::newRow("German locale, read in German")
        << true << QLocale(QLocale::German, QLocale::Germany) << "CSV:59,34,76,1,,1031";
}

void TestCurveCsvReadback::readBack()
{
    QFETCH(bool, useLocale);
    QFETCH(QLocale, locale);
    QFETCH(QString, inputFilter);
    QVERIFY2(!SofficePath().isEmpty(), "soffice is not installed");

    // Five of the simulator's measurements, the one that heats 1000 s among
    // them, with negative leader temperatures in one.
    QList<TMeasurement> measurements = GenerateMeasurements(5, 11);
    for (int n = 0; n < MAX_LEADER; ++n)
        measurements[2].leader[n] = -2500 + 7 * n;
    QList<TMeasurementClass> items(measurements.size());
    QList<const TMeasurementClass *> pointers;
    for (qsizetype n = 0; n < measurements.size(); ++n) {
        items[n].Measurement = measurements[n];
        pointers << &items[n];
    }

    QTemporaryDir dir;
    const QString csv = dir.filePath("curves.csv");
    const TCurveCsvResult written = ExportCurvesCsv(csv, pointers, {false, useLocale, locale});
    QVERIFY2(written.ok, qPrintable(written.message));
    const QString error = ConvertWithLibreOffice(XlsxFilter, {csv}, dir.filePath("out"), dir.filePath("profile"),
                                                 inputFilter);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString xlsx = dir.filePath("out/curves.xlsx");
    QVERIFY2(QFileInfo::exists(xlsx), "LibreOffice wrote nothing");

    const TXlsxContents contents = ReadXlsxContents(xlsx);
    QCOMPARE(contents.sheets.size(), 1);
    const QHash<QString, double> got = contents.numbers.value(contents.sheets.first());
    const QHash<QString, double> expected = ExpectedNumbers(measurements);
    QCOMPARE(got.size(), expected.size()); // the header and the empty cells are no numbers
    for (auto cell = expected.cbegin(); cell != expected.cend(); ++cell) {
        QVERIFY2(got.contains(cell.key()), qPrintable(cell.key() + " is no number"));
        QVERIFY2(qFuzzyCompare(got.value(cell.key()) + 1000, cell.value() + 1000),
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(cell.key()).arg(got.value(cell.key())).arg(cell.value())));
    }
}

QTEST_GUILESS_MAIN(TestCurveCsvReadback)
#include "tst_curvecsvreadback.moc"
