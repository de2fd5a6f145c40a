/*
 * Holds the loop that writes every byte and the unbuffered scratch file that the writers share;
 * every failure becomes an EWorkbookError.
 */
#include "WriterSupport.h"

#include "WorkbookError.h"

#include <QDir>
#include <QFile>

void WriteAll(QIODevice &out, const char *data, qint64 size)
{
    while (size > 0) {
        // A device may take fewer bytes than asked, so the loop resumes after what it took; a
        // result of 0 or -1 ends it with the device's reason.
        const qint64 written = out.write(data, size);
        if (written <= 0)
            throw EWorkbookError(out.errorString());
        data += written;
        size -= written;
    }
}

TScratchFile::TScratchFile()
{
    if (!FFile.open())
        Fail(FFile.errorString());
    // With DontCloseHandle, FFile alone closes the handle.
    if (!FWriter.open(FFile.handle(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        Fail(FWriter.errorString());
}

void TScratchFile::Write(const char *data, qint64 size)
{
    WriteWith([&](QIODevice &out) { WriteAll(out, data, size); });
}

void TScratchFile::Fail(const QString &reason) const
{
    throw EWorkbookError(QStringLiteral("temporary file %1: %2").arg(QDir::toNativeSeparators(Path()), reason));
}

QString DecimalsFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}
