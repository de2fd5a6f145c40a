/*
 * Turns the writer's result into an exception that carries its message.
 */
#include "SafeSave.h"

#include "CalibrationError.h"
#include "SafeFileWriter.h"

void SaveFileSafely(const QString &path, const QByteArray &bytes)
{
    const TWriteFileResult result = WriteWholeFile(path, bytes);
    if (!result.ok)
        throw ECalibrationError(result.message);
}
