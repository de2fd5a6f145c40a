#include "SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

QString SpecialFileReason(const QFileInfo &info)
{
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("it is a device, FIFO or socket, not a regular file");
    return {};
}

// The reason of the last failed system call, as the system words it.
QString SystemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Data the page cache took may still fail to reach the disk (a network
// share, a thin volume); fsync reports that, and a write error of any kind
// is an error. File systems that cannot sync at all say so with EINVAL.
bool Sync(QSaveFile &file, QString &reason)
{
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        reason = SystemReason();
        return false;
    }
#else
    Q_UNUSED(file);
    Q_UNUSED(reason);
#endif
    return true;
}

} // namespace

QString NotWritableTargetReason(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? SpecialFileReason(info) : QString();
}

QString NotReadableFileReason(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? SpecialFileReason(info) : QString();
}

QString CannotWriteMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

TSafeFileWriter::TSafeFileWriter(const QString &path) : FPath(path), FFile(path) {}

TSafeFileWriter::~TSafeFileWriter()
{
    Discard();
}

bool TSafeFileWriter::Open()
{
    FReason.clear();
    const QString refused = NotWritableTargetReason(FPath);
    if (!refused.isEmpty()) {
        Fail(refused);
        return false;
    }
    // Unbuffered: a buffer would hide the failure of its last flush, and
    // QSaveFile would then put the cut file in place.
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Fail(FFile.errorString());
        return false;
    }
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool TSafeFileWriter::WriteAll(const char *data, qint64 size)
{
    return write(data, size) == size;
}

qint64 TSafeFileWriter::writeData(const char *data, qint64 size)
{
    if (Failed() || !FFile.isOpen())
        return -1;
    // A disk filling up may take part of a piece; the rest is tried again
    // so that the failure comes with the system's reason.
    qint64 done = 0;
    while (done < size) {
        const qint64 written = FFile.write(data + done, size - done);
        if (written <= 0) {
            Fail(FFile.errorString());
            return -1;
        }
        done += written;
    }
    return done;
}

qint64 TSafeFileWriter::readData(char *, qint64)
{
    return -1;
}

bool TSafeFileWriter::Commit()
{
    if (!FFile.isOpen()) {
        if (!Failed())
            Fail(QStringLiteral("the file was not opened"));
        return false;
    }
    QString reason;
    if (!Failed() && !Sync(FFile, reason))
        Fail(reason);
    if (Failed()) {
        Discard();
        return false;
    }
    QIODevice::close();
    if (!FFile.commit()) {
        const QString why = FFile.errorString();
        Fail(why.isEmpty() ? QStringLiteral("the new file could not be put in place") : why);
        return false;
    }
    return true;
}

void TSafeFileWriter::Discard()
{
    if (FFile.isOpen()) {
        FFile.cancelWriting();
        FFile.commit(); // after cancelWriting, removes the new file and keeps the target
    }
    if (isOpen())
        QIODevice::close();
}

QString TSafeFileWriter::Failure() const
{
    return CannotWriteMessage(FPath, FReason);
}

void TSafeFileWriter::Fail(const QString &reason)
{
    if (FReason.isEmpty())
        FReason = reason.isEmpty() ? QStringLiteral("unknown failure") : reason;
    setErrorString(FReason);
}

TWriteFileResult WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    TSafeFileWriter file(path);
    if (file.Open() && file.WriteAll(bytes) && file.Commit())
        return {true, {}};
    return {false, file.Failure()};
}

TWriteFileResult WriteWholeFiles(const QList<TFileBytes> &files)
{
    std::vector<std::unique_ptr<TSafeFileWriter>> writers;
    for (const TFileBytes &file : files) {
        auto writer = std::make_unique<TSafeFileWriter>(file.path);
        if (!writer->Open() || !writer->WriteAll(file.bytes))
            return {false, writer->Failure()}; // every new file is dropped
        writers.push_back(std::move(writer));
    }
    QStringList placed; // new files where none stood before
    for (const auto &writer : writers) {
        const bool existed = QFileInfo::exists(writer->Path());
        if (!writer->Commit()) {
            for (const QString &path : placed)
                QFile::remove(path);
            return {false, writer->Failure()};
        }
        if (!existed)
            placed.append(writer->Path());
    }
    return {true, {}};
}
