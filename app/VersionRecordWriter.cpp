#include "VersionRecordWriter.h"

#include <QStringList>
#include <QtEndian>

namespace {

// Every block goes straight into the one record and gets its length when it
// is complete, so that no block is copied into its parent.

void appendWord(QByteArray &out, uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// UTF-16 units and a terminating zero, in one piece.
void appendText(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + 2 * (text.size() + 1));
    qToLittleEndian<uint16_t>(text.utf16(), text.size(), out.data() + at);
    qToLittleEndian<uint16_t>(0, out.data() + out.size() - 2);
}

void pad(QByteArray &out) { out.append((4 - out.size() % 4) % 4, '\0'); }

// A block's header and key, aligned on 32 bits like its value after it;
// returns where the block starts, for endBlock. Its value and children
// follow, each child aligned on 32 bits.
qsizetype beginBlock(QByteArray &out, QStringView key, uint16_t type, uint16_t valueLength)
{
    pad(out);
    const qsizetype start = out.size();
    appendWord(out, 0);
    appendWord(out, valueLength);
    appendWord(out, type);
    appendText(out, key);
    pad(out);
    return start;
}

// The length covers everything but the padding after the last child.
void endBlock(QByteArray &out, qsizetype start)
{
    qToLittleEndian(static_cast<uint16_t>(out.size() - start), out.data() + start);
}

void appendString(QByteArray &out, const QString &key, const QString &value)
{
    const qsizetype start = beginBlock(out, key, 1, static_cast<uint16_t>(value.size() + 1));
    appendText(out, value);
    endBlock(out, start);
}

void appendFixed(QByteArray &out, const TFixedFileInfo &f)
{
    const uint32_t fields[] = {f.Signature,        f.StrucVersion, f.FileVersionMS, f.FileVersionLS, f.ProductVersionMS,
                               f.ProductVersionLS, f.FileFlagsMask, f.FileFlags,   f.FileOS,        f.FileType,
                               f.FileSubtype,      f.FileDateMS,   f.FileDateLS};
    const qsizetype at = out.size();
    out.resize(at + sizeof fields);
    qToLittleEndian<uint32_t>(fields, std::size(fields), out.data() + at);
}

} // namespace

QByteArray WriteVersionRecord(const TVersionRecordContent &content)
{
    QByteArray out;
    const qsizetype root =
        beginBlock(out, u"VS_VERSION_INFO", 0, content.Fixed ? static_cast<uint16_t>(FixedFileInfoSize) : 0);
    if (content.Fixed)
        appendFixed(out, *content.Fixed);
    if (!content.StringTables.isEmpty()) {
        const qsizetype stringFileInfo = beginBlock(out, u"StringFileInfo", 1, 0);
        for (const auto &table : content.StringTables) {
            const qsizetype start = beginBlock(out, table.Key, 1, 0);
            for (const auto &[key, value] : table.Strings)
                appendString(out, key, value);
            endBlock(out, start);
        }
        endBlock(out, stringFileInfo);
    }
    if (!content.Translations.isEmpty()) {
        const qsizetype varFileInfo = beginBlock(out, u"VarFileInfo", 1, 0);
        const qsizetype translation =
            beginBlock(out, u"Translation", 0, static_cast<uint16_t>(4 * content.Translations.size()));
        for (const uint32_t pair : content.Translations) {
            appendWord(out, static_cast<uint16_t>(pair));
            appendWord(out, static_cast<uint16_t>(pair >> 16));
        }
        endBlock(out, translation);
        endBlock(out, varFileInfo);
    }
    endBlock(out, root);
    return out;
}

void SetFixedVersion(const QString &dotted, uint32_t &mostSignificant, uint32_t &leastSignificant)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    auto part = [&](int i) { return i < parts.size() ? parts.at(i).toUInt() & 0xFFFF : 0u; };
    mostSignificant = part(0) << 16 | part(1);
    leastSignificant = part(2) << 16 | part(3);
}
