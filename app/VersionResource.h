// The version record reader behind the About page: file and product version,
// company, copyright and the other texts of a version record.
//
// The program's own record is built into it; any other file is read as a
// version record on its own. No record, or no string table for the chosen
// language and code page, leaves the texts empty.
#pragma once

#include "VersionInfo.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class TVersionResource : public QObject {
    Q_OBJECT
public:
    // Reads the program's own record.
    explicit TVersionResource(QObject *owner = nullptr);

    // Each setter re-reads the record and then raises OnChange.
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &fileName);
    TLanguage Language() const { return FLanguage; }
    void SetLanguage(TLanguage language);
    TCharacterSet CharacterSet() const { return FCharacterSet; }
    void SetCharacterSet(TCharacterSet characterSet);
    // True when the file is another than the program itself.
    bool StoreFileName() const { return FStoreFileName; }

    const TVersionInfo &VersionInfo() const { return FVersionInfo; }

    std::function<void(TVersionResource *)> OnChange;

private:
    void ResetVersion();
    void ReadVersionInfo();
    void Changed();

    bool FStoreFileName = false;
    QString FFileName;
    TLanguage FLanguage = lnUSEnglish;
    TCharacterSet FCharacterSet = csMultilingual;
    TVersionInfo FVersionInfo;
};
