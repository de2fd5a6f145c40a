// Every format read back by a real spreadsheet program: LibreOffice loads
// our .ods, .xls and .xlsx files and writes what it found as CSV and as an
// .xlsx of its own; the tests compare cells, worksheet order and the active
// worksheet. Two soffice runs in all, each converting every file at once.
#include "ExcelFileDataModule.h"
#include "LibreOfficeReader.h"
#include "MeasurementListModel.h"
#include "Workbook.h"
#include "WorkbookExport.h"
#include "WorkbookFixture.h"
#include "WorkbookFormat.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "SummaryKeys.h"

namespace {

// The three formats serve both as file extensions and as data-row names. SheetTitles is the
// expected worksheet order of the exported workbook, and each title also names one CSV file.
const QStringList Formats = {"ods", "xls", "xlsx"};
const QStringList SheetTitles = {"5", "1", "6", "5 (2)"};

// The labels of column A of an in-range worksheet in SI units.
const QStringList &SiLabels = SiSummaryKeys;

// Texts that make the .xls shared string table run over many records and
// cut strings of both character widths at record boundaries; the .ods and
// .xlsx files carry them too.
QStringList ManyTexts()
{
    // The list is 3000 generated texts. Every third one starts with "Ω" and carries n % 40 'ω'
    // characters; the others carry n % 50 'b' characters. Two long texts are inserted at 1000 and
    // 2000, and nine texts follow at the end, 3011 in all. The same list comes out on every call,
    // so manyTexts can rebuild it to compare against.
    QStringList texts;
    for (int n = 0; n < 3000; ++n)
        texts << (n % 3 == 0 ? QStringLiteral("Ω %1 ").arg(n) + QString(n % 40, u'ω')
                             : QStringLiteral("Text %1 ").arg(n) + QString(n % 50, u'b'));
    texts.insert(1000, QString(9000, u'x'));
    texts.insert(2000, QString(5000, u'Ω') + u'!');
    // Texts that look like the escapes an .xlsx reader decodes (a UTF-16
    // code in hex between "_x" and "_") must come back as they were written.
    texts << "_x0041_B_x000a_" << "_x005F_x0041_" << "_X00e9_ and _x00E9_" << "__x0041__" << "_x004_ is short" << "_x1_"
          << "_x00041_"
          << "ends in _x0041_" << "&lt;_x0026_&amp;<b>";
    return texts;
}

QString Base(const QString &kind, const QString &format)
{
    // "A" is used for the exported measurements and "S" for the texts workbook, so Base("A",
    // "ods") gives "A_ods".
    return kind + u'_' + format;
}

} // namespace

class TestWorkbookReadback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sheetOrderAndActive_data() { formats(); }
    void sheetOrderAndActive();
    void siLabels_data() { formats(); }
    void siLabels();
    void cells_data();
    void cells();
    void fullPrecision_data() { formats(); }
    void fullPrecision();
    void seriesBlocks_data() { formats(); }
    void seriesBlocks();
    void rowCounts_data();
    void rowCounts();
    void manyTexts_data() { formats(); }
    void manyTexts();

private:
    static void formats();
    QList<QStringList> Csv(const QString &kind, const QString &format, const QString &title) const;
    QString path(const QString &name) const { return dir.filePath(name); }

    // One directory serves the whole test case, because initTestCase writes and converts every
    // file once and the test functions only read the results.
    QTemporaryDir dir;
    QHash<QString, TXlsxContents> readBack; // LibreOffice's .xlsx of each format
};

void TestWorkbookReadback::formats()
{
    QTest::addColumn<QString>("format");
    for (const QString &format : Formats)
        QTest::newRow(qPrintable(format)) << format;
}

