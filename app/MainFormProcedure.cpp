// The main window's part of the calibration procedure: the Service page and
// the devices behind it as the procedure sees them, and the handlers of the
// calibration buttons, the step menu and "PWM Control".
#include "MainForm.h"

#include "CalibrationCertificate.h"
#include "CalibrationProcedure.h"
#include "CommsData.h"
#include "Folders.h"
#include "MainThreadWait.h"
#include "PassRecord.h"
#include "ServicePage.h"
#include "UserDialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QAbstractButton>

namespace {

// A text breaks its line with a bare carriage return; a label and a memo
// need a line feed for that.
QString DisplayText(QString text)
{
    // Each carriage return becomes one line feed, so a "\r\n" pair becomes two: "a\r\nb" turns
    // into "a\n\nb".
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// Adapts the main window and its Service page to the TCalibrationPage interface that the engine
// drives. It holds references to both, so it must not outlive the form.
class TMainFormCalibrationPage : public TCalibrationPage {
public:
    explicit TMainFormCalibrationPage(TMainForm &form) : F(form), P(*form.ServicePage) {}

    void ShowPhase(const QString &text) override { P.lblCalibrationPhase->setText(text); }
    void ShowInstruction(const QString &text) override { P.lblCalibrationInstruction->setText(DisplayText(text)); }
    // The page value is used as the tab index, so the order of TCalPage must match the page order
    // of CalPageControl.
    void ShowInstructionPage(TCalPage page) override { P.CalPageControl->setCurrentIndex(static_cast<int>(page)); }
    void ShowLiveReadings(const TLiveTexts &t) override
    {
        P.edRRealtime->setText(t.RRealtime);
        P.edRCounts->setText(t.RCounts);
        P.edTRealtime->setText(t.TRealtime);
        P.edURealtime->setText(t.URealtime);
        P.edUCounts->setText(t.UCounts);
        P.edIRealtime->setText(t.IRealtime);
        P.edICounts->setText(t.ICounts);
        P.edVBATTRealtime->setText(t.VBATTRealtime);
        P.edVBattCounts->setText(t.VBattCounts);
    }
    // Checking a button by program does not run the group's click handler:
    // the procedure applies the value itself.
    void SelectPwmItem(int item) override
    {
        // An id with no button leaves the current choice unchanged.
        if (QAbstractButton *button = P.PWMButtons->button(item))
            button->setChecked(true);
    }
    // QButtonGroup::checkedId gives -1 when no button is checked.
    int SelectedPwmItem() const override { return P.PWMButtons->checkedId(); }
    QString FactorText(TFactor factor) const override { return P.Field(factor)->text(); }
    void SetFactorText(TFactor factor, const QString &text) override { P.Field(factor)->setText(text); }
    QString ReferenceText(TCalPoint point) const override { return P.Field(point)->text(); }
    void SetReferenceText(TCalPoint point, const QString &text) override { P.Field(point)->setText(text); }
    QString TimebaseText() const override { return P.edTimebaseActual->text(); }
    void SetTimebaseText(const QString &text) override { P.edTimebaseActual->setText(text); }

    void SetReferenceQuantity(TAgilentMeasurementType type) override
    {
        F.FAgilentHandler->SetAgilentMeasurementType(type);
    }
    // The handler's online state and the action's tick are separate: SetPollerOnline changes only
    // the handler, and SetOnlineTicked changes only the tick.
    void SetPollerOnline(bool online) override { F.FPeltaHandler->SetOnline(online); }
    bool PollerOnline() const override { return F.FPeltaHandler->Online(); }
    bool OnlineTicked() const override { return F.PeltaOnlineAction->isChecked(); }
    void SetOnlineTicked(bool ticked) override { F.PeltaOnlineAction->setChecked(ticked); }
    void Pause(std::chrono::milliseconds duration) override
    {
        // The condition never holds, so the wait always lasts the whole duration.
        WaitOnMainThread([] { return false; }, std::chrono::steady_clock::now() + duration);
    }
    void BeginBusy() override { F.BeginBusy(); }
    void EndBusy() override { F.EndBusy(); }
    void SetPWM(uint16_t pwm) override { F.FCommsData->SetPWM(TPWM{pwm}); }
    // Busy as every command from the window, so that nothing can start a
    // second exchange from inside its wait; the poller is not paused for it.
    void SetVoltage(uint8_t voltage) override
    {
        // Busy begins before the guard exists; TEnd's destructor then ends it even when SetVoltage
        // throws.
        F.BeginBusy();
        struct TEnd {
            TMainForm &form;
            ~TEnd() { form.EndBusy(); }
        } end{F};
        F.FCommsData->SetVoltage(TVoltage{voltage});
    }

    TWriteConstantsAnswer AskWriteConstants() override
    {
        // Any answer other than Yes or No is treated as Cancel.
        switch (F.FDialogs->Confirm(WriteConstantsQuestion, TButtons::YesNoCancel)) {
        case TAnswer::Yes:
            return TWriteConstantsAnswer::Yes;
        case TAnswer::No:
            return TWriteConstantsAnswer::No;
        default:
            return TWriteConstantsAnswer::Cancel;
        }
    }
    // Both report their own failures; the procedure carries on.
    void PutCalibrationConstants() override
    {
        RunGuarded(*F.FDialogs, [this] { F.PutCalibrationConstantsActionExecute(); });
    }
    bool AskCreateReport() override
    {
        return F.FDialogs->Confirm(CreateReportQuestion, TButtons::YesNo) == TAnswer::Yes;
    }
    void MakeCalibrationReport() override
    {
        RunGuarded(*F.FDialogs, [this] { F.MakeCalibrationReport(); });
    }
    TCalibrationRecord RecordIdentity() const override
    {
        // Identity fields come from the Service page; the reference meter comes from the form.
        TCalibrationRecord record;
        record.serialNumber = P.edSerialNumber->text();
        record.technician = P.edCalTech->text();
        record.newFromFactory = P.cbNewFromfactory->isChecked();
        record.referenceMeter = F.SelectedReferenceMeter();
        return record;
    }
    void ReportRecordFailure(const QString &message) override { F.FDialogs->Error(message); }

private:
    TMainForm &F;
    TServicePage &P;
};

void TMainForm::CreateCalibration()
{
    // The page is made first because the engine is given a reference to it.
    FCalibrationPage = std::make_unique<TMainFormCalibrationPage>(*this);
    TCalibrationOptions options;
    options.locale = QLocale();
    // Calibration records go into a subfolder of the user files path.
    options.recordFolder = QDir(UserFilesPath()).filePath(CalibrationRecordsFolderName);
    FCalibration = std::make_unique<TCalibrationEngine>(*FCalibrationPage, options);

    // The instruction pages list the texts of their steps.
    for (int n = 0; n < CalPageCount; ++n) {
        QPlainTextEdit *memo = ServicePage->CalPageMemos.at(n);
        memo->clear();
        for (const QString &line : CalPageLines(static_cast<TCalPage>(n)))
            memo->appendPlainText(DisplayText(line));
    }
    ServicePage->lblCalibrationPhase->setText(IdlePhaseText);

    Handle(StartCalibrationAction, &TMainForm::StartCalibrationActionExecute);
    Handle(AcceptMeasurementAction, &TMainForm::AcceptMeasurementActionExecute);
    Handle(DiscardMeasurementAction, &TMainForm::DiscardMeasurementActionExecute);
    // The position in this list becomes the TCalJump value: n = 0, NextActionRLowAgilent, gives
    // TCalJump(0). The list order must follow the enum.
    const QList<QAction *> jumps{NextActionRLowAgilent, NextActionRLowPelta, NextActionRHighAgilent,
                                 NextActionRHighPelta,  NextActionILow,      NextActionIHigh,
                                 NextActionULow,        NextActionUHigh,     NextActionFrequency};
    for (int n = 0; n < jumps.size(); ++n)
        connect(jumps[n], &QAction::triggered, this,
                [this, n] { RunGuarded(*FDialogs, [&] { FCalibration->Jump(static_cast<TCalJump>(n)); }); });
    // The clicked id is dropped; the engine is only told that a click happened.
    connect(ServicePage->PWMButtons, &QButtonGroup::idClicked, this,
            [this] { RunGuarded(*FDialogs, [this] { FCalibration->PWMControlClick(); }); });
}

void TMainForm::StartCalibrationActionExecute() { FCalibration->Start(); }

void TMainForm::AcceptMeasurementActionExecute() { FCalibration->Next(); }

void TMainForm::DiscardMeasurementActionExecute() { FCalibration->Abort(); }
