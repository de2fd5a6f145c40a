// The workbook model and the worksheet of a measurement, without any file:
// positions, the active worksheet, unique titles, and every kind of row.
#include "ExcelFileDataModule.h"
#include "MeasurementSheet.h"
#include "Workbook.h"
#include "WorkbookFixture.h"
#include "WorkbookFormat.h"

#include <QTemporaryDir>
#include <QTest>

// Registering TMeasurement as a metatype lets resultCells_data use it as a QTest data column and
// lets resultCells read it back with QFETCH.
Q_DECLARE_METATYPE(TMeasurement)

namespace {

// The cell at a spreadsheet address such as "B7", or nullptr past the row's end.
const TCell *CellAt(const TWorksheet &sheet, const char *address)
{
    // Only the first character is read as the column, so only columns A to Z can be addressed. The
    // rest is read as a 1-based row: "B7" gives column 1 and row 6.
    const int column = address[0] - 'A';
    const int row = QByteArray(address + 1).toInt() - 1;
    // A row past the last one gives nullptr, so Row is never called out of range.
    if (row >= sheet.RowCount())
        return nullptr;
    const auto cells = sheet.Row(row);
    // Rows can be shorter than ColumnCount. A column past this row's last cell also gives nullptr,
    // so asking for "C41" on a one-cell row gives nullptr.
    return column < static_cast<int>(cells.size()) ? &cells[column] : nullptr;
}

QString TextAt(const TWorksheet &sheet, const char *address)
{
    const TCell *cell = CellAt(sheet, address);
    if (!cell)
        return QStringLiteral("<none>");
    return cell->isNumber ? QStringLiteral("<number>") : cell->text;
}

// "value/decimals" of a number cell, the value to 15 significant digits,
// to compare both at once.
QString NumberAt(const TWorksheet &sheet, const char *address)
{
    const TCell *cell = CellAt(sheet, address);
    if (!cell || !cell->isNumber)
        return QStringLiteral("<not a number>");
    // 'g' with 15 significant digits drops trailing zeros. A cell holding 2.5 with 3 decimals
    // gives "2.5/3", and 1.40162657899291 keeps all its digits.
    return QStringLiteral("%1/%2").arg(QString::number(cell->number, 'g', 15)).arg(cell->decimals);
}

// Titles are listed in workbook position order, so one QCOMPARE checks both the titles and where
// each worksheet ended up.
QStringList Titles(const TWorkbook &workbook)
{
    QStringList titles;
    for (qsizetype s = 0; s < workbook.Count(); ++s)
        titles << workbook.Worksheet(s).Title();
    return titles;
}

// A workbook of one measurement's worksheet.
struct TOneSheet {
    // The worksheet is built on its own, titled "1", with no workbook or module around it. So
    // these tests see only what AppendMeasurementRows writes for Britain.
    TWorksheet sheet{QStringLiteral("1")};
    explicit TOneSheet(const TMeasurement &m) { AppendMeasurementRows(sheet, m, Britain); }
};

} // namespace

class TestWorkbook : public QObject {
    Q_OBJECT
private slots:
    void worksheetPositions_data();
    void worksheetPositions();
    void uniqueTitles_data();
    void uniqueTitles();
    void rowsAndCells();
    void rowCount_data();
    void rowCount();
    void resultCells_data();
    void resultCells();
    void outOfRangeKeepsLabels();
    void seriesBlocks();
    void measureTimeZero();
    void formatOfFileName_data();
    void formatOfFileName();
};