void TestWorkbookReadback::initTestCase()
{
    // Without soffice the test fails rather than being skipped.
    if (SofficePath().isEmpty())
        QFAIL("soffice not found: LibreOffice reads the workbooks back in this test. Install the Debian package "
              "libreoffice-calc-nogui (listed in scripts/packages.txt).");
    QVERIFY(dir.isValid());

    TMeasurementListModel list(Britain);
    for (const TMeasurement &m : FixtureList())
        list.AddRead(m);
    QCOMPARE(list.Count(), 4);
    TWorkbook texts;
    TWorksheet &sheet = texts.AddWorksheet("Texts", 0);
    // Each text goes into a new row of its own, so row n holds texts[n] as its only cell, which is
    // what manyTexts expects.
    for (const QString &text : ManyTexts()) {
        sheet.AppendRow();
        sheet.AppendText(text);
    }

    QStringList written;
    QStringList fixtures;
    for (const QString &format : Formats) {
        const QString fixture = path(Base("A", format) + u'.' + format);
        TExcelFileDataModule module(Britain);
        // Empty callbacks: this export shows no messages and reports no progress.
        const TExportResult result = ExportMeasurements(module, list, fixture, {});
        QCOMPARE(result.outcome, TExportOutcome::Finished);
        const QString many = path(Base("S", format) + u'.' + format);
        QFile file(many);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // WriteWorkbook writes the texts workbook straight to a QFile in the format that
        // WorkbookFormatOf picks from the name, without going through the module.
        WriteWorkbook(texts, WorkbookFormatOf(many), file);
        file.close();
        fixtures << fixture;
        written << fixture << many;
    }

    QVERIFY(QDir(dir.path()).mkpath("csv"));
    QVERIFY(QDir(dir.path()).mkpath("resaved"));
    // The first soffice run converts all six files to CSV, and the second converts only the three
    // "A" files to .xlsx. Each run uses its own profile folder. A non-empty return is the failure
    // text.
    const QString csvRun = ConvertWithLibreOffice(CsvFilter(), written, path("csv"), path("profile-csv"));
    QVERIFY2(csvRun.isEmpty(), qPrintable(csvRun));
    const QString xlsxRun = ConvertWithLibreOffice(XlsxFilter, fixtures, path("resaved"), path("profile-xlsx"));
    QVERIFY2(xlsxRun.isEmpty(), qPrintable(xlsxRun));

    // soffice says nothing when it cannot load a file: every output must be there.
    for (const QString &format : Formats) {
        for (const QString &title : SheetTitles) {
            const QString csv = path("csv/" + Base("A", format) + u'-' + title + ".csv");
            QVERIFY2(QFile::exists(csv), qPrintable("LibreOffice wrote no " + csv));
        }
        QVERIFY2(QFile::exists(path("csv/" + Base("S", format) + "-Texts.csv")), qPrintable(format));
        const QString resaved = path("resaved/" + Base("A", format) + ".xlsx");
        QVERIFY2(QFile::exists(resaved), qPrintable("LibreOffice wrote no " + resaved));
        // The resaved .xlsx is parsed once here. Later tests read its worksheet order, active tab
        // and exact numbers from readBack.
        readBack[format] = ReadXlsxContents(resaved);
    }
}

QList<QStringList> TestWorkbookReadback::Csv(const QString &kind, const QString &format, const QString &title) const
{
    return ReadCsv(path("csv/" + Base(kind, format) + u'-' + title + ".csv"));
}

void TestWorkbookReadback::sheetOrderAndActive()
{
    QFETCH(QString, format);
    // Slots 5, 6, 5, 1 in this order: each at min(slot, worksheets so far).
    QCOMPARE(readBack[format].sheets, SheetTitles);
    QCOMPARE(readBack[format].activeTab, 1); // "1", the worksheet added last
}

void TestWorkbookReadback::siLabels()
{
    QFETCH(QString, format);
    const QList<QStringList> rows = Csv("A", format, "5");
    QVERIFY(rows.size() >= 40);
    QStringList labels;
    // value(0) gives an empty string for a row with no cells, so a short row shows up as a label
    // mismatch instead of an out-of-range access.
    for (int r = 0; r < 40; ++r)
        labels << rows[r].value(0);
    QCOMPARE(labels, SiLabels);
}

