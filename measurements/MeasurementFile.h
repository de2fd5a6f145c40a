// Measurement files (".pelta"): whole TMeasurement records back to back, in
// list order, with no header. Opening is all or nothing; saving writes a new
// file and puts it in place of the old one only once it is complete.
#pragma once

#include "MeasurementListModel.h"

#include <QString>

inline constexpr qint64 MeasurementRecordSize = sizeof(TMeasurement);

// For the window's file dialogs.
inline const QString MeasurementFileSuffix = QStringLiteral("pelta");
inline const QString MeasurementFileFilter = QStringLiteral("Pelta files (*.pelta);;All files (*)");
inline const QString OpenFileTitle = QStringLiteral("Open Pelta file");
inline const QString SaveFileTitle = QStringLiteral("Save as Pelta file");

inline const QString InvalidFileMessage = QStringLiteral("This is probably not a valid Pelta file.")
                                          + u'\n' + QStringLiteral("It is not possible to load this file.");

// "N measurements stored."
QString StoredMessage(qsizetype count);

struct TReadFileResult {
    bool ok = false;
    TMeasurementObjects records; // every record of the file, in file order
    QString message;             // why it failed
};

// Reads every record of a file, or none: a size that is not a whole number
// of records, or any failure to open or read, gives no records.
TReadFileResult ReadMeasurementFile(const QString &path);

struct TOpenFileResult {
    bool ok = false;
    int read = 0;    // records in the file
    int added = 0;   // of those, new to the list
    QString message; // for an error message box when not ok
};

// Adds the file's new records to the list; when the file cannot be read the
// list stays exactly as it was. Leaves the unsaved flag alone.
TOpenFileResult OpenMeasurementFile(const QString &path, TMeasurementListModel &list);

struct TSaveFileResult {
    bool ok = false;
    qsizetype written = 0;
    QString message; // StoredMessage when ok, else the failure
};

// Writes every item, checked or not, in list order. Only a complete file
// replaces an existing one; only then is the unsaved flag cleared.
TSaveFileResult SaveMeasurementFile(const QString &path, TMeasurementListModel &list);
