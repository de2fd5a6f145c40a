// The certificate workbook: a spreadsheet template opened from its file,
// cells of its worksheet "Sheet1" written, read and cleared, and saved as a
// workbook. No spreadsheet program is involved: the package is edited
// directly, and whatever the program does not write stays as it was
// (other worksheets, drawings, print set-up, merged cells, formulas).
//
// Saving changes only what it must: the workbook's content type from
// template to workbook, the written cells, the cell formats they need, a
// request to recalculate on opening (with the stale results of the
// worksheet's formulas left out, for spreadsheets that ignore the request),
// and a calculation chain that lists a formula the program overwrote
// (spreadsheets rebuild it).
#pragma once

#include "XlsxWorksheet.h"

#include <QLocale>
#include <QString>

#include <memory>

class TXlsxPackage;
class TXlsxStyles;

class TExcelData {
public:
    TExcelData();
    ~TExcelData();
    TExcelData(const TExcelData &) = delete;
    TExcelData &operator=(const TExcelData &) = delete;

    // Opens the template and its worksheet "Sheet1". ECalibrationError
    // naming the file when it cannot be read, is no spreadsheet, or has no
    // such worksheet. A workbook still open is dropped.
    void OpenTemplate(const QString &fileName);
    bool IsOpen() const { return FSheet != nullptr; }

    // The cell receives the text as text.
    void WriteCell(const QString &cell, const QString &value);
    // As a spreadsheet takes what is typed into it: a text that reads as a
    // number in `locale` becomes a number shown with the same decimals
    // ("882.20" is 882.2 shown as 882.20), anything else stays text.
    void WriteNumberText(const QString &cell, const QString &value, const QLocale &locale);
    // The cell's value as text: a number in `locale`'s general form, a
    // text as it is; an empty or missing cell gives "".
    QString ReadCell(const QString &cell, const QLocale &locale) const;
    // Empties the rectangle completely, contents and formatting.
    void ClearRange(const QString &cellTopLeft, const QString &cellBottomRight);

    // The workbook as it would be saved.
    QByteArray WorkbookBytes() const;
    // Writes the workbook to `fileName` (nothing partial is left on a
    // failure, which raises ECalibrationError) and closes it either way.
    void SaveAndClose(const QString &fileName);
    void Close();

private:
    TCellRef Cell(const QString &name) const;
    QString SharedString(int index) const;

    QString FTemplate;
    std::unique_ptr<TXlsxPackage> FPackage;
    std::unique_ptr<TXlsxWorksheet> FSheet;
    std::unique_ptr<TXlsxStyles> FStyles;
    QString FWorkbookPart, FSheetPart, FStylesPart, FSharedStringsPart, FCalcChainPart;
    mutable QStringList FSharedStrings; // read on first need
    mutable bool FSharedStringsRead = false;
};
