// Certificates read back by a real spreadsheet program: LibreOffice loads
// the written workbooks and writes what it shows as CSV (and, for a site's
// own template, its formulas, its own .xlsx and a PDF of our template's
// certificate). Four soffice runs in all, each over every file at once.
#include "CalibrationCertificate.h"
#include "CalibrationFixture.h"
#include "CertificateNames.h"
#include "CertificateNumbers.h"
#include "CertificateTemplate.h"
#include "ExcelData.h"
#include "LibreOfficeReader.h"
#include "SiteTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QLocale Britain(QLocale::English, QLocale::UnitedKingdom);
const QLocale Germany(QLocale::German, QLocale::Germany);
const QString OurTemplate = QStringLiteral(PELTA_CERTIFICATE_TEMPLATE);

// Cell texts of one worksheet as LibreOffice shows them.
class TShown {
public:
    explicit TShown(const QList<QStringList> &rows = {}) : FRows(rows) {}
    QString operator[](const QString &cell) const
    {
        const int column = cell.front().unicode() - u'A';
        return FRows.value(cell.mid(1).toInt() - 1).value(column);
    }
    bool IsEmpty() const { return FRows.isEmpty(); }

private:
    QList<QStringList> FRows;
};

// With CSV cells as shown; the same with formulas in place of their values.
QString FormulasFilter() { return QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,true,false,-1"); }

} // namespace

class TestCertificateReadback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cellMap_data();
    void cellMap();
    void resultBlocks_data();
    void resultBlocks();
    void newFromFactoryClearsTheFirstBlock();
    void fileNames_data();
    void fileNames();
    void cellTextThatIsNoNumber();
    void siteTemplateKept();
    void printsOnTwoA4Pages();

private:
    // Writes the certificate `base` from `record` into the output folder.
    void Make(const QString &base, const TCalibrationRecord &record, const QLocale &locale,
              const QString &templateFolder);
    TShown Shown(const QString &base, const QString &sheet = QStringLiteral("Sheet1")) const;
    QString path(const QString &name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
    QMap<QString, QString> FWritten; // base name → certificate
};

void TestCertificateReadback::Make(const QString &base, const TCalibrationRecord &record, const QLocale &locale,
                                   const QString &templateFolder)
{
    TExcelData excel;
    const TCertificateRequest request{record, {templateFolder}, path("out/" + base + ".xlsx"), locale};
    const TCertificateResult result = MakeCertificate(excel, request, {});
    QVERIFY2(result.outcome == TCertificateOutcome::Written, qPrintable(base + ": " + result.message));
    FWritten.insert(base, request.fileName);
}

TShown TestCertificateReadback::Shown(const QString &base, const QString &sheet) const
{
    return TShown(ReadCsv(path("csv/" + base + u'-' + sheet + ".csv")));
}

void TestCertificateReadback::initTestCase()
{
    if (SofficePath().isEmpty())
        QFAIL("soffice not found: LibreOffice reads the certificates back in this test. Install the Debian package "
              "libreoffice-calc-nogui (listed in scripts/packages.txt).");
    QVERIFY(FDir.isValid());
    QVERIFY(QFileInfo(OurTemplate).isFile());
    for (const char *folder : {"out", "csv", "formulas", "resaved", "pdf", "site"})
        QVERIFY(QDir(FDir.path()).mkpath(folder));
    const QString ours = QFileInfo(OurTemplate).absolutePath();

    Make("standard", RecordFixture(), Britain, ours);
    TCalibrationRecord late = RecordFixture();
    late.asReceived->AgilentFHigh = 1.0007;
    late.afterAdjustment->AgilentFHigh = 1.0007;
    Make("timebase", late, Britain, ours);
    TCalibrationRecord factory = RecordFixture();
    factory.newFromFactory = true;
    factory.asReceived.reset();
    Make("factory", factory, Britain, ours);
    Make("comma", RecordFixture(), Germany, ours);

    QVERIFY(site_template::MakeSiteTemplate(OurTemplate, path("site/" + CertificateTemplateName)));
    Make("site", RecordFixture(), Britain, path("site"));
    Make("sitefactory", factory, Britain, path("site"));

    // A value that is no number, written the way the certificate writes.
    TExcelData excel;
    excel.OpenTemplate(OurTemplate);
    excel.WriteNumberText("G13", "n/a", Britain);
    excel.WriteNumberText("H13", "881.80", Britain);
    excel.WriteCell("M13", PassMark(DifferenceBetween(excel.ReadCell("G13", Britain), excel.ReadCell("H13", Britain),
                                                      Britain),
                                    ALLOWED_DELTA_RLOW));
    excel.SaveAndClose(path("out/nonumber.xlsx"));
    FWritten.insert("nonumber", path("out/nonumber.xlsx"));

    const QStringList all = FWritten.values();
    const QStringList site{FWritten["site"], FWritten["sitefactory"]};
    QString run = ConvertWithLibreOffice(CsvFilter(), all, path("csv"), path("profile-csv"));
    QVERIFY2(run.isEmpty(), qPrintable(run));
    run = ConvertWithLibreOffice(FormulasFilter(), site, path("formulas"), path("profile-formulas"));
    QVERIFY2(run.isEmpty(), qPrintable(run));
    run = ConvertWithLibreOffice(XlsxFilter, site, path("resaved"), path("profile-xlsx"));
    QVERIFY2(run.isEmpty(), qPrintable(run));
    run = ConvertWithLibreOffice(QStringLiteral("pdf"), {FWritten["standard"]}, path("pdf"), path("profile-pdf"));
    QVERIFY2(run.isEmpty(), qPrintable(run));
    // soffice says nothing when it cannot load a file: every output must be there.
    for (const QString &base : FWritten.keys())
        QVERIFY2(!Shown(base).IsEmpty(), qPrintable("LibreOffice could not read " + FWritten[base]));
}

