// Making the calibration certificate: the procedure that the window runs
// when the technician answers Yes to CreateReportQuestion, and that
// peltactl certificate runs on a calibration record. Nothing here shows a
// message: the outcome carries the text for the caller to show.
#pragma once

#include "CalibrationRecord.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

class TExcelData;

// Permissible deviations: R in Ω, I in mA, U in V, F in Hz.
inline constexpr double ALLOWED_DELTA_RLOW = 0.4;
inline constexpr double ALLOWED_DELTA_ILOW = 0.5;
inline constexpr double ALLOWED_DELTA_ULOW = 0.01;  // 10 mV
inline constexpr double ALLOWED_DELTA_RHIGH = 1;
inline constexpr double ALLOWED_DELTA_IHIGH = 1;
inline constexpr double ALLOWED_DELTA_UHIGH = 0.04; // 40 mV
inline constexpr double ALLOWED_DELTA_FHIGH = 0.0006;

inline const QString CreateReportQuestion = QStringLiteral("Create new calibration report ?");
inline const QString ReplaceCertificateQuestion = QStringLiteral("Replace the existing certificate %1?");
inline const QString CertificateNotSavedMessage = QStringLiteral("Certificate not saved.");
inline const QString NoReferenceMeterMessage = QStringLiteral("No reference meter selected.");
inline const QString NoResultsAfterAdjustmentMessage =
    QStringLiteral("The calibration has no results after adjustment.");

// Throws ECalibrationError when no certificate can be made from the record:
// no reference meter, no results after adjustment, no results as received
// for an instrument that is not new from factory, or a result that is no
// finite number (it would be written as text and pass unchecked).
void CheckCertificateInputs(const TCalibrationRecord &record);

// Writes the header cells and the result blocks into the open template;
// "new from factory" clears G8 to M27 instead of writing the first block.
void FillCertificate(TExcelData &excel, const TCalibrationRecord &record, const QLocale &locale);

struct TCertificateRequest {
    TCalibrationRecord record;
    QStringList templateFolders; // looked through in order (FindCertificateTemplate)
    QString fileName;            // the certificate to write
    QLocale locale;       // numbers and the date as the user reads them
};

enum class TCertificateOutcome {
    Written,     // the certificate is at fileName
    NotReplaced, // a certificate of that name exists and was kept; nothing written
    Failed,      // nothing written; message says why
};

struct TCertificateResult {
    TCertificateOutcome outcome = TCertificateOutcome::Failed;
    QString fileName;
    QString message;
};

// Checks the inputs, finds the template, asks `mayReplace` (with ReplaceCertificateQuestion
// filled in) before an existing certificate is replaced, fills the
// template and saves the certificate.
TCertificateResult MakeCertificate(TExcelData &excel, const TCertificateRequest &request,
                                   const std::function<bool(const QString &question)> &mayReplace);
