// Writes the certificate template, PeltaCalibrationCertificateTemplate.xltx,
// from its layout. Run at build time; the same sources give the same bytes
// (fixed entry times, parts in a fixed order).
//
//   make_certificate_template OUT.xltx
#include "CertificateLayout.h"
#include "TemplateParts.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <pugixml.hpp>
#include <zip.h>

#include <cstdio>
#include <map>
#include <sstream>

namespace {

// 1 January 2024, 00:00, as a zip entry's DOS date and time.
constexpr zip_uint16_t EntryDate = ((2024 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t EntryTime = 0;

const char MainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// format_raw with an empty indent adds no whitespace, so the output depends only on the nodes and
// their order.
QByteArray Saved(const pugi::xml_document &document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

// An address is one column letter followed by the row, which covers A to M. For example, "K6"
// gives row 6 and column 'K' - 'A' + 1 = 11.
int RowOf(const QString &address) { return address.mid(1).toInt(); }
int ColumnOf(const QString &address) { return address.front().unicode() - u'A' + 1; }

class TSheetWriter {
public:
    // Keyed by (row, column), the map yields cells in row-major order whatever order the layout
    // lists them in. A repeated address keeps its last entry.
    explicit TSheetWriter(const TCertificateLayout &layout) : FLayout(layout)
    {
        for (const TLayoutCell &cell : layout.cells)
            FCells[{RowOf(cell.address), ColumnOf(cell.address)}] = cell;
    }

    // Must run before SharedStrings, because AppendCell builds the string table and its reference
    // count as rows are written. Children are appended in the element order the worksheet schema
    // prescribes, from dimension to rowBreaks.
    QByteArray Sheet()
    {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("worksheet");
        root.append_attribute("xmlns") = MainNamespace;
        root.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        root.append_child("dimension").append_attribute("ref") = QStringLiteral("A1:M%1").arg(FLayout.lastRow).toUtf8().constData();
        pugi::xml_node view = root.append_child("sheetViews").append_child("sheetView");
        view.append_attribute("showGridLines") = 0;
        view.append_attribute("tabSelected") = 1;
        view.append_attribute("workbookViewId") = 0;
        root.append_child("sheetFormatPr").append_attribute("defaultRowHeight") = 13.5;

        pugi::xml_node cols = root.append_child("cols");
        // List entry c is sheet column c + 1, so entry 0 is the width of A.
        for (int c = 0; c < FLayout.columnWidths.size(); ++c) {
            pugi::xml_node col = cols.append_child("col");
            col.append_attribute("min") = c + 1;
            col.append_attribute("max") = c + 1;
            col.append_attribute("width") = FLayout.columnWidths[c];
            col.append_attribute("customWidth") = 1;
        }

        pugi::xml_node data = root.append_child("sheetData");
        for (int r = 1; r <= FLayout.lastRow; ++r) {
            // Columns start at 1, so {r, 0} sorts just before the row's first cell. With cells D2
            // and H6 (keys (2,4) and (6,8)), row 3 finds (6,8), whose row differs, so row 3 has no
            // cells.
            const auto first = FCells.lower_bound({r, 0});
            const bool hasCells = first != FCells.end() && first->first.first == r;
            // A row with neither cells nor a set height is left out of sheetData and takes the
            // default height of 13.5 points.
            if (!hasCells && !FLayout.rowHeights.contains(r))
                continue;
            pugi::xml_node row = data.append_child("row");
            row.append_attribute("r") = r;
            if (FLayout.rowHeights.contains(r)) {
                row.append_attribute("ht") = FLayout.rowHeights.value(r);
                row.append_attribute("customHeight") = 1;
            }
            for (auto it = first; it != FCells.end() && it->first.first == r; ++it)
                AppendCell(row, it->second);
        }

        pugi::xml_node merges = root.append_child("mergeCells");
        // count must equal the number of mergeCell children that follow.
        merges.append_attribute("count") = static_cast<int>(FLayout.merges.size());
        for (const QString &range : FLayout.merges)
            merges.append_child("mergeCell").append_attribute("ref") = range.toUtf8().constData();

        root.append_child("printOptions").append_attribute("horizontalCentered") = 1;
        pugi::xml_node margins = root.append_child("pageMargins");
        for (const auto &[name, inches] : {std::pair{"left", 0.5}, {"right", 0.5}, {"top", 0.6}, {"bottom", 0.7},
                                           {"header", 0.3}, {"footer", 0.3}})
            margins.append_attribute(name) = inches;
        pugi::xml_node page = root.append_child("pageSetup");
        page.append_attribute("paperSize") = 9; // A4
        // Small enough for the page with wider fonts standing in for Arial.
        page.append_attribute("scale") = 80;
        page.append_attribute("orientation") = "portrait";
        root.append_child("headerFooter").append_child("oddFooter").text() = "&L&8&A&C&8Page &P of &N";
        // A single manual break starts a new printed page after row pageBreakAfterRow.
        pugi::xml_node breaks = root.append_child("rowBreaks");
        breaks.append_attribute("count") = 1;
        breaks.append_attribute("manualBreakCount") = 1;
        pugi::xml_node brk = breaks.append_child("brk");
        brk.append_attribute("id") = FLayout.pageBreakAfterRow;
        brk.append_attribute("max") = 16383;
        brk.append_attribute("man") = 1;
        return Saved(document);
    }

    // count is every shared-string reference written, and uniqueCount is the number of distinct
    // texts. Three cells reading "P" add 3 to count but only 1 to uniqueCount.
    QByteArray SharedStrings() const
    {
        pugi::xml_document document;
        pugi::xml_node root = document.append_child("sst");
        root.append_attribute("xmlns") = MainNamespace;
        root.append_attribute("count") = FReferences;
        root.append_attribute("uniqueCount") = static_cast<int>(FStrings.size());
        for (const QString &text : FStrings)
            root.append_child("si").append_child("t").text() = text.toUtf8().constData();
        return Saved(document);
    }

private:
    // Style 0 is the default format, so s is written only for other styles. A cell with empty text
    // is still written with its style alone, so its borders show. Other text becomes a
    // shared-string reference.
    void AppendCell(pugi::xml_node row, const TLayoutCell &cell)
    {
        pugi::xml_node c = row.append_child("c");
        c.append_attribute("r") = cell.address.toUtf8().constData();
        if (cell.style != PlainStyle)
            c.append_attribute("s") = static_cast<int>(cell.style);
        if (cell.text.isEmpty())
            return;
        c.append_attribute("t") = "s";
        c.append_child("v").text() = StringIndex(cell.text);
        ++FReferences;
    }

    // Unseen text is appended and gets the next index. If "P" is met first it gets 0, and every
    // later "P" reuses 0, so the same layout always numbers its strings the same way.
    int StringIndex(const QString &text)
    {
        const auto found = FIndex.constFind(text);
        if (found != FIndex.constEnd())
            return found.value();
        FIndex.insert(text, static_cast<int>(FStrings.size()));
        FStrings << text;
        return static_cast<int>(FStrings.size() - 1);
    }

    const TCertificateLayout FLayout;
    std::map<std::pair<int, int>, TLayoutCell> FCells; // by row, then column
    QStringList FStrings;
    QHash<QString, int> FIndex;
    int FReferences = 0;
};

// The buffer is used without a copy (freep 0), so bytes must outlive zip_close. A source that
// zip_file_add did not take is freed here. Each entry gets the same fixed DOS date and time.
bool AddPart(zip_t *archive, const char *name, const QByteArray &bytes)
{
    zip_source_t *source = zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    const zip_int64_t index = source ? zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), EntryTime, EntryDate, 0) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output path, is accepted. A wrong count exits with 2 and every
    // other failure with 1.
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: make_certificate_template OUT.xltx\n");
        return 2;
    }
    const QString out = app.arguments().at(1);

    // The sheet is built before the list, so writer.SharedStrings() in the list sees every string
    // the sheet used.
    TSheetWriter writer(CertificateLayout());
    const QByteArray sheet = writer.Sheet();
    // The list keeps each part's bytes alive until the archive is closed, and its order is the
    // order of the zip entries.
    const QList<std::pair<const char *, QByteArray>> parts = {
        {"[Content_Types].xml", ContentTypesPart()},
        {"_rels/.rels", PackageRelationshipsPart()},
        {"docProps/core.xml", CorePropertiesPart()},
        {"docProps/app.xml", AppPropertiesPart()},
        {"xl/workbook.xml", WorkbookPart()},
        {"xl/_rels/workbook.xml.rels", WorkbookRelationshipsPart()},
        {"xl/styles.xml", StylesPart()},
        {"xl/sharedStrings.xml", writer.SharedStrings()},
        {"xl/worksheets/sheet1.xml", sheet},
    };

    // Built in memory, then written in one piece.
    zip_error_t error;
    zip_error_init(&error);
    // The archive is built in a growable memory source, so a failure leaves no partial file at
    // OUT.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = buffer ? zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error) : nullptr;
    if (!archive) {
        std::fprintf(stderr, "make_certificate_template: %s\n", zip_error_strerror(&error));
        return 1;
    }
    // zip_close would release the source the archive was opened on. This extra reference keeps
    // buffer alive for reading back, and zip_source_free below drops it.
    zip_source_keep(buffer);
    for (const auto &[name, bytes] : parts)
        if (!AddPart(archive, name, bytes)) {
            std::fprintf(stderr, "make_certificate_template: %s: %s\n", name, zip_strerror(archive));
            return 1;
        }
    // zip_close writes the finished archive into buffer; opening the source then reads it from the
    // start.
    if (zip_close(archive) != 0 || zip_source_open(buffer) != 0) {
        std::fprintf(stderr, "make_certificate_template: cannot pack the template\n");
        return 1;
    }
    QByteArray bytes;
    char piece[65536];
    zip_int64_t got = 0;
    // Copies the archive out in 64 KiB pieces until the source returns no more data.
    while ((got = zip_source_read(buffer, piece, sizeof piece)) > 0)
        bytes.append(piece, static_cast<qsizetype>(got));
    zip_source_close(buffer);
    zip_source_free(buffer);

    // QSaveFile writes to a temporary file and replaces OUT only on commit, so an existing
    // template survives a failed write.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "make_certificate_template: cannot write %s: %s\n", qPrintable(out),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
