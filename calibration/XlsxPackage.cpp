/*
 * Holds a zip package as its original bytes plus pending changes, all in memory. The constructor
 * checks the archive and lists its part names. Replace and Remove only record changes in FReplaced
 * and FRemoved, and Read looks at those first. Read and Bytes each open a fresh archive over
 * FBytes, which is never modified, so Bytes can be called repeatedly. Bytes applies the removals,
 * then the replacements, and reads back what libzip wrote.
 */
#include "XlsxPackage.h"

#include "CalibrationError.h"

#include <zip.h>

#include <memory>

namespace {

// A worksheet of a certificate is some tens of kilobytes; a part that
// unpacks to more than this is no certificate template.
constexpr zip_uint64_t MaxPartSize = 64u << 20;

struct TZipDeleter {
    // zip_discard closes the archive without writing, so an archive dropped by an exception leaves
    // its source unchanged.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using TZipHandle = std::unique_ptr<zip_t, TZipDeleter>;

QString ZipErrorText(zip_error_t *error) { return QString::fromUtf8(zip_error_strerror(error)); }

// Opens an archive over a buffer source. `source` stays owned by the caller
// (kept alive past the archive's close, so that what it wrote can be read).
TZipHandle OpenArchive(zip_source_t *source, int flags, const QString &origin)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_t *archive = zip_open_from_source(source, flags, &error);
    if (!archive) {
        const QString reason = ZipErrorText(&error);
        zip_error_fini(&error);
        throw ECalibrationError(QStringLiteral("%1 is not a spreadsheet file: %2").arg(origin, reason));
    }
    zip_error_fini(&error);
    // On success the archive holds the source. This extra reference lets the caller's
    // TSourceHandle free it after the archive is gone. On failure the source stays with the
    // caller, so no reference is added.
    zip_source_keep(source);
    return TZipHandle(archive);
}

zip_source_t *BufferSource(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    // The last argument 0 means the source does not free the data. FBytes must outlive it, and it
    // does, because each source lives only inside the member function that creates it.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!source)
        throw std::bad_alloc();
    return source;
}

struct TSourceDeleter {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using TSourceHandle = std::unique_ptr<zip_source_t, TSourceDeleter>;

} // namespace

TXlsxPackage::TXlsxPackage(const QByteArray &bytes, const QString &origin) : FBytes(bytes), FOrigin(origin)
{
    const TSourceHandle source(BufferSource(FBytes));
    // ZIP_CHECKCONS makes the constructor reject an archive whose directory is inconsistent. Read
    // and Bytes open the same bytes later without repeating this check.
    const TZipHandle archive = OpenArchive(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, FOrigin);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        FParts << QString::fromUtf8(zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0));
}

bool TXlsxPackage::Contains(const QString &part) const
{
    // A removed part is absent even when the archive lists it. A replaced part is present even
    // when it is new.
    return !FRemoved.contains(part) && (FReplaced.contains(part) || FParts.contains(part));
}

