// The main window's measurement list handlers: reading and clearing the
// instrument's memory, check marks, removal, measurement files and showing
// the selected measurement.
#include "MainForm.h"

#include "ClockSetting.h"
#include "CommsData.h"
#include "ErasingForm.h"
#include "MeasurementCharts.h"
#include "MeasurementFile.h"
#include "MeasurementListModel.h"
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
    form.BeginBusy();
    struct Done {
        TMainForm &form;
        ~Done() { form.EndBusy(); }
    } done{form};
    work();
}

} // namespace

bool TMainForm::ThereAreUnsavedItems() const { return FMeasurements->ThereAreUnsavedItems(); }

void TMainForm::ReadMemoryActionExecute()
{
    struct Clean {
        TMainForm *form;
        ~Clean()
        {
            form->FProgressPanel->clear();
            form->SetAllowances();
        }
    } clean{this};

    TReadMemoryResult result;
    whileBusy(*this, [&] {
        result = ReadPeltaMemory(*FCommsData, *FMeasurements, [this](int slot, int total) {
            FProgressPanel->setText(QStringLiteral("Reading measurement %1 of %2").arg(slot).arg(total));
        });
    });
    if (!result.message.isEmpty())
        FDialogs->Information(result.message);
}

void TMainForm::ClearMemoryActionExecute()
{
    struct Allowances {
        TMainForm *form;
        ~Allowances() { form->SetAllowances(); }
    } allowances{this};

    const auto confirm = [this] { return FDialogs->Confirm(ClearMemoryQuestion, TButtons::YesNo) == TAnswer::Yes; };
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
    FMeasurements->RemoveChecked();
    SetAllowances();
}

void TMainForm::FileOpenExecute()
{
    const QString path = FDialogs->OpenFileName({OpenFileTitle, MeasurementFileFilter, MeasurementFileSuffix, {}});
    if (path.isEmpty())
        return;
    struct Allowances {
        TMainForm *form;
        ~Allowances() { form->SetAllowances(); }
    } allowances{this};
    const TOpenFileResult result = OpenMeasurementFile(path, *FMeasurements);
    if (!result.ok)
        FDialogs->Error(result.message);
}

void TMainForm::FileSaveAsExecute()
{
    const QString path = FDialogs->SaveFileName({SaveFileTitle, MeasurementFileFilter, MeasurementFileSuffix, {}});
    if (path.isEmpty())
        return;
    const TSaveFileResult result = SaveMeasurementFile(path, *FMeasurements);
    if (result.ok)
        FDialogs->Information(result.message);
    else
        FDialogs->Error(result.message);
}

void TMainForm::CheckListBoxClick()
{
    const QModelIndex current = CheckListBox->currentIndex();
    if (!current.isValid())
        return;
    FMeasurements->SetSelectedIndex(current.row());
    if (const TMeasurementClass *shown = FMeasurements->SelectedMeasurement())
        ShowMemorySlot(shown);
}

void TMainForm::ShowMemorySlot(const TMeasurementClass *Value)
{
    FSummary->ShowMemorySlot(Value);
    ValueListEditor->scrollToTop();
    FCharts->ShowMeasurement(Value ? &Value->Measurement : nullptr);
}
