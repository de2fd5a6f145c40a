// The one way this program writes a file. The bytes go to a new file beside
// the target; the target is replaced only once every byte was written,
// flushed and synced, so a full disk, a size limit or a failing device never
// leaves a cut file behind or destroys the previous one. A target that
// exists but is not a regular file (a device, a FIFO, a socket, a folder) is
// refused, not replaced.
//
// Any write that fails, including one the caller did not check (an image or
// PDF writer that ignores its device's answers), makes Commit() fail: the
// first failure is kept and every later write fails too.
//
//     TSafeFileWriter file(path);
//     if (!file.Open() || !file.WriteAll(bytes) || !file.Commit())
//         show(file.Failure());   // "Cannot write PATH: No space left on device"
//
// Writers that take a QIODevice (QXmlStreamWriter, QImage::save, QTextStream)
// write into the object itself. Without Commit() the new file is dropped.
#pragma once

#include <QIODevice>
#include <QSaveFile>
#include <QString>

class TSafeFileWriter : public QIODevice {
public:
    explicit TSafeFileWriter(const QString &path);
    ~TSafeFileWriter() override;

    // Refuses a target that is not a regular file, then opens the new file.
    bool Open();
    // Writes every byte or returns false with the reason kept.
    bool WriteAll(const char *data, qint64 size);
    bool WriteAll(const QByteArray &bytes) { return WriteAll(bytes.constData(), bytes.size()); }
    // Flushes and syncs the new file and puts it in place of the target.
    // False, with the target untouched and nothing left behind, when any
    // write since Open() failed or the file cannot be put in place.
    bool Commit();
    // Drops the new file; the target stays as it was.
    void Discard();

    const QString &Path() const { return FPath; }
    // The cause alone ("No space left on device"); empty while all is well.
    const QString &Reason() const { return FReason; }
    // The whole message for the user: "Cannot write PATH: REASON".
    QString Failure() const;
    bool Failed() const { return !FReason.isEmpty(); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void Fail(const QString &reason);

    QString FPath;
    QSaveFile FFile;
    QString FReason;
};

// Why `path` cannot be written, or an empty text: something that is there
// and is not a regular file (a symbolic link counts as what it points to).
QString NotWritableTargetReason(const QString &path);
// Why `path` cannot be read as a file, or an empty text: it is missing or
// is not a regular file. Opening a FIFO for reading would wait for a writer.
QString NotReadableFileReason(const QString &path);

// "Cannot write PATH: REASON", the message of every failed write.
QString CannotWriteMessage(const QString &path, const QString &reason);

struct TWriteFileResult {
    bool ok = false;
    QString message; // the failure, for an error message box
};

// The whole of `bytes` as the file `path`, or nothing.
TWriteFileResult WriteWholeFile(const QString &path, const QByteArray &bytes);

struct TFileBytes {
    QString path;
    QByteArray bytes;
};

// Files that belong together (a page and its pictures): each is written
// and synced in full before any of them replaces its target, so a full disk
// or a refused target leaves all of them as they were. Should putting one in
// place fail after all were written, those already put in place are taken
// back where no file stood before.
TWriteFileResult WriteWholeFiles(const QList<TFileBytes> &files);