void TestCertificateReadback::cellMap_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("shown");
    QTest::newRow("certificate name") << "standard" << "D2" << "Pelta-00123-20250105";
    QTest::newRow("serial number keeps its zeros") << "standard" << "D11" << "00123";
    QTest::newRow("date, short format") << "standard" << "D14" << "05/01/2025";
    QTest::newRow("temperature") << "standard" << "D17" << " 23+/-5°C";
    QTest::newRow("humidity") << "standard" << "D19" << " 60+/-30%";
    QTest::newRow("technician") << "standard" << "D30" << "J. Verhoeven";
    QTest::newRow("meter serial number") << "standard" << "H6" << "MY47001234";
    QTest::newRow("meter document") << "standard" << "K6" << "CAL-2024-117";
    QTest::newRow("template text kept") << "standard" << "A11" << "Serial number";
    QTest::newRow("date, German short format") << "comma" << "D14" << "05.01.25";
}

void TestCertificateReadback::cellMap()
{
    QFETCH(QString, base);
    QFETCH(QString, cell);
    QFETCH(QString, shown);
    QCOMPARE(Shown(base)[cell], shown);
}

void TestCertificateReadback::resultBlocks_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("ghjkm"); // G, H, J, K and M as shown
    const auto row = [](const char *name, const char *base, int r, const QStringList &cells) {
        QTest::newRow(name) << base << r << cells;
    };
    row("R low, 0.4000244 fails", "standard", 13, {"882.20", "881.80", "881.80", "882.60", "F"});
    row("I low, exactly 0.5 passes", "standard", 14, {"10.50", "10.00", "10.00", "11.00", "P"});
    row("U low", "standard", 15, {"0.10", "0.10", "0.09", "0.11", "P"});
    row("R high, five significant digits", "standard", 24, {"1309.50", "1309.10", "1308.50", "1310.50", "P"});
    row("I high fails", "standard", 25, {"40.00", "41.20", "39.00", "41.00", "F"});
    row("U high", "standard", 26, {"0.40", "0.40", "0.36", "0.44", "P"});
    row("time base as received, 1.0004", "standard", 27, {"1.0000", "1.0004", "0.9994", "1.0006", "P"});
    row("R low after adjustment, 0.3999634 passes", "standard", 45, {"882.20", "882.60", "881.80", "882.60", "P"});
    row("I high after adjustment", "standard", 57, {"40.00", "40.20", "39.00", "41.00", "P"});
    row("time base after adjustment, swapped", "standard", 59, {"1.0004", "1.0000", "0.9994", "1.0006", "P"});
    row("time base as received, 1.0007", "timebase", 27, {"1.0000", "1.0007", "0.9994", "1.0006", "F"});
    row("time base after adjustment, 1.0007", "timebase", 59, {"1.0007", "1.0000", "0.9994", "1.0006", "F"});
    // Typed "882,20" in a decimal comma locale is the number 882.2;
    // LibreOffice shows it in its own locale.
    row("decimal comma, numbers", "comma", 13, {"882.20", "881.80", "881.80", "882.60", "F"});
    row("decimal comma, time base", "comma", 59, {"1.0004", "1.0000", "0.9994", "1.0006", "P"});
    row("site template", "site", 45, {"882.20", "882.60", "881.80", "882.60", "P"});
}

void TestCertificateReadback::resultBlocks()
{
    QFETCH(QString, base);
    QFETCH(int, row);
    QFETCH(QStringList, ghjkm);
    const TShown shown = Shown(base);
    QStringList cells;
    for (const char *column : {"G", "H", "J", "K", "M"})
        cells << shown[QLatin1String(column) + QString::number(row)];
    QCOMPARE(cells, ghjkm);
}

void TestCertificateReadback::newFromFactoryClearsTheFirstBlock()
{
    for (const QString &base : {QStringLiteral("factory"), QStringLiteral("sitefactory")}) {
        const TShown shown = Shown(base);
        for (int row = 8; row <= 27; ++row)
            for (const char *column : {"G", "H", "I", "J", "K", "L", "M"})
                QVERIFY2(shown[QLatin1String(column) + QString::number(row)].isEmpty(),
                         qPrintable(QStringLiteral("%1 %2%3").arg(base, QLatin1String(column)).arg(row)));
        // Outside G8:M27 the template and the second block are there.
        QCOMPARE(shown["F13"], "Resistance (Ω)");
        QCOMPARE(shown["D11"], "00123");
        QCOMPARE(shown["H45"], "882.60");
        QCOMPARE(shown["M59"], "P");
    }
}

