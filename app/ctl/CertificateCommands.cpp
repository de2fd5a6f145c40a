// peltactl certificate: the calibration certificate made from a calibration
// record, exactly as the window makes it, the record's date standing for
// today's.
#include "CalibrationCertificate.h"
#include "CalibrationError.h"
#include "CertificateNames.h"
#include "CtlFiles.h"
#include "ExcelData.h"
#include "Folders.h"

#include <QDir>

namespace {

// --out and --force are taken out first, so they may stand anywhere. The record path must then be
// the only argument left.
int makeCertificate(TCtlContext &ctx)
{
    const QString out = TakeOption(ctx.args, QStringLiteral("--out"));
    const bool force = ctx.args.removeAll(QStringLiteral("--force")) > 0;
    const QString path = TakeArgument(ctx, "certificate", "RECORD.json");
    RequireNoMoreArguments(ctx);

    TCertificateRequest request;
    try {
        // A record that cannot be read ends the command with exit code 1, before any template
        // folder or output name is worked out.
        request.record = ReadCalibrationRecord(path);
    } catch (const ECalibrationError &e) {
        ctx.err << e.Message() << '\n';
        return 1;
    }
    request.templateFolders = CertificateTemplateFolders();
    // Without --out, the certificate goes into the user files folder, under a name built from the
    // record's serial number and date.
    request.fileName = out.isEmpty() ? QDir(UserFilesPath()).filePath(CertificateFileName(request.record.serialNumber,
                                                                                           request.record.date))
                                     : out;
    request.locale = QLocale();
    TExcelData excel;
    // The callback decides whether an existing file may be replaced. With --force every such
    // question gets yes; without it the answer is no, which gives NotReplaced.
    const TCertificateResult result = MakeCertificate(excel, request, [force](const QString &) { return force; });
    switch (result.outcome) {
    case TCertificateOutcome::Written:
        ctx.out << QDir::toNativeSeparators(result.fileName) << '\n';
        return 0;
    case TCertificateOutcome::NotReplaced:
        ctx.err << QDir::toNativeSeparators(result.fileName) << " exists; give --force to replace it.\n";
        return 1;
    case TCertificateOutcome::Failed:
        // Failed, like any outcome not handled above, ends by printing the result's message.
        break;
    }
    ctx.err << result.message << '\n';
    return 1;
}

} // namespace

QList<TCtlCommand> CertificateCommands()
{
    return {{"certificate", "certificate RECORD.json [--out FILE.xlsx] [--force]", makeCertificate}};
}
