/*
 * Holds the file name, language and code page for the About page and keeps the decoded
 * TVersionInfo in step with them: each setter re-reads through Changed, which then notifies
 * OnChange.
 */
#include "VersionResource.h"

#include "OwnVersionRecord.h"
#include "VersionRecord.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

TVersionResource::TVersionResource(QObject *owner)
    : QObject(owner), FFileName(QCoreApplication::applicationFilePath())
{
    ReadVersionInfo();
}

void TVersionResource::SetFileName(const QString &fileName)
{
    FFileName = fileName;
    // Pointing back at the program itself clears the flag, so the built-in record is used again
    // instead of reading the file.
    FStoreFileName = fileName != QCoreApplication::applicationFilePath();
    Changed();
}

void TVersionResource::SetLanguage(TLanguage language)
{
    FLanguage = language;
    Changed();
}

void TVersionResource::SetCharacterSet(TCharacterSet characterSet)
{
    FCharacterSet = characterSet;
    Changed();
}

void TVersionResource::Changed()
{
    ReadVersionInfo();
    if (OnChange)
        OnChange(this);
}

void TVersionResource::ResetVersion() { FVersionInfo = TVersionInfo(); }

void TVersionResource::ReadVersionInfo()
{
    // Cleared first, so an unreadable file or an empty record leaves every text empty instead of
    // keeping the previous file's texts.
    ResetVersion();
    // The program's record is built in; another file is taken as a record of its own.
    QByteArray record;
    if (!FStoreFileName) {
        record = OwnVersionRecord();
    } else {
        QFile file(FFileName);
        if (file.open(QIODevice::ReadOnly))
            record = file.readAll();
    }
    if (record.isEmpty())
        return;
    FVersionInfo = DecodeVersionInfo(record, FLanguage, FCharacterSet);
}
