// The measurement files opened or saved last, newest first, kept in the
// settings file between runs (section "RecentFilesMenu", keys "File1" to
// "File8"; an empty value is no file).
#pragma once

#include <QString>
#include <QStringList>

class TRecentFiles {
public:
    static constexpr int MaxFiles = 8;

    explicit TRecentFiles(QString settingsFile);

    QStringList Files() const;
    // Puts `path` first (once: an earlier mention goes) and stores the list.
    void Add(const QString &path);
    // Forgets `path` (a file that is gone) and stores the list.
    void Remove(const QString &path);
    // The folder of the newest file, or empty when there is none.
    QString LastFolder() const;

private:
    void Store(const QStringList &files) const;

    QString FSettingsFile;
};
