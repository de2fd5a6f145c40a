/*
 * Writes the XML parts of an .ods package: content.xml with the number styles and every worksheet,
 * settings.xml naming the active table, and the manifest. Content reaches the caller's device a
 * worksheet at a time through a reusable buffer; settings and manifest return whole. Each decimals
 * count in use gets one number style and one cell style, and texts pass through XmlSafe first.
 * Finish turns a writer error into EWorkbookError.
 */
#include "OdsXml.h"

#include "Workbook.h"
#include "WorkbookError.h"
#include "WriterSupport.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <array>
#include <bitset>
#include <charconv>
#include <span>

namespace {

const QString OfficeVersion = QStringLiteral("1.2");

struct TNamespace {
    const char *prefix;
    const char *uri;
};

// Declared once on the root of content.xml; these prefixes must match those in every element and
// attribute name written below.
constexpr TNamespace ContentNamespaces[] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"number", "urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"},
};

constexpr TNamespace SettingsNamespaces[] = {
    {"office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"config", "urn:oasis:names:tc:opendocument:xmlns:config:1.0"},
    {"ooo", "http://openoffice.org/2004/office"},
};

void DeclareNamespaces(QXmlStreamWriter &xml, std::span<const TNamespace> namespaces)
{
    for (const TNamespace &ns : namespaces)
        xml.writeNamespace(QString::fromLatin1(ns.uri), QString::fromLatin1(ns.prefix));
}

// The characters XML 1.0 allows: tab, line feed, carriage return, and all code points from U+0020
// up except surrogates, U+FFFE and U+FFFF.
bool AllowedInXml(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Characters that XML cannot carry (control codes from a garbled text
// field) become U+FFFD, so that the file stays readable.
QString XmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    // fromUcs4 with a length of 1 appends that one code point, as a surrogate pair when it lies
    // above U+FFFF.
    for (const char32_t c : text.toUcs4())
        safe.append(QString::fromUcs4(AllowedInXml(c) ? &c : U"\uFFFD", 1));
    return safe;
}

// A paragraph of text. Readers collapse runs of blanks and drop leading
// ones, so every blank that would be lost is written as <text:s/>; tabs and
// line breaks have elements of their own.
void WriteParagraph(QXmlStreamWriter &xml, const QString &text)
{
    xml.writeStartElement(QStringLiteral("text:p"));
    const QString safe = XmlSafe(text);
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            xml.writeCharacters(run);
        run.clear();
    };
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe.at(i);
        // Example: in "a   b" the run of three blanks keeps its first as a plain space after "a"
        // and writes <text:s text:c="2"/> for the rest. A single blank between words stays plain,
        // and blanks at the very start or end all become text:s.
        if (c == u' ') {
            qsizetype blanks = 1;
            while (i + blanks < safe.size() && safe.at(i + blanks) == u' ')
                ++blanks;
            const bool keepFirst = i > 0 && i + blanks < safe.size();
            if (keepFirst)
                run.append(u' ');
            flush();
            const qsizetype spaces = keepFirst ? blanks - 1 : blanks;
            if (spaces > 0) {
                xml.writeEmptyElement(QStringLiteral("text:s"));
                if (spaces > 1)
                    xml.writeAttribute(QStringLiteral("text:c"), QString::number(spaces));
            }
            // Jumps to the last blank of the run; the loop's ++i then moves past it.
            i += blanks - 1;
        } else if (c == u'\t') {
            flush();
            xml.writeEmptyElement(QStringLiteral("text:tab"));
        } else if (c == u'\n' || c == u'\r') {
            flush();
            xml.writeEmptyElement(QStringLiteral("text:line-break"));
            // A CR directly followed by LF makes one line break, not two; a lone CR or LF makes
            // one each.
            if (c == u'\r' && i + 1 < safe.size() && safe.at(i + 1) == u'\n')
                ++i;
        } else {
            run.append(c);
        }
    }
    flush();
    xml.writeEndElement();
}

// The shortest text that reads back as the same double.
QString NumberValue(double value)
{
    // Without a format argument, to_chars gives the shortest form that round-trips, locale-free
    // with a '.' as office:value needs; for example, 0.1 gives "0.1".
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return QString::fromLatin1(digits, result.ptr - digits);
}