QByteArray TXlsxPackage::Read(const QString &part) const
{
    // Replace clears a removal and Remove drops the replaced bytes, so a hit in FReplaced is
    // always current.
    if (FReplaced.contains(part))
        return FReplaced.value(part);
    if (!Contains(part))
        throw ECalibrationError(QStringLiteral("%1 has no part %2.").arg(FOrigin, part));
    const TSourceHandle source(BufferSource(FBytes));
    const TZipHandle archive = OpenArchive(source.get(), ZIP_RDONLY, FOrigin);
    const QByteArray name = part.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size must be known, because the buffer below is allocated from it.
    if (zip_stat(archive.get(), name.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw ECalibrationError(QStringLiteral("%1: cannot read %2.").arg(FOrigin, part));
    if (stat.size > MaxPartSize)
        throw ECalibrationError(QStringLiteral("%1: the part %2 is too large.").arg(FOrigin, part));
    zip_file_t *file = zip_fopen(archive.get(), name.constData(), 0);
    if (!file)
        throw ECalibrationError(QStringLiteral("%1: cannot read %2: %3")
                                    .arg(FOrigin, part, QString::fromUtf8(zip_strerror(archive.get()))));
    // The buffer is left uninitialised for zip_fread to fill; a short read is caught by the check
    // below.
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    // Closing checks the part's CRC.
    const int closed = zip_fclose(file);
    if (got != static_cast<zip_int64_t>(stat.size) || closed != 0)
        throw ECalibrationError(QStringLiteral("%1: the part %2 is damaged.").arg(FOrigin, part));
    return bytes;
}

void TXlsxPackage::Replace(const QString &part, const QByteArray &bytes)
{
    // Whichever of Replace and Remove is called last for a part decides its state.
    FRemoved.remove(part);
    FReplaced.insert(part, bytes);
}

void TXlsxPackage::Remove(const QString &part)
{
    FReplaced.remove(part);
    FRemoved.insert(part);
}

QByteArray TXlsxPackage::Bytes() const
{
    // libzip rewrites the archive into the buffer source on closing and
    // copies unchanged entries without unpacking them.
    const TSourceHandle source(BufferSource(FBytes));
    TZipHandle archive = OpenArchive(source.get(), 0, FOrigin);
    // fail always throws, so the code after each call to it runs only on success.
    const auto fail = [&](const QString &what) {
        throw ECalibrationError(
            QStringLiteral("%1: %2: %3").arg(FOrigin, what, QString::fromUtf8(zip_strerror(archive.get()))));
    };
    for (const QString &part : FRemoved) {
        // A removed part that the original archive never held is skipped.
        const zip_int64_t index = zip_name_locate(archive.get(), part.toUtf8().constData(), 0);
        if (index >= 0 && zip_delete(archive.get(), static_cast<zip_uint64_t>(index)) != 0)
            fail(QStringLiteral("cannot remove ") + part);
    }
    for (auto it = FReplaced.cbegin(); it != FReplaced.cend(); ++it) {
        // zip_source_buffer does not copy the bytes, so the values in FReplaced must stay
        // unchanged until zip_close has run.
        zip_source_t *data = zip_source_buffer(archive.get(), it.value().constData(),
                                               static_cast<zip_uint64_t>(it.value().size()), 0);
        const QByteArray name = it.key().toUtf8();
        const zip_int64_t index = zip_name_locate(archive.get(), name.constData(), 0);
        // A part that already exists is replaced in place; a new part is added with its name
        // marked as UTF-8.
        const bool done = data
                          && (index >= 0 ? zip_file_replace(archive.get(), static_cast<zip_uint64_t>(index), data, 0) == 0
                                         : zip_file_add(archive.get(), name.constData(), data, ZIP_FL_ENC_UTF_8) >= 0);
        if (!done) {
            // libzip takes over the data source only when the add or replace succeeds, so a failed
            // one is freed here.
            zip_source_free(data);
            fail(QStringLiteral("cannot store ") + it.key());
        }
    }
    // zip_close writes the new archive into the buffer source's own storage, not into FBytes.
    if (zip_close(archive.get()) != 0)
        fail(QStringLiteral("cannot write the workbook"));
    // A successful zip_close has already freed the archive, so releasing it keeps TZipDeleter from
    // discarding it a second time.
    archive.release();

    // The written archive is read back through the source, which is why OpenArchive kept a
    // reference to it.
    if (zip_source_open(source.get()) != 0)
        throw ECalibrationError(FOrigin + QStringLiteral(": cannot read the written workbook."));
    QByteArray out;
    char piece[65536];
    zip_int64_t got = 0;
    while ((got = zip_source_read(source.get(), piece, sizeof piece)) > 0)
        out.append(piece, static_cast<qsizetype>(got));
    zip_source_close(source.get());
    // A negative return is a read error; zero marks the end of the data.
    if (got < 0)
        throw ECalibrationError(FOrigin + QStringLiteral(": cannot read the written workbook."));
    return out;
}
