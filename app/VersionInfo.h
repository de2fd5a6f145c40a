// The texts of a version record as the About page shows them: versions and
// file kinds from the fixed part, the other texts from the string table of
// one language and code page. Qt Core only.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

class TVersionRecord;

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
    friend TVersionInfo DecodeVersionInfo(const TVersionRecord &, TLanguage, TCharacterSet);

    QString FComment, FCompanyName, FFileDescription, FFileVersion, FInternalName, FLegalCopyright,
        FLegalTradeMarks, FOriginalFileName, FPrivateBuild, FProductName, FProductVersion, FSpecialBuild, FFileOS,
        FFileType, FFileSubType;
};

// Versions and file kinds come from the fixed part, the texts from the string
// table of the language and code page; without a fixed part nothing is read.
TVersionInfo DecodeVersionInfo(const QByteArray &record, TLanguage language = lnUSEnglish,
                               TCharacterSet characterSet = csMultilingual);
// The same from a record already parsed.
TVersionInfo DecodeVersionInfo(const TVersionRecord &record, TLanguage language, TCharacterSet characterSet);
