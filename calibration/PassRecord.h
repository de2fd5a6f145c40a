// The calibration record that the procedure keeps on disk at the end of each
// pass, so that a certificate can be made again and the calibration traced
// later: one file per calibration, named after the instrument and the time
// the calibration started, rewritten when the second pass ends.
#pragma once

#include "CalibrationRecord.h"

#include <QDateTime>
#include <QString>

// "Calibrations" below the user files folder.
inline const QString CalibrationRecordsFolderName = QStringLiteral("Calibrations");

// "Pelta-<serial>-YYYYMMDD-HHMMSS.json", made safe as a file name.
QString PassRecordFileName(const QString &serialNumber, const QDateTime &started);

// Writes the record into `folder` (created when missing) whole or not at
// all; returns the path. Throws ECalibrationError "Cannot write PATH: REASON".
QString SavePassRecord(const TCalibrationRecord &record, const QString &folder, const QDateTime &started);

// Shown when the record could not be written; the calibration goes on.
QString PassRecordFailureMessage(const QString &reason);