void TestWorkbookReadback::cells_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");

    struct TCase {
        const char *name, *sheet, *address, *shown;
    };
    // shown is the text as LibreOffice displays it, using the decimals stored with the cell: 0.81
    // with 4 decimals shows as "0.8100".
    const TCase cases[] = {
        {"double blank kept", "5", "B1", "Field  trial"},
        {"leading blank kept", "5", "B2", " J. Verhoeven"},
        {"date as text", "5", "B3", "14/05/2014"},
        {"time as text", "5", "B4", "10:23:45"},
        {"SI conductivity", "5", "B5", "1.2345"},
        {"SI deviation", "5", "B6", "0.0123"},
        {"SI resistivity", "5", "B7", "0.8100"},
        {"quotes and comma", "5", "B10", "Trench T2, \"north\""},
        {"degree sign", "5", "B11", "Slope 12°"},
        {"euro sign", "5", "B12", "€ 5 per m"},
        {"control character", "5", "B13", "Bell\uFFFD"},
        {"one decimal", "5", "B14", "3.5"},
        {"no decimals", "5", "B15", "2"},
        {"three decimals", "5", "B16", "-1.250"},
        {"two decimals", "5", "B17", "119.50"},
        {"warning", "5", "B20", "1"},
        {"no warning", "5", "B21", "0"},
        {"SI at 50%", "5", "B26", "1.2000"},
        {"SI resistivity at 80%", "5", "B33", "0.8000"},
        {"needle type", "5", "B34", "KV31"},
        {"serial above 2^31", "5", "B35", "4294967295"},
        {"heater resistance", "5", "B36", "42.00"},
        {"calibration date", "5", "B39", "06/12/2013"},
        {"calibration time", "5", "B40", "14:32:10"},
        {"BTU label", "1", "A5", "Thermal conductivity in [BTU/(hr·ft·°F)]"},
        {"BTU conductivity", "1", "B5", "0.7134"},
        {"BTU resistivity label", "1", "A7", "Thermal resistivity in [(hr·ft·°F)/BTU]"},
        {"BTU resistivity", "1", "B7", "1.4016"},
        {"out of range keeps BTU label", "6", "A5", "Thermal conductivity in [BTU/(hr·ft·°F)]"},
        {"out of range", "6", "B5", "out of range"},
        {"out of range deviation", "6", "B8", "out of range"},
        {"out of range at 50%", "6", "B26", "out of range"},
        {"out of range label at 80%", "6", "A33", "Thermal resistivity in [(hr·ft·°F)/BTU] at 80% heating time"},
        {"out of range at 80%", "6", "B33", "out of range"},
        {"heating interval beyond the samples", "6", "B15", "1200"},
        {"needle type without a name", "6", "B34", "7"},
        {"second slot 5", "5 (2)", "B3", "16/05/2014"},
        {"second slot 5 needle", "5 (2)", "B34", "KV33"},
    };
    // Every case runs for every format: 38 cases times 3 formats.
    for (const QString &format : Formats)
        for (const TCase &c : cases)
            QTest::addRow("%s: %s", qPrintable(format), c.name) << format << c.sheet << c.address << c.shown;
}

void TestWorkbookReadback::cells()
{
    QFETCH(QString, format);
    QFETCH(QString, sheet);
    QFETCH(QString, address);
    QFETCH(QString, shown);
    const QList<QStringList> rows = Csv("A", format, sheet);
    const int row = address.mid(1).toInt() - 1;
    const int column = address.at(0).unicode() - 'A';
    QVERIFY(row < rows.size());
    // value(column) gives an empty string for a cell past the row's end.
    QString value = rows[row].value(column);
    // A control character comes back as itself or, where XML cannot carry
    // it, as U+FFFD: either way the rest of the workbook is readable.
    value.replace(QChar(0x07), QChar(0xFFFD));
    QCOMPARE(value, shown);
}

