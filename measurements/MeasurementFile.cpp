#include "MeasurementFile.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString CannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString CannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read file \"%1\". %2").arg(path, reason);
}

QString CannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason);
}

// A write may take only part of a record (a disk filling up); the rest is
// tried again so that a real failure comes with its reason.
bool WriteAll(QIODevice &file, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

QString StoredMessage(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" measurements stored.");
}

TReadFileResult ReadMeasurementFile(const QString &path)
{
    TReadFileResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.message = CannotOpen(path, file.errorString());
        return result;
    }
    const qint64 size = file.size();
    if (size % MeasurementRecordSize != 0) {
        result.message = InvalidFileMessage;
        return result;
    }

    const qint64 count = size / MeasurementRecordSize;
    result.records.reserve(static_cast<size_t>(count));
    for (qint64 n = 0; n < count; ++n) {
        auto object = std::make_unique<TMeasurementClass>();
        const qint64 got = file.read(reinterpret_cast<char *>(&object->Measurement), MeasurementRecordSize);
        if (got != MeasurementRecordSize) {
            // Shrunk while being read, or an I/O error: take nothing.
            result.records.clear();
            result.message = CannotRead(path, got < 0 ? file.errorString() : QStringLiteral("The file ended early."));
            return result;
        }
        result.records.push_back(std::move(object));
    }
    result.ok = true;
    return result;
}

TOpenFileResult OpenMeasurementFile(const QString &path, TMeasurementListModel &list)
{
    TReadFileResult file = ReadMeasurementFile(path);
    TOpenFileResult result;
    result.ok = file.ok;
    result.message = file.message;
    if (!file.ok)
        return result;
    result.read = static_cast<int>(file.records.size());
    result.added = list.AddLoaded(std::move(file.records));
    return result;
}

TSaveFileResult SaveMeasurementFile(const QString &path, TMeasurementListModel &list)
{
    TSaveFileResult result;
    QSaveFile file(path);
    // Unbuffered: QSaveFile in Qt 6.4 overlooks a failure of its last buffer
    // flush and commits a cut-off file. Without a buffer every failure shows
    // at the write that hit it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.message = CannotOpen(path, file.errorString());
        return result;
    }
    for (int row = 0; row < list.Count(); ++row) {
        const TMeasurement &record = list.Measurement(row).Measurement;
        if (!WriteAll(file, reinterpret_cast<const char *>(&record), MeasurementRecordSize)) {
            result.message = CannotWrite(path, file.errorString());
            return result; // the unfinished copy is discarded, the old file kept
        }
    }
    if (!file.commit()) {
        result.message = CannotWrite(path, file.errorString());
        return result;
    }
    result.ok = true;
    result.written = list.Count();
    result.message = StoredMessage(result.written);
    list.MarkSaved();
    return result;
}
