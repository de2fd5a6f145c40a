/*
 * Reads, opens and saves measurement files as raw record images. Reading builds every record into
 * fresh objects before the list is touched, so OpenMeasurementFile hands the list either the whole
 * file or nothing, and AddLoaded then drops captions already listed. Saving streams each list row
 * through TSafeFileWriter, and only a successful Commit marks the list saved.
 */
#include "MeasurementFile.h"

#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>

namespace {

QString CannotOpen(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString CannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

QString StoredMessage(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" measurements stored.");
}

TReadFileResult ReadMeasurementFile(const QString &path)
{
    TReadFileResult result;
    // Opening a FIFO would wait for a writer that may never come.
    const QString refused = NotReadableFileReason(path);
    // A non-empty reason from NotReadableFileReason stops here, before QFile::open is ever tried.
    if (!refused.isEmpty()) {
        result.message = CannotOpen(path, refused);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.message = CannotOpen(path, file.errorString());
        return result;
    }
    const qint64 size = file.size();
    // An empty file passes this test and gives an ok result with no records; one and a half
    // records' worth of bytes is refused.
    if (size % MeasurementRecordSize != 0) {
        result.message = InvalidFileMessage;
        return result;
    }

    const qint64 count = size / MeasurementRecordSize;
    result.records.reserve(static_cast<size_t>(count));
    for (qint64 n = 0; n < count; ++n) {
        auto object = std::make_unique<TMeasurementClass>();
        // The file's bytes land directly in the object's TMeasurement; no field is checked here.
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
    // read counts every record in the file and added only those AddLoaded kept, so read minus
    // added is the number already listed.
    result.read = static_cast<int>(file.records.size());
    result.added = list.AddLoaded(std::move(file.records));
    return result;
}

TSaveFileResult SaveMeasurementFile(const QString &path, TMeasurementListModel &list)
{
    TSaveFileResult result;
    TSafeFileWriter file(path);
    bool written = file.Open();
    // The loop stops at the first failed write; the remaining rows are skipped and the failure is
    // reported below.
    for (int row = 0; written && row < list.Count(); ++row) {
        const TMeasurement &record = list.Measurement(row).Measurement;
        written = file.WriteAll(reinterpret_cast<const char *>(&record), MeasurementRecordSize);
    }
    if (!written || !file.Commit()) {
        result.message = file.Failure(); // the old file is kept, nothing else is left
        return result;
    }
    result.ok = true;
    result.written = list.Count();
    result.message = StoredMessage(result.written);
    // Cleared only after Commit succeeded, so a failed save leaves the unsaved flag set.
    list.MarkSaved();
    return result;
}
