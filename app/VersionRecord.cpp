#include "VersionRecord.h"

#include <QtEndian>

#include <algorithm>

namespace {

qsizetype align4(qsizetype offset) { return (offset + 3) & ~qsizetype(3); }

uint16_t word(const QByteArray &data, qsizetype at) { return qFromLittleEndian<uint16_t>(data.constData() + at); }

// Where UTF-16 text from `from` ends: at its terminating zero or, without
// one, at the last whole unit before `end`.
qsizetype textEnd(const QByteArray &data, qsizetype from, qsizetype end)
{
    qsizetype at = from;
    while (at + 2 <= end && word(data, at) != 0)
        at += 2;
    return at;
}

// Units equal without regard to case, as QChar::toCaseFolded sees them.
// Keys are ASCII as a rule: two ASCII units are compared here, without a
// call into the library for each.
bool sameFolded(QChar a, QChar b)
{
    if (a == b)
        return true;
    if ((a.unicode() | b.unicode()) < 0x80)
        return (a.unicode() ^ b.unicode()) == 0x20 && (a.unicode() | 0x20) >= 'a' && (a.unicode() | 0x20) <= 'z';
    return a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

TVersionRecord::TVersionRecord(const QByteArray &data) : FData(data)
{
    FBlocks.reserve(32); // a record of a program has about fifteen blocks
    if (ParseBlock(0, FData.size()) != 0
        || !KeyIs(FBlocks.front(), QLatin1String("VS_VERSION_INFO"), Qt::CaseSensitive))
        FBlocks.clear();
}

qsizetype TVersionRecord::ParseBlock(qsizetype offset, qsizetype end)
{
    if (offset + 6 > end)
        return -1;
    const uint16_t length = word(FData, offset);
    const uint16_t valueLength = word(FData, offset + 2);
    const qsizetype blockEnd = offset + length;
    if (length < 6 || blockEnd > end)
        return -1;

    TBlock block;
    block.type = word(FData, offset + 4);
    block.keyAt = offset + 6;
    qsizetype at = textEnd(FData, block.keyAt, blockEnd);
    block.keyLength = (at - block.keyAt) / 2;
    at = align4(at + 2 <= blockEnd ? at + 2 : at);
    // A text value counts its length in characters, a binary one in bytes.
    // A key that fills its block leaves no room for a value: the value
    // starts at the block's end then, not past it.
    block.valueAt = std::min(at, blockEnd);
    block.valueBytes = std::min<qsizetype>(block.type == 1 ? 2 * valueLength : valueLength, blockEnd - block.valueAt);
    at = align4(at + block.valueBytes);
    const auto index = static_cast<qsizetype>(FBlocks.size());
    FBlocks.push_back(block);
    qsizetype previous = -1;
    while (at < blockEnd) {
        const qsizetype child = ParseBlock(at, blockEnd);
        if (child < 0)
            break;
        (previous < 0 ? FBlocks[index].firstChild : FBlocks[previous].nextSibling) = child;
        previous = child;
        at = align4(at + word(FData, at));
    }
    return index;
}

template <class Name> bool TVersionRecord::KeyIs(const TBlock &block, Name name, Qt::CaseSensitivity cs) const
{
    if (block.keyLength != name.size())
        return false;
    for (qsizetype i = 0; i < block.keyLength; ++i) {
        const QChar c(word(FData, block.keyAt + 2 * i));
        if (cs == Qt::CaseSensitive ? c != QChar(name[i]) : !sameFolded(c, QChar(name[i])))
            return false;
    }
    return true;
}

template <class Name> qsizetype TVersionRecord::Child(const TBlock &parent, Name name) const
{
    qsizetype child = parent.firstChild;
    while (child >= 0 && !KeyIs(FBlocks[child], name))
        child = FBlocks[child].nextSibling;
    return child;
}

const TVersionRecord::TBlock *TVersionRecord::Find(QStringView path) const
{
    if (FBlocks.empty())
        return nullptr;
    const TBlock *block = &FBlocks.front();
    for (const QStringView name : path.tokenize(u'\\', Qt::SkipEmptyParts)) {
        const qsizetype child = Child(*block, name);
        if (child < 0)
            return nullptr;
        block = &FBlocks[child];
    }
    return block;
}

std::optional<TFixedFileInfo> TVersionRecord::FixedFileInfo() const
{
    if (FBlocks.empty() || FBlocks.front().valueBytes < FixedFileInfoSize)
        return std::nullopt;
    uint32_t fields[13];
    for (int i = 0; i < 13; ++i)
        fields[i] = qFromLittleEndian<uint32_t>(FData.constData() + FBlocks.front().valueAt + 4 * i);
    if (fields[0] != FixedFileInfoSignature)
        return std::nullopt;
    return TFixedFileInfo{fields[0], fields[1], fields[2],  fields[3],  fields[4],  fields[5], fields[6],
                          fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
}

std::optional<QString> TVersionRecord::QueryString(QStringView path) const
{
    const TBlock *block = Find(path);
    if (!block || block == &FBlocks.front())
        return std::nullopt;
    return Text(*block);
}

void TVersionRecord::QueryStrings(QStringView path, std::span<const QLatin1String> names,
                                  std::span<QString *const> values) const
{
    Q_ASSERT(names.size() == values.size());
    const TBlock *parent = Find(path);
    if (!parent)
        return;
    for (size_t n = 0; n < names.size(); ++n)
        if (const qsizetype child = Child(*parent, names[n]); child >= 0)
            *values[n] = Text(FBlocks[child]);
}

// A block's value as text, up to its first zero.
QString TVersionRecord::Text(const TBlock &block) const
{
    const qsizetype end = block.valueAt + block.valueBytes;
    const qsizetype length = (textEnd(FData, block.valueAt, end) - block.valueAt) / 2;
    QString value(length, Qt::Uninitialized);
    qFromLittleEndian<uint16_t>(FData.constData() + block.valueAt, length, value.data());
    return value;
}