// slotOrder is the order in which measurements of those slots are appended. titles is the expected
// worksheet order. active is the expected active index, which in every row is the position of the
// worksheet added last.
void TestWorkbook::worksheetPositions_data()
{
    QTest::addColumn<QList<int>>("slotOrder");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("active");
    QTest::newRow("1, 2, 3") << QList<int>{1, 2, 3} << QStringList{"1", "2", "3"} << 2;
    QTest::newRow("3, 1, 2") << QList<int>{3, 1, 2} << QStringList{"3", "1", "2"} << 2;
    // Each measurement goes to position min(slot, worksheets so far). 5 goes to 0, 6 to
    // min(6,1)=1, and 1 to min(1,2)=1, which pushes 6 to 2. That gives "5","1","6", with the
    // last-added "1" active at 1.
    QTest::newRow("5, 6, 1") << QList<int>{5, 6, 1} << QStringList{"5", "1", "6"} << 1;
    // Here 2 goes to 0 and 3 to 1, and then 0 goes to 0 ahead of both.
    QTest::newRow("slot 0 goes first") << QList<int>{2, 3, 0} << QStringList{"0", "2", "3"} << 0;
    QTest::newRow("255 at the end") << QList<int>{255, 1} << QStringList{"255", "1"} << 1;
}

void TestWorkbook::worksheetPositions()
{
    QFETCH(QList<int>, slotOrder);
    QFETCH(QStringList, titles);
    QFETCH(int, active);
    // The file is only opened to give the module a workbook. SaveFile is never called; only the
    // workbook in memory is checked.
    QTemporaryDir dir;
    TExcelFileDataModule module(Britain);
    module.OpenFile(dir.filePath("w.ods"));
    for (int slot : slotOrder) {
        TMeasurementClass item;
        item.Measurement = MakeMeasurement(slot);
        module.AppendPeltaMeasurement(item);
    }
    QCOMPARE(Titles(*module.Workbook()), titles);
    QCOMPARE(module.Workbook()->ActiveIndex(), active);
}

void TestWorkbook::uniqueTitles_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("distinct") << QStringList{"1", "2"} << QStringList{"1", "2"};
    // A repeated title gets " (n)" with n counting from 2.
    QTest::newRow("same slot three times") << QStringList{"5", "5", "5"} << QStringList{"5", "5 (2)", "5 (3)"};
    // "X" still gets a suffix, so titles are compared without regard to letter case.
    QTest::newRow("letter case aside") << QStringList{"x", "X"} << QStringList{"x", "X (2)"};
    // The third "5" would become "5 (2)", but that title is already in use, so it moves on to "5
    // (3)".
    QTest::newRow("suffix already taken") << QStringList{"5 (2)", "5", "5"} << QStringList{"5 (2)", "5", "5 (3)"};
}

void TestWorkbook::uniqueTitles()
{
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, titles);
    TWorkbook workbook;
    // Each worksheet is added at index Count(), so positions follow the order of wanted and only
    // the titles are under test.
    for (const QString &title : wanted)
        workbook.AddWorksheet(title, workbook.Count());
    QCOMPARE(Titles(workbook), titles);
}

void TestWorkbook::rowsAndCells()
{
    TWorkbook workbook;
    TWorksheet &sheet = workbook.AddWorksheet("s", 0);
    // No AppendRow has been called yet, but the first text still opens row 1 on its own.
    sheet.AppendText("first row, started by its first cell");
    sheet.AppendRow();
    // Two AppendRow calls leave row 2 empty; the cells that follow go into row 3.
    sheet.AppendRow();
    sheet.AppendText("a");
    sheet.AppendNumber(2.5, 3);
    sheet.AppendNumber(1, 99);
    // A worksheet inserted before keeps this one's cells where they are.
    workbook.AddWorksheet("t", 0);
    // Inserting "t" at position 0 moves "s" to index 1, so "s" is looked up again by its new
    // index.
    const TWorksheet &kept = workbook.Worksheet(1);
    QCOMPARE(kept.RowCount(), 3);
    // ColumnCount is the width of the widest row: row 3 has three cells.
    QCOMPARE(kept.ColumnCount(), 3);
    QCOMPARE(kept.Row(0).size(), 1u);
    QVERIFY(kept.Row(1).empty());
    QCOMPARE(TextAt(kept, "A3"), "a");
    QCOMPARE(NumberAt(kept, "B3"), "2.5/3");
    // Asking for 99 decimals stores MaxCellDecimals instead, so the decimals are clamped.
    QCOMPARE(NumberAt(kept, "C3"), QString("1/%1").arg(MaxCellDecimals));
}

