#include "VersionInfo.h"

#include "VersionRecord.h"

#include <array>
#include <map>

uint16_t DecodeLanguage(TLanguage language)
{
    // lnArabic to lnBahasa are the primary languages 0x01 to 0x21.
    if (language <= lnBahasa)
        return static_cast<uint16_t>(0x0401 + language);
    static constexpr std::array<uint16_t, 12> regional{0x0804, 0x0807, 0x0809, 0x080A, 0x080C, 0x0810,
                                                       0x0813, 0x0814, 0x0816, 0x081A, 0x0C0C, 0x100C};
    return regional.at(language - lnSimplifiedChinese);
}

uint16_t DecodeCharacterSet(TCharacterSet characterSet)
{
    static constexpr std::array<uint16_t, 12> codePages{0,    932,  949,  950,  1200, 1250,
                                                        1251, 1252, 1253, 1254, 1255, 1256};
    return codePages.at(characterSet);
}

namespace {

QString dottedVersion(uint32_t mostSignificant, uint32_t leastSignificant)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(mostSignificant >> 16)
        .arg(mostSignificant & 0xFFFF)
        .arg(leastSignificant >> 16)
        .arg(leastSignificant & 0xFFFF);
}

QString named(const std::map<uint32_t, const char *> &names, uint32_t value)
{
    const auto name = names.find(value);
    return QString::fromLatin1(name == names.end() ? "Unknown" : name->second);
}

QString fileOS(uint32_t value)
{
    static const std::map<uint32_t, const char *> names{
        {1, "Windows 3.0 or later"},
        {2, "16 bit OS/2 Presentation Manager"},
        {3, "32 bit OS/2 Presentation Manager"},
        {4, "32 bit Windows"},
        {0x10000, "MS-Dos"},
        {0x10001, "Windows 3.0 or later with MS-Dos"},
        {0x10004, "32 bit Windows with MS-Dos"},
        {0x20000, "16 bit OS/2"},
        {0x20002, "16 bit OS/2 with Presentation Manager"},
        {0x30000, "32 bit OS/2"},
        {0x30003, "32 bit OS/2 with Presentation Manager"},
        {0x40000, "Windows NT"},
        {0x40004, "Windows NT with 32 bit Windows"},
    };
    return named(names, value);
}

QString fileType(uint32_t value)
{
    static const std::map<uint32_t, const char *> names{
        {1, "Application"}, {2, "Dynamic-Link Library"},  {3, "Device Driver"},
        {4, "Font"},        {5, "Virtual Device Driver"}, {7, "Static-Link Library"},
    };
    return named(names, value);
}

// Only drivers and fonts have subtypes.
QString fileSubType(uint32_t type, uint32_t value)
{
    static const std::map<uint32_t, const char *> drivers{
        {1, "Printer"}, {2, "Keyboard"}, {3, "Language"},    {4, "Display"}, {5, "Mouse"},
        {6, "Network"}, {7, "System"},   {8, "Installable"}, {9, "Sound"},   {10, "Communications"},
    };
    static const std::map<uint32_t, const char *> fonts{{1, "Raster"}, {2, "Vector"}, {3, "TrueType"}};
    if (type == 3)
        return named(drivers, value);
    if (type == 4)
        return named(fonts, value);
    return {};
}

} // namespace

TVersionInfo DecodeVersionInfo(const QByteArray &data, TLanguage language, TCharacterSet characterSet)
{
    TVersionInfo info;
    const TVersionRecord record(data);
    const std::optional<TFixedFileInfo> fixed = record.FixedFileInfo();
    if (!fixed)
        return info;
    info.FFileVersion = dottedVersion(fixed->FileVersionMS, fixed->FileVersionLS);
    info.FProductVersion = dottedVersion(fixed->ProductVersionMS, fixed->ProductVersionLS);
    info.FFileOS = fileOS(fixed->FileOS);
    info.FFileType = fileType(fixed->FileType);
    info.FFileSubType = fileSubType(fixed->FileType, fixed->FileSubtype);

    const QString table = QStringLiteral("\\StringFileInfo\\%1%2\\")
                              .arg(DecodeLanguage(language), 4, 16, QLatin1Char('0'))
                              .arg(DecodeCharacterSet(characterSet), 4, 16, QLatin1Char('0'))
                              .toUpper();
    // The table's own "FileVersion" is not read: the fixed part is the truth.
    const std::pair<const char *, QString TVersionInfo::*> strings[] = {
        {"Comments", &TVersionInfo::FComment},
        {"CompanyName", &TVersionInfo::FCompanyName},
        {"FileDescription", &TVersionInfo::FFileDescription},
        {"InternalName", &TVersionInfo::FInternalName},
        {"LegalCopyright", &TVersionInfo::FLegalCopyright},
        {"LegalTradeMarks", &TVersionInfo::FLegalTradeMarks},
        {"OriginalFileName", &TVersionInfo::FOriginalFileName},
        {"PrivateBuild", &TVersionInfo::FPrivateBuild},
        {"ProductName", &TVersionInfo::FProductName},
        {"ProductVersion", &TVersionInfo::FProductVersion},
        {"SpecialBuild", &TVersionInfo::FSpecialBuild},
    };
    for (const auto &[key, field] : strings)
        if (const std::optional<QString> value = record.QueryString(table + QLatin1String(key)))
            info.*field = *value;
    return info;
}
