// The certificate on disk: a certificate of the same name is replaced only
// when the caller says so, a full disk or a special file leaves nothing
// behind and the old certificate as it was, and templates that are missing
// or broken are reported by name.
#include "CalibrationCertificate.h"
#include "CalibrationFixture.h"
#include "CertificateTemplate.h"
#include "ExcelData.h"
#include "SiteTemplate.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The template path comes from the build; its folder is the default list of folders searched for
// the template.
const QString OurTemplate = QStringLiteral(PELTA_CERTIFICATE_TEMPLATE);
const QString OurFolder = QFileInfo(OurTemplate).absolutePath();
// Plain text, not a zip archive, so a certificate written over it can be told apart by its "PK"
// start.
const QByteArray OldCertificate = "the certificate made this morning";

QByteArray Contents(const QString &path)
{
    QFile file(path);
    // Empty when the file cannot be opened, so a missing file compares unequal to OldCertificate.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Records each question the certificate code asks and gives the same fixed answer to each one.
struct TAsked {
    QStringList questions;
    bool answer = false;
    std::function<bool(const QString &)> Prompt()
    {
        // Captures this, so the TAsked must outlive the prompt; Make uses it only during its own
        // call.
        return [this](const QString &question) {
            questions << question;
            return answer;
        };
    }
};

TCertificateResult Make(const QString &fileName, TAsked &asked, const QStringList &folders = {OurFolder},
                        const TCalibrationRecord &record = RecordFixture())
{
    TExcelData excel;
    // A fresh TExcelData per call and the C locale, so each certificate is built from the template
    // alone.
    return MakeCertificate(excel, {record, folders, fileName, QLocale::c()}, asked.Prompt());
}

} // namespace

class TestCertificateFiles : public QObject {
    Q_OBJECT
private slots:
    void sameNameAsks_data();
    void sameNameAsks();
    void fullDiskLeavesNothing_data();
    void fullDiskLeavesNothing();
    void specialTargetRefused();
    void nothingWithoutReferenceMeter();
    void templateLookup();
    void brokenTemplates_data();
    void brokenTemplates();
};

void TestCertificateFiles::sameNameAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No keeps the old one") << false;
    QTest::newRow("Yes replaces it") << true;
}

void TestCertificateFiles::sameNameAsks()
{
    QFETCH(bool, answer);
    QTemporaryDir dir;
    const QString target = dir.filePath("Pelta-00123-20250105.xlsx");
    QVERIFY(Write(target, OldCertificate));
    TAsked asked;
    asked.answer = answer;
    const TCertificateResult result = Make(target, asked);
    // Exactly one question, naming the existing file with native separators.
    QCOMPARE(asked.questions, QStringList{"Replace the existing certificate " + QDir::toNativeSeparators(target) + "?"});
    if (answer) {
        QCOMPARE(result.outcome, TCertificateOutcome::Written);
        // An xlsx file is a zip archive, and zip archives start with "PK".
        QVERIFY(Contents(target).startsWith("PK"));
    } else {
        QCOMPARE(result.outcome, TCertificateOutcome::NotReplaced);
        QCOMPARE(result.message, "Certificate not saved.");
        QCOMPARE(Contents(target), OldCertificate);
    }
    // Only the certificate remains, so neither answer leaves a temporary file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Pelta-00123-20250105.xlsx"});
}

void TestCertificateFiles::fullDiskLeavesNothing_data()
{
    QTest::addColumn<bool>("oldCertificate");
    QTest::newRow("first certificate of the day") << false;
    QTest::newRow("replacing one") << true;
}

void TestCertificateFiles::fullDiskLeavesNothing()
{
    QFETCH(bool, oldCertificate);
    // Room for less than a certificate (about 8 KiB), the old one apart.
    TSmallDisk disk(4096, oldCertificate ? 4096 : 0);
    QVERIFY(disk.IsValid());
    const QString target = disk.FilePath("Pelta-00123-20250105.xlsx");
    if (oldCertificate)
        QVERIFY(Write(target, OldCertificate));
    TAsked asked;
    asked.answer = true;
    TCertificateResult result;
    {
        // Kept in its own block so the disk stays full only while Make runs and is freed before
        // the checks below.
        const auto full = disk.Fill();
        result = Make(target, asked);
    }
    QCOMPARE(result.outcome, TCertificateOutcome::Failed);
    // The message names the target and the disk's own reason for the failed write.
    QCOMPARE(result.message, "Cannot write " + QDir::toNativeSeparators(target) + ": " + disk.FullReason());
    // Nothing partial is left: no file on the first run, and only the untouched old certificate
    // when replacing.
    QCOMPARE(disk.Files(), oldCertificate ? QStringList{"Pelta-00123-20250105.xlsx"} : QStringList{});
    if (oldCertificate)
        QCOMPARE(Contents(target), OldCertificate);
}

