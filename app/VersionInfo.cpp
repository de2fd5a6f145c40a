/*
 * Turns a version record into the display texts of TVersionInfo. Version numbers and file kinds
 * come from the record's fixed part and are formatted here. The other texts come from the string
 * table whose name is built from the chosen language and code page. Without a fixed part, decoding
 * stops before the string table.
 */
#include "VersionInfo.h"

#include "VersionRecord.h"

#include <array>
#include <charconv>
#include <iterator>

// Example: lnUSEnglish is 8, giving 0x0401 + 8 = 0x0409.
uint16_t DecodeLanguage(TLanguage language)
{
    // lnArabic to lnBahasa are the primary languages 0x01 to 0x21.
    if (language <= lnBahasa)
        return static_cast<uint16_t>(0x0401 + language);
    // The twelve entries follow the enum in order from lnSimplifiedChinese to lnSwissFrench, so
    // lnSimplifiedChinese gives 0x0804; a language added to the enum needs an entry here, or at()
    // throws std::out_of_range.
    static constexpr std::array<uint16_t, 12> regional{0x0804, 0x0807, 0x0809, 0x080A, 0x080C, 0x0810,
                                                       0x0813, 0x0814, 0x0816, 0x081A, 0x0C0C, 0x100C};
    return regional.at(language - lnSimplifiedChinese);
}

uint16_t DecodeCharacterSet(TCharacterSet characterSet)
{
    // Indexed by TCharacterSet in enum order, one entry for each of its twelve values;
    // csMultilingual (7) gives 1252, and at() throws for anything past the end.
    static constexpr std::array<uint16_t, 12> codePages{0,    932,  949,  950,  1200, 1250,
                                                        1251, 1252, 1253, 1254, 1255, 1256};
    return codePages.at(characterSet);
}

namespace {

// "1.2.3.4": four numbers written straight into one text.
QString dottedVersion(uint32_t mostSignificant, uint32_t leastSignificant)
{
    // Each part is at most 65535, five digits, so four parts and three dots need at most 23 of the
    // 24 chars; to_chars writes no terminator, hence the explicit length below.
    char text[4 * 6];
    char *end = text;
    for (const uint32_t part : {mostSignificant >> 16, mostSignificant & 0xFFFF, leastSignificant >> 16,
                                leastSignificant & 0xFFFF}) {
        if (end != text)
            *end++ = '.';
        end = std::to_chars(end, std::end(text), part).ptr;
    }
    return QString::fromLatin1(text, end - text);
}

// The names are literals: no text is built for them.
QString fileOS(uint32_t value)
{
    switch (value) {
    case 1: return QStringLiteral("Windows 3.0 or later");
    case 2: return QStringLiteral("16 bit OS/2 Presentation Manager");
    case 3: return QStringLiteral("32 bit OS/2 Presentation Manager");
    case 4: return QStringLiteral("32 bit Windows");
    case 0x10000: return QStringLiteral("MS-Dos");
    case 0x10001: return QStringLiteral("Windows 3.0 or later with MS-Dos");
    case 0x10004: return QStringLiteral("32 bit Windows with MS-Dos");
    case 0x20000: return QStringLiteral("16 bit OS/2");
    case 0x20002: return QStringLiteral("16 bit OS/2 with Presentation Manager");
    case 0x30000: return QStringLiteral("32 bit OS/2");
    case 0x30003: return QStringLiteral("32 bit OS/2 with Presentation Manager");
    case 0x40000: return QStringLiteral("Windows NT");
    case 0x40004: return QStringLiteral("Windows NT with 32 bit Windows");
    default: return QStringLiteral("Unknown");
    }
}

QString fileType(uint32_t value)
{
    switch (value) {
    case 1: return QStringLiteral("Application");
    case 2: return QStringLiteral("Dynamic-Link Library");
    case 3: return QStringLiteral("Device Driver");
    case 4: return QStringLiteral("Font");
    case 5: return QStringLiteral("Virtual Device Driver");
    case 7: return QStringLiteral("Static-Link Library");
    default: return QStringLiteral("Unknown");
    }
}

QString driverType(uint32_t value)
{
    switch (value) {
    case 1: return QStringLiteral("Printer");
    case 2: return QStringLiteral("Keyboard");
    case 3: return QStringLiteral("Language");
    case 4: return QStringLiteral("Display");
    case 5: return QStringLiteral("Mouse");
    case 6: return QStringLiteral("Network");
    case 7: return QStringLiteral("System");
    case 8: return QStringLiteral("Installable");
    case 9: return QStringLiteral("Sound");
    case 10: return QStringLiteral("Communications");
    default: return QStringLiteral("Unknown");
    }
}

QString fontType(uint32_t value)
{
    switch (value) {
    case 1: return QStringLiteral("Raster");
    case 2: return QStringLiteral("Vector");
    case 3: return QStringLiteral("TrueType");
    default: return QStringLiteral("Unknown");
    }
}

// Only drivers and fonts have subtypes.
QString fileSubType(uint32_t type, uint32_t value)
{
    // Any type other than driver (3) or font (4) gets an empty subtype rather than "Unknown".
    if (type == 3)
        return driverType(value);
    if (type == 4)
        return fontType(value);
    return {};
}

} // namespace

