// The main window's measurement list handlers: reading and clearing the
// instrument's memory, check marks, removal and showing the selected
// measurement. Measurement files are in MainFormFiles.cpp.
#include "MainForm.h"

#include "ClockSetting.h"
#include "CommsData.h"
#include "ErasingForm.h"
#include "ReadingForm.h"
#include "MeasurementCharts.h"
#include "MeasurementFile.h"
#include "MeasurementListModel.h"
#include "MeasurementVerdicts.h"
#include "MemoryTransfer.h"
#include "SummaryGrid.h"
#include "SummaryModel.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QListView>

namespace {

// Runs `work` with the window busy; EndBusy runs on every path.
template <class Work> void whileBusy(TMainForm &form, Work work)
{
    const TBusyScope busy(form);
    work();
}

} // namespace

bool TMainForm::ThereAreUnsavedItems() const { return FMeasurements->ThereAreUnsavedItems(); }

void TMainForm::ReadMemoryActionExecute()
{
    // Clean's destructor runs on every exit, including an exception from the read or the dialog,
    // so the progress window is finished and SetAllowances is called either way.
    struct Clean {
        TMainForm *form;
        ~Clean()
        {
            form->FReadingForm->Finish();
            form->SetAllowances();
        }
    } clean{this};

    // The progress window comes with the first slot: a status refused (the
    // instrument away from its home screen) shows none.
    TReadMemoryResult result;
    whileBusy(*this, [&] {
        result = ReadPeltaMemory(
            *FCommsData, *FMeasurements,
            [this](const TReadProgress &progress) {
                // The progress window is started only by the first progress report; later reports
                // just update it.
                if (!FReadingForm->isVisible())
                    FReadingForm->Start();
                FReadingForm->ShowProgress(progress);
            },
            [this] { return FReadingForm->StopRequested(); });
    });
    // Finished before any message box, so the progress window is gone when the dialog appears.
    FReadingForm->Finish();
    // The status text changes only when the read is Done and the status still shows the
    // not-answering text.
    if (result.outcome == TMemoryOutcome::Done && StatusText() == NotAnsweringText)
        SetStatusText(ConnectedText()); // it answered after all
    // An empty message means there is nothing to report.
    if (!result.message.isEmpty())
        FDialogs->Information(result.message);
}

void TMainForm::ClearMemoryActionExecute()
{
    // SetAllowances runs from the destructor, even if the clear or a dialog throws.
    struct Allowances {
        TMainForm *form;
        ~Allowances() { form->SetAllowances(); }
    } allowances{this};

    // Only a Yes counts as agreement; every other answer declines the clear.
    const auto confirm = [this] { return FDialogs->Confirm(ClearMemoryQuestion, TButtons::YesNo) == TAnswer::Yes; };
    // ClearPeltaMemory decides when to call this: true shows the erasing window and then begins
    // busy, and false undoes both in the reverse order.
    const auto erasing = [this](bool on) {
        if (on) {
            FErasingForm->ShowCentred();
            BeginBusy();
        } else {
            FErasingForm->hide();
            EndBusy();
        }
    };
    const QString message = MessageOf(ClearPeltaMemory(*FCommsData, confirm, erasing));
    if (!message.isEmpty())
        FDialogs->Information(message);
}

void TMainForm::SelectAllActionExecute() { FMeasurements->SelectAll(); }

void TMainForm::SelectNoneActionExecute() { FMeasurements->SelectNone(); }

void TMainForm::RemoveSelectedActionExecute()
{
    // SetAllowances is called after the removal so that it sees the shortened list.
    FMeasurements->RemoveChecked();
    SetAllowances();
}

void TMainForm::CheckListBoxClick()
{
    const QModelIndex current = CheckListBox->currentIndex();
    // With no current row, for example in an empty list, nothing changes.
    if (!current.isValid())
        return;
    FMeasurements->SetSelectedIndex(current.row());
    // A null selection leaves the shown measurement as it was.
    if (const TMeasurementClass *shown = FMeasurements->SelectedMeasurement())
        ShowMemorySlot(shown);
}

void TMainForm::ShowMemorySlot(const TMeasurementClass *Value)
{
    FSummary->ShowMemorySlot(Value);
    ValueListEditor->scrollToTop();
    FCharts->ShowMeasurement(Value ? &Value->Measurement : nullptr);
    FShownObject = Value;
    // Reset first, so a null Value leaves no shown measurement.
    FShownMeasurement.reset();
    if (Value)
        FShownMeasurement = Value->Measurement;
    // A null Value gets the default window. All the shown fields are set before ShowAnalysis runs.
    FShownWindow = Value ? FVerdicts->Window(Value) : TAnalysisWindow{};
    ShowAnalysis();
}
