#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName), FDocument(readFile(fileName)) {}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return FDocument.Value(section, key).value_or(defaultValue);
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    FDocument.SetValue(section, key, value);
    Save();
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::Save() const
{
    const QByteArray bytes = FDocument.Bytes();
    QSaveFile file(FFileName);
    // Where no temporary file can be made beside it, an existing file is
    // still written in place.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a failed write is seen here and not lost in commit().
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ok = ok && file.write(bytes) == bytes.size() && file.commit();
    if (!ok)
        throw EIniFileException(
            QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(FFileName)).toStdString());
}
