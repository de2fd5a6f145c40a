#include "SafeSave.h"

#include "CalibrationError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void Fail(const QString &path, const QString &reason)
{
    throw ECalibrationError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

void SaveFileSafely(const QString &path, const QByteArray &bytes)
{
    // QSaveFile would replace a device or a pipe with a regular file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        Fail(path, QStringLiteral("it is not a regular file."));
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile misses a failing last flush and
    // commits the cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(path, file.errorString());
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            Fail(path, reason);
        }
        done += written;
    }
    if (!file.flush() || !file.commit())
        Fail(path, file.errorString());
}
