/*
 * Opens the file through the module, appends one worksheet per list entry and reports progress
 * after each, then closes the file, which writes it, even after an append failure. Failures and
 * the final message go out through the optional callbacks.
 */
#include "WorkbookExport.h"

#include "ExcelFileDataModule.h"
#include "MeasurementListModel.h"
#include "Workbook.h"

#include <exception>

namespace {

void Show(const std::function<void(const QString &)> &show, const QString &text)
{
    if (show)
        show(text);
}

} // namespace

TExportResult ExportMeasurements(TExcelFileDataModule &module, const TMeasurementListModel &list,
                                 const QString &fileName, const TExportCallbacks &callbacks)
{
    // A failure here is only shown, and the export still goes on.
    const TWorkbookSaveResult previous = module.OpenFile(fileName);
    if (!previous.ok)
        Show(callbacks.error, previous.message);

    TExportResult result;
    QString appendFailure;
    try {
        for (int row = 0; row < list.Count(); ++row) {
            module.AppendPeltaMeasurement(list.Measurement(row));
            if (callbacks.progress)
                callbacks.progress(row + 1, list.Count());
        }
    } catch (const std::exception &e) {
        appendFailure = QString::fromUtf8(e.what());
    }
    result.worksheets = static_cast<int>(module.Workbook()->Count());

    // The worksheets made so far are written even after a failure.
    const TWorkbookSaveResult saved = module.CloseFile();
    result.written = saved.ok;
    if (!saved.ok)
        Show(callbacks.error, saved.message);

    // When both appending and saving fail, the save error is shown first and then the append
    // failure, and the outcome is AppendFailed.
    if (!appendFailure.isEmpty()) {
        result.outcome = TExportOutcome::AppendFailed;
        Show(callbacks.error, appendFailure);
    } else if (!saved.ok) {
        // A file that was not written is no finished export.
        result.outcome = TExportOutcome::SaveFailed;
    } else {
        Show(callbacks.information, ExportFinishedMessage);
    }
    return result;
}
