/*
 * Keeps the recent-file list only in the settings file: every call reads it afresh through
 * TIniFile and every change rewrites all eight keys, so nothing is cached between calls.
 */
#include "RecentFiles.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("RecentFilesMenu");

QString KeyOf(int n) { return QStringLiteral("File%1").arg(n + 1); }

// Files compare as the same file whatever way their path was written.
QString Canonical(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

TRecentFiles::TRecentFiles(QString settingsFile) : FSettingsFile(std::move(settingsFile)) {}

QStringList TRecentFiles::Files() const
{
    const TIniFile ini(FSettingsFile);
    QStringList files;
    for (int n = 0; n < MaxFiles; ++n) {
        const QString path = ini.ReadString(Section, KeyOf(n), {});
        // Empty keys are skipped and repeats kept once, so gaps between stored keys close up in
        // the list.
        if (!path.isEmpty() && !files.contains(path))
            files.append(path);
    }
    return files;
}

void TRecentFiles::Add(const QString &path)
{
    const QString file = Canonical(path);
    QStringList files = Files();
    files.removeAll(file);
    files.prepend(file);
    Store(files.mid(0, MaxFiles));
}

void TRecentFiles::Remove(const QString &path)
{
    QStringList files = Files();
    // Both the path as given and its canonical form are removed, as stored entries need not be
    // canonical; the file is rewritten only when something was removed.
    if (files.removeAll(path) + files.removeAll(Canonical(path)) > 0)
        Store(files);
}

QString TRecentFiles::LastFolder() const
{
    const QStringList files = Files();
    return files.isEmpty() ? QString() : QFileInfo(files.first()).absolutePath();
}

void TRecentFiles::Store(const QStringList &files) const
{
    TIniFile ini(FSettingsFile);
    for (int n = 0; n < MaxFiles; ++n)
        ini.WriteString(Section, KeyOf(n), files.value(n));
}
