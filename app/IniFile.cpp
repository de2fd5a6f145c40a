#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {

bool isSectionLine(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    return t.mid(1, t.size() - 2).trimmed();
}

// The key of a "Key=Value" line, or an empty string for anything else.
QString keyName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return {};
    return line.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd())
        FLines << in.readLine();
}

qsizetype TIniFile::SectionLine(const QString &section) const
{
    for (qsizetype i = 0; i < FLines.size(); ++i)
        if (isSectionLine(FLines.at(i)) && sameName(sectionName(FLines.at(i)), section))
            return i;
    return -1;
}

qsizetype TIniFile::SectionEnd(qsizetype sectionLine) const
{
    qsizetype i = sectionLine + 1;
    while (i < FLines.size() && !isSectionLine(FLines.at(i)))
        ++i;
    return i;
}

qsizetype TIniFile::KeyLine(qsizetype sectionLine, const QString &key) const
{
    const qsizetype end = SectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i)
        if (sameName(keyName(FLines.at(i)), key))
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const qsizetype sectionLine = SectionLine(section);
    if (sectionLine < 0)
        return defaultValue;
    const qsizetype line = KeyLine(sectionLine, key);
    if (line < 0)
        return defaultValue;
    const QString &text = FLines.at(line);
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + QLatin1Char('=') + value;
    qsizetype sectionLine = SectionLine(section);
    if (sectionLine < 0) {
        if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty())
            FLines << QString(); // a blank line between sections
        FLines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else if (const qsizetype line = KeyLine(sectionLine, key); line >= 0) {
        FLines[line] = entry;
    } else {
        // After the section's last entry, before the blank lines that part it from the next.
        qsizetype at = SectionEnd(sectionLine);
        while (at > sectionLine + 1 && FLines.at(at - 1).trimmed().isEmpty())
            --at;
        FLines.insert(at, entry);
    }
    Save();
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::Save() const
{
    QSaveFile file(FFileName);
    // Where no temporary file can be made beside it, an existing file is
    // still written in place.
    file.setDirectWriteFallback(true);
    // Unbuffered: a failure of the save file's last buffer flush would go
    // unnoticed and a cut file would take the old one's place.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered);
    if (ok) {
        QTextStream out(&file);
        for (const QString &line : FLines)
            out << line << '\n';
        out.flush();
        ok = out.status() == QTextStream::Ok && file.commit();
    }
    if (!ok)
        throw EIniFileException(
            QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(FFileName)).toStdString());
}
