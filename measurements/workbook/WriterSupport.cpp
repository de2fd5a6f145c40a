#include "WriterSupport.h"

#include "WorkbookError.h"

#include <QFile>

void WriteAll(QIODevice &out, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = out.write(data, size);
        if (written <= 0)
            throw EWorkbookError(out.errorString());
        data += written;
        size -= written;
    }
}

void CopyFileInto(const QString &path, QIODevice &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EWorkbookError(file.errorString());
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            throw EWorkbookError(file.errorString());
        if (got == 0)
            return;
        WriteAll(out, piece.constData(), got);
    }
}

QString DecimalsFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}