// Gathers the decimals of every number cell so that WriteStyles emits only the styles some cell
// uses. A decimals value above MaxCellDecimals makes bitset::set throw std::out_of_range before
// any cell is written.
std::bitset<MaxCellDecimals + 1> DecimalsUsed(const TWorkbook &workbook)
{
    std::bitset<MaxCellDecimals + 1> used;
    for (qsizetype s = 0; s < workbook.Count(); ++s) {
        const TWorksheet &sheet = workbook.Worksheet(s);
        for (qsizetype r = 0; r < sheet.RowCount(); ++r)
            for (const TCell &cell : sheet.Row(r))
                if (cell.isNumber)
                    used.set(cell.decimals);
    }
    return used;
}

// Cell style names by decimals, made once rather than for every cell.
const std::array<QString, MaxCellDecimals + 1> CellStyles = [] {
    std::array<QString, MaxCellDecimals + 1> names;
    for (int d = 0; d <= MaxCellDecimals; ++d)
        names[d] = QStringLiteral("ce%1").arg(d);
    return names;
}();

// A number style per number of decimals, and a cell style that uses it.
void WriteStyles(QXmlStreamWriter &xml, const std::bitset<MaxCellDecimals + 1> &used)
{
    xml.writeStartElement(QStringLiteral("office:automatic-styles"));
    // Example: for d = 2 this writes N2 with exactly two decimals and at least one integer digit,
    // so 0.5 shows as 0.50, and ce2 pointing at N2.
    for (int d = 0; d <= MaxCellDecimals; ++d) {
        if (!used.test(d))
            continue;
        const QString places = QString::number(d);
        xml.writeStartElement(QStringLiteral("number:number-style"));
        xml.writeAttribute(QStringLiteral("style:name"), QStringLiteral("N%1").arg(d));
        xml.writeEmptyElement(QStringLiteral("number:number"));
        xml.writeAttribute(QStringLiteral("number:decimal-places"), places);
        xml.writeAttribute(QStringLiteral("number:min-decimal-places"), places);
        xml.writeAttribute(QStringLiteral("number:min-integer-digits"), QStringLiteral("1"));
        xml.writeEndElement();

        xml.writeEmptyElement(QStringLiteral("style:style"));
        xml.writeAttribute(QStringLiteral("style:name"), CellStyles[d]);
        xml.writeAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
        xml.writeAttribute(QStringLiteral("style:data-style-name"), QStringLiteral("N%1").arg(d));
    }
    xml.writeEndElement();
}

void WriteCell(QXmlStreamWriter &xml, const TCell &cell)
{
    // The value itself sits in office:value; the cell style only decides how it shows.
    if (cell.isNumber) {
        xml.writeEmptyElement(QStringLiteral("table:table-cell"));
        xml.writeAttribute(QStringLiteral("table:style-name"), CellStyles[cell.decimals]);
        xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("float"));
        xml.writeAttribute(QStringLiteral("office:value"), NumberValue(cell.number));
    } else if (cell.text.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("table:table-cell"));
    } else {
        xml.writeStartElement(QStringLiteral("table:table-cell"));
        xml.writeAttribute(QStringLiteral("office:value-type"), QStringLiteral("string"));
        WriteParagraph(xml, cell.text);
        xml.writeEndElement();
    }
}

