// The record layer of a BIFF8 workbook stream, the format of Excel 97 to
// 2003. A stream is a sequence of records: a 16-bit type, a 16-bit length
// and at most 8,224 bytes of data, all little-endian; longer data goes on in
// CONTINUE records. Only what our workbooks need is here.
#pragma once

#include <QByteArray>
#include <QString>

namespace Biff8 {

// Record types, by their names in the file format's documentation.
enum TRecordType : quint16 {
    BOF = 0x0809,        // beginning of the globals or of a worksheet
    EndOfFile = 0x000A,  // EOF: end of the globals or of a worksheet
    CODEPAGE = 0x0042,
    WINDOW1 = 0x003D,    // workbook window: the active worksheet
    FONT = 0x0031,
    FORMAT = 0x041E,     // a number format text with its id
    XF = 0x00E0,         // a cell or style format
    STYLE = 0x0293,
    BOUNDSHEET8 = 0x0085, // a worksheet's title and where its records begin
    SST = 0x00FC,        // shared string table
    EXTSST = 0x00FF,     // where every n-th shared string begins
    CONTINUE = 0x003C,
    DIMENSIONS = 0x0200,
    NUMBER = 0x0203,     // a cell holding a double
    LABELSST = 0x00FD,   // a cell holding a shared string
    WINDOW2 = 0x023E,    // worksheet window: selected or not
};

inline constexpr int MaxRecordData = 8224;
// The largest text a cell or a format may hold.
inline constexpr int MaxTextLength = 32767;

// Little-endian fields of one record's data.
class TRecordData {
public:
    TRecordData &U8(quint8 value);
    TRecordData &U16(quint16 value);
    TRecordData &U32(quint32 value);
    TRecordData &F64(double value);
    // Characters with an 8-bit (ShortXLUnicodeString) or 16-bit
    // (XLUnicodeString) count, one byte a character when every one fits.
    TRecordData &ShortText(const QString &text);
    TRecordData &Text(const QString &text);
    const QByteArray &Bytes() const { return FBytes; }

private:
    TRecordData &Characters(const QString &text);
    QByteArray FBytes;
};

// True when every character fits in one byte, the "compressed" form.
bool FitsInBytes(const QString &text);
// The characters of `text` from `from`, `count` of them, one or two bytes each.
void AppendCharacters(QByteArray &out, const QString &text, qsizetype from, qsizetype count, bool twoBytes);

class TStream {
public:
    qint64 Position() const { return FBytes.size(); }
    // One record; data past MaxRecordData goes on in CONTINUE records, cut
    // blindly. Records with texts that may run that long cut them at
    // character boundaries themselves (see TSharedStrings).
    void Record(TRecordType type, const QByteArray &data);
    void Record(TRecordType type, const TRecordData &data) { Record(type, data.Bytes()); }
    // Cells are written straight into the stream: there are many of them.
    void Number(quint16 row, quint16 column, quint16 xf, double value);
    void LabelSst(quint16 row, quint16 column, quint16 xf, quint32 stringIndex);
    // Overwrites four bytes written earlier.
    void PatchU32(qint64 at, quint32 value);
    // Zero bytes up to `size`.
    void PadTo(qint64 size);
    void Reserve(qint64 size) { FBytes.reserve(size); }
    const QByteArray &Bytes() const { return FBytes; }

private:
    void Header(quint16 type, quint16 length);
    QByteArray FBytes;
};

} // namespace Biff8
