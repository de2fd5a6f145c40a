// A workbook as the export builds it: titled worksheets in their final
// order, each a list of rows of text and number cells. Nothing here knows a
// file format; the writers turn it into .ods, .xls or .xlsx.
#pragma once

#include <QString>

#include <memory>
#include <span>
#include <vector>

// The most decimals a number cell may ask to be shown with.
inline constexpr int MaxCellDecimals = 15;

struct TCell {
    QString text;      // a text cell; an empty text is an empty cell
    double number = 0; // a number cell
    quint8 decimals = 0;
    bool isNumber = false;
};

class TWorksheet {
public:
    explicit TWorksheet(const QString &title) : FTitle(title) {}

    const QString &Title() const { return FTitle; }

    // Cells go into the last row; the first cell of a sheet without rows
    // starts one.
    void AppendRow();
    void AppendText(const QString &text);
    // A number shown with `decimals` decimals (0 to MaxCellDecimals).
    void AppendNumber(double value, int decimals);

    qsizetype RowCount() const { return static_cast<qsizetype>(FRowStarts.size()); }
    std::span<const TCell> Row(qsizetype row) const;
    // Cells in the widest row.
    qsizetype ColumnCount() const { return FColumnCount; }

private:
    void Append(TCell cell);

    QString FTitle;
    // All cells row after row; a row is the range from its start to the next.
    std::vector<TCell> FCells;
    std::vector<size_t> FRowStarts;
    qsizetype FColumnCount = 0;
};

class TWorkbook {
public:
    // Inserts a worksheet at the zero-based `position`, or at the end when
    // that is past it, and makes it the active worksheet. Spreadsheet formats
    // refuse two worksheets of the same title (letter case aside), so a title
    // already taken gets the first free " (2)", " (3)", ...
    TWorksheet &AddWorksheet(const QString &title, qsizetype position);

    qsizetype Count() const { return static_cast<qsizetype>(FSheets.size()); }
    const TWorksheet &Worksheet(qsizetype index) const { return *FSheets.at(static_cast<size_t>(index)); }
    // The worksheet added last, where it stands now; -1 while there is none.
    qsizetype ActiveIndex() const { return FActive; }

private:
    bool TitleTaken(const QString &title) const;

    // Pointers, so that a worksheet stays where it is while others are inserted.
    std::vector<std::unique_ptr<TWorksheet>> FSheets;
    qsizetype FActive = -1;
};
