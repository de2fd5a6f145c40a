// The three file formats of a workbook, and which one a file name gets.
#pragma once

#include <QString>

class QIODevice;
class TWorkbook;

enum class TWorkbookFormat {
    Ods,  // OpenDocument spreadsheet
    Xls,  // Excel 97-2003 workbook: BIFF8 in a compound document
    Xlsx, // Office Open XML
};

// By the name's extension, letter case included: ".ods" and ".xlsx" get
// their formats; every other name, "x.XLSX" and "x.csv" among them, gets
// the .xls format, which is what the export has always done.
TWorkbookFormat WorkbookFormatOf(const QString &fileName);

// Writes the whole workbook to `out`; throws EWorkbookError. A workbook
// without worksheets must not be written: every format needs one.
void WriteWorkbook(const TWorkbook &workbook, TWorkbookFormat format, QIODevice &out);

void WriteOds(const TWorkbook &workbook, QIODevice &out);
void WriteXls(const TWorkbook &workbook, QIODevice &out);
void WriteXlsx(const TWorkbook &workbook, QIODevice &out);
