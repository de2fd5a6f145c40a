// Measurement files: the input is the file. It opens whole or not at all,
// opening it again adds nothing, and when no two of its records share a
// caption the list saves back to the very same bytes.
#include "FuzzCheck.h"
#include "MeasurementCaption.h"
#include "MeasurementFile.h"
#include "MeasurementListModel.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

QTemporaryDir *folder = nullptr;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Memory-backed where there is one: the saves sync every file.
    const QString shm = QStringLiteral("/dev/shm");
    folder = new QTemporaryDir(QFileInfo(shm).isWritable() ? shm + QStringLiteral("/pelta-fuzz-XXXXXX")
                                                            : QDir::tempPath() + QStringLiteral("/pelta-fuzz-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = folder->filePath(QStringLiteral("input.pelta"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    }

    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    TMeasurementListModel list(locale);
    const TOpenFileResult opened = OpenMeasurementFile(path, list);
    if (bytes.size() % MeasurementRecordSize != 0) {
        FUZZ_CHECK(!opened.ok && opened.message == InvalidFileMessage && list.Count() == 0);
        return 0;
    }
    const int records = static_cast<int>(bytes.size() / MeasurementRecordSize);
    FUZZ_CHECK(opened.ok && opened.read == records && opened.added == list.Count());

    // One item per caption, letter case aside, in file order.
    QSet<QString> captions;
    int row = 0;
    for (int n = 0; n < records; ++n) {
        TMeasurement record;
        std::memcpy(&record, bytes.constData() + n * MeasurementRecordSize, sizeof record);
        const QString caption = MeasurementCaption(record, locale);
        if (captions.contains(CaptionKey(caption)))
            continue;
        captions.insert(CaptionKey(caption));
        FUZZ_CHECK(row < list.Count() && list.Caption(row) == caption);
        FUZZ_CHECK(std::memcmp(&list.Measurement(row).Measurement, &record, sizeof record) == 0);
        ++row;
    }
    FUZZ_CHECK(row == list.Count());
    FUZZ_CHECK(!list.ThereAreUnsavedItems());

    const TOpenFileResult again = OpenMeasurementFile(path, list);
    FUZZ_CHECK(again.ok && again.read == records && again.added == 0 && list.Count() == row);

    if (row == records) {
        const QString copy = folder->filePath(QStringLiteral("copy.pelta"));
        const TSaveFileResult saved = SaveMeasurementFile(copy, list);
        FUZZ_CHECK(saved.ok && saved.written == records);
        FUZZ_CHECK(readAll(copy) == bytes);
    }
    return 0;
}
