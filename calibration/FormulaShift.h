// Moving a formula from one cell to another the way a spreadsheet fills it:
// relative references move with it, absolute ones ($A$1) stay.
#pragma once

#include <QString>

// Shifts every A1-style cell reference of `formula` (as stored in a
// workbook, without the leading "=") by `rows` and `columns`. A reference
// that would leave the sheet becomes #REF!. Texts in quotes, quoted sheet
// names, bracketed parts, function names and sheet names are left alone;
// whole-row and whole-column references (A:A, 1:1) are kept as they are.
QString ShiftFormula(const QString &formula, int rows, int columns);

// Column letters to a 1-based number and back ("A" = 1, "XFD" = 16384);
// ColumnNumber gives 0 for anything that is no column.
int ColumnNumber(QStringView letters);
QString ColumnLetters(int column);

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384;
