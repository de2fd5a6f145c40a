/*
 * Builds a zip archive in a libzip buffer source held in memory, then streams the finished bytes
 * to a device. Entries come from byte arrays or from ranges of files, and each is either deflated
 * or stored. Close packs every entry into the buffer, then reads the buffer back in chunks. Any
 * libzip failure throws EWorkbookError with libzip's message.
 */
#include "ZipPackage.h"

#include "WorkbookError.h"
#include "WriterSupport.h"

#include <QFile>

#include <zip.h>

namespace {

constexpr zip_uint32_t DeflateLevel = 1;

} // namespace

TZipPackage::TZipPackage()
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source; the archive opens on it with truncation, so it starts with no
    // entries.
    FBuffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (FBuffer)
        FArchive = zip_open_from_source(FBuffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!FArchive) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        if (FBuffer)
            zip_source_free(FBuffer);
        throw EWorkbookError(QStringLiteral("Cannot start the zip package: %1").arg(reason));
    }
    zip_error_fini(&error);
    // The archive would free the buffer on closing; its bytes are needed after.
    zip_source_keep(FBuffer);
}

TZipPackage::~TZipPackage()
{
    if (FArchive)
        zip_discard(FArchive);
    // The buffer was kept, so it needs its own free, whether or not Close ran.
    zip_source_free(FBuffer);
}

void TZipPackage::AddBytes(const char *name, const QByteArray &bytes, bool compress)
{
    Add(name, zip_source_buffer(FArchive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0), compress);
}

void TZipPackage::AddFilePart(const char *name, const QString &path, qint64 start, qint64 length)
{
    Add(name,
        zip_source_file(FArchive, QFile::encodeName(path).constData(), static_cast<zip_uint64_t>(start),
                        static_cast<zip_int64_t>(length)),
        true);
}

void TZipPackage::Close(QIODevice &out)
{
    if (zip_close(FArchive) != 0)
        Fail(QStringLiteral("Cannot write the zip package"));
    // Cleared only on success: when zip_close fails, Fail throws first, and the destructor still
    // discards the archive.
    FArchive = nullptr;
    if (zip_source_open(FBuffer) != 0)
        throw EWorkbookError(QString::fromUtf8(zip_error_strerror(zip_source_error(FBuffer))));
    // Read in 1 MiB pieces; a read of 0 ends the loop, and a negative read is reported once the
    // source is closed.
    QByteArray piece(1 << 20, Qt::Uninitialized);
    zip_int64_t got = 0;
    while ((got = zip_source_read(FBuffer, piece.data(), static_cast<zip_uint64_t>(piece.size()))) > 0)
        WriteAll(out, piece.constData(), got);
    zip_source_close(FBuffer);
    if (got < 0)
        throw EWorkbookError(QString::fromUtf8(zip_error_strerror(zip_source_error(FBuffer))));
}

void TZipPackage::Add(const char *name, zip_source *source, bool compress)
{
    if (!source)
        Fail(QStringLiteral("Cannot add %1").arg(QLatin1String(name)));
    const zip_int64_t index = zip_file_add(FArchive, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add takes the source only on success, so a refused source is freed here.
        zip_source_free(source);
        Fail(QStringLiteral("Cannot add %1").arg(QLatin1String(name)));
    }
    if (zip_set_file_compression(FArchive, static_cast<zip_uint64_t>(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 DeflateLevel)
        != 0)
        Fail(QStringLiteral("Cannot set the compression of %1").arg(QLatin1String(name)));
}

void TZipPackage::Fail(const QString &what)
{
    throw EWorkbookError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(zip_strerror(FArchive))));
}