void TestWorkbook::rowCount_data()
{
    // rows is 106 + min(measureTime, 1000). There is one row per stored second after the time-0
    // row, and at most 1000 seconds are stored, so 1001 s and 65535 s both stop at 1106.
    QTest::addColumn<int>("measureTime");
    QTest::addColumn<int>("rows");
    QTest::newRow("0 s") << 0 << 106;
    QTest::newRow("2 s") << 2 << 108;
    QTest::newRow("1000 s, every sample place") << 1000 << 1106;
    QTest::newRow("1001 s, one more than stored") << 1001 << 1106;
    QTest::newRow("65535 s") << 65535 << 1106;
}

void TestWorkbook::rowCount()
{
    QFETCH(int, measureTime);
    QFETCH(int, rows);
    TMeasurement m = MakeMeasurement(1);
    // measure_time is a uint16_t, so 65535 is the largest heating interval it can hold.
    m.settings.RamSettings.SetupSettings.measure_time = static_cast<uint16_t>(measureTime);
    const TOneSheet one(m);
    QCOMPARE(one.sheet.RowCount(), rows);
    // The heating interval is what the instrument stored, samples or not.
    QCOMPARE(NumberAt(one.sheet, "B15"), QString("%1/0").arg(measureTime));
}

void TestWorkbook::resultCells_data()
{
    QTest::addColumn<TMeasurement>("measurement");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("label");
    // Number cells are given as "value/decimals" in the form NumberAt produces.
    QTest::addColumn<QString>("value"); // text, or number/decimals

    const TMeasurement si = SiMeasurement();
    const TMeasurement btu = BtuMeasurement();
    const TMeasurement odd = OutOfRangeMeasurement();
    auto add = [](const char *name, const TMeasurement &m, const char *address, const QString &label,
                  const QString &value) { QTest::newRow(name) << m << QString(address) << label << value; };
    add("project, blanks kept", si, "B1", "Project", "Field  trial");
    add("operator, leading blank", si, "B2", "Operator", " J. Verhoeven");
    add("date as text", si, "B3", "Date of measurement", "14/05/2014");
    add("time as text", si, "B4", "Time of measurement", "10:23:45");
    add("SI conductivity", si, "B5", "Thermal conductivity in [W/(m·K)]", "1.2345/4");
    add("SI resistivity", si, "B7", "Thermal resistivity in [m·K/W]", "0.81/4");
    add("BTU conductivity", btu, "B5", "Thermal conductivity in [BTU/(hr·ft·°F)]", "0.71341755/4");
    add("BTU resistivity", btu, "B7", "Thermal resistivity in [(hr·ft·°F)/BTU]", "1.40162657899291/4");
    add("Windows-1252 text", si, "B11", "Remark 1", "Slope 12°");
    add("euro sign", si, "B12", "Remark 2", "€ 5 per m");
    add("heating voltage", si, "B14", "Heating voltage in [V]", "3.5/1");
    add("heating interval", si, "B15", "Heating interval in [s]", "2/0");
    add("starting temperature", si, "B16", "Starting temperature in [°C]", "-1.25/3");
    add("average current", si, "B19", "Average current during measurement in [mA]", "120/2");
    add("warning as text", si, "B20", "Warning \"Low power\"", "1");
    add("no warning", si, "B21", "Warning \"High power\"", "0");
    add("battery warning", si, "B25", "Warning \"Battery voltage low\"", "1");
    add("conductivity at 80%", si, "B29", "Thermal conductivity in [W/(m·K)] at 80% heating time", "1.23/4");
    add("resistivity at 50%", si, "B30", "Thermal resistivity in [m·K/W] at 50% heating time", "0.83/4");
    // For an address in column A, resultCells checks only the label, because the value is compared
    // only when the address starts with 'B'.
    add("BTU resistivity at 80%", btu, "A33", "Thermal resistivity in [(hr·ft·°F)/BTU] at 80% heating time", "0/4");
    add("needle type", si, "B34", "Needle type", "KV31");
    // A needle type with no name is written as its number, "7".
    add("needle type without a name", odd, "B34", "Needle type", "7");
    add("needle serial, unsigned", si, "B35", "Needle serial number", "4294967295");
    add("heater resistance", si, "B36", "Heater resistance  in [Ω/m]", "42/2");
    add("module serial", si, "B37", "Pelta module serial number", "20407");
    add("firmware", si, "B38", "Firmware version", "112");
    add("calibration date", si, "B39", "Date of last Pelta calibration", "06/12/2013");
    add("calibration time", si, "B40", "Time of last Pelta calibration", "14:32:10");
}

