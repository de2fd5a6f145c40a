// The main window's reference meter: the connection and its poller, the
// Reference meter page and the "Agilent" group of the Service page.
#include "MainForm.h"

#include "AgilentConnection.h"
#include "CalibrationProcedure.h"
#include "Indicator.h"
#include "MeasurementListModel.h"
#include "NumberText.h"
#include "ServicePage.h"
#include "UserDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void TMainForm::CreateAgilent()
{
    FAgilentConnector = std::make_unique<TAgilentConnection>();
    FAgilentConnector->OnStateChange = [this](Agilent::TConnectionState NewState) {
        RunGuarded(*FDialogs, [&] { NewAgilentConnectionState(NewState); });
    };
    FAgilentHandler = std::make_unique<TAgilentHandler>(*FAgilentConnector);
    FAgilentHandler->OnNewRealtimeData = [this](const TAgilentRealtime &RealtimeData) { NewAgilentData(RealtimeData); };
    FAgilentHandler->OnNewAgilentStatus = [this](TAgilentStatus AgilentStatus) {
        RunGuarded(*FDialogs, [&] { NewAgilentStatus(AgilentStatus); });
    };
    FAgilentConnector->SetDisplayLine(ReferenceDisplayText);
    for (int n = 0; n < FAgilentConnector->NumberOfAgilents(); ++n) {
        const TAgilent agilent = FAgilentConnector->Agilent(n);
        cbAgilentSelector->addItem(agilent.Hostname);
        cbAgilentSelector->setItemData(n, agilent.SerialNumber, ReferenceMeterSerialRole);
        cbAgilentSelector->setItemData(n, agilent.CalibrationDocument, ReferenceMeterDocumentRole);
    }
    cbAgilentSelector->setCurrentIndex(-1);
    FAgilentHandler->SetAgilentMeasurementType(tamVoltage);
    FAgilentHandler->SetOnline(true); // takes effect only while a meter is connected

    connect(cbAgilentSelector, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            RunGuarded(*FDialogs, [&] { cbAgilentSelectorChange(index); });
    });
    // The hidden box shows the action's check mark and runs the action when clicked.
    QCheckBox *box = ServicePage->cbAgilentOnline;
    connect(box, &QCheckBox::clicked, AgilentOnlineAction, [this] { AgilentOnlineAction->trigger(); });
    connect(AgilentOnlineAction, &QAction::changed, box, [this, box] { box->setChecked(AgilentOnlineAction->isChecked()); });
}

void TMainForm::ConnectAgilentActionExecute()
{
    if (FAgilentConnector->Connected())
        return;
    const TBusyScope busy(*this);
    FAgilentConnector->Connect();
    FAgilentHandler->SetOnline(true); // stays off when the connection did not open
}

void TMainForm::DisconnectAgilentActionExecute()
{
    const TBusyScope busy(*this);
    FAgilentHandler->SetOnline(false);
    FAgilentConnector->Disconnect();
}

void TMainForm::AgilentOnlineActionExecute()
{
    // The action has already toggled its check mark; it falls back when the
    // poller refuses for want of a connection.
    FAgilentHandler->SetOnline(AgilentOnlineAction->isChecked());
    AgilentOnlineAction->setChecked(FAgilentHandler->Online());
    SetAllowances();
}

void TMainForm::cbAgilentSelectorChange(int index)
{
    const bool WasConnected = FAgilentConnector->Connected();
    std::optional<TBusyScope> busy; // reconnecting waits for the meter
    if (WasConnected) {
        busy.emplace(*this);
        FAgilentHandler->SetOnline(false);
        FAgilentConnector->Disconnect();
    }
    // The entry shows the meter's host name, in the list's order.
    FAgilentConnector->SetHostname(cbAgilentSelector->itemText(index));
    if (WasConnected) {
        FAgilentConnector->Connect();
        FAgilentHandler->SetOnline(true);
    }
}

void TMainForm::NewAgilentConnectionState(Agilent::TConnectionState NewState)
{
    AgilentLabel->setText(ConnectionStateText(NewState));
    MeasuredValueLabel->setText(QStringLiteral("..."));
    SetAllowances();
}

void TMainForm::NewAgilentStatus(TAgilentStatus AgilentStatus)
{
    TIndicator *indicator = ServicePage->AgilentOnlineIndicator;
    switch (AgilentStatus) {
    case htIdle:
        MeasuredValueLabel->setText(QStringLiteral("Idle")); // the indicator keeps its colour
        break;
    case htReading:
        MeasuredValueLabel->setText(QStringLiteral("Reading"));
        indicator->SetColor(QColor(0, 128, 0));
        break;
    case htNoContact:
        MeasuredValueLabel->setText(QStringLiteral("No contact"));
        indicator->SetColor(QColor(128, 0, 0));
        break;
    case htUnexpectedDisconnect:
        MeasuredValueLabel->setText(QStringLiteral("Disconnected"));
        indicator->SetColor(QColor(128, 128, 128));
        break;
    }
}

void TMainForm::NewAgilentData(const TAgilentRealtime &RealtimeData)
{
    // A reading that cannot be shown is dropped without a message: the next
    // one follows within a cycle.
    try {
        ServicePage->edAgilentValue->setText(NumberText(RealtimeData.MeasuredResult, FMeasurements->Locale()));
        FCalibration->NewAgilentData(RealtimeData);
    } catch (...) {
    }
}
