// .xlsx: SpreadsheetML parts in a zip package. The worksheets, by far the
// largest parts, go one after another into a temporary file whose every
// write is checked, and are packed from there; texts go into one shared
// string table, the way spreadsheet programs write them themselves.
//
//   [Content_Types].xml, _rels/.rels       what each part is
//   xl/workbook.xml, xl/_rels/...          the worksheets in order, the active one
//   xl/styles.xml                          one cell format per count of decimals
//   xl/sharedStrings.xml                   every text once
//   xl/worksheets/sheetN.xml               rows of cells
#include "Workbook.h"
#include "WorkbookError.h"
#include "WorkbookFormat.h"
#include "WriterSupport.h"
#include "XlsxText.h"
#include "ZipPackage.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// The largest worksheet the format holds. CheckFits throws for a worksheet with more rows or
// columns than this, or with a title longer than MaxTitleLength.
constexpr qsizetype MaxRows = 1048576;
constexpr qsizetype MaxColumns = 16384;
constexpr qsizetype MaxTitleLength = 31;
const QString TitleForbidden = QStringLiteral("[]:*?/\\");
// The number format for d decimals gets id 164 + d, so decimals 0 to 15 take ids 164 to 179.
constexpr int FirstNumberFormatId = 164; // ids below are built in

const QByteArray XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const QByteArray MainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray RelationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray PackageRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";

// Texts are kept once, numbered in the order they first appear.
class TSharedStrings {
public:
    // Each call counts one use. A text seen before returns its old index, and a new text gets the
    // next index with its <si> element appended at once, so the part's order matches the indices.
    // For example, "a", "b", "a" give 0, 1, 0, with count 3 and uniqueCount 2.
    int IndexOf(const QString &text)
    {
        ++FUses;
        const auto found = FIndex.constFind(text);
        if (found != FIndex.cend())
            return *found;
        const int index = static_cast<int>(FIndex.size());
        FIndex.insert(text, index);
        // xml:space="preserve" keeps the leading and trailing spaces of the text when it is read.
        FPart += "<si><t xml:space=\"preserve\">" + XlsxText(text) + "</t></si>";
        return index;
    }
    // The part is complete only once every worksheet has been written, because indices are handed
    // out as the cells are written.
    QByteArray Part() const
    {
        return XmlHead + "<sst xmlns=\"" + MainNamespace + "\" count=\"" + QByteArray::number(FUses)
               + "\" uniqueCount=\"" + QByteArray::number(FIndex.size()) + "\">" + FPart + "</sst>";
    }

private:
    // FIndex maps each text to its index, FPart holds the <si> elements in index order, and FUses
    // counts every cell that referred to a text.
    QHash<QString, int> FIndex;
    QByteArray FPart;
    qint64 FUses = 0;
};

void CheckFits(const TWorksheet &sheet)
{
    const QString &title = sheet.Title();
    if (title.isEmpty() || title.size() > MaxTitleLength || title.startsWith(u'\'') || title.endsWith(u'\'')
        || std::any_of(title.begin(), title.end(),
                       [](QChar c) { return TitleForbidden.contains(c) || c.unicode() < 0x20; }))
        throw EWorkbookError(QStringLiteral("\"%1\" cannot be the title of a worksheet.").arg(title));
    if (sheet.RowCount() > MaxRows || sheet.ColumnCount() > MaxColumns)
        throw EWorkbookError(
            QStringLiteral("Worksheet \"%1\" has more rows or columns than an .xlsx file holds.").arg(title));
}

