/*
 * Converts fault names to values and back through one table, and parses command codes. It also
 * builds the wire bytes of a reply with a fault applied. The frame encoder does all the escaping;
 * FrameWithBadChecksum splices two encoded frames so that only the checksum part is wrong.
 */
#include "ReplyFaults.h"

#include "Crc.h"
#include "Framing.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// The order here is the order of the list that FaultNames returns.
constexpr std::array<std::pair<TFault, const char *>, 6> Names = {{
    {TFault::None, "none"},
    {TFault::NoReply, "no-reply"},
    {TFault::BadChecksum, "bad-checksum"},
    {TFault::ForeignFrame, "foreign-frame"},
    {TFault::SlowReply, "slow-reply"},
    {TFault::ShortReply, "short-reply"},
}};

uint16_t crcOf(const QByteArray &block)
{
    return CalcCRC(reinterpret_cast<const uint8_t *>(block.constData()), static_cast<uint16_t>(block.size()));
}

// Bytes that the escaped block takes in a frame, after DLE STX.
qsizetype escapedSize(const QByteArray &block)
{
    // Each DLE byte is sent twice, so a 3-byte block holding one DLE takes 4 bytes.
    return block.size() + block.count(static_cast<char>(DLE_CHAR));
}

} // namespace

std::optional<TFault> FaultFromName(const QString &name)
{
    // Matching is exact and case-sensitive, so "No-Reply" is rejected.
    for (const auto &[fault, text] : Names)
        if (name == QLatin1String(text))
            return fault;
    return std::nullopt;
}

QString FaultName(TFault fault)
{
    for (const auto &[value, text] : Names)
        if (value == fault)
            return QString::fromLatin1(text);
    return {};
}

QString FaultNames()
{
    QStringList names;
    for (const auto &entry : Names)
        names << QString::fromLatin1(entry.second);
    return names.join(QLatin1Char('|'));
}

std::optional<uint8_t> ParseCommandCode(const QString &text)
{
    bool ok = false;
    // "0x1F" is read as hex and "31" as decimal; "0x" alone or "256" gives nothing.
    const uint value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                                                 : text.toUInt(&ok, 10);
    if (!ok || value > 0xFF)
        return std::nullopt;
    return static_cast<uint8_t>(value);
}

TFault TFaultSetting::faultFor(uint8_t requestCode) const
{
    // Without onlyCode, the fault hits every request.
    return !onlyCode || *onlyCode == requestCode ? fault : TFault::None;
}

QByteArray FaultyReplyFrames(const QByteArray &replyBlock, TFault fault, const QByteArray &foreignBlock)
{
    switch (fault) {
    case TFault::NoReply:
        return {};
    case TFault::BadChecksum:
        return FrameWithBadChecksum(replyBlock);
    case TFault::ForeignFrame:
        // The foreign frame goes first, so the reader meets it before the real reply.
        return EncodeFrame(foreignBlock) + EncodeFrame(replyBlock);
    case TFault::ShortReply:
        return EncodeFrame(replyBlock.chopped(1));
    case TFault::None:
    case TFault::SlowReply: // the frame is intact; only its start is late
        break;
    }
    return EncodeFrame(replyBlock);
}

// The frame of `block` up to its checksum, then the escaped checksum and end
// of a block with a different checksum: the encoder does all the escaping.
QByteArray FrameWithBadChecksum(const QByteArray &block)
{
    QByteArray other = block;
    // Each pass sets the last byte to the original byte XOR flip (1, 2, 3, …) until the checksum
    // differs from the original's.
    for (int flip = 1; crcOf(other) == crcOf(block); ++flip)
        other[other.size() - 1] = static_cast<char>(block.back() ^ flip);
    // The head is DLE STX plus the original's escaped data. The tail is taken from the other frame
    // past its own escaped data, because changing the last byte can change whether that byte needs
    // escaping.
    return EncodeFrame(block).left(2 + escapedSize(block)) + EncodeFrame(other).mid(2 + escapedSize(other));
}
