#include "VersionRecord.h"

#include <QtEndian>

namespace {

qsizetype align4(qsizetype offset) { return (offset + 3) & ~qsizetype(3); }

uint16_t word(const QByteArray &data, qsizetype at) { return qFromLittleEndian<uint16_t>(data.constData() + at); }

// UTF-16 text up to its terminating zero or the end of the range; `after`
// is past the zero.
QString text(const QByteArray &data, qsizetype from, qsizetype end, qsizetype *after = nullptr)
{
    qsizetype at = from;
    while (at + 2 <= end && word(data, at) != 0)
        at += 2;
    QString result((at - from) / 2, Qt::Uninitialized);
    qFromLittleEndian<uint16_t>(data.constData() + from, result.size(), result.data());
    if (after)
        *after = at + 2 <= end ? at + 2 : at;
    return result;
}

} // namespace

TVersionRecord::TVersionRecord(const QByteArray &data)
{
    FRoot = ParseBlock(data, 0, data.size());
    if (FRoot && FRoot->Key != QLatin1String("VS_VERSION_INFO"))
        FRoot.reset();
}

std::optional<TVersionRecord::TBlock> TVersionRecord::ParseBlock(const QByteArray &data, qsizetype offset,
                                                                   qsizetype end)
{
    if (offset + 6 > end)
        return std::nullopt;
    const uint16_t length = word(data, offset);
    const uint16_t valueLength = word(data, offset + 2);
    const qsizetype blockEnd = offset + length;
    if (length < 6 || blockEnd > end)
        return std::nullopt;

    TBlock block;
    block.Type = word(data, offset + 4);
    qsizetype at = 0;
    block.Key = text(data, offset + 6, blockEnd, &at);
    at = align4(at);
    // A text value counts its length in characters, a binary one in bytes.
    const qsizetype valueBytes = std::min<qsizetype>(block.Type == 1 ? 2 * valueLength : valueLength,
                                                     std::max<qsizetype>(0, blockEnd - at));
    block.Value = data.mid(at, valueBytes);
    at = align4(at + valueBytes);
    while (at < blockEnd) {
        std::optional<TBlock> child = ParseBlock(data, at, blockEnd);
        if (!child)
            break;
        at = align4(at + word(data, at));
        block.Children.append(std::move(*child));
    }
    return block;
}

const TVersionRecord::TBlock *TVersionRecord::Find(const QString &path) const
{
    if (!FRoot)
        return nullptr;
    const TBlock *block = &*FRoot;
    for (const QString &name : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        const auto child = std::find_if(block->Children.cbegin(), block->Children.cend(), [&](const TBlock &b) {
            return b.Key.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (child == block->Children.cend())
            return nullptr;
        block = &*child;
    }
    return block;
}

std::optional<TFixedFileInfo> TVersionRecord::FixedFileInfo() const
{
    if (!FRoot || FRoot->Value.size() < FixedFileInfoSize)
        return std::nullopt;
    uint32_t fields[13];
    for (int i = 0; i < 13; ++i)
        fields[i] = qFromLittleEndian<uint32_t>(FRoot->Value.constData() + 4 * i);
    if (fields[0] != FixedFileInfoSignature)
        return std::nullopt;
    return TFixedFileInfo{fields[0], fields[1], fields[2],  fields[3],  fields[4],  fields[5], fields[6],
                          fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
}

std::optional<QString> TVersionRecord::QueryString(const QString &path) const
{
    const TBlock *block = Find(path);
    if (!block || block == &*FRoot)
        return std::nullopt;
    return text(block->Value, 0, block->Value.size());
}
