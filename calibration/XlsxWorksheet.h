// One worksheet part of a workbook, edited in place: cells are written and
// cleared, everything else (rows' heights, merged cells, drawings, print
// set-up, formulas elsewhere) stays as it was.
#pragma once

#include "XmlParts.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct TCellRef {
    int row = 0;    // from 1
    int column = 0; // from 1 ("A")
    bool operator==(const TCellRef &) const = default;
};
// "G13"; nullopt for anything else.
std::optional<TCellRef> ParseCellRef(const QString &name);
QString CellName(TCellRef cell);

// What a cell holds, as stored: its type attribute, the <v> text, or the
// inline string. Resolving shared strings is the workbook's business.
struct TStoredCell {
    QString type;   // "" (number), "s", "inlineStr", "str", "b", "e"
    QString value;  // the <v> text
    QString inlineText;
};

class TXlsxWorksheet {
public:
    TXlsxWorksheet(const QByteArray &xml, const QString &origin, const QString &part);

    QByteArray Xml() { return SavePart(FDocument); }

    // The style a cell has or would get when written: its own, else its
    // row's, else its column's, else 0.
    int StyleOf(TCellRef cell) const;
    void SetText(TCellRef cell, const QString &text);
    void SetNumber(TCellRef cell, double value, int style);
    // Removes every cell of the rectangle, content and formatting.
    void Clear(TCellRef topLeft, TCellRef bottomRight);
    std::optional<TStoredCell> Stored(TCellRef cell) const;
    // Forgets the results that formulas had when the template was saved:
    // they may read the written cells. A spreadsheet that does not
    // recalculate on request still computes a formula without a result.
    void DropFormulaResults();

    // True once a formula was overwritten or removed: a calculation chain
    // that lists it is then out of date.
    bool FormulasChanged() const { return FFormulasChanged; }

private:
    QByteArray N(const char *local) const { return Named(FPrefix, local); }
    void NumberRowsAndCells();
    pugi::xml_node FindRow(int row) const;
    pugi::xml_node FindCell(TCellRef cell) const;
    pugi::xml_node MakeCell(TCellRef cell);
    // Empties a cell for new content: formula, value, type and metadata go;
    // the address and the style stay.
    void DropContent(pugi::xml_node cell);
    void ReleaseSharedFormula(pugi::xml_node master, const pugi::xml_node &formula);
    void CoverInDimension(TCellRef cell);

    QString FOrigin, FPart, FPrefix;
    pugi::xml_document FDocument;
    pugi::xml_node FSheetData;
    bool FFormulasChanged = false;
};
