// .ods: a zip package built in memory with libzip. The mimetype entry comes
// first and uncompressed, so that its name and text stand at fixed offsets
// where readers recognise the format without unpacking anything.
#include "OdsXml.h"
#include "WorkbookError.h"
#include "WorkbookFormat.h"
#include "WriterSupport.h"

#include <QFile>
#include <QTemporaryFile>

#include <zip.h>

namespace {

// The XML is so repetitive that the fastest level packs it to a few percent
// of its size; the default level takes several times as long for a third less.
constexpr zip_uint32_t DeflateLevel = 1;

// The package being written, discarded on any failure.
class TZipPackage {
public:
    TZipPackage()
    {
        zip_error_t error;
        zip_error_init(&error);
        FBuffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (FBuffer)
            FArchive = zip_open_from_source(FBuffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!FArchive) {
            const QString reason = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            if (FBuffer)
                zip_source_free(FBuffer);
            throw EWorkbookError(QStringLiteral("Cannot start the .ods package: %1").arg(reason));
        }
        zip_error_fini(&error);
        // The archive would free the buffer on closing; its bytes are needed after.
        zip_source_keep(FBuffer);
    }
    ~TZipPackage()
    {
        if (FArchive)
            zip_discard(FArchive);
        zip_source_free(FBuffer);
    }
    TZipPackage(const TZipPackage &) = delete;
    TZipPackage &operator=(const TZipPackage &) = delete;

    // `bytes` must stay alive until Close.
    void AddBytes(const char *name, const QByteArray &bytes, bool compress)
    {
        Add(name, zip_source_buffer(FArchive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0),
            compress);
    }

    // The file must stay in place until Close.
    void AddFile(const char *name, const QString &path)
    {
        Add(name, zip_source_file(FArchive, QFile::encodeName(path).constData(), 0, 0), true);
    }

    // Writes the package into its buffer, then the buffer into `out`.
    void Close(QIODevice &out)
    {
        if (zip_close(FArchive) != 0)
            Fail(QStringLiteral("Cannot write the .ods package"));
        FArchive = nullptr;
        if (zip_source_open(FBuffer) != 0)
            throw EWorkbookError(QString::fromUtf8(zip_error_strerror(zip_source_error(FBuffer))));
        QByteArray piece(1 << 20, Qt::Uninitialized);
        zip_int64_t got = 0;
        while ((got = zip_source_read(FBuffer, piece.data(), static_cast<zip_uint64_t>(piece.size()))) > 0)
            WriteAll(out, piece.constData(), got);
        zip_source_close(FBuffer);
        if (got < 0)
            throw EWorkbookError(QString::fromUtf8(zip_error_strerror(zip_source_error(FBuffer))));
    }

private:
    void Add(const char *name, zip_source_t *source, bool compress)
    {
        if (!source)
            Fail(QStringLiteral("Cannot add %1").arg(QLatin1String(name)));
        const zip_int64_t index = zip_file_add(FArchive, name, source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            Fail(QStringLiteral("Cannot add %1").arg(QLatin1String(name)));
        }
        if (zip_set_file_compression(FArchive, static_cast<zip_uint64_t>(index),
                                     compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, DeflateLevel) != 0)
            Fail(QStringLiteral("Cannot set the compression of %1").arg(QLatin1String(name)));
    }

    [[noreturn]] void Fail(const QString &what)
    {
        throw EWorkbookError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(zip_strerror(FArchive))));
    }

    zip_source_t *FBuffer = nullptr;
    zip_t *FArchive = nullptr;
};

} // namespace

void WriteOds(const TWorkbook &workbook, QIODevice &out)
{
    // content.xml of a long list runs to tens of megabytes: it goes to a
    // temporary file rather than into memory.
    QTemporaryFile content;
    if (!content.open())
        throw EWorkbookError(content.errorString());
    WriteOdsContent(workbook, content);
    if (!content.flush())
        throw EWorkbookError(content.errorString());

    const QByteArray mimeType(OdsMimeType);
    const QByteArray manifest = OdsManifest();
    const QByteArray settings = OdsSettings(workbook);
    TZipPackage package;
    package.AddBytes("mimetype", mimeType, false);
    package.AddBytes("META-INF/manifest.xml", manifest, true);
    package.AddFile("content.xml", content.fileName());
    package.AddBytes("settings.xml", settings, true);
    package.Close(out);
}