void TestWorkbook::resultCells()
{
    QFETCH(TMeasurement, measurement);
    QFETCH(QString, address);
    QFETCH(QString, label);
    QFETCH(QString, value);
    const TOneSheet one(measurement);
    // The label is always in column A of the same row: "B7" gives "A7".
    const QByteArray b = address.toLatin1();
    const QByteArray a = "A" + b.mid(1);
    QCOMPARE(TextAt(one.sheet, a.constData()), label);
    if (b[0] == 'B') {
        const TCell *cell = CellAt(one.sheet, b.constData());
        QVERIFY(cell);
        // Text cells are compared as text and number cells as value/decimals, which is why value
        // can hold either form.
        QCOMPARE(cell->isNumber ? NumberAt(one.sheet, b.constData()) : cell->text, value);
    }
    // a.mid(1) is the row number: "A7" gives row index 6. Every summary row checked here must hold
    // exactly two cells, the label and the value.
    QCOMPARE(one.sheet.Row(a.mid(1).toInt() - 1).size(), 2u);
}

void TestWorkbook::outOfRangeKeepsLabels()
{
    const TOneSheet one(OutOfRangeMeasurement());
    const QStringList btu = {"Thermal conductivity in [BTU/(hr·ft·°F)]", "Thermal conductivity standard deviation",
                             "Thermal resistivity in [(hr·ft·°F)/BTU]", "Thermal resistivity standard deviation"};
    // Rows 5 to 8 pair with btu[0] to btu[3]. The out-of-range measurement keeps its BTU labels,
    // but every value is replaced by the text "out of range".
    for (int row = 5; row <= 8; ++row) {
        QCOMPARE(TextAt(one.sheet, QByteArray("A" + QByteArray::number(row)).constData()), btu[row - 5]);
        QCOMPARE(TextAt(one.sheet, QByteArray("B" + QByteArray::number(row)).constData()), "out of range");
    }
    // Rows 26 to 33 are the partial-heating-time results. Their labels are only checked in part:
    // they must contain BTU and " at " and end in "heating time".
    for (int row = 26; row <= 33; ++row) {
        const QString label = TextAt(one.sheet, QByteArray("A" + QByteArray::number(row)).constData());
        QVERIFY2(label.endsWith("heating time") && label.contains("BTU") && label.contains(" at "), qPrintable(label));
        QCOMPARE(TextAt(one.sheet, QByteArray("B" + QByteArray::number(row)).constData()), "out of range");
    }
    // Nothing else is withheld.
    QCOMPARE(NumberAt(one.sheet, "B14"), "0/1");
}

