// .xlsx through libxlsxwriter. The library writes to a file of its own
// choosing, so the workbook goes to a temporary file first and is copied on.
#include "Workbook.h"
#include "WorkbookError.h"
#include "WorkbookFormat.h"
#include "WriterSupport.h"

#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <array>

namespace {

// In constant-memory mode each worksheet keeps a temporary file open until
// the workbook is closed; past this many worksheets the library keeps the
// cells in memory instead, so that a long list does not run out of files.
constexpr qsizetype ConstantMemorySheets = 400;

// Closes the workbook on every path; the library frees it on closing.
struct TXlsxWorkbook {
    lxw_workbook *book = nullptr;
    ~TXlsxWorkbook()
    {
        if (book)
            workbook_close(book);
    }
    lxw_error Close()
    {
        const lxw_error error = workbook_close(book);
        book = nullptr;
        return error;
    }
};

[[noreturn]] void Fail(const QString &what, lxw_error error)
{
    throw EWorkbookError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(error))));
}

void Check(lxw_error error, const TWorksheet &sheet, qsizetype row)
{
    if (error != LXW_NO_ERROR)
        Fail(QStringLiteral("Worksheet \"%1\", row %2").arg(sheet.Title()).arg(row + 1), error);
}

lxw_worksheet *WriteSheet(lxw_workbook *book, const TWorksheet &sheet, const std::array<lxw_format *, MaxCellDecimals + 1> &formats)
{
    const QByteArray title = sheet.Title().toUtf8();
    const lxw_error nameError = workbook_validate_sheet_name(book, title.constData());
    if (nameError != LXW_NO_ERROR)
        Fail(QStringLiteral("Worksheet \"%1\"").arg(sheet.Title()), nameError);
    lxw_worksheet *target = workbook_add_worksheet(book, title.constData());
    if (!target)
        Fail(QStringLiteral("Worksheet \"%1\"").arg(sheet.Title()), LXW_ERROR_MEMORY_MALLOC_FAILED);
    if (sheet.RowCount() > LXW_ROW_MAX || sheet.ColumnCount() > LXW_COL_MAX)
        Fail(QStringLiteral("Worksheet \"%1\"").arg(sheet.Title()), LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);

    // Rows strictly in order: constant-memory mode writes each row out as
    // soon as the next one begins.
    for (qsizetype r = 0; r < sheet.RowCount(); ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        lxw_col_t column = 0;
        for (const TCell &cell : sheet.Row(r)) {
            if (cell.isNumber)
                Check(worksheet_write_number(target, row, column, cell.number, formats[cell.decimals]), sheet, r);
            else if (!cell.text.isEmpty())
                Check(worksheet_write_string(target, row, column, cell.text.toUtf8().constData(), nullptr), sheet, r);
            ++column;
        }
    }
    return target;
}

} // namespace

void WriteXlsx(const TWorkbook &workbook, QIODevice &out)
{
    QTemporaryFile file;
    if (!file.open())
        throw EWorkbookError(file.errorString());
    const QByteArray path = QFile::encodeName(file.fileName());

    lxw_workbook_options options{};
    options.constant_memory = workbook.Count() <= ConstantMemorySheets;
    TXlsxWorkbook xlsx;
    xlsx.book = workbook_new_opt(path.constData(), &options);
    if (!xlsx.book)
        throw EWorkbookError(QStringLiteral("Cannot start an .xlsx workbook."));

    std::array<lxw_format *, MaxCellDecimals + 1> formats{};
    for (int d = 0; d <= MaxCellDecimals; ++d) {
        formats[d] = workbook_add_format(xlsx.book);
        format_set_num_format(formats[d], DecimalsFormat(d).toLatin1().constData());
    }

    for (qsizetype s = 0; s < workbook.Count(); ++s) {
        lxw_worksheet *sheet = WriteSheet(xlsx.book, workbook.Worksheet(s), formats);
        if (s == workbook.ActiveIndex())
            worksheet_activate(sheet);
    }
    const lxw_error closed = xlsx.Close();
    if (closed != LXW_NO_ERROR)
        Fail(QStringLiteral("Writing the .xlsx workbook"), closed);
    CopyFileInto(file.fileName(), out);
}