void TestCertificateReadback::fileNames_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("empty serial number") << "" << "Pelta--20250105.xlsx";
    QTest::newRow("hostile serial number") << "../../x/y\\z" << "Pelta-.._.._x_y_z-20250105.xlsx";
    QTest::newRow("leading dot") << ".hidden" << "Pelta-.hidden-20250105.xlsx";
    // XML cannot carry the control character; the file stores it escaped,
    // and a text that looks like such an escape keeps its own underscore.
    QTest::newRow("control character") << "a\x01" "b_x0041_" << "Pelta-a_b_x0041_-20250105.xlsx";
}

void TestCertificateReadback::fileNames()
{
    QFETCH(QString, serial);
    QFETCH(QString, fileName);
    // Written into an empty folder below the certificates folder, through the
    // same name rule the window and peltactl use.
    QTemporaryDir documents;
    const QString folder = documents.filePath("Pelta");
    QVERIFY(QDir().mkpath(folder));
    TCalibrationRecord record = RecordFixture();
    record.serialNumber = serial;
    TExcelData excel;
    const TCertificateRequest request{record, {QFileInfo(OurTemplate).absolutePath()},
                                      QDir(folder).filePath(CertificateFileName(serial, record.date)), Britain};
    QCOMPARE(MakeCertificate(excel, request, {}).outcome, TCertificateOutcome::Written);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    QCOMPARE(QDir(documents.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Pelta"});
    // The texts themselves go into the certificate unchanged.
    excel.OpenTemplate(request.fileName);
    QCOMPARE(excel.ReadCell("D11", Britain), serial);
    QCOMPARE(excel.ReadCell("D2", Britain), "Pelta-" + serial + "-20250105");
}

void TestCertificateReadback::cellTextThatIsNoNumber()
{
    const TShown shown = Shown("nonumber");
    QCOMPARE(shown["G13"], "n/a");
    QCOMPARE(shown["H13"], "881.80");
    QCOMPARE(shown["M13"], "P");
}

void TestCertificateReadback::siteTemplateKept()
{
    // The extra worksheet, before "Sheet1", as it was.
    const QString site = FWritten["site"];
    QCOMPARE(ReadXlsxContents(path("resaved/" + QFileInfo(site).fileName())).sheets, (QStringList{"Cover", "Sheet1"}));
    QCOMPARE(Shown("site", "Cover")["A1"], "Site cover page");
    // The merged logo cell.
    const TShown shown = Shown("site");
    QCOMPARE(shown["N2"], "Site logo");
    QVERIFY(ReadXlsxWorksheetXml(path("resaved/" + QFileInfo(site).fileName()), "Sheet1").contains(R"(<mergeCell ref="N2:P3"/>)"));
    // Formulas: kept, and recalculated on opening with the written values.
    const TShown formulas(ReadCsv(path("formulas/site-Sheet1.csv")));
    QCOMPARE(formulas["N13"], "=G13*2");
    QCOMPARE(shown["N13"], "1764.4");
    QCOMPARE(formulas["L45"], "=G45-H45");
    // New from factory clears the formula's first cell; the cell below G8:M27
    // that shared it keeps it, moved to its own row.
    const TShown factoryFormulas(ReadCsv(path("formulas/sitefactory-Sheet1.csv")));
    QCOMPARE(factoryFormulas["L13"], QString());
    QCOMPARE(factoryFormulas["L45"], "=G45-H45");
    QCOMPARE(factoryFormulas["N13"], "=G13*2");

    // Every other part byte for byte; the workbook is no template any more;
    // the calculation chain goes only where it listed a removed formula.
    const QMap<QString, QByteArray> before = site_template::ReadParts(path("site/" + CertificateTemplateName));
    const QMap<QString, QByteArray> after = site_template::ReadParts(site);
    const QMap<QString, QByteArray> afterFactory = site_template::ReadParts(FWritten["sitefactory"]);
    QCOMPARE(after.keys(), before.keys());
    const QStringList changed{"[Content_Types].xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/styles.xml"};
    for (const QString &part : before.keys())
        if (!changed.contains(part))
            QVERIFY2(after.value(part) == before.value(part), qPrintable(part));
    QVERIFY(after["[Content_Types].xml"].contains("spreadsheetml.sheet.main+xml"));
    QVERIFY(!after["[Content_Types].xml"].contains("template"));
    QVERIFY(!afterFactory.contains("xl/calcChain.xml"));
    QVERIFY(!afterFactory["xl/_rels/workbook.xml.rels"].contains("calcChain"));
    QVERIFY(!afterFactory["[Content_Types].xml"].contains("calcChain"));
}

void TestCertificateReadback::printsOnTwoA4Pages()
{
    QProcess info;
    info.start("pdfinfo", {path("pdf/standard.pdf")});
    QVERIFY(info.waitForFinished(60000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(text.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("Page size:\\s+595\\.\\d+ x 841\\.\\d+ pts \\(A4\\)")), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestCertificateReadback)
#include "tst_certificatereadback.moc"
