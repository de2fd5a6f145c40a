#include "VersionRecordWriter.h"

#include <QStringList>
#include <QtEndian>

namespace {

void appendWord(QByteArray &out, uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendText(QByteArray &out, const QString &text)
{
    for (const QChar c : text)
        appendWord(out, c.unicode());
    appendWord(out, 0);
}

void pad(QByteArray &out)
{
    while (out.size() % 4)
        out.append('\0');
}

// One block: header, key, value, then its children, each aligned on 32 bits.
// The length covers everything but the padding after the last child.
QByteArray block(const QString &key, uint16_t type, const QByteArray &value, uint16_t valueLength,
                 const QList<QByteArray> &children = {})
{
    QByteArray out;
    appendWord(out, 0);
    appendWord(out, valueLength);
    appendWord(out, type);
    appendText(out, key);
    pad(out);
    out.append(value);
    for (const QByteArray &child : children) {
        pad(out);
        out.append(child);
    }
    qToLittleEndian(static_cast<uint16_t>(out.size()), out.data());
    return out;
}

QByteArray stringBlock(const QString &key, const QString &value)
{
    QByteArray text;
    appendText(text, value);
    return block(key, 1, text, static_cast<uint16_t>(value.size() + 1));
}

QByteArray fixedBytes(const TFixedFileInfo &f)
{
    const uint32_t fields[] = {f.Signature,        f.StrucVersion, f.FileVersionMS, f.FileVersionLS, f.ProductVersionMS,
                               f.ProductVersionLS, f.FileFlagsMask, f.FileFlags,   f.FileOS,        f.FileType,
                               f.FileSubtype,      f.FileDateMS,   f.FileDateLS};
    QByteArray out(sizeof fields, '\0');
    for (size_t i = 0; i < std::size(fields); ++i)
        qToLittleEndian(fields[i], out.data() + 4 * i);
    return out;
}

} // namespace

QByteArray WriteVersionRecord(const TVersionRecordContent &content)
{
    QList<QByteArray> children;
    if (!content.StringTables.isEmpty()) {
        QList<QByteArray> tables;
        for (const auto &table : content.StringTables) {
            QList<QByteArray> strings;
            for (const auto &[key, value] : table.Strings)
                strings << stringBlock(key, value);
            tables << block(table.Key, 1, {}, 0, strings);
        }
        children << block(QStringLiteral("StringFileInfo"), 1, {}, 0, tables);
    }
    if (!content.Translations.isEmpty()) {
        QByteArray pairs(4 * content.Translations.size(), '\0');
        for (qsizetype i = 0; i < content.Translations.size(); ++i)
            qToLittleEndian(content.Translations.at(i), pairs.data() + 4 * i);
        const QByteArray var = block(QStringLiteral("Translation"), 0, pairs, static_cast<uint16_t>(pairs.size()));
        children << block(QStringLiteral("VarFileInfo"), 1, {}, 0, {var});
    }
    const QByteArray fixed = content.Fixed ? fixedBytes(*content.Fixed) : QByteArray();
    return block(QStringLiteral("VS_VERSION_INFO"), 0, fixed, static_cast<uint16_t>(fixed.size()), children);
}

void SetFixedVersion(const QString &dotted, uint32_t &mostSignificant, uint32_t &leastSignificant)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    auto part = [&](int i) { return i < parts.size() ? parts.at(i).toUInt() & 0xFFFF : 0u; };
    mostSignificant = part(0) << 16 | part(1);
    leastSignificant = part(2) << 16 | part(3);
}
