/*
 * Turns a calibration record into a certificate sheet. MakeCertificate checks the record, finds
 * the template and asks before an existing file is replaced; it then opens the template, fills it
 * and saves it. FillCertificate writes the header cells and up to two result blocks: the
 * as-received block in the firstRow rows and the after-adjustment block in the secondRow rows.
 * Each block is written in two groups, the low points first and then the high points with the time
 * base. Each row gets the reference in G, the Pelta in H, the tolerance band in J and K, and a
 * pass mark in M.
 */
#include "CalibrationCertificate.h"

#include "CalibrationError.h"
#include "CertificateNames.h"
#include "CertificateNumbers.h"
#include "CertificateTemplate.h"
#include "ExcelData.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// One measuring point of a result block.
struct TResultRow {
    // firstRow is the point's row in the as-received block; secondRow is the same point in the
    // after-adjustment block, 32 rows further down (13 and 45, 27 and 59).
    int firstRow, secondRow;
    // The reference reading goes to G and sets the band in J and K; the Pelta reading goes to H.
    double TCalResult::*reference;
    double TCalResult::*pelta;
    double tolerance;
};

// Low points, then high points; the time base is written apart.
constexpr TResultRow LowRows[] = {
    {13, 45, &TCalResult::AgilentRLow, &TCalResult::PeltaRLow, ALLOWED_DELTA_RLOW},
    {14, 46, &TCalResult::AgilentILow, &TCalResult::PeltaILow, ALLOWED_DELTA_ILOW},
    {15, 47, &TCalResult::AgilentULow, &TCalResult::PeltaULow, ALLOWED_DELTA_ULOW},
};
// The time base is added after these rows, so it joins the high group.
constexpr TResultRow HighRows[] = {
    {24, 56, &TCalResult::AgilentRHigh, &TCalResult::PeltaRHigh, ALLOWED_DELTA_RHIGH},
    {25, 57, &TCalResult::AgilentIHigh, &TCalResult::PeltaIHigh, ALLOWED_DELTA_IHIGH},
    {26, 58, &TCalResult::AgilentUHigh, &TCalResult::PeltaUHigh, ALLOWED_DELTA_UHIGH},
};
constexpr int TimeBaseFirstRow = 27;
constexpr int TimeBaseSecondRow = 59;
constexpr int ResultDecimals = 2;
constexpr int TimeBaseDecimals = 4;
// The time base is compared with this nominal value, not with a reference reading, so J and K are
// 0.9994 and 1.0006 in both blocks.
constexpr double NominalFrequency = 1;

// What one row of a block receives, before it is written.
struct TRowValues {
    int row;
    // g and h are the two compared values; j and k are the lower and upper limits.
    double g, h, j, k;
    int decimals;
    double tolerance;
};

// Address('G', 13) gives "G13".
QString Address(char column, int row) { return QLatin1Char(column) + QString::number(row); }

// Column by column as the certificate has always been filled: G, H, J, K of
// every row of the group, then the marks from the written G and H.
void WriteGroup(TExcelData &excel, const QList<TRowValues> &rows, const QLocale &locale)
{
    const std::pair<char, double TRowValues::*> columns[] = {
        {'G', &TRowValues::g}, {'H', &TRowValues::h}, {'J', &TRowValues::j}, {'K', &TRowValues::k}};
    for (const auto &[column, value] : columns)
        for (const TRowValues &r : rows)
            excel.WriteNumberText(Address(column, r.row), CertificateNumberText(r.*value, r.decimals, locale), locale);
    // The marks come from the cells read back, so they compare the numbers as written with their
    // decimals, not the unrounded doubles. That is why all four columns must be written before
    // this loop.
    for (const TRowValues &r : rows) {
        const float difference = DifferenceBetween(excel.ReadCell(Address('G', r.row), locale),
                                                   excel.ReadCell(Address('H', r.row), locale), locale);
        excel.WriteCell(Address('M', r.row), PassMark(difference, r.tolerance));
    }
}

void WriteBlock(TExcelData &excel, const TCalResult &result, bool first, const QLocale &locale)
{
    const auto rowOf = [&](const TResultRow &r) {
        const double reference = result.*r.reference;
        // Example: AgilentRLow 100 with tolerance 0.4 gives G 100, J 99.6 and K 100.4, in row 13
        // of the first block or row 45 of the second.
        return TRowValues{first ? r.firstRow : r.secondRow, reference, result.*r.pelta,
                          reference - r.tolerance, reference + r.tolerance, ResultDecimals, r.tolerance};
    };
    QList<TRowValues> low, high;
    for (const TResultRow &r : LowRows)
        low << rowOf(r);
    for (const TResultRow &r : HighRows)
        high << rowOf(r);
    // The nominal 1 Hz stands in G as received and in H after adjustment.
    const double measured = result.AgilentFHigh;
    // In the first block G holds 1 and H the measured frequency; in the second block the two swap.
    // It uses 4 decimals instead of 2.
    high << TRowValues{first ? TimeBaseFirstRow : TimeBaseSecondRow,
                       first ? NominalFrequency : measured,
                       first ? measured : NominalFrequency,
                       NominalFrequency - ALLOWED_DELTA_FHIGH,
                       NominalFrequency + ALLOWED_DELTA_FHIGH,
                       TimeBaseDecimals,
                       ALLOWED_DELTA_FHIGH};
    WriteGroup(excel, low, locale);
    WriteGroup(excel, high, locale);
}

