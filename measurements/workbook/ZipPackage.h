// A zip package (.ods, .xlsx) built in memory with libzip, then copied to
// its device in one go. Entries are compressed at the fastest level: the
// XML is so repetitive that it packs to a few percent of its size, and the
// default level takes several times as long for a third less.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
struct zip;
struct zip_source;

class TZipPackage {
public:
    TZipPackage(); // throws EWorkbookError
    ~TZipPackage();
    TZipPackage(const TZipPackage &) = delete;
    TZipPackage &operator=(const TZipPackage &) = delete;

    // `bytes` must stay alive until Close. Entries keep the order they are
    // added in.
    void AddBytes(const char *name, const QByteArray &bytes, bool compress = true);
    // `length` bytes of a file from `start`; the file must stay in place
    // until Close.
    void AddFilePart(const char *name, const QString &path, qint64 start, qint64 length);

    // Packs every entry, then writes the package to `out`; throws
    // EWorkbookError when either fails.
    void Close(QIODevice &out);

private:
    void Add(const char *name, zip_source *source, bool compress);
    [[noreturn]] void Fail(const QString &what);

    zip_source *FBuffer = nullptr;
    zip *FArchive = nullptr;
};
