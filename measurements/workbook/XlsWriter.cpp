// .xls: a BIFF8 workbook stream named "Workbook" in a compound document,
// which libgsf writes. The stream holds the workbook globals, then each
// worksheet:
//
//   globals    BOF, CODEPAGE, WINDOW1, FONT x4, FORMAT for 0 to 15 decimals,
//              XF (15 style formats, the general cell format 15, one cell
//              format per number format), STYLE, BOUNDSHEET8 per worksheet,
//              SST with CONTINUE, EXTSST, EOF
//   worksheet  BOF, DIMENSIONS, NUMBER / LABELSST per cell, WINDOW2, EOF
//
// BOUNDSHEET8 says where its worksheet's BOF stands in the stream; those
// offsets are known only once the globals are complete, and are patched in.
#include "Biff8SharedStrings.h"
#include "Workbook.h"
#include "WorkbookError.h"
#include "WorkbookFormat.h"
#include "WriterSupport.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <array>
#include <mutex>

using namespace Biff8;

namespace {

constexpr qsizetype MaxRows = 65536;
constexpr qsizetype MaxColumns = 256;
constexpr qsizetype MaxTitleLength = 31;
const QString TitleForbidden = QStringLiteral("[]:*?/\\");

constexpr quint16 StyleFormats = 15;
constexpr quint16 GeneralCellFormat = 15; // XF of every text cell
constexpr quint16 FirstNumberFormatId = 164; // ids below are built in

// A stream this short would be kept in the compound document's mini
// stream, which some readers of .xls files do not expect.
constexpr qint64 MinimumStreamSize = 4096;

// The cell format (XF index) of a number with each count of decimals.
using TNumberFormats = std::array<quint16, MaxCellDecimals + 1>;

void CheckFits(const TWorksheet &sheet)
{
    const QString &title = sheet.Title();
    if (title.isEmpty() || title.size() > MaxTitleLength
        || std::any_of(title.begin(), title.end(), [](QChar c) { return TitleForbidden.contains(c); }))
        throw EWorkbookError(QStringLiteral("\"%1\" cannot be the title of a worksheet.").arg(title));
    if (sheet.RowCount() > MaxRows || sheet.ColumnCount() > MaxColumns)
        throw EWorkbookError(
            QStringLiteral("Worksheet \"%1\" has more rows or columns than an .xls file holds.").arg(title));
}

TRecordData Bof(quint16 kind)
{
    // BIFF8, build and year of the writer, no history flags, lowest BIFF version 8.
    return TRecordData().U16(0x0600).U16(kind).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
}

TRecordData Font()
{
    // 10 pt, no attributes, automatic colour, normal weight, Arial.
    return TRecordData().U16(200).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0).ShortText(
        QStringLiteral("Arial"));
}

TRecordData Xf(quint16 numberFormat, bool style, quint8 usedAttributes)
{
    // Font 0, locked; a style format has no parent (0xFFF), a cell format
    // has the Normal style (0). Bottom-aligned, no borders, no fill.
    const quint16 flags = style ? 0xFFF5 : 0x0001;
    return TRecordData()
        .U16(0)
        .U16(numberFormat)
        .U16(flags)
        .U8(0x20)
        .U8(0)
        .U8(0)
        .U8(usedAttributes)
        .U32(0)
        .U32(0)
        .U16(0x20C0);
}

// Writes FORMAT and XF records; returns the cell format of each decimals count.
TNumberFormats WriteFormats(TStream &stream)
{
    for (int d = 0; d <= MaxCellDecimals; ++d)
        stream.Record(FORMAT, TRecordData().U16(static_cast<quint16>(FirstNumberFormatId + d)).Text(DecimalsFormat(d)));
    for (quint16 i = 0; i < StyleFormats; ++i)
        stream.Record(XF, Xf(0, true, i == 0 ? 0x00 : 0xF4));
    stream.Record(XF, Xf(0, false, 0x00));
    TNumberFormats formats{};
    for (int d = 0; d <= MaxCellDecimals; ++d) {
        formats[d] = static_cast<quint16>(GeneralCellFormat + 1 + d);
        stream.Record(XF, Xf(static_cast<quint16>(FirstNumberFormatId + d), false, 0x04));
    }
    // Normal, the built-in style 0, on style format 0.
    stream.Record(STYLE, TRecordData().U16(0x8000).U8(0).U8(0xFF));
    return formats;
}

// Returns where each BOUNDSHEET8's offset field stands.
QList<qint64> WriteGlobals(TStream &stream, const TWorkbook &workbook, const TSharedStrings &strings,
                           TNumberFormats &formats)
{
    stream.Record(BOF, Bof(0x0005));
    stream.Record(CODEPAGE, TRecordData().U16(1200)); // UTF-16
    // Window position and size, scroll bars and tabs shown, the active
    // worksheet, the first tab shown, one worksheet selected.
    stream.Record(WINDOW1, TRecordData()
                               .U16(0)
                               .U16(0)
                               .U16(0x3A98)
                               .U16(0x2328)
                               .U16(0x0038)
                               .U16(static_cast<quint16>(std::max<qsizetype>(workbook.ActiveIndex(), 0)))
                               .U16(0)
                               .U16(1)
                               .U16(0x0258));
    // Readers skip font index 4, so the first four fonts are written.
    for (int i = 0; i < 4; ++i)
        stream.Record(FONT, Font());
    formats = WriteFormats(stream);

    QList<qint64> offsetFields;
    for (qsizetype s = 0; s < workbook.Count(); ++s) {
        offsetFields.append(stream.Position() + 4);
        // Offset (patched later), visible, worksheet, title.
        stream.Record(BOUNDSHEET8, TRecordData().U32(0).U8(0).U8(0).ShortText(workbook.Worksheet(s).Title()));
    }
    strings.Write(stream);
    stream.Record(EndOfFile, QByteArray());
    return offsetFields;
}

