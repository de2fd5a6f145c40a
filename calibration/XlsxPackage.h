// An Office Open XML package (a zip archive of parts) opened from bytes:
// parts are read, replaced or removed, and the package is written back with
// every untouched part copied as it was, byte for byte.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class TXlsxPackage {
public:
    // Throws ECalibrationError naming `origin` when the bytes are no zip archive.
    TXlsxPackage(const QByteArray &bytes, const QString &origin);

    bool Contains(const QString &part) const;
    // A part's bytes; ECalibrationError when missing or implausibly large.
    QByteArray Read(const QString &part) const;
    void Replace(const QString &part, const QByteArray &bytes);
    void Remove(const QString &part);

    // The package with the changes; ECalibrationError when libzip fails.
    QByteArray Bytes() const;

private:
    QByteArray FBytes;
    QString FOrigin;
    QStringList FParts;
    QHash<QString, QByteArray> FReplaced;
    QSet<QString> FRemoved;
};
