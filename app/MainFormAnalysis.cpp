// The main window's curve analysis: the Analysis tab beside the summary,
// the fitted line on the temperature chart, the verdicts in the list and
// "Export curves as CSV...".
#include "MainForm.h"

#include "AnalysisPage.h"
#include "ChartPoints.h"
#include "CurveCsv.h"
#include "MeasurementCharts.h"
#include "MeasurementListModel.h"
#include "MeasurementVerdicts.h"
#include "UserDialogs.h"
#include "VerdictDelegate.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QListView>

void TMainForm::CreateAnalysis()
{
    CheckListBox->setItemDelegate(new TVerdictDelegate(*FVerdicts, CheckListBox));
    connect(FVerdicts, &TMeasurementVerdicts::Changed, CheckListBox,
            [this](int row) { CheckListBox->update(FMeasurements->index(row)); });
    // The tab keeps what it shows when its measurement leaves the list, but
    // the list has nothing more to learn about that one.
    connect(FMeasurements, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last; ++row)
                    if (&FMeasurements->Measurement(row) == FShownObject)
                        FShownObject = nullptr;
            });
    connect(AnalysisPage, &TAnalysisPage::WindowEdited, this, [this](int from, int to) {
        RunGuarded(*FDialogs, [&] { SetShownWindow({from, to}); });
    });
    connect(AnalysisPage, &TAnalysisPage::DefaultWindowRequested, this,
            [this] { RunGuarded(*FDialogs, [&] { SetShownWindow({}); }); });
    connect(AnalysisPage->ShowFitBox, &QCheckBox::toggled, this, [this] { RunGuarded(*FDialogs, [&] { ShowFit(); }); });
}

void TMainForm::ShowAnalysis()
{
    if (!FShownMeasurement) {
        FShownAnalysis = {};
        AnalysisPage->Clear();
    } else {
        // A listed measurement shares its analysis with the list's icon.
        FShownAnalysis = FShownObject ? FVerdicts->Analysis(FShownObject)
                                      : AnalyseCurve(*FShownMeasurement, FShownWindow, FVerdicts->Thresholds());
        AnalysisPage->ShowAnalysis(FShownAnalysis, LastSampleSecond(*FShownMeasurement), FMeasurements->Locale());
    }
    ShowFit();
}

void TMainForm::ShowFit()
{
    const bool wanted = AnalysisPage->ShowFitBox->isChecked() && FShownMeasurement;
    FCharts->SetFitLine(wanted ? FitLinePoints(FShownAnalysis) : QList<QPointF>());
}

void TMainForm::SetShownWindow(const TAnalysisWindow &window)
{
    if (!FShownMeasurement)
        return;
    FShownWindow = window;
    if (FShownObject)
        FVerdicts->SetWindow(FShownObject, window);
    ShowAnalysis();
}

void TMainForm::ExportCurvesActionExecute()
{
    QList<const TMeasurementClass *> checked;
    for (int row = 0; row < FMeasurements->Count(); ++row)
        if (FMeasurements->IsChecked(row))
            checked.append(&FMeasurements->Measurement(row));
    if (checked.isEmpty()) {
        FDialogs->Information(NoCurvesCheckedMessage);
        return;
    }
    const std::optional<TCurveCsvChoice> choice = FDialogs->ChooseCurveCsv(FCurveCsvChoice);
    if (!choice)
        return;
    FCurveCsvChoice = *choice;
    const QString name =
        FDialogs->SaveFileName({CurveCsvDialogTitle, CurveCsvFilter, QStringLiteral("csv"), FileDialogFolder()});
    if (name.isEmpty())
        return;
    RememberFolder(name);

    TCurveCsvOptions options;
    options.filePerMeasurement = choice->filePerMeasurement;
    options.useLocale = choice->userLocale;
    options.locale = choice->userLocale ? FMeasurements->Locale() : QLocale::c();
    // The save dialog asked about the name typed only; the files made from
    // it per measurement may hold other work.
    if (options.filePerMeasurement) {
        QStringList existing;
        for (const QString &file : CurveCsvFileNames(name, checked, options))
            if (QFileInfo::exists(file))
                existing << QFileInfo(file).fileName();
        if (!existing.isEmpty()
            && FDialogs->Confirm(ReplaceCurveFilesQuestion.arg(existing.join(QStringLiteral(", "))), TButtons::YesNo)
                   != TAnswer::Yes)
            return;
    }
    TCurveCsvResult result;
    {
        const TBusyScope busy(*this);
        result = ExportCurvesCsv(name, checked, options);
    }
    // Shown once the window is enabled again.
    if (!result.ok)
        FDialogs->Error(result.message);
    else
        FDialogs->Information(result.message);
}
