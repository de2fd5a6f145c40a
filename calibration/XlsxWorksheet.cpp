/*
 * Edits a worksheet part in place. Cells, addressed by TCellRef, are created in row and column
 * order when missing, filled with inline text or numbers, read back, or removed in rectangles. The
 * constructor parses the part, finds sheetData and writes an explicit r on every row and cell;
 * FindRow, FindCell, MakeCell and Clear rely on this because they match by those numbers. Every
 * overwrite goes through DropContent, which unshares a shared formula first and sets
 * FFormulasChanged. New cells take the style StyleOf reports and widen the dimension element.
 */
#include "XlsxWorksheet.h"

#include "CalibrationError.h"
#include "FormulaShift.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// An absent attribute reads as 0, so a row or cell without r never matches a real row or column,
// since those start at 1.
int Number(const pugi::xml_attribute &attribute) { return attribute ? attribute.as_int() : 0; }

// Leading or trailing whitespace or a line break needs xml:space="preserve" so that readers keep
// it; empty text needs nothing.
bool NeedsPreserve(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace() || text.contains(u'\n'));
}

// An existing attribute is overwritten in place and keeps its position; only a missing one is
// appended.
void SetAttribute(pugi::xml_node node, const char *name, const QByteArray &value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value.constData());
}

} // namespace

