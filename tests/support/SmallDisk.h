// A folder that fills up: a real tmpfs of a few pages when the tests run as
// root (as CI does), else a plain folder with the process's file size limit
// standing in for the full disk. Files put there before Fill() are the "old"
// files a failed write must leave alone.
//
//     TSmallDisk disk(8192, 4096);  // 8 KiB for new files, 4 KiB of old ones
//     write old files into disk.Path();
//     { const auto full = disk.Fill(); run the writer; }
#pragma once

#include "FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

class TSmallDisk {
public:
    static constexpr qint64 Page = 4096;

    // `room`: bytes that new files may take; `kept`: bytes of old files put
    // there first. Both are rounded up to whole pages on a tmpfs.
    explicit TSmallDisk(qint64 room, qint64 kept = 0) : FRoom(room)
    {
        if (::geteuid() != 0 || qEnvironmentVariableIsSet("PELTA_TESTS_NO_MOUNT"))
            return;
        // Never 0: a tmpfs of size 0 has no limit at all.
        const qint64 size = std::max(Page, Pages(room) + Pages(kept));
        const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0777";
        FMounted = ::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TSmallDisk()
    {
        if (FMounted)
            ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;

    bool IsValid() const { return FDir.isValid(); }
    // True on a real file system that fills up; false under the size limit.
    bool IsRealFileSystem() const { return FMounted; }
    QString Path() const { return FDir.path(); }
    QString FilePath(const QString &name) const { return FDir.filePath(name); }
    // What a failed write says: a full disk, or a file over the limit.
    QString FullReason() const
    {
        return QString::fromLocal8Bit(std::strerror(FMounted ? ENOSPC : EFBIG));
    }
    // From here on the folder is full after `room` bytes; without a tmpfs,
    // for as long as the returned limit lives (child processes inherit it).
    std::unique_ptr<TFileSizeLimit> Fill() const
    {
        return FMounted ? nullptr : std::make_unique<TFileSizeLimit>(static_cast<rlim_t>(FRoom));
    }
    QStringList Files() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

private:
    static qint64 Pages(qint64 bytes) { return (bytes + Page - 1) / Page * Page; }

    QTemporaryDir FDir;
    qint64 FRoom = 0;
    bool FMounted = false;
};
