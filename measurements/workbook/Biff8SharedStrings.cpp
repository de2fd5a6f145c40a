#include "Biff8SharedStrings.h"

#include <QtEndian>

#include <algorithm>

namespace Biff8 {

namespace {

// Cuts the table into records. A string's count and flags never straddle
// two records; characters may, and then the next CONTINUE record starts
// with a flags byte of its own that says how wide the characters are.
class TTableWriter {
public:
    explicit TTableWriter(TStream &stream) : FStream(stream) {}

    void Append(const QByteArray &bytes) { FRecord.append(bytes); }
    qsizetype Room() const { return MaxRecordData - FRecord.size(); }

    // Where the next byte will stand: in the stream, and within its record
    // counted from the record's header.
    qint64 StreamPosition() const { return FStream.Position() + 4 + FRecord.size(); }
    quint16 RecordOffset() const { return static_cast<quint16>(4 + FRecord.size()); }

    void StartNextRecord()
    {
        FStream.Record(FType, FRecord);
        FRecord.clear();
        FType = CONTINUE;
    }

    // The count, the flags and the first character go together.
    void StartString(const QString &text)
    {
        const qsizetype first = text.isEmpty() ? 0 : FitsInBytes(text) ? 1 : 2;
        if (Room() < 3 + first)
            StartNextRecord();
    }

    // After StartString.
    void AppendString(const QString &text)
    {
        const bool twoBytes = !FitsInBytes(text);
        const qsizetype width = twoBytes ? 2 : 1;
        const char flags = twoBytes ? 1 : 0;
        quint16 count = 0;
        qToLittleEndian(static_cast<quint16>(text.size()), &count);
        FRecord.append(reinterpret_cast<const char *>(&count), 2);
        FRecord.append(flags);
        qsizetype done = 0;
        while (done < text.size()) {
            if (Room() < width) {
                StartNextRecord();
                FRecord.append(flags);
            }
            const qsizetype now = std::min<qsizetype>(text.size() - done, Room() / width);
            AppendCharacters(FRecord, text, done, now, twoBytes);
            done += now;
        }
    }

    void Finish() { FStream.Record(FType, FRecord); }

private:
    TStream &FStream;
    TRecordType FType = SST;
    QByteArray FRecord;
};

} // namespace

quint32 TSharedStrings::Add(const QString &text)
{
    ++FUses;
    const auto found = FIndex.constFind(text);
    if (found != FIndex.cend())
        return *found;
    const auto index = static_cast<quint32>(FTexts.size());
    FTexts.append(text);
    FIndex.insert(text, index);
    return index;
}

void TSharedStrings::Write(TStream &stream) const
{
    // Readers look strings up in buckets of `perBucket`; at most 128 buckets.
    const auto unique = static_cast<quint32>(FTexts.size());
    const quint16 perBucket = static_cast<quint16>(std::max<quint32>(8, unique / 128 + 1));
    TRecordData buckets;
    buckets.U16(perBucket);

    TTableWriter table(stream);
    table.Append(TRecordData().U32(FUses).U32(unique).Bytes());
    for (quint32 i = 0; i < unique; ++i) {
        const QString &text = FTexts.at(i);
        table.StartString(text);
        if (i % perBucket == 0)
            buckets.U32(static_cast<quint32>(table.StreamPosition())).U16(table.RecordOffset()).U16(0);
        table.AppendString(text);
    }
    table.Finish();
    stream.Record(EXTSST, buckets);
}

} // namespace Biff8
