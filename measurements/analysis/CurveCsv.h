// Raw curves as CSV: the leader, the temperature rise and the heater current
// of measurements, one column block per measurement in one file, or one file
// per measurement named "<name>-<slot>.csv". Written through the safe writer,
// so a failed export leaves no partial file behind.
#pragma once

#include "PeltaTypes.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

struct TCurveCsvOptions {
    bool filePerMeasurement = false;
    // Numbers in the C locale unless asked otherwise; in a locale whose
    // decimal separator is a comma, fields are separated by semicolons.
    bool useLocale = false;
    QLocale locale = QLocale::c();
};

struct TCurveCsvResult {
    bool ok = false;
    QString message;   // what went wrong, or what was written
    QStringList files; // the files written
};

// The files an export to `path` writes: `path` itself, or one
// "<name>-<slot>.csv" beside it per measurement. The window asks before
// replacing any of them that exist, since the user named none but the first.
QStringList CurveCsvFileNames(const QString &path, const QList<const TMeasurementClass *> &measurements,
                              const TCurveCsvOptions &options);

TCurveCsvResult ExportCurvesCsv(const QString &path, const QList<const TMeasurementClass *> &measurements,
                                const TCurveCsvOptions &options);