std::optional<TCellRef> ParseCellRef(const QString &name)
{
    // Accepts one to three letters and a row of one to seven digits without a leading zero, each
    // optionally marked absolute with $. For example, "$G$13" gives row 13 in column G.
    static const QRegularExpression pattern(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const TCellRef cell{m.captured(2).toInt(), ColumnNumber(m.captured(1))};
    // A column number below 1 or a row above MaxRows is also rejected, so the pattern alone does
    // not decide.
    if (cell.column < 1 || cell.row > MaxRows)
        return std::nullopt;
    return cell;
}

QString CellName(TCellRef cell) { return ColumnLetters(cell.column) + QString::number(cell.row); }

TXlsxWorksheet::TXlsxWorksheet(const QByteArray &xml, const QString &origin, const QString &part)
    : FOrigin(origin), FPart(part)
{
    LoadPart(FDocument, xml, origin, part);
    FPrefix = PrefixOf(FDocument);
    FSheetData = FDocument.document_element().child(N("sheetData").constData());
    if (!FSheetData)
        throw ECalibrationError(QStringLiteral("%1: the worksheet %2 has no cells part.").arg(origin, part));
    NumberRowsAndCells();
}

// Rows and cells may leave out their numbers and count on their order; the
// edits below insert by number, so every row and cell gets it written out.
void TXlsxWorksheet::NumberRowsAndCells()
{
    int rowNumber = 0;
    for (pugi::xml_node row = FSheetData.child(N("row").constData()); row; row = row.next_sibling(N("row").constData())) {
        // A row without r takes the previous number plus one. For example, rows marked r=4, none,
        // none become 4, 5 and 6; an unnumbered first row becomes 1.
        rowNumber = row.attribute("r") ? Number(row.attribute("r")) : rowNumber + 1;
        SetAttribute(row, "r", QByteArray::number(rowNumber));
        int column = 0;
        for (pugi::xml_node c = row.child(N("c").constData()); c; c = c.next_sibling(N("c").constData())) {
            // A cell whose r is missing or does not parse takes the column after the previous
            // cell. Every cell's r is then rewritten with this row's number and without $ signs.
            const std::optional<TCellRef> named = ParseCellRef(Utf(c.attribute("r").value()));
            column = named ? named->column : column + 1;
            SetAttribute(c, "r", CellName({rowNumber, column}).toUtf8());
        }
    }
}

// A linear scan over the rows. It returns a null node when no row has that number, and callers
// treat that as absent.
pugi::xml_node TXlsxWorksheet::FindRow(int row) const
{
    for (pugi::xml_node r = FSheetData.child(N("row").constData()); r; r = r.next_sibling(N("row").constData()))
        if (Number(r.attribute("r")) == row)
            return r;
    return {};
}

pugi::xml_node TXlsxWorksheet::FindCell(TCellRef cell) const
{
    // Compares the exact r text written by NumberRowsAndCells. A missing row yields a null handle
    // whose child is null, which ends the loop at once.
    const QByteArray name = CellName(cell).toUtf8();
    const pugi::xml_node row = FindRow(cell.row);
    for (pugi::xml_node c = row.child(N("c").constData()); c; c = c.next_sibling(N("c").constData()))
        if (qstrcmp(c.attribute("r").value(), name.constData()) == 0)
            return c;
    return {};
}

int TXlsxWorksheet::StyleOf(TCellRef cell) const
{
    if (const pugi::xml_node c = FindCell(cell))
        return Number(c.attribute("s"));
    const pugi::xml_node row = FindRow(cell.row);
    // The row's s counts only when customFormat is true; otherwise the column ranges are checked,
    // and the first col whose min to max covers the column wins.
    if (row.attribute("customFormat").as_bool())
        return Number(row.attribute("s"));
    const pugi::xml_node cols = FDocument.document_element().child(N("cols").constData());
    for (pugi::xml_node col = cols.child(N("col").constData()); col; col = col.next_sibling(N("col").constData()))
        if (Number(col.attribute("min")) <= cell.column && cell.column <= Number(col.attribute("max")))
            return Number(col.attribute("style"));
    return 0;
}

pugi::xml_node TXlsxWorksheet::MakeCell(TCellRef cell)
{
    if (pugi::xml_node existing = FindCell(cell))
        return existing;
    // The style comes from the row and column defaults, so a new cell looks like its surroundings.
    // For example, a cell in a column with style 5 gets s="5".
    const int style = StyleOf(cell);
    pugi::xml_node row = FindRow(cell.row);
    if (!row) {
        // A new row goes after the last row numbered below it. For example, row 7 between rows 5
        // and 9 follows row 5; with no lower row it becomes the first row.
        pugi::xml_node after;
        for (pugi::xml_node r = FSheetData.child(N("row").constData()); r; r = r.next_sibling(N("row").constData()))
            if (Number(r.attribute("r")) < cell.row)
                after = r;
        row = after ? FSheetData.insert_child_after(N("row").constData(), after)
                    : FSheetData.prepend_child(N("row").constData());
        SetAttribute(row, "r", QByteArray::number(cell.row));
    }
    pugi::xml_node before;
    for (pugi::xml_node c = row.child(N("c").constData()); c; c = c.next_sibling(N("c").constData()))
        if (ParseCellRef(Utf(c.attribute("r").value())).value_or(TCellRef{}).column > cell.column) {
            before = c;
            break;
        }
    // Cells come before a row's extension list, if it has one.
    if (!before)
        before = row.child(N("extLst").constData());
    pugi::xml_node c = before ? row.insert_child_before(N("c").constData(), before) : row.append_child(N("c").constData());
    SetAttribute(c, "r", CellName(cell).toUtf8());
    // Style 0 is the default, so no s is written for it.
    if (style != 0)
        SetAttribute(c, "s", QByteArray::number(style));
    // Only cells created here widen the dimension; an existing cell returned early above.
    CoverInDimension(cell);
    return c;
}

void TXlsxWorksheet::ReleaseSharedFormula(pugi::xml_node master, const pugi::xml_node &formula)
{
    // The cells that share this formula carry no text of their own: each
    // gets the master's formula moved to its place before the master goes.
    const QString index = Utf(formula.attribute("si").value());
    // The master's own address is the origin of the shift. A dependent at G15 with its master at
    // G13 gets the text moved by two rows and no columns.
    const TCellRef origin = ParseCellRef(Utf(master.attribute("r").value())).value_or(TCellRef{});
    const QString text = Utf(formula.text().get());
    for (pugi::xml_node row = FSheetData.child(N("row").constData()); row; row = row.next_sibling(N("row").constData()))
        for (pugi::xml_node c = row.child(N("c").constData()); c; c = c.next_sibling(N("c").constData())) {
            pugi::xml_node f = c.child(N("f").constData());
            // Only cells in the same si group are rewritten. Removing t, si and ref turns each
            // into an ordinary formula with its own text.
            if (c == master || !f || Utf(f.attribute("t").value()) != u"shared" || Utf(f.attribute("si").value()) != index)
                continue;
            const TCellRef at = ParseCellRef(Utf(c.attribute("r").value())).value_or(TCellRef{});
            f.remove_attribute("t");
            f.remove_attribute("si");
            f.remove_attribute("ref");
            f.text().set(ShiftFormula(text, at.row - origin.row, at.column - origin.column).toUtf8().constData());
        }
}

void TXlsxWorksheet::DropContent(pugi::xml_node cell)
{
    if (const pugi::xml_node f = cell.child(N("f").constData())) {
        // Any formula counts, shared or not, because the cell may be listed in a calculation
        // chain.
        FFormulasChanged = true;
        // Only a master with ref hands on its text. A dependent that is overwritten just leaves
        // its group.
        if (Utf(f.attribute("t").value()) == u"shared" && f.attribute("ref"))
            ReleaseSharedFormula(cell, f);
    }
    // Every child goes, including f, v, is and any extension, which leaves an empty element.
    while (cell.first_child())
        cell.remove_child(cell.first_child());
    // Type and metadata attributes go, but r and s stay, so the address and look remain.
    for (const char *attribute : {"t", "cm", "vm", "ph"})
        cell.remove_attribute(attribute);
}

void TXlsxWorksheet::SetText(TCellRef cell, const QString &text)
{
    pugi::xml_node c = MakeCell(cell);
    DropContent(c);
    // An inline string keeps the text inside the cell, in is/t, without touching any other part.
    SetAttribute(c, "t", "inlineStr");
    pugi::xml_node t = c.append_child(N("is").constData()).append_child(N("t").constData());
    if (NeedsPreserve(text))
        t.append_attribute("xml:space").set_value("preserve");
    // Encoded after the preserve check, which looks at the plain text.
    t.text().set(EncodeCellText(text).constData());
}

void TXlsxWorksheet::SetNumber(TCellRef cell, double value, int style)
{
    pugi::xml_node c = MakeCell(cell);
    DropContent(c);
    // Unlike SetText, the caller chooses the style. Style 0 removes s, so the style MakeCell
    // copied in is overridden either way.
    if (style != 0)
        SetAttribute(c, "s", QByteArray::number(style));
    else
        c.remove_attribute("s");
    // Written in the shortest round-trip form, so 0.1 is stored as "0.1". The lack of a t
    // attribute marks the cell as a number.
    const QByteArray shortest = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    c.append_child(N("v").constData()).text().set(shortest.constData());
}

void TXlsxWorksheet::Clear(TCellRef topLeft, TCellRef bottomRight)
{
    for (pugi::xml_node row = FSheetData.child(N("row").constData()); row; row = row.next_sibling(N("row").constData())) {
        const int r = Number(row.attribute("r"));
        if (r < topLeft.row || r > bottomRight.row)
            continue;
        for (pugi::xml_node c = row.child(N("c").constData()); c;) {
            // The next sibling is taken before removal, because the removed node can no longer
            // lead to it.
            const pugi::xml_node next = c.next_sibling(N("c").constData());
            // A cell whose r does not parse counts as column 0 and stays unless the rectangle
            // starts at column 0.
            const int column = ParseCellRef(Utf(c.attribute("r").value())).value_or(TCellRef{}).column;
            if (column >= topLeft.column && column <= bottomRight.column) {
                // DropContent runs first, so a shared-formula master hands its text to its
                // dependents before the element goes. Emptied rows are kept.
                DropContent(c);
                row.remove_child(c);
            }
            c = next;
        }
    }
}

std::optional<TStoredCell> TXlsxWorksheet::Stored(TCellRef cell) const
{
    const pugi::xml_node c = FindCell(cell);
    if (!c)
        return std::nullopt;
    // A missing t or v reads as an empty string. For t="s", the value is the unresolved
    // shared-string index.
    TStoredCell stored{Utf(c.attribute("t").value()), Utf(c.child(N("v").constData()).text().get()), {}};
    // An inline string may be rich text: its runs joined.
    const pugi::xml_node is = c.child(N("is").constData());
    // Plain t children and the t of each r run are decoded and appended in order; other children,
    // such as phonetic runs, are skipped.
    for (pugi::xml_node part = is.first_child(); part; part = part.next_sibling()) {
        if (LocalName(part) == u"t")
            stored.inlineText += DecodeCellText(part.text().get());
        else if (LocalName(part) == u"r")
            stored.inlineText += DecodeCellText(part.child(N("t").constData()).text().get());
    }
    return stored;
}

void TXlsxWorksheet::DropFormulaResults()
{
    for (pugi::xml_node row = FSheetData.child(N("row").constData()); row; row = row.next_sibling(N("row").constData()))
        for (pugi::xml_node c = row.child(N("c").constData()); c; c = c.next_sibling(N("c").constData()))
            if (c.child(N("f").constData())) {
                // Only v and t go, and f stays, so a reader computes the formula anew. Dropping t
                // also clears a "str", "b" or "e" type that no longer has a value.
                c.remove_child(N("v").constData());
                c.remove_attribute("t");
            }
}

void TXlsxWorksheet::CoverInDimension(TCellRef cell)
{
    pugi::xml_node dimension = FDocument.document_element().child(N("dimension").constData());
    // Without a dimension element nothing is done, and a ref that does not parse is left
    // unchanged.
    if (!dimension)
        return;
    // A single-cell ref such as "A1" has one corner, which serves as both first and last.
    const QStringList corners = Utf(dimension.attribute("ref").value()).split(u':');
    const std::optional<TCellRef> first = ParseCellRef(corners.value(0));
    const std::optional<TCellRef> last = ParseCellRef(corners.value(corners.size() - 1));
    if (!first || !last)
        return;
    // Grows the rectangle to include the cell. For example, A1:D10 with cell F12 becomes A1:F12.
    const TCellRef from{std::min(first->row, cell.row), std::min(first->column, cell.column)};
    const TCellRef to{std::max(last->row, cell.row), std::max(last->column, cell.column)};
    SetAttribute(dimension, "ref", (CellName(from) + u':' + CellName(to)).toUtf8());
}