void WriteSheet(QXmlStreamWriter &xml, const TWorksheet &sheet)
{
    xml.writeStartElement(QStringLiteral("table:table"));
    xml.writeAttribute(QStringLiteral("table:name"), XmlSafe(sheet.Title()));
    // A table needs at least one column and one row, even an empty one.
    xml.writeEmptyElement(QStringLiteral("table:table-column"));
    xml.writeAttribute(QStringLiteral("table:number-columns-repeated"),
                       QString::number(std::max<qsizetype>(sheet.ColumnCount(), 1)));
    for (qsizetype r = 0; r < sheet.RowCount(); ++r) {
        xml.writeStartElement(QStringLiteral("table:table-row"));
        const auto cells = sheet.Row(r);
        for (const TCell &cell : cells)
            WriteCell(xml, cell);
        // A row without cells still gets one empty cell, so that no row element is empty.
        if (cells.empty())
            xml.writeEmptyElement(QStringLiteral("table:table-cell"));
        xml.writeEndElement();
    }
    if (sheet.RowCount() == 0) {
        xml.writeStartElement(QStringLiteral("table:table-row"));
        xml.writeEmptyElement(QStringLiteral("table:table-cell"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// writeEndDocument closes every element still open, which is why callers leave theirs open; a
// writer error is reported with the device's error text.
void Finish(QXmlStreamWriter &xml, QIODevice &out)
{
    xml.writeEndDocument();
    if (xml.hasError())
        throw EWorkbookError(out.errorString());
}

} // namespace

void WriteOdsContent(const TWorkbook &workbook, QIODevice &out)
{
    // The XML goes to `out` a worksheet at a time: many small writes straight
    // to a file cost more than making the XML.
    QByteArray chunk;
    QBuffer buffer(&chunk);
    buffer.open(QIODevice::WriteOnly);
    // Empties the chunk after each write. The buffer's position must go back to 0 as well, or the
    // next XML would land past the end of the emptied array.
    const auto flush = [&] {
        WriteAll(out, chunk.constData(), chunk.size());
        chunk.truncate(0);
        buffer.seek(0);
    };
    QXmlStreamWriter xml(&buffer);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("office:document-content"));
    DeclareNamespaces(xml, ContentNamespaces);
    xml.writeAttribute(QStringLiteral("office:version"), OfficeVersion);
    // Styles come before the body, since cells name the ce styles declared here.
    WriteStyles(xml, DecimalsUsed(workbook));
    xml.writeStartElement(QStringLiteral("office:body"));
    xml.writeStartElement(QStringLiteral("office:spreadsheet"));
    for (qsizetype s = 0; s < workbook.Count(); ++s) {
        WriteSheet(xml, workbook.Worksheet(s));
        // Flushes after each worksheet, so memory holds at most one worksheet's XML plus the
        // document's start.
        flush();
    }
    // The closing tags of body, spreadsheet and root reach `out` only through this final flush.
    Finish(xml, buffer);
    flush();
}

QByteArray OdsSettings(const TWorkbook &workbook)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("office:document-settings"));
    DeclareNamespaces(xml, SettingsNamespaces);
    xml.writeAttribute(QStringLiteral("office:version"), OfficeVersion);
    xml.writeStartElement(QStringLiteral("office:settings"));
    xml.writeStartElement(QStringLiteral("config:config-item-set"));
    xml.writeAttribute(QStringLiteral("config:name"), QStringLiteral("ooo:view-settings"));
    xml.writeStartElement(QStringLiteral("config:config-item-map-indexed"));
    xml.writeAttribute(QStringLiteral("config:name"), QStringLiteral("Views"));
    xml.writeStartElement(QStringLiteral("config:config-item-map-entry"));
    const auto item = [&](const QString &name, const QString &value) {
        xml.writeStartElement(QStringLiteral("config:config-item"));
        xml.writeAttribute(QStringLiteral("config:name"), name);
        xml.writeAttribute(QStringLiteral("config:type"), QStringLiteral("string"));
        xml.writeCharacters(value);
        xml.writeEndElement();
    };
    item(QStringLiteral("ViewId"), QStringLiteral("view1"));
    // ActiveTable is left out when ActiveIndex is negative.
    if (workbook.ActiveIndex() >= 0)
        item(QStringLiteral("ActiveTable"), XmlSafe(workbook.Worksheet(workbook.ActiveIndex()).Title()));
    // Finish also closes the map entry, the map, the item set, the settings and the root.
    Finish(xml, buffer);
    return bytes;
}

QByteArray OdsManifest()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("manifest:manifest"));
    xml.writeNamespace(QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"),
                       QStringLiteral("manifest"));
    xml.writeAttribute(QStringLiteral("manifest:version"), OfficeVersion);
    const auto entry = [&](const QString &path, const QString &type) {
        xml.writeEmptyElement(QStringLiteral("manifest:file-entry"));
        xml.writeAttribute(QStringLiteral("manifest:full-path"), path);
        if (path == u'/')
            xml.writeAttribute(QStringLiteral("manifest:version"), OfficeVersion);
        xml.writeAttribute(QStringLiteral("manifest:media-type"), type);
    };
    // The root entry's media type is the same OdsMimeType text that the package's mimetype entry
    // holds.
    entry(QStringLiteral("/"), QString::fromLatin1(OdsMimeType));
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    entry(QStringLiteral("settings.xml"), QStringLiteral("text/xml"));
    Finish(xml, buffer);
    return bytes;
}
