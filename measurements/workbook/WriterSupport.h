// Small pieces that the three writers share.
#pragma once

#include "WorkbookError.h"

#include <QFile>
#include <QString>
#include <QTemporaryFile>

// Writes every byte or throws EWorkbookError with the device's reason.
void WriteAll(QIODevice &out, const char *data, qint64 size);

// A temporary file for a part too large to keep in memory, in the system's
// temporary folder (TMPDIR), removed when the object goes. Written without
// a buffer, so that a failed write shows at once with the system's reason;
// every failure is an EWorkbookError that names the temporary file, since a
// full temporary folder is not the target's fault.
class TScratchFile {
public:
    TScratchFile();
    // Writes every byte or throws.
    void Write(const char *data, qint64 size);
    void Write(const QByteArray &bytes) { Write(bytes.constData(), bytes.size()); }
    // Runs `write` on the file as a device; its failures name the file.
    template <class F> void WriteWith(F &&write)
    {
        try {
            write(static_cast<QIODevice &>(FWriter));
        } catch (const EWorkbookError &e) {
            Fail(e.Message());
        }
    }
    QString Path() const { return FFile.fileName(); }
    qint64 Size() const { return FWriter.pos(); }

private:
    [[noreturn]] void Fail(const QString &reason) const;

    QTemporaryFile FFile;
    QFile FWriter; // FFile's handle, unbuffered
};

// "0", "0.0", "0.00", ...: a number shown with that many decimals.
QString DecimalsFormat(int decimals);
