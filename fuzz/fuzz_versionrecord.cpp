// The version record decoder. Input: a language, a character set, an
// options byte, texts for a record of our own writer, then a record as
// found in a file. Any
// record decodes without fault, its versions from the fixed part alone; a
// record our writer made decodes to exactly what was written.
#include "FuzzCheck.h"
#include "VersionInfo.h"
#include "VersionRecord.h"
#include "VersionRecordWriter.h"

#include <iterator>

namespace {

const char *const Keys[] = {"Comments",         "CompanyName",  "FileDescription", "InternalName",
                            "LegalCopyright",   "LegalTradeMarks", "OriginalFileName", "PrivateBuild",
                            "ProductName",      "SpecialBuild"};

QString dotted(uint32_t ms, uint32_t ls)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}

QString textOf(QByteArrayView piece)
{
    QString text = QString::fromLatin1(piece);
    text.remove(QChar(0)); // a value ends at its first zero
    return text;
}

QString field(const TVersionInfo &info, int n)
{
    switch (n) {
    case 0: return info.Comment();
    case 1: return info.CompanyName();
    case 2: return info.FileDescription();
    case 3: return info.InternalName();
    case 4: return info.LegalCopyright();
    case 5: return info.LegalTradeMarks();
    case 6: return info.OriginalFileName();
    case 7: return info.PrivateBuild();
    case 8: return info.ProductName();
    default: return info.SpecialBuild();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzInput input(data, size);
    const auto language = static_cast<TLanguage>(input.Byte() % (lnSwissFrench + 1));
    const auto characterSet = static_cast<TCharacterSet>(input.Byte() % (csArabic + 1));

    // Our own writer's record, read back in its language and code page:
    // when the options byte asks for it, so that most inputs go to the
    // decoder alone.
    const bool writeOwn = input.Byte() & 1;
    TFixedFileInfo fixedWritten{};
    fixedWritten.FileVersionMS = input.Take<uint32_t>();
    fixedWritten.FileVersionLS = input.Take<uint32_t>();
    fixedWritten.FileOS = input.Byte();
    fixedWritten.FileType = input.Byte() % 8;
    fixedWritten.FileSubtype = input.Byte() % 12;
    QByteArrayView pieces[std::size(Keys)];
    for (QByteArrayView &piece : pieces)
        piece = input.PieceView();
    if (writeOwn) {
        TVersionRecordContent content;
        content.Fixed = fixedWritten;
        const QString table = QStringLiteral("%1%2")
                                  .arg(DecodeLanguage(language), 4, 16, QLatin1Char('0'))
                                  .arg(DecodeCharacterSet(characterSet), 4, 16, QLatin1Char('0'))
                                  .toUpper();
        TVersionRecordContent::TStringTable strings{table, {}};
        for (size_t n = 0; n < std::size(Keys); ++n)
            strings.Strings.append({QLatin1String(Keys[n]), textOf(pieces[n])});
        content.StringTables.append(strings);
        const TVersionInfo own = DecodeVersionInfo(WriteVersionRecord(content), language, characterSet);
        FUZZ_CHECK(own.FileVersion() == dotted(fixedWritten.FileVersionMS, fixedWritten.FileVersionLS));
        for (qsizetype n = 0; n < strings.Strings.size(); ++n)
            FUZZ_CHECK(field(own, static_cast<int>(n)) == strings.Strings.at(n).second);
    }

    // Any bytes: decoded without fault; without a fixed part nothing is read.
    // The record is parsed once, for the decoder and for the check's own
    // view of the fixed part.
    const TVersionRecord record(input.Raw(input.Remaining()));
    const TVersionInfo info = DecodeVersionInfo(record, language, characterSet);
    const std::optional<TFixedFileInfo> fixed = record.FixedFileInfo();
    if (!fixed) {
        for (int n = 0; n < static_cast<int>(std::size(Keys)); ++n)
            FUZZ_CHECK(field(info, n).isEmpty());
        FUZZ_CHECK(info.FileVersion().isEmpty() && info.FileType().isEmpty());
    } else {
        FUZZ_CHECK(info.FileVersion() == dotted(fixed->FileVersionMS, fixed->FileVersionLS));
        FUZZ_CHECK(!info.FileOS().isEmpty() && !info.FileType().isEmpty());
    }
    return 0;
}
