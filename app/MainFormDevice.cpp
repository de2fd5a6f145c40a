// The main window's device-connection handlers: connect, disconnect, the
// cable events, polling and its indicator, and setting the clock.
#include "MainForm.h"

#include "CalibrationProcedure.h"
#include "ClockSetting.h"
#include "CommsData.h"
#include "Indicator.h"
#include "ServicePage.h"
#include "UserDialogs.h"

#include <QAction>
#include <QDateTime>
#include <QLineEdit>

void TMainForm::SetDateTimeActionExecute()
{
    if (!FCommsData->Connected())
        return;
    // Busy like every action that talks to the instrument: a slow instrument
    // must not let a second command start from inside this one's wait.
    TSetClockResult result;
    {
        const TBusyScope busy(*this);
        result = SetPeltaClock(*FCommsData, QDateTime::currentDateTime());
    }
    if (result == TSetClockResult::Occupied)
        FDialogs->Information(OccupiedMessage);
}

void TMainForm::AutoDetectActionExecute()
{
    FCommsData->FindCable();
}

void TMainForm::ConnectPeltaActionExecute()
{
    if (FCommsData->Connected())
        return;
    struct Allowances {
        TMainForm *form;
        ~Allowances() { form->SetAllowances(); }
    } allowances{this};

    // The port found by cable detection, if any. Why it would not open is
    // worth knowing before choosing another one.
    try {
        FCommsData->Connect();
    } catch (const std::exception &e) {
        FDialogs->Error(QString::fromLocal8Bit(e.what()));
    }
    // A port opened by that first attempt is the connection; asking for
    // another one would leave the status naming a port that is not open.
    if (FCommsData->Connected()) {
        ShowLinkState();
        return;
    }
    QStringList ports;
    FCommsData->FillAvailableComPortsList(ports);
    const std::optional<QString> chosen = FDialogs->ChoosePort(ports, FLastPort);
    if (!chosen)
        return;
    if (chosen->isEmpty())
        throw std::runtime_error("No port selected.");
    FCommsData->SelectPort(FCommsData->PortNumber(*chosen));
    try {
        FCommsData->Connect();
    } catch (...) {
        SetStatusText(QStringLiteral("Pelta not connected to ") + FCommsData->Port());
        throw;
    }
    if (FCommsData->Connected())
        ShowLinkState();
    else
        SetStatusText(QStringLiteral("Pelta not connected to ") + FCommsData->Port());
}

void TMainForm::ShowLinkState()
{
    if (!FCommsData->Connected()) {
        SetStatusText(QStringLiteral("Pelta not connected"));
        return;
    }
    FLastPort = FCommsData->Port();
    // An open port is no instrument yet: one status request tells whether
    // anybody answers on it.
    bool answers = false;
    {
        const TBusyScope busy(*this);
        try {
            FCommsData->GetStatus();
            answers = true;
        } catch (const EConnectionException &e) {
            // A command of the user's still waiting for its reply is no
            // silence of the instrument.
            answers = QLatin1String(e.what()) == QLatin1String(ExchangeUnderWayMessage);
        }
    }
    SetStatusText(answers ? ConnectedText() : NotAnsweringText);
}

QString TMainForm::ConnectedText() const { return QStringLiteral("Pelta connected at ") + FCommsData->Port(); }

void TMainForm::DisconnectPeltaActionExecute()
{
    FCommsData->Disconnect();
    ClearLiveReadings();
    SetStatusText(QStringLiteral("Pelta not connected"));
    SetAllowances();
}

void TMainForm::CableAttached()
{
    SetStatusText(ConnectedText());
    struct Allowances {
        TMainForm *form;
        ~Allowances() { form->SetAllowances(); }
    } allowances{this};
    try {
        FCommsData->Connect();
    } catch (...) {
        // The cable is there but its port would not open: no connection.
        SetStatusText(QStringLiteral("Pelta not connected"));
        throw;
    }
    ShowLinkState();
}

void TMainForm::CableDetached()
{
    FCommsData->Disconnect();
    ClearLiveReadings();
    SetStatusText(QStringLiteral("Pelta not detected"));
    SetAllowances();
}

void TMainForm::PeltaOnlineActionExecute()
{
    // The action has already toggled its check mark; it falls back when the
    // poller refuses for want of a connection.
    FPeltaHandler->SetOnline(PeltaOnlineAction->isChecked());
    PeltaOnlineAction->setChecked(FPeltaHandler->Online());
}

void TMainForm::NewPeltaStatus(TPeltaStatus PeltaStatus)
{
    TIndicator *indicator = ServicePage->PeltaOnlineIndicator;
    switch (PeltaStatus) {
    case csIdle:
        indicator->SetColor(QColor(128, 128, 128));
        break;
    case csReading:
        indicator->SetColor(QColor(0, 128, 0));
        // It answers again.
        if (StatusText() == NotAnsweringText && FCommsData->Connected())
            SetStatusText(ConnectedText());
        break;
    case csNoContact:
        indicator->SetColor(QColor(128, 0, 0));
        ClearLiveReadings();
        break;
    case csUnexpectedDisconnect:
        indicator->SetColor(QColor(0, 0, 0));
        ClearLiveReadings();
        // Re-arm while still wanted; a firmware transfer re-arms when it ends.
        if (!InBtn)
            FPeltaHandler->SetOnline(PeltaOnlineAction->isChecked());
        break;
    }
}

void TMainForm::ClearLiveReadings()
{
    // Readings that no longer come in must not pass for current ones. The
    // poller's pauses (off line, gray) keep them: the instrument is still there.
    TServicePage &page = *ServicePage;
    for (QLineEdit *field : {page.edRRealtime, page.edRCounts, page.edTRealtime, page.edURealtime, page.edUCounts,
                             page.edIRealtime, page.edICounts, page.edVBATTRealtime, page.edVBattCounts})
        field->clear();
}

void TMainForm::NewPeltaRealtime(const TRealtime &Realtimedata)
{
    FCalibration->NewPeltaRealtime(Realtimedata);
}