// "A", "B", ..., "Z", "AA", ...
void AppendColumnName(QByteArray &out, qsizetype column)
{
    // The last column, zero-based 16383, is "XFD", so three letters are always enough.
    char letters[4];
    int n = 0;
    // This is bijective base 26, produced last letter first. For zero-based 27, c = 28 gives (27 %
    // 26) = 'B'; then c = 1 gives 'A'; reversed, the name is "AB". Column 25 gives only "Z".
    for (qsizetype c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
}

void AppendCellName(QByteArray &out, qsizetype row, qsizetype column)
{
    AppendColumnName(out, column);
    // Row numbers in names count from 1, so row 0, column 0 is "A1".
    out += QByteArray::number(row + 1);
}

// The shortest text that reads back as the same double.
void AppendNumber(QByteArray &out, double value)
{
    // std::to_chars with no format argument writes the shortest form that reads back exactly, for
    // example 0.1 as "0.1", and does not depend on the locale.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}

void AppendCell(QByteArray &out, const TCell &cell, qsizetype row, qsizetype column, TSharedStrings &strings)
{
    out += "<c r=\"";
    AppendCellName(out, row, column);
    // A text cell refers to the shared string table by index (t="s"); WriteSheet passes only
    // non-empty texts here.
    if (!cell.isNumber) {
        out += "\" t=\"s\"><v>" + QByteArray::number(strings.IndexOf(cell.text)) + "</v></c>";
    } else if (std::isfinite(cell.number)) {
        // Cell format 1 + decimals picks the matching entry from StylesPart: decimals 2 gives
        // s="3", which is number format 166, "0.00".
        out += "\" s=\"" + QByteArray::number(1 + cell.decimals) + "\"><v>";
        AppendNumber(out, cell.number);
        out += "</v></c>";
    } else {
        // std::isfinite is false for NaN as well as for the infinities, so NaN also becomes a
        // #NUM! error cell.
        out += "\" t=\"e\"><v>#NUM!</v></c>"; // the format has no infinity
    }
}

// The worksheet's part up to its first row.
QByteArray SheetHead(const TWorksheet &sheet, bool active)
{
    // The dimension is the used range starting at A1: 3 rows and 2 columns give "A1:B3". A
    // worksheet with no rows or no columns says only "A1".
    QByteArray xml = XmlHead + "<worksheet xmlns=\"" + MainNamespace + "\" xmlns:r=\"" + RelationshipNamespace
                     + "\"><dimension ref=\"A1";
    if (sheet.RowCount() > 0 && sheet.ColumnCount() > 0) {
        xml += ':';
        AppendCellName(xml, sheet.RowCount() - 1, sheet.ColumnCount() - 1);
    }
    xml += "\"/><sheetViews><sheetView workbookViewId=\"0\"";
    // tabSelected marks the active worksheet's tab, which matches activeTab in workbook.xml.
    if (active)
        xml += " tabSelected=\"1\"";
    // The part is left open inside <sheetData>; WriteSheet adds the rows and the closing tags.
    xml += "/></sheetViews><sheetFormatPr defaultRowHeight=\"12.75\"/><sheetData>";
    return xml;
}

// Writes one worksheet's part into the scratch file, a piece at a time.
void WriteSheet(const TWorksheet &sheet, bool active, TSharedStrings &strings, TScratchFile &scratch)
{
    // The XML goes to the scratch file each time it reaches 1 MiB, so the memory used stays near
    // one piece however large the worksheet is.
    constexpr qsizetype PieceSize = 1 << 20;
    QByteArray xml = SheetHead(sheet, active);
    xml.reserve(PieceSize + 4096);
    for (qsizetype r = 0; r < sheet.RowCount(); ++r) {
        const auto cells = sheet.Row(r);
        // A row of nothing but empty texts needs no element at all.
        if (std::all_of(cells.begin(), cells.end(), [](const TCell &c) { return !c.isNumber && c.text.isEmpty(); }))
            continue;
        // Skipped rows leave gaps, but r + 1 keeps every other row at its own number. A row with
        // no cells at all is skipped too, since all_of holds on an empty range.
        xml += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        // Empty text cells are left out, and each written cell carries its own reference, so later
        // cells in the row keep their columns.
        for (qsizetype c = 0; c < qsizetype(cells.size()); ++c)
            if (cells[c].isNumber || !cells[c].text.isEmpty())
                AppendCell(xml, cells[c], r, c, strings);
        xml += "</row>";
        // The size is checked only after a whole row, so a piece may pass 1 MiB by up to one row.
        if (xml.size() >= PieceSize) {
            scratch.Write(xml);
            xml.truncate(0);
        }
    }
    xml += "</sheetData></worksheet>";
    // The closing piece is always written, so a worksheet without rows still gets its head and
    // closing tags.
    scratch.Write(xml);
}

QByteArray ContentTypes(qsizetype sheets)
{
    // There is one Override per worksheet, named from sheet1.xml onward with the same names
    // WriteXlsx gives the parts; .rels and other .xml parts take the defaults.
    QByteArray xml = XmlHead
                     + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                       "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                       "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    for (qsizetype s = 1; s <= sheets; ++s)
        xml += "<Override PartName=\"/xl/worksheets/sheet" + QByteArray::number(s)
               + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    return xml + "</Types>";
}

QByteArray PackageRels()
{
    // The package has a single relationship, which points at the workbook part.
    return XmlHead + "<Relationships xmlns=\"" + PackageRelationships + "\"><Relationship Id=\"rId1\" Type=\""
           + RelationshipNamespace + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
}

// Worksheet N is rIdN; styles and strings come after them.
QByteArray WorkbookRels(qsizetype sheets)
{
    // With 3 worksheets, rId1 to rId3 are the worksheets, rId4 is the styles and rId5 the shared
    // strings; WorkbookPart refers to worksheet s as rId(s + 1) to match.
    QByteArray xml = XmlHead + "<Relationships xmlns=\"" + PackageRelationships + "\">";
    for (qsizetype s = 1; s <= sheets; ++s)
        xml += "<Relationship Id=\"rId" + QByteArray::number(s) + "\" Type=\"" + RelationshipNamespace
               + "/worksheet\" Target=\"worksheets/sheet" + QByteArray::number(s) + ".xml\"/>";
    xml += "<Relationship Id=\"rId" + QByteArray::number(sheets + 1) + "\" Type=\"" + RelationshipNamespace
           + "/styles\" Target=\"styles.xml\"/>";
    xml += "<Relationship Id=\"rId" + QByteArray::number(sheets + 2) + "\" Type=\"" + RelationshipNamespace
           + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    return xml + "</Relationships>";
}

QByteArray WorkbookPart(const TWorkbook &workbook)
{
    // ActiveIndex is -1 only for a workbook without worksheets, and is then written as 0.
    QByteArray xml = XmlHead + "<workbook xmlns=\"" + MainNamespace + "\" xmlns:r=\"" + RelationshipNamespace
                     + "\"><bookViews><workbookView activeTab=\""
                     + QByteArray::number(std::max<qsizetype>(workbook.ActiveIndex(), 0)) + "\"/></bookViews><sheets>";
    for (qsizetype s = 0; s < workbook.Count(); ++s)
        xml += "<sheet name=\"" + XlsxText(workbook.Worksheet(s).Title()) + "\" sheetId=\"" + QByteArray::number(s + 1)
               + "\" r:id=\"rId" + QByteArray::number(s + 1) + "\"/>";
    return xml + "</sheets></workbook>";
}

// Arial 10 as in the other two formats; cell format 0 is general, cell
// format 1 + d shows d decimals.
QByteArray StylesPart()
{
    QByteArray formats;
    // Cell format 0 is general and serves text cells. The loop adds one cell format per count of
    // decimals, giving MaxCellDecimals + 2 = 17 entries in cellXfs.
    QByteArray cellFormats = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    for (int d = 0; d <= MaxCellDecimals; ++d) {
        const QByteArray id = QByteArray::number(FirstNumberFormatId + d);
        // Decimals 2 gives numFmt 166 with the code "0.00". The codes contain only '0' and '.', so
        // toLatin1 loses nothing.
        formats += "<numFmt numFmtId=\"" + id + "\" formatCode=\"" + DecimalsFormat(d).toLatin1() + "\"/>";
        cellFormats += "<xf numFmtId=\"" + id + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
    }
    const QByteArray count = QByteArray::number(MaxCellDecimals + 1);
    return XmlHead + "<styleSheet xmlns=\"" + MainNamespace + "\"><numFmts count=\"" + count + "\">" + formats
           + "</numFmts><fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
             "<cellXfs count=\""
           + QByteArray::number(MaxCellDecimals + 2) + "\">" + cellFormats
           + "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
}

} // namespace

void WriteXlsx(const TWorkbook &workbook, QIODevice &out)
{
    // Every worksheet is checked before the scratch file is made, so a bad title or size throws
    // before anything reaches out.
    for (qsizetype s = 0; s < workbook.Count(); ++s)
        CheckFits(workbook.Worksheet(s));

    TScratchFile scratch;
    TSharedStrings strings;
    // These are offsets in the scratch file. starts[s] is where worksheet s begins, and the extra
    // last entry marks the end, so worksheet s is starts[s + 1] - starts[s] bytes long. For
    // example, parts of 100 and 250 bytes give 0, 100, 350.
    QList<qint64> starts;
    for (qsizetype s = 0; s < workbook.Count(); ++s) {
        starts.append(scratch.Size());
        WriteSheet(workbook.Worksheet(s), s == workbook.ActiveIndex(), strings, scratch);
    }
    starts.append(scratch.Size());

    const QByteArray contentTypes = ContentTypes(workbook.Count());
    const QByteArray packageRels = PackageRels();
    const QByteArray workbookPart = WorkbookPart(workbook);
    const QByteArray workbookRels = WorkbookRels(workbook.Count());
    const QByteArray styles = StylesPart();
    // Built only after the worksheet loop, because the worksheets fill the shared string table.
    const QByteArray sharedStrings = strings.Part();
    TZipPackage package;
    // Readers recognise the format by the content types coming first.
    package.AddBytes("[Content_Types].xml", contentTypes);
    package.AddBytes("_rels/.rels", packageRels);
    package.AddBytes("xl/workbook.xml", workbookPart);
    package.AddBytes("xl/_rels/workbook.xml.rels", workbookRels);
    package.AddBytes("xl/styles.xml", styles);
    package.AddBytes("xl/sharedStrings.xml", sharedStrings);
    for (qsizetype s = 0; s < workbook.Count(); ++s) {
        // Each worksheet is packed from its byte range in the scratch file. scratch is declared
        // before package, so it is destroyed, and its file removed, only after package.
        const QByteArray name = "xl/worksheets/sheet" + QByteArray::number(s + 1) + ".xml";
        package.AddFilePart(name.constData(), scratch.Path(), starts[s], starts[s + 1] - starts[s]);
    }
    package.Close(out);
}