TVersionInfo DecodeVersionInfo(const QByteArray &data, TLanguage language, TCharacterSet characterSet)
{
    return DecodeVersionInfo(TVersionRecord(data), language, characterSet);
}

TVersionInfo DecodeVersionInfo(const TVersionRecord &record, TLanguage language, TCharacterSet characterSet)
{
    TVersionInfo info;
    const std::optional<TFixedFileInfo> fixed = record.FixedFileInfo();
    // Without a valid fixed part every field stays empty, and the string table is not looked up
    // either.
    if (!fixed)
        return info;
    info.FFileVersion = dottedVersion(fixed->FileVersionMS, fixed->FileVersionLS);
    info.FProductVersion = dottedVersion(fixed->ProductVersionMS, fixed->ProductVersionLS);
    info.FFileOS = fileOS(fixed->FileOS);
    info.FFileType = fileType(fixed->FileType);
    info.FFileSubType = fileSubType(fixed->FileType, fixed->FileSubtype);

    // "\StringFileInfo\040904E4": language and code page in hexadecimal.
    char16_t table[] = u"\\StringFileInfo\\00000000";
    // Language goes in the high 16 bits and code page in the low 16: lnUSEnglish with
    // csMultilingual gives 0x0409 << 16 | 1252 = 0x040904E4.
    const uint32_t identifiers = uint32_t(DecodeLanguage(language)) << 16 | DecodeCharacterSet(characterSet);
    for (int digit = 0; digit < 8; ++digit)
        table[std::size(table) - 2 - digit] = u"0123456789ABCDEF"[(identifiers >> 4 * digit) & 0xF];
    // The table's own "FileVersion" is not read: the fixed part is the truth.
    static constexpr QLatin1String keys[] = {
        QLatin1String("Comments"),       QLatin1String("CompanyName"),     QLatin1String("FileDescription"),
        QLatin1String("InternalName"),   QLatin1String("LegalCopyright"),  QLatin1String("LegalTradeMarks"),
        QLatin1String("OriginalFileName"), QLatin1String("PrivateBuild"),  QLatin1String("ProductName"),
        QLatin1String("ProductVersion"), QLatin1String("SpecialBuild"),
    };
    // Paired by position with keys and sized from it, so both arrays always have the same count;
    // the order must match, "Comments" to FComment and so on.
    QString *const fields[std::size(keys)] = {
        &info.FComment,          &info.FCompanyName,    &info.FFileDescription,
        &info.FInternalName,     &info.FLegalCopyright, &info.FLegalTradeMarks,
        &info.FOriginalFileName, &info.FPrivateBuild,   &info.FProductName,
        &info.FProductVersion,   &info.FSpecialBuild,
    };
    // The view's length leaves out the terminating zero; a key absent from the table, or a missing
    // table, leaves its field empty.
    record.QueryStrings(QStringView(table, std::size(table) - 1), keys, fields);
    return info;
}
