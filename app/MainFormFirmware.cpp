// The Tools page's firmware transfer: the action, its progress display, and
// the window kept from talking to the instrument while the transfer has the
// link to itself.
#include "MainForm.h"

#include "CommsData.h"
#include "FirmwareTransfer.h"
#include "ServicePage.h"
#include "UserDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

void TMainForm::CreateFirmwareTransfer()
{
    Handle(FlashFirmwareAction, &TMainForm::FlashFirmwareActionExecute);
    FCommsData->OnProgress = [this](QObject *Sender, uint32_t Progress, uint32_t MaxProgress, bool Error,
                                    const QString &Status, bool &Cancel) {
        FlashFirmwareProgress(Sender, Progress, MaxProgress, Error, Status, Cancel);
    };
    // Everything that talks to the instrument or changes the link. Disabling
    // the group overrides whatever SetAllowances decides for its actions
    // meanwhile, and enabling it again gives each action back its own state.
    FTransferLockedActions = new QActionGroup(this);
    FTransferLockedActions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction *action :
         {ConnectPeltaAction, DisconnectPeltaAction, AutoDetectAction, ReadMemoryAction, ClearMemoryAction,
          SetDateTimeAction, PeltaOnlineAction, GetCalibrationConstantsAction, PutCalibrationConstantsAction,
          DefaultCalibrationConstantsAction, StartCalibrationAction, AcceptMeasurementAction, DiscardMeasurementAction,
          NextActionRLowAgilent, NextActionRLowPelta, NextActionRHighAgilent, NextActionRHighPelta, NextActionILow,
          NextActionIHigh, NextActionULow, NextActionUHigh, NextActionFrequency})
        FTransferLockedActions->addAction(action);
}

void TMainForm::LockForTransfer(bool locked)
{
    FTransferLockedActions->setEnabled(!locked);
    ServicePage->PWMControl->setEnabled(!locked);
}

void TMainForm::FlashFirmwareActionExecute()
{
    // The transfer's waits keep the window responsive, this action included.
    if (InBtn)
        return;
    const QString FileName = FDialogs->OpenFileName(
        {QStringLiteral("Firmware image"), QStringLiteral("Firmware images (*.hex);;All files (*)"),
         QStringLiteral("hex"), {}});
    if (FileName.isEmpty())
        return;

    InBtn = true;
    const bool WasConnected = FCommsData->Connected();
    // Polls would be refused throughout; the poller rests until the end.
    FPeltaHandler->SetOnline(false);
    LockForTransfer(true);
    struct TDone {
        TMainForm &form;
        bool wasConnected;
        ~TDone()
        {
            if (!wasConnected)
                form.FCommsData->Disconnect();
            form.InBtn = false;
            form.LockForTransfer(false);
            if (form.PeltaOnlineAction->isChecked())
                form.FPeltaHandler->SetOnline(true);
            form.SetAllowances();
        }
    } done{*this, WasConnected};

    FlashFirmwareProgressBar->setValue(0);
    FCommsData->Connect();
    if (!FCommsData->Connected())
        return;
    TFlashPrompts prompts;
    prompts.confirm = [this](const QString &question) {
        return FDialogs->Confirm(question, TButtons::OkCancel) == TAnswer::Ok;
    };
    prompts.finished = [this](const TFlashResult &result) {
        if (result.message.isEmpty())
            return;
        if (result.error)
            FDialogs->Error(result.message);
        else
            FDialogs->Information(result.message);
    };
    FlashFirmware(*FCommsData, FileName, prompts, FFirmwareTick);
}

void TMainForm::FlashFirmwareProgress(QObject *, uint32_t Progress, uint32_t MaxProgress, bool, const QString &Status,
                                      bool &)
{
    // A bar with a maximum of 0 would run this toolkit's busy animation for
    // good; it stays empty instead.
    FlashFirmwareProgressBar->setMaximum(MaxProgress > 0 ? int(MaxProgress) : 1);
    FlashFirmwareProgressBar->setValue(int(Progress));
    stFirmwareProgress->setText(QStringLiteral("%1 of %2 - %3").arg(Progress).arg(MaxProgress).arg(Status));
}
