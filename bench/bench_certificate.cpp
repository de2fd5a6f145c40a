// Making calibration certificates: the template opened, every cell filled,
// the workbook packed (in memory), and the whole procedure with the file
// written; milliseconds per certificate, and the sizes of template and
// certificate.
//
//   bench_certificate [TEMPLATE.xltx] [COUNT]
#include "CalibrationCertificate.h"
#include "CertificateTemplate.h"
#include "ExcelData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One fixed record, with identical as-received and after-adjustment results, so every run fills
// the same cells and the timings stay comparable.
TCalibrationRecord Record()
{
    TCalResult r;
    r.PeltaRLow = 881.8, r.AgilentRLow = 882.2, r.PeltaRHigh = 1309.12, r.AgilentRHigh = 1309.5;
    r.PeltaILow = 10.0, r.AgilentILow = 10.5, r.PeltaIHigh = 40.2, r.AgilentIHigh = 40.0;
    r.PeltaULow = 0.101, r.AgilentULow = 0.1, r.PeltaUHigh = 0.401, r.AgilentUHigh = 0.4, r.AgilentFHigh = 1.0004;
    TCalibrationRecord record;
    record.serialNumber = QStringLiteral("00123");
    record.technician = QStringLiteral("Technician");
    record.date = QDate(2025, 1, 5);
    record.referenceMeter = TReferenceMeterIdentity{QStringLiteral("MY47001234"), QStringLiteral("CAL-2024-117")};
    record.asReceived = r;
    record.afterAdjustment = r;
    return record;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The template defaults to CertificateTemplateName in the executable's folder, and the count
    // defaults to 200.
    const QString templatePath = args.value(1, QDir(app.applicationDirPath()).filePath(CertificateTemplateName));
    const int count = args.value(2, QStringLiteral("200")).toInt();
    const TCalibrationRecord record = Record();
    // A fixed locale keeps number and date formatting the same on every machine.
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);

    QElapsedTimer timer;
    timer.start();
    qsizetype size = 0;
    for (int n = 0; n < count; ++n) {
        TExcelData excel;
        excel.OpenTemplate(templatePath);
        FillCertificate(excel, record, locale);
        // Keeps the byte count of the last packed workbook, which is the certificate size printed
        // below.
        size = excel.WorkbookBytes().size();
    }
    // Total nanoseconds divided by 1e6 and by count gives milliseconds per certificate; for
    // example, 400 ms for 200 certificates gives 2.00.
    const double inMemory = static_cast<double>(timer.nsecsElapsed()) / 1e6 / count;

    QTemporaryDir dir;
    timer.restart();
    for (int n = 0; n < count; ++n) {
        TExcelData excel;
        // The full procedure writes every certificate to the same c.xlsx in the temporary folder.
        // The callback returns true for whatever path it is given. The first outcome other than
        // Written stops the benchmark with exit code 1.
        const TCertificateResult result = MakeCertificate(
            excel, {record, {QFileInfo(templatePath).absolutePath()}, dir.filePath("c.xlsx"), locale},
            [](const QString &) { return true; });
        if (result.outcome != TCertificateOutcome::Written) {
            std::fprintf(stderr, "%s\n", qPrintable(result.message));
            return 1;
        }
    }
    const double toFile = static_cast<double>(timer.nsecsElapsed()) / 1e6 / count;

    // The template size is read from disk; the certificate size is the in-memory workbook's size
    // from the first loop.
    std::printf("template %lld bytes, certificate %lld bytes\n", static_cast<long long>(QFileInfo(templatePath).size()),
                static_cast<long long>(size));
    std::printf("filled and packed in memory: %.2f ms per certificate (%d certificates)\n", inMemory, count);
    std::printf("whole procedure, file written: %.2f ms per certificate\n", toFile);
    return 0;
}