// An absent block passes. Otherwise the message names the block and the field, for example
// as_received.PeltaRLow.
void CheckFinite(const std::optional<TCalResult> &result, const char *block)
{
    if (!result)
        return;
    for (const TCalResultField &field : CalResultFields)
        if (!std::isfinite((*result).*field.value))
            throw ECalibrationError(QStringLiteral("The result %1.%2 is not a number.")
                                        .arg(QLatin1String(block), QLatin1String(field.name)));
}

} // namespace

void CheckCertificateInputs(const TCalibrationRecord &record)
{
    if (!record.referenceMeter)
        throw ECalibrationError(NoReferenceMeterMessage);
    if (!record.afterAdjustment)
        throw ECalibrationError(NoResultsAfterAdjustmentMessage);
    // A record without as-received results is accepted only when the instrument is new from
    // factory.
    if (!record.asReceived && !record.newFromFactory)
        throw ECalibrationError(QStringLiteral(
            "The calibration has no results as received (as_received) and the Pelta is not new from factory."));
    CheckFinite(record.asReceived, "as_received");
    CheckFinite(record.afterAdjustment, "after_adjustment");
}

void FillCertificate(TExcelData &excel, const TCalibrationRecord &record, const QLocale &locale)
{
    // Checked again here so that FillCertificate called on its own refuses the same records; the
    // check also guarantees the dereferences below.
    CheckCertificateInputs(record);
    excel.WriteCell(QStringLiteral("D2"), CertificateName(record.serialNumber, record.date));
    excel.WriteCell(QStringLiteral("D11"), record.serialNumber);
    excel.WriteCell(QStringLiteral("D14"), locale.toString(record.date, locale.dateFormat(QLocale::ShortFormat)));
    excel.WriteCell(QStringLiteral("D17"), QStringLiteral(" 23+/-5°C"));
    excel.WriteCell(QStringLiteral("D19"), QStringLiteral(" 60+/-30%"));
    excel.WriteCell(QStringLiteral("D30"), record.technician);
    excel.WriteCell(QStringLiteral("H6"), record.referenceMeter->SerialNumber);
    excel.WriteCell(QStringLiteral("K6"), record.referenceMeter->CalibrationDocument);
    // New from factory clears the first block's cells, even when as-received results exist.
    if (record.newFromFactory)
        excel.ClearRange(QStringLiteral("G8"), QStringLiteral("M27"));
    else
        WriteBlock(excel, *record.asReceived, true, locale);
    WriteBlock(excel, *record.afterAdjustment, false, locale);
}

TCertificateResult MakeCertificate(TExcelData &excel, const TCertificateRequest &request,
                                   const std::function<bool(const QString &question)> &mayReplace)
{
    TCertificateResult result;
    result.fileName = request.fileName;
    try {
        CheckCertificateInputs(request.record);
        const QString templatePath = FindCertificateTemplate(request.templateFolders);
        if (templatePath.isEmpty())
            throw ECalibrationError(TemplateNotFoundMessage(request.templateFolders));
        const QFileInfo target(request.fileName);
        // isSymLink also catches a link whose target is missing, which exists() reports as absent.
        if (target.exists() || target.isSymLink()) {
            const QString question = ReplaceCertificateQuestion.arg(QDir::toNativeSeparators(request.fileName));
            // Without a callback, an existing file is never replaced.
            if (!mayReplace || !mayReplace(question)) {
                result.outcome = TCertificateOutcome::NotReplaced;
                result.message = CertificateNotSavedMessage;
                return result;
            }
        }
        excel.OpenTemplate(templatePath);
        FillCertificate(excel, request.record, request.locale);
        excel.SaveAndClose(request.fileName);
        result.outcome = TCertificateOutcome::Written;
    } catch (const std::exception &e) {
        // Running out of memory is a failure to write the certificate too.
        excel.Close();
        // The outcome stays Failed, its default, and fileName still holds the requested name.
        result.message = QString::fromUtf8(e.what());
    }
    return result;
}
