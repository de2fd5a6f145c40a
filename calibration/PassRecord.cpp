/*
 * Names and writes the JSON calibration record. The file name joins the certificate name for the
 * serial number and start date with the start time. SavePassRecord creates the folder first and
 * then hands the JSON to SaveFileSafely. Because the name depends only on the serial number and
 * the start time, a second save for the same calibration overwrites the same file.
 */
#include "PassRecord.h"

#include "CalibrationError.h"
#include "CertificateNames.h"
#include "SafeSave.h"

#include <QDir>

QString PassRecordFileName(const QString &serialNumber, const QDateTime &started)
{
    // Each field is zero-padded to two digits: 9:05:03 gives "090503".
    const QString time = QStringLiteral("%1%2%3")
                             .arg(started.time().hour(), 2, 10, QLatin1Char('0'))
                             .arg(started.time().minute(), 2, 10, QLatin1Char('0'))
                             .arg(started.time().second(), 2, 10, QLatin1Char('0'));
    return SafeFileName(CertificateName(serialNumber, started.date()) + u'-' + time) + QStringLiteral(".json");
}

QString SavePassRecord(const TCalibrationRecord &record, const QString &folder, const QDateTime &started)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw ECalibrationError(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder)));
    const QString path = QDir(folder).filePath(PassRecordFileName(record.serialNumber, started));
    SaveFileSafely(path, CalibrationRecordJson(record));
    return path;
}

QString PassRecordFailureMessage(const QString &reason)
{
    return QStringLiteral("The calibration record was not saved. ") + reason;
}