void WriteSheet(TStream &stream, const TWorksheet &sheet, bool active, const TSharedStrings &strings,
                const TNumberFormats &formats)
{
    stream.Record(BOF, Bof(0x0010));
    // First row, one past the last row, first column, one past the last.
    stream.Record(DIMENSIONS, TRecordData()
                                  .U32(0)
                                  .U32(static_cast<quint32>(sheet.RowCount()))
                                  .U16(0)
                                  .U16(static_cast<quint16>(sheet.ColumnCount()))
                                  .U16(0));
    for (qsizetype r = 0; r < sheet.RowCount(); ++r) {
        const auto row = static_cast<quint16>(r);
        quint16 column = 0;
        for (const TCell &cell : sheet.Row(r)) {
            if (cell.isNumber)
                stream.Number(row, column, formats[cell.decimals], cell.number);
            else if (!cell.text.isEmpty())
                stream.LabelSst(row, column, GeneralCellFormat, strings.IndexOf(cell.text));
            ++column;
        }
    }
    // Grid, headers, zeros, automatic grid colour, outline symbols; the
    // active worksheet is also selected and shown.
    const quint16 options = active ? 0x06B6 : 0x00B6;
    stream.Record(WINDOW2, TRecordData().U16(options).U16(0).U16(0).U16(0x40).U16(0).U16(0).U16(0).U32(0));
    stream.Record(EndOfFile, QByteArray());
}

QByteArray WorkbookStream(const TWorkbook &workbook)
{
    TSharedStrings strings;
    qint64 cells = 0;
    for (qsizetype s = 0; s < workbook.Count(); ++s) {
        const TWorksheet &sheet = workbook.Worksheet(s);
        CheckFits(sheet);
        for (qsizetype r = 0; r < sheet.RowCount(); ++r)
            for (const TCell &cell : sheet.Row(r)) {
                if (!cell.isNumber && cell.text.size() > MaxTextLength)
                    throw EWorkbookError(
                        QStringLiteral("A text in worksheet \"%1\" is longer than an .xls cell holds.")
                            .arg(sheet.Title()));
                if (!cell.isNumber && !cell.text.isEmpty())
                    strings.Add(cell.text);
                ++cells;
            }
    }

    TStream stream;
    stream.Reserve(cells * 18 + 4096);
    TNumberFormats formats{};
    const QList<qint64> offsetFields = WriteGlobals(stream, workbook, strings, formats);
    for (qsizetype s = 0; s < workbook.Count(); ++s) {
        stream.PatchU32(offsetFields.at(s), static_cast<quint32>(stream.Position()));
        WriteSheet(stream, workbook.Worksheet(s), s == workbook.ActiveIndex(), strings, formats);
    }
    stream.PadTo(MinimumStreamSize);
    return stream.Bytes();
}

// GObject references, released on every path.
template <class T> struct TGsfRef {
    T *object = nullptr;
    ~TGsfRef()
    {
        if (object)
            g_object_unref(object);
    }
};

QString GsfFailure(GsfOutput *output)
{
    const GError *error = gsf_output_error(output);
    return QStringLiteral("Cannot write the .xls compound document: %1")
        .arg(error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error"));
}

QByteArray CompoundDocument(const QByteArray &workbookStream)
{
    static std::once_flag initialised;
    std::call_once(initialised, gsf_init);

    TGsfRef<GsfOutput> memory{gsf_output_memory_new()};
    TGsfRef<GsfOutfile> document{gsf_outfile_msole_new(memory.object)};
    {
        TGsfRef<GsfOutput> stream{gsf_outfile_new_child(document.object, "Workbook", FALSE)};
        if (!stream.object)
            throw EWorkbookError(GsfFailure(GSF_OUTPUT(document.object)));
        if (!gsf_output_write(stream.object, static_cast<size_t>(workbookStream.size()),
                              reinterpret_cast<const guint8 *>(workbookStream.constData()))
            || !gsf_output_close(stream.object))
            throw EWorkbookError(GsfFailure(stream.object));
    }
    if (!gsf_output_close(GSF_OUTPUT(document.object)))
        throw EWorkbookError(GsfFailure(GSF_OUTPUT(document.object)));
    const auto *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.object));
    return QByteArray(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(gsf_output_size(memory.object)));
}

} // namespace

void WriteXls(const TWorkbook &workbook, QIODevice &out)
{
    const QByteArray document = CompoundDocument(WorkbookStream(workbook));
    WriteAll(out, document.constData(), document.size());
}
