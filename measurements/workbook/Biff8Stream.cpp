/*
 * Builds BIFF8 bytes in memory. TRecordData gathers one record's little-endian fields, and TStream
 * appends each record behind its type and length, cutting data past MaxRecordData into CONTINUE
 * pieces. Cell records write their fixed bodies straight into the stream, and PatchU32 and PadTo
 * change bytes already there. FitsInBytes and AppendCharacters also serve the shared string table.
 */
#include "Biff8Stream.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Biff8 {

namespace {

// Example: the quint16 0x0203 appends the bytes 03 02 on any host.
template <class T> void AppendLittle(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

} // namespace

TRecordData &TRecordData::U8(quint8 value)
{
    FBytes.append(static_cast<char>(value));
    return *this;
}

TRecordData &TRecordData::U16(quint16 value)
{
    AppendLittle(FBytes, value);
    return *this;
}

TRecordData &TRecordData::U32(quint32 value)
{
    AppendLittle(FBytes, value);
    return *this;
}

TRecordData &TRecordData::F64(double value)
{
    // The double's raw IEEE-754 bits go out in little-endian order, like any integer.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AppendLittle(FBytes, bits);
    return *this;
}

TRecordData &TRecordData::ShortText(const QString &text)
{
    U8(static_cast<quint8>(text.size()));
    return Characters(text);
}

TRecordData &TRecordData::Text(const QString &text)
{
    U16(static_cast<quint16>(text.size()));
    return Characters(text);
}

TRecordData &TRecordData::Characters(const QString &text)
{
    const bool twoBytes = !FitsInBytes(text);
    // One flag covers the whole text: a single character above 0xFF, such as U+20AC, makes every
    // character two bytes.
    U8(twoBytes ? 1 : 0); // fHighByte
    AppendCharacters(FBytes, text, 0, text.size(), twoBytes);
    return *this;
}

bool FitsInBytes(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

void AppendCharacters(QByteArray &out, const QString &text, qsizetype from, qsizetype count, bool twoBytes)
{
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        out.append(static_cast<char>(c & 0xFF));
        if (twoBytes)
            out.append(static_cast<char>(c >> 8));
    }
}

void TStream::Header(quint16 type, quint16 length)
{
    AppendLittle(FBytes, type);
    AppendLittle(FBytes, length);
}

void TStream::Record(TRecordType type, const QByteArray &data)
{
    qsizetype at = 0;
    quint16 pieceType = type;
    // A do-while, so empty data still gives one record of length 0. Example: 10,000 bytes give
    // 8,224 under `type` and 1,776 in a CONTINUE.
    do {
        const qsizetype length = std::min<qsizetype>(data.size() - at, MaxRecordData);
        Header(pieceType, static_cast<quint16>(length));
        FBytes.append(data.constData() + at, length);
        at += length;
        pieceType = CONTINUE;
    } while (at < data.size());
}

void TStream::Number(quint16 row, quint16 column, quint16 xf, double value)
{
    // 14 = row, column and xf at two bytes each, plus the eight-byte double.
    Header(NUMBER, 14);
    AppendLittle(FBytes, row);
    AppendLittle(FBytes, column);
    AppendLittle(FBytes, xf);
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AppendLittle(FBytes, bits);
}

void TStream::LabelSst(quint16 row, quint16 column, quint16 xf, quint32 stringIndex)
{
    Header(LABELSST, 10);
    AppendLittle(FBytes, row);
    AppendLittle(FBytes, column);
    AppendLittle(FBytes, xf);
    AppendLittle(FBytes, stringIndex);
}

void TStream::PatchU32(qint64 at, quint32 value)
{
    // `at` is an earlier Position(); the four bytes from it must already exist, since nothing
    // grows here.
    qToLittleEndian(value, FBytes.data() + at);
}

void TStream::PadTo(qint64 size)
{
    if (FBytes.size() < size)
        FBytes.append(QByteArray(size - FBytes.size(), '\0'));
}

} // namespace Biff8
