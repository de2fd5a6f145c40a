// The export of the measurement list to a workbook, as the window's
// "&Export data to Excel..." action runs it once the user has chosen a file:
// the texts of its dialog and messages, and the procedure itself. The window
// shows the dialog and the messages; nothing here touches a widget.
#pragma once

#include <QString>

#include <functional>

class TExcelFileDataModule;
class TMeasurementListModel;

// The save dialog.
inline const QString ExportDialogTitle = QStringLiteral("Export to Excel file");
inline const QString ExportDialogFilter =
    QStringLiteral("Open Document Standard (*.ods);;Excel files (*.xls *.xlsx);;All files (*)");
inline const QString ExportDialogDefaultSuffix = QStringLiteral("ods");

// Shown in an information box once the workbook is written.
inline const QString ExportFinishedMessage = QStringLiteral("Export finished.");

struct TExportCallbacks {
    std::function<void(const QString &text)> information; // information box, OK button
    std::function<void(const QString &text)> error;       // error box, OK button
    // After each worksheet; may be left empty. Whatever it throws ends the
    // export as a failure while adding worksheets.
    std::function<void(int done, int total)> progress;
};

enum class TExportOutcome {
    Finished,     // written; ExportFinishedMessage shown
    AppendFailed, // a worksheet could not be made: what was made so far is written, the failure shown
    SaveFailed,   // the file could not be written: the failure shown, no "finished"
};

struct TExportResult {
    TExportOutcome outcome = TExportOutcome::Finished;
    int worksheets = 0; // worksheets in the workbook
    bool written = false;
};

// Writes every measurement of the list, in list order and whatever its check
// mark, to `fileName` as one workbook, one worksheet each. Messages go out
// through `callbacks` as they arise; the list is left as it is.
TExportResult ExportMeasurements(TExcelFileDataModule &module, const TMeasurementListModel &list,
                                 const QString &fileName, const TExportCallbacks &callbacks);
