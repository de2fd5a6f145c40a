// The version record reader behind the About page: file and product version,
// company, copyright and the other texts of a version record.
//
// The program's own record is built into it; any other file is read as a
// version record on its own. No record, or no string table for the chosen
// language and code page, leaves the texts empty.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

enum TLanguage {
    lnArabic, lnBulgarian, lnCatalan, lnTraditionalChinese, lnCzech, lnDanish, lnGerman, lnGreek, lnUSEnglish,
    lnCastilianSpanish, lnFinnish, lnFrench, lnHebrew, lnHungarian, lnIcelandic, lnItalian, lnJapanese, lnKorean,
    lnDutch, lnNorwegianBokmal, lnPolish, lnBrazilianPortuguese, lnRhaetoRomanic, lnRomanian, lnRussian,
    lnCroatoSerbian, lnSlovak, lnAlbanian, lnSwedish, lnThai, lnTurkish, lnUrdu, lnBahasa, lnSimplifiedChinese,
    lnSwissGerman, lnUKEnglish, lnMexicanSpanish, lnBelgianFrench, lnSwissItalian, lnBelgianDutch,
    lnNorwegianNynorsk, lnPortuguese, lnSerboCroatian, lnCanadianFrench, lnSwissFrench
};

enum TCharacterSet {
    csASCII, csJapan, csKorea, csTaiwan, csUnicode, csLatin2, csCyrillic, csMultilingual, csGreek, csTurkish,
    csHebrew, csArabic
};

// The Windows language identifier and code page of the string table.
uint16_t DecodeLanguage(TLanguage language);
uint16_t DecodeCharacterSet(TCharacterSet characterSet);

class TVersionInfo {
public:
    QString Comment() const { return FComment; }
    QString CompanyName() const { return FCompanyName; }
    QString FileDescription() const { return FFileDescription; }
    QString FileVersion() const { return FFileVersion; }
    QString InternalName() const { return FInternalName; }
    QString LegalCopyright() const { return FLegalCopyright; }
    QString LegalTradeMarks() const { return FLegalTradeMarks; }
    QString OriginalFileName() const { return FOriginalFileName; }
    QString PrivateBuild() const { return FPrivateBuild; }
    QString ProductName() const { return FProductName; }
    QString ProductVersion() const { return FProductVersion; }
    QString SpecialBuild() const { return FSpecialBuild; }
    QString FileOS() const { return FFileOS; }
    QString FileType() const { return FFileType; }
    QString FileSubType() const { return FFileSubType; }

private:
    friend TVersionInfo DecodeVersionInfo(const QByteArray &, TLanguage, TCharacterSet);

    QString FComment, FCompanyName, FFileDescription, FFileVersion, FInternalName, FLegalCopyright,
        FLegalTradeMarks, FOriginalFileName, FPrivateBuild, FProductName, FProductVersion, FSpecialBuild, FFileOS,
        FFileType, FFileSubType;
};

// Versions and file kinds come from the fixed part, the texts from the string
// table of the language and code page; without a fixed part nothing is read.
TVersionInfo DecodeVersionInfo(const QByteArray &record, TLanguage language = lnUSEnglish,
                               TCharacterSet characterSet = csMultilingual);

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
