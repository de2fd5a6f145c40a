// peltactl certificate, run as the user runs it: the certificate in the
// certificates folder under its name, or where --out says; an existing one
// replaced only with --force; bad records refused with the field named.
#include "CalibrationFixture.h"
#include "ExcelData.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "CtlRun.h"

namespace {

// Same as the record editor in the record tests: the fixture's JSON with one edit applied.
QByteArray RecordWith(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject object = QJsonDocument::fromJson(CalibrationRecordJson(RecordFixture())).object();
    edit(object);
    return QJsonDocument(object).toJson();
}

} // namespace

class TestCertificateCtl : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and each data row, so every run gets a fresh,
    // empty home folder.
    void init();
    void writesIntoTheCertificatesFolder();
    void replacesOnlyWithForce();
    void writesWhereOutSays();
    void refuses_data();
    void refuses();

private:
    // Defaults to the C.UTF-8 locale so messages and formats do not depend on the machine running
    // the tests.
    TCtlRun Run(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"));
    QString Record(const QByteArray &json);
    // The certificates folder lies under PELTA_DOCUMENTS_HOME, which Run sets to FHome's documents
    // folder.
    QString Certificates() const { return FHome->filePath("documents/Pelta"); }

    // Held by pointer so init can replace it; the old temporary folder is removed when the pointer
    // is reset.
    std::unique_ptr<QTemporaryDir> FHome;
};

void TestCertificateCtl::init() { FHome = std::make_unique<QTemporaryDir>(); }

TCtlRun TestCertificateCtl::Run(const QStringList &arguments, const QString &locale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides every other locale setting inherited from the system environment.
    environment.insert("LC_ALL", locale);
    // Both homes point into the temporary folder, so peltactl never reads or writes the user's
    // real data or documents.
    environment.insert("PELTA_DATA_HOME", FHome->filePath("data"));
    environment.insert("PELTA_DOCUMENTS_HOME", FHome->filePath("documents"));
    return RunPeltactl(QStringLiteral(PELTACTL_PATH), arguments, environment);
}

QString TestCertificateCtl::Record(const QByteArray &json)
{
    // Every call writes the same record.json, replacing the one before.
    const QString path = FHome->filePath("record.json");
    QFile file(path);
    // On a failed open or short write the path is empty, so the run that follows gets an empty
    // argument instead of a half-written file.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
        return {};
    return path;
}

void TestCertificateCtl::writesIntoTheCertificatesFolder()
{
    const QString record = Record(CalibrationRecordJson(RecordFixture()));
    // Run under a German locale to check that the certificate follows the user's locale.
    const TCtlRun run = Run({"certificate", record}, "de_DE.UTF-8");
    const QString written = Certificates() + "/Pelta-00123-20250105.xlsx";
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // On success stdout holds only the certificate's path and a newline.
    QCOMPARE(run.out, written + '\n');
    // Made as the window makes it: the record's date, the user's locale.
    TExcelData excel;
    excel.OpenTemplate(written);
    const QLocale c = QLocale::c();
    QCOMPARE(excel.ReadCell("D2", c), "Pelta-00123-20250105");
    // The record's date 2025-01-05 in the German short form dd.MM.yy becomes "05.01.25".
    QCOMPARE(excel.ReadCell("D14", c), "05.01.25");
    // The measured value keeps its decimal point although the run used a German locale.
    QCOMPARE(excel.ReadCell("G13", c), "882.2");
    QCOMPARE(excel.ReadCell("M13", c), "F");
    QCOMPARE(excel.ReadCell("M45", c), "P");
}

void TestCertificateCtl::replacesOnlyWithForce()
{
    const QString record = Record(CalibrationRecordJson(RecordFixture()));
    QCOMPARE(Run({"certificate", record}).exitCode, 0);
    const QString written = Certificates() + "/Pelta-00123-20250105.xlsx";
    // Shrinking the file to 10 bytes marks it, so the size later shows whether it was replaced.
    QFile::resize(written, 10);

    const TCtlRun refused = Run({"certificate", record});
    // Refused with exit code 1, the reason on stderr, and the marked file still 10 bytes.
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err, written + " exists; give --force to replace it.\n");
    QCOMPARE(QFileInfo(written).size(), 10);

    const TCtlRun forced = Run({"certificate", "--force", record});
    QCOMPARE(forced.err, QString());
    QCOMPARE(forced.exitCode, 0);
    // Larger than the 10-byte mark, so --force wrote a new certificate over it.
    QVERIFY(QFileInfo(written).size() > 10);
}

void TestCertificateCtl::writesWhereOutSays()
{
    const QString record = Record(CalibrationRecordJson(RecordFixture()));
    const QString out = FHome->filePath("elsewhere.xlsx");
    // --out comes after the record path, so the option is accepted in that position.
    const TCtlRun run = Run({"certificate", record, "--out", out});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.out, out + '\n');
    QVERIFY(QFileInfo(out).isFile());
    // With --out the certificates folder gets no copy under the default name.
    QVERIFY(!QFileInfo::exists(Certificates() + "/Pelta-00123-20250105.xlsx"));
}

void TestCertificateCtl::refuses_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");
    // The input is the single character "{", so the parser stops at offset 1.
    QTest::newRow("not JSON") << QByteArray("{") << "The calibration record is not valid JSON: unterminated object at offset 1.\n";
    QTest::newRow("lacks a field") << RecordWith([](QJsonObject &o) { o.remove("serial_number"); })
                                   << "The calibration record lacks the field serial_number.\n";
    QTest::newRow("result of the wrong type") << RecordWith([](QJsonObject &o) {
        QJsonObject numbers = o.value("as_received").toObject();
        numbers.insert("AgilentILow", true);
        o.insert("as_received", numbers);
    }) << "The calibration record's field as_received.AgilentILow is not a finite number.\n";
    QTest::newRow("as_received null") << RecordWith([](QJsonObject &o) { o.insert("as_received", QJsonValue::Null); })
                                      << "The calibration has no results as received (as_received) and the Pelta is "
                                         "not new from factory.\n";
    QTest::newRow("after_adjustment missing") << RecordWith([](QJsonObject &o) { o.remove("after_adjustment"); })
                                              << "The calibration has no results after adjustment.\n";
    QTest::newRow("after_adjustment null")
        << RecordWith([](QJsonObject &o) { o.insert("after_adjustment", QJsonValue::Null); })
        << "The calibration has no results after adjustment.\n";
}

void TestCertificateCtl::refuses()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    // The record is written to a file first because peltactl takes a path, not JSON.
    const TCtlRun run = Run({"certificate", Record(json)});
    QCOMPARE(run.err, message);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    // The certificates folder is either never created or left empty, so a refused record writes
    // nothing.
    QVERIFY(!QFileInfo::exists(Certificates()) || QDir(Certificates()).isEmpty());
}

QTEST_GUILESS_MAIN(TestCertificateCtl)
#include "tst_certificatectl.moc"
