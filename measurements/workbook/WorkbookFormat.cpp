/*
 * Picks a format from the file suffix and hands the workbook to that format's writer, after
 * refusing a workbook that has no worksheets.
 */
#include "WorkbookFormat.h"

#include "Workbook.h"
#include "WorkbookError.h"

#include <QFileInfo>

TWorkbookFormat WorkbookFormatOf(const QString &fileName)
{
    // suffix() is the part after the last dot, so "a.b.ods" gives "ods", and a name without a dot
    // gives "" and so .xls.
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix == QLatin1String("ods"))
        return TWorkbookFormat::Ods;
    if (suffix == QLatin1String("xlsx"))
        return TWorkbookFormat::Xlsx;
    return TWorkbookFormat::Xls;
}

void WriteWorkbook(const TWorkbook &workbook, TWorkbookFormat format, QIODevice &out)
{
    if (workbook.Count() == 0)
        throw EWorkbookError(QStringLiteral("The workbook has no worksheet."));
    switch (format) {
    case TWorkbookFormat::Ods:
        return WriteOds(workbook, out);
    case TWorkbookFormat::Xls:
        return WriteXls(workbook, out);
    case TWorkbookFormat::Xlsx:
        return WriteXlsx(workbook, out);
    }
}