void TestWorkbook::seriesBlocks()
{
    // Rows 41 and 104 hold block titles with a single cell. Rows 42 and 105 are headers that start
    // with an empty A cell. The stabilisation block, rows 43 to 103, runs from -60 s to 0 s, which
    // is 61 rows. The heating block starts at row 106 with time 0.
    const TOneSheet one(SiMeasurement());
    const TWorksheet &s = one.sheet;
    QCOMPARE(TextAt(s, "A41"),
             "Temperature interval versus time during stabilisation before the measurement interval");
    // Row index 40 is sheet row 41, the title, which has no empty A cell in front of it.
    QCOMPARE(s.Row(40).size(), 1u);
    QCOMPARE(TextAt(s, "A42"), "");
    QCOMPARE(TextAt(s, "B42"), "Time [s]");
    QCOMPARE(TextAt(s, "C42"), "Temperature [°C]");
    QCOMPARE(TextAt(s, "A43"), "");
    QCOMPARE(NumberAt(s, "B43"), "-60/0");
    QCOMPARE(NumberAt(s, "C43"), "-2.5/3");
    QCOMPARE(NumberAt(s, "B102"), "-1/0");
    QCOMPARE(NumberAt(s, "C102"), "-1.91/3");
    QCOMPARE(NumberAt(s, "B103"), "0/0");
    QCOMPARE(NumberAt(s, "C103"), "-1.25/3");
    QCOMPARE(TextAt(s, "A104"), "Temperature and heater current interval versus time during the measurement "
                                "interval, i.e. from the moment that the heater is on");
    QCOMPARE(TextAt(s, "B105"), "Time [s]");
    QCOMPARE(TextAt(s, "C105"), "Temperature change [K]");
    QCOMPARE(TextAt(s, "D105"), "Current [mA]");
    // Time 0: no rise, and the current of the first second.
    QCOMPARE(TextAt(s, "A106"), "");
    QCOMPARE(NumberAt(s, "B106"), "0/0");
    // At time 0 the temperature change is 0, written with three decimals.
    QCOMPARE(NumberAt(s, "C106"), "0/3");
    QCOMPARE(NumberAt(s, "D106"), "50.05/2");
    QCOMPARE(NumberAt(s, "B108"), "2/0");
    QCOMPARE(NumberAt(s, "C108"), "0.15/3");
    QCOMPARE(NumberAt(s, "D108"), "50.15/2");
    // SiMeasurement heats for 2 s (B15 is "2/0"), so its heating block has rows 106 to 108 and the
    // worksheet ends at row 108.
    QCOMPARE(s.RowCount(), 108);
}

void TestWorkbook::measureTimeZero()
{
    const TOneSheet one(BtuMeasurement());
    // With no heated seconds, the worksheet still ends with the time-0 row 106, which holds a
    // current.
    QCOMPARE(one.sheet.RowCount(), 106);
    QCOMPARE(NumberAt(one.sheet, "C106"), "0/3");
    QCOMPARE(NumberAt(one.sheet, "D106"), "43.21/2");
}

void TestWorkbook::formatOfFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TWorkbookFormat>("format");
    // Only the last extension counts, and only lower-case ".ods" and ".xlsx" pick those formats.
    // Every other name, including upper case, ".csv" or no extension at all, gets Xls.
    QTest::newRow(".ods") << "/tmp/a.ods" << TWorkbookFormat::Ods;
    QTest::newRow(".xlsx") << "a.xlsx" << TWorkbookFormat::Xlsx;
    QTest::newRow(".xls") << "a.xls" << TWorkbookFormat::Xls;
    QTest::newRow(".XLSX") << "a.XLSX" << TWorkbookFormat::Xls;
    QTest::newRow(".Ods") << "a.Ods" << TWorkbookFormat::Xls;
    QTest::newRow(".csv") << "a.csv" << TWorkbookFormat::Xls;
    QTest::newRow("no extension") << "a" << TWorkbookFormat::Xls;
    // The ".ods" belongs to the folder, not to the file "a", so the name has no extension and gets
    // Xls.
    QTest::newRow("dotted folder") << "/tmp/x.ods/a" << TWorkbookFormat::Xls;
    QTest::newRow("last extension counts") << "a.ods.xlsx" << TWorkbookFormat::Xlsx;
}

void TestWorkbook::formatOfFileName()
{
    QFETCH(QString, name);
    QFETCH(TWorkbookFormat, format);
    QCOMPARE(WorkbookFormatOf(name), format);
}

// QTEST_GUILESS_MAIN runs the private slots in declaration order without a GUI application. The
// .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
