// A version record in the layout that Windows attaches to program files:
// nested blocks, each with a length, a value length, a type (0 binary,
// 1 text), a UTF-16 key and a value, children aligned on 32 bits. The root
// "VS_VERSION_INFO" carries the fixed part; below it "StringFileInfo" holds
// string tables keyed by language and code page ("040904E4"), and
// "VarFileInfo" the translations. Little-endian throughout.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr uint32_t FixedFileInfoSignature = 0xFEEF04BD;

// The fixed part: thirteen 32-bit fields, 52 bytes.
struct TFixedFileInfo {
    uint32_t Signature = FixedFileInfoSignature;
    uint32_t StrucVersion = 0x00010000;
    uint32_t FileVersionMS = 0;
    uint32_t FileVersionLS = 0;
    uint32_t ProductVersionMS = 0;
    uint32_t ProductVersionLS = 0;
    uint32_t FileFlagsMask = 0x3F;
    uint32_t FileFlags = 0;
    uint32_t FileOS = 0;
    uint32_t FileType = 0;
    uint32_t FileSubtype = 0;
    uint32_t FileDateMS = 0;
    uint32_t FileDateLS = 0;
};
inline constexpr int FixedFileInfoSize = 13 * 4;

class TVersionRecord {
public:
    // A record that does not parse reads as having nothing.
    explicit TVersionRecord(const QByteArray &data);

    bool IsValid() const { return !FBlocks.empty(); }
    // The fixed part; none when the record lacks one or its signature is wrong.
    std::optional<TFixedFileInfo> FixedFileInfo() const;
    // A text value by its path below the root, names separated by "\" and
    // compared without regard to case: "\StringFileInfo\040904E4\CompanyName".
    std::optional<QString> QueryString(QStringView path) const;
    // Several texts below one block, found once: *values[n] becomes what
    // QueryString(path + "\" + names[n]) gives, where that gives a text.
    void QueryStrings(QStringView path, std::span<const QLatin1String> names,
                      std::span<QString *const> values) const;

private:
    // A block as it lies in the record: where its key and value are, and
    // its place in the tree. Nothing is copied out of the record until a
    // value is asked for.
    struct TBlock {
        qsizetype keyAt = 0;
        qsizetype keyLength = 0; // in UTF-16 units
        qsizetype valueAt = 0;
        qsizetype valueBytes = 0;
        uint16_t type = 0;
        qsizetype firstChild = -1;
        qsizetype nextSibling = -1;
    };
    // Appends the block at `offset` and its children; -1 when there is none.
    qsizetype ParseBlock(qsizetype offset, qsizetype end);
    template <class Name>
    bool KeyIs(const TBlock &block, Name name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    // The first child of `parent` so named, without regard to case; -1 when none.
    template <class Name> qsizetype Child(const TBlock &parent, Name name) const;
    const TBlock *Find(QStringView path) const;
    QString Text(const TBlock &block) const;

    QByteArray FData;
    // The root first; empty when the record does not parse. A plain vector:
    // never shared, so that adding a block needs no check for sharing.
    std::vector<TBlock> FBlocks;
};