void TestCertificateFiles::specialTargetRefused()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Pelta-00123-20250105.xlsx");
    // A named pipe with the certificate's name, where a regular file is expected.
    QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    TAsked asked;
    asked.answer = true;
    const TCertificateResult result = Make(target, asked);
    QCOMPARE(result.outcome, TCertificateOutcome::Failed);
    QVERIFY2(result.message.startsWith("Cannot write " + target + ": "), qPrintable(result.message));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The target is still a pipe, so the failure did not remove it or put a file in its place.
    QVERIFY(S_ISFIFO(info.st_mode));
}

// A record without a reference meter fails before the prompt, so no question is asked and the old
// file stays as it was.
void TestCertificateFiles::nothingWithoutReferenceMeter()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("c.xlsx");
    QVERIFY(Write(target, OldCertificate));
    TCalibrationRecord record = RecordFixture();
    record.referenceMeter.reset();
    TAsked asked;
    asked.answer = true;
    const TCertificateResult result = Make(target, asked, {OurFolder}, record);
    QCOMPARE(result.outcome, TCertificateOutcome::Failed);
    QCOMPARE(result.message, "No reference meter selected.");
    QVERIFY(asked.questions.isEmpty());
    QCOMPARE(Contents(target), OldCertificate);
}

void TestCertificateFiles::templateLookup()
{
    QTemporaryDir site, empty, out;
    QVERIFY(QFile::copy(OurTemplate, site.filePath(CertificateTemplateName)));
    // A template in the first folder wins over the one in the folder after it.
    QCOMPARE(FindCertificateTemplate({site.path(), OurFolder}), site.filePath(CertificateTemplateName));
    // A folder without the template and an empty folder entry are passed over, and the search goes
    // on to the next folder.
    QCOMPARE(FindCertificateTemplate({empty.path(), QString(), OurFolder}), QDir(OurFolder).filePath(CertificateTemplateName));
    // When no folder has the template the result is an empty string.
    QCOMPARE(FindCertificateTemplate({empty.path()}), QString());
    // A pipe of that name is passed over, not read (reading would wait).
    QTemporaryDir piped;
    QCOMPARE(::mkfifo(QFile::encodeName(piped.filePath(CertificateTemplateName)).constData(), 0600), 0);
    // The pipe in the first folder is skipped and the template in the next folder is found.
    QCOMPARE(FindCertificateTemplate({piped.path(), site.path()}), site.filePath(CertificateTemplateName));

    TAsked asked;
    const TCertificateResult result = Make(out.filePath("c.xlsx"), asked, {empty.path()});
    QCOMPARE(result.outcome, TCertificateOutcome::Failed);
    // The message names the template and the folder that was searched, and nothing is written to
    // out.
    QCOMPARE(result.message, "The certificate template PeltaCalibrationCertificateTemplate.xltx was not found in "
                                 + QDir::toNativeSeparators(empty.path()) + ".");
    QVERIFY(QDir(out.path()).isEmpty());
}

void TestCertificateFiles::brokenTemplates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // after "The certificate template PATH"
    QTest::newRow("not a zip") << "text" << " is not a spreadsheet file: Not a zip archive";
    QTest::newRow("cut short") << "half" << " is not a spreadsheet file: Not a zip archive";
    QTest::newRow("no worksheet Sheet1") << "renamed" << " has no worksheet \"Sheet1\".";
    QTest::newRow("worksheet not XML") << "garbled" << ": the part xl/worksheets/sheet1.xml is not readable XML: "
                                                      "Could not determine tag type at offset 1.";
}

void TestCertificateFiles::brokenTemplates()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir folder, out;
    const QString broken = folder.filePath(CertificateTemplateName);
    // The template's zip parts, by name, so one part can be changed and the archive written again.
    QMap<QString, QByteArray> parts = site_template::ReadParts(OurTemplate);
    if (kind == "text") {
        QVERIFY(Write(broken, "PeltaCalibrationCertificateTemplate"));
    } else if (kind == "half") {
        const QByteArray whole = Contents(OurTemplate);
        // Half of a real template: the archive is cut short and is refused with the same message
        // as plain text.
        QVERIFY(Write(broken, whole.left(whole.size() / 2)));
    } else if (kind == "renamed") {
        // Renaming the sheet in workbook.xml leaves a valid archive that has no worksheet called
        // Sheet1.
        parts["xl/workbook.xml"].replace("name=\"Sheet1\"", "name=\"Certificate\"");
        QVERIFY(site_template::WriteParts(broken, parts));
    } else if (kind == "garbled") {
        // A worksheet part that is not well-formed XML, reported with the part's name and the XML
        // reader's offset.
        parts["xl/worksheets/sheet1.xml"] = "<<worksheet";
        QVERIFY(site_template::WriteParts(broken, parts));
    }
    TAsked asked;
    const TCertificateResult result = Make(out.filePath("c.xlsx"), asked, {folder.path()});
    QCOMPARE(result.outcome, TCertificateOutcome::Failed);
    QCOMPARE(result.message, "The certificate template " + QDir::toNativeSeparators(broken) + message);
    // A broken template fails before anything is written to the output folder.
    QVERIFY(QDir(out.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestCertificateFiles)
#include "tst_certificatefiles.moc"
