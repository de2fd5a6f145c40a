// The one way this library puts a file on disk: the program's safe writer
// (measurements/SafeFileWriter), its failure raised as ECalibrationError.
#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path`. An existing file is replaced only by a
// completely written one, nothing partial is left behind, and a target that
// is not a regular file (a device, a pipe, a folder) is refused. Throws
// ECalibrationError "Cannot write PATH: REASON".
void SaveFileSafely(const QString &path, const QByteArray &bytes);
