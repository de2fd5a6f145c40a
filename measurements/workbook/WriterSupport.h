// Small pieces that the three writers share.
#pragma once

#include <QString>

class QIODevice;

// Writes every byte or throws EWorkbookError with the device's reason.
void WriteAll(QIODevice &out, const char *data, qint64 size);
// Copies a whole file into `out`, a piece at a time.
void CopyFileInto(const QString &path, QIODevice &out);

// "0", "0.0", "0.00", ...: a number shown with that many decimals.
QString DecimalsFormat(int decimals);