void TestWorkbookReadback::fullPrecision()
{
    QFETCH(QString, format);
    // Shown with 4 decimals, kept with every digit.
    const QHash<QString, double> btu = readBack[format].numbers.value("1");
    QVERIFY(btu.contains("B7"));
    // The CSV shows 1.4016, but the stored number must match to within 1e-13.
    QVERIFY2(qAbs(btu["B7"] - 1.40162657899291) < 1e-13, qPrintable(QString::number(btu["B7"], 'g', 17)));
    QVERIFY2(qAbs(btu["B5"] - 0.71341755) < 1e-13, qPrintable(QString::number(btu["B5"], 'g', 17)));
    QCOMPARE(readBack[format].numbers.value("5").value("D108"), 50.15);
}

void TestWorkbookReadback::seriesBlocks()
{
    QFETCH(QString, format);
    const QList<QStringList> rows = Csv("A", format, "5");
    QCOMPARE(rows.size(), 108);
    QCOMPARE(rows[40], QStringList{"Temperature interval versus time during stabilisation before the measurement "
                                   "interval"});
    QCOMPARE(rows[41], (QStringList{"", "Time [s]", "Temperature [°C]"}));
    for (int i = 0; i < 60; ++i)
        QCOMPARE(rows[42 + i], (QStringList{"", QString::number(i - 60), QString::number((-2500 + 10 * i) / 1000.0, 'f', 3)}));
    QCOMPARE(rows[102], (QStringList{"", "0", "-1.250"}));
    QCOMPARE(rows[103], QStringList{"Temperature and heater current interval versus time during the measurement "
                                    "interval, i.e. from the moment that the heater is on"});
    QCOMPARE(rows[104], (QStringList{"", "Time [s]", "Temperature change [K]", "Current [mA]"}));
    QCOMPARE(rows[105], (QStringList{"", "0", "0.000", "50.05"}));
    QCOMPARE(rows[106], (QStringList{"", "1", "0.100", "50.05"}));
    QCOMPARE(rows[107], (QStringList{"", "2", "0.150", "50.15"}));
}

void TestWorkbookReadback::rowCounts_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("lastRow");
    QTest::addColumn<int>("rows");
    for (const QString &format : Formats) {
        // Sheet "1" is heated for 0 s and ends at its time-0 row 106. Sheet "6" is heated for 1200
        // s but stops at the 1000 stored seconds, so it ends at row 1106 with time 1000.
        QTest::addRow("%s: heated 0 s", qPrintable(format)) << format << "1" << QStringList{"", "0", "0.000", "43.21"} << 106;
        QTest::addRow("%s: heated 1200 s, 1000 stored", qPrintable(format))
            << format << "6" << QStringList{"", "1000", "10.000", "50.00"} << 1106;
        QTest::addRow("%s: heated 1000 s", qPrintable(format))
            << format << "5 (2)" << QStringList{"", "1000", "1.000", "60.00"} << 1106;
    }
}

void TestWorkbookReadback::rowCounts()
{
    QFETCH(QString, format);
    QFETCH(QString, sheet);
    QFETCH(QStringList, lastRow);
    QFETCH(int, rows);
    const QList<QStringList> csv = Csv("A", format, sheet);
    QCOMPARE(csv.size(), rows);
    QCOMPARE(csv.last(), lastRow);
}

void TestWorkbookReadback::manyTexts()
{
    QFETCH(QString, format);
    const QList<QStringList> rows = Csv("S", format, "Texts");
    const QStringList texts = ManyTexts();
    // Each text must come back as a row holding exactly one field equal to it. On failure, the
    // message gives the 1-based row and the first 80 characters of what came back.
    QCOMPARE(rows.size(), texts.size());
    for (qsizetype n = 0; n < texts.size(); ++n)
        QVERIFY2(rows[n] == QStringList{texts[n]},
                 qPrintable(QString("row %1: %2").arg(n + 1).arg(rows[n].value(0).left(80))));
}

QTEST_GUILESS_MAIN(TestWorkbookReadback)
#include "tst_workbookreadback.moc"
