/*
 * Keeps a worksheet's cells in one flat vector, with the index where each row begins, and keeps
 * worksheets in order under titles that are unique regardless of letter case. Cells always go into
 * the last row, and Row cuts a view between two consecutive row starts.
 */
#include "Workbook.h"

#include <algorithm>

void TWorksheet::AppendRow()
{
    FRowStarts.push_back(FCells.size());
}

void TWorksheet::AppendText(const QString &text)
{
    TCell cell;
    cell.text = text;
    Append(std::move(cell));
}

void TWorksheet::AppendNumber(double value, int decimals)
{
    TCell cell;
    cell.number = value;
    // Clamped, so -3 becomes 0 and 20 becomes 15; the value fits quint8 and the writers'
    // per-decimals tables.
    cell.decimals = static_cast<quint8>(std::clamp(decimals, 0, MaxCellDecimals));
    cell.isNumber = true;
    Append(std::move(cell));
}

void TWorksheet::Append(TCell cell)
{
    if (FRowStarts.empty())
        AppendRow();
    FCells.push_back(std::move(cell));
    // With starts {0, 3} and 5 cells, the last row is 2 wide, so a width of 3 stays.
    FColumnCount = std::max<qsizetype>(FColumnCount, static_cast<qsizetype>(FCells.size() - FRowStarts.back()));
}

std::span<const TCell> TWorksheet::Row(qsizetype row) const
{
    const auto r = static_cast<size_t>(row);
    const size_t begin = FRowStarts.at(r);
    const size_t end = r + 1 < FRowStarts.size() ? FRowStarts[r + 1] : FCells.size();
    return std::span<const TCell>(FCells).subspan(begin, end - begin);
}

TWorksheet &TWorkbook::AddWorksheet(const QString &title, qsizetype position)
{
    QString unique = title;
    // With "Run" and "run (2)" taken, the new title becomes "Run (3)".
    for (int n = 2; TitleTaken(unique); ++n)
        unique = QStringLiteral("%1 (%2)").arg(title).arg(n);
    const qsizetype at = std::clamp<qsizetype>(position, 0, Count());
    FSheets.insert(FSheets.begin() + at, std::make_unique<TWorksheet>(unique));
    FActive = at;
    return *FSheets[static_cast<size_t>(at)];
}

bool TWorkbook::TitleTaken(const QString &title) const
{
    return std::any_of(FSheets.begin(), FSheets.end(), [&](const std::unique_ptr<TWorksheet> &sheet) {
        return sheet->Title().compare(title, Qt::CaseInsensitive) == 0;
    });
}
