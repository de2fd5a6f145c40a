// The main window's report, printer and workbook export handlers.
#include "MainForm.h"

#include "AnalysisRows.h"
#include "ExcelFileDataModule.h"
#include "MeasurementCharts.h"
#include "MeasurementListModel.h"
#include "ReportContent.h"
#include "SummaryModel.h"
#include "UserDialogs.h"
#include "WorkbookExport.h"

#include <QDesktopServices>
#include <QUrl>

void TMainForm::PrintMeasurementsActionExecute()
{
    TReportPrompts prompts;
    // The last argument is ignored. The folder is remembered only when a name was chosen, and an
    // empty name means the dialog was cancelled.
    prompts.saveFileName = [this](const QString &title, const QString &filter, const QString &suffix, bool) {
        const QString name = FDialogs->SaveFileName({title, filter, suffix, FileDialogFolder()});
        if (!name.isEmpty())
            RememberFolder(name);
        return name;
    };
    prompts.error = [this](const QString &text) { FDialogs->Error(text); };
    // Opens the saved file with the desktop's default application for its type.
    prompts.openFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    // Analysis rows start empty and are filled only while a measurement is shown.
    TReportContent content{FSummary->Rows(), FCharts->Snapshot(), FMeasurements->Locale(), {}, false};
    if (FShownMeasurement)
        content.analysisRows = AnalysisReportRows(FShownAnalysis, FMeasurements->Locale());
    FReportPrinter.Preview(content, this, prompts);
}

void TMainForm::FilePrintSetupExecute() { FReportPrinter.PrinterSetup(this); }

void TMainForm::FilePageSetupExecute() { FReportPrinter.PageSetup(this); }

void TMainForm::ExportMeasurementsActionExecute()
{
    const QString name =
        FDialogs->SaveFileName({ExportDialogTitle, ExportDialogFilter, ExportDialogDefaultSuffix, FileDialogFolder()});
    // No name means the dialog was cancelled, so nothing is exported.
    if (name.isEmpty())
        return;
    RememberFolder(name);
    // The messages wait until the window is enabled again.
    QList<std::pair<bool, QString>> messages;
    {
        // The busy guard is scoped to this block, so EndBusy runs before any message is shown. The
        // flag is false for information and true for an error.
        BeginBusy();
        struct Done {
            TMainForm *form;
            ~Done() { form->EndBusy(); }
        } done{this};
        ExportMeasurements(*FExcelFileDataModule, *FMeasurements, name,
                           {[&](const QString &text) { messages.append({false, text}); },
                            [&](const QString &text) { messages.append({true, text}); },
                            {}});
    }
    // Messages are shown in the order the export reported them.
    for (const auto &[isError, text] : messages)
        isError ? FDialogs->Error(text) : FDialogs->Information(text);
}
