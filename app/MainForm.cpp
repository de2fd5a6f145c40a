/*
 * Builds, tears down and coordinates the main window. The constructor creates the models, pages,
 * charts, reference meter, firmware transfer and calibration in a fixed order, routes device
 * callbacks through RunGuarded, restores the window and opens the instrument link. The destructor
 * takes each poller offline and destroys it before the connection it reads. SetAllowances derives
 * which actions are shown and enabled from the service flag, the two connections and the
 * measurement count. BeginBusy and EndBusy nest through FBusyLevel, and closing goes through
 * FormCloseQuery.
 */
#include "MainForm.h"

#include "AgilentConnection.h"
#include "CalibrationProcedure.h"
#include "CommsData.h"
#include "ErasingForm.h"
#include "ProgramIcon.h"
#include "ReadingForm.h"
#include "RecentFiles.h"
#include "ExcelData.h"
#include "ExcelFileDataModule.h"
#include "GlobalData.h"
#include "MeasurementCharts.h"
#include "AnalysisSettings.h"
#include "MeasurementListModel.h"
#include "MeasurementVerdicts.h"
#include "SummaryModel.h"
#include "ServicePage.h"
#include "UserDialogs.h"
#include "VersionResource.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

TMainForm::TMainForm(const TMainFormOptions &options, QWidget *parent)
    : QMainWindow(parent), FParameters(options.parameters), FDialogs(options.dialogs),
      FOpenDocument(options.openDocument), FFirmwareTick(options.firmwareTick)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Norvane Pelta Manager"));
    setWindowIcon(ProgramIcon());
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    FBusyLevel = 0;
    FGlobalData = std::make_unique<TGlobalData>();
    FCommsData = std::make_unique<TCommsData>();
    FCommsData->SetSystemRoot(options.systemRoot);
    FMeasurements = new TMeasurementListModel(QLocale(), this);
    // FVerdicts is given *FMeasurements, so the list model must exist first.
    FVerdicts = new TMeasurementVerdicts(*FMeasurements, ReadAnalysisThresholds(), this);
    FExcelData = std::make_unique<TExcelData>();
    // Takes the list's locale, so the Excel module and the list format numbers alike.
    FExcelFileDataModule = std::make_unique<TExcelFileDataModule>(FMeasurements->Locale());

    FSummary = new TSummaryModel(QLocale(), this);
    FRecentFiles = std::make_unique<TRecentFiles>(TGlobalData::SettingsFileName());
    CreateActions();
    CreateMenus();
    CreatePages();
    // The chart object is handed the LeaderChart, SignalChart and HeaterCurrentChart widget
    // pointers, so it must come after CreatePages.
    FCharts = new TMeasurementCharts(LeaderChart, SignalChart, HeaterCurrentChart, this);
    FCharts->BindAxisSwitch(cbSignalTimeAxisLinear, rbSignalTimeAxisLogarithmic);
    FCharts->SetLocale(FMeasurements->Locale());
    CreateAnalysis();
    FStatusPanel = new QLabel(QStringLiteral("Pelta not connected"));
    FStatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    // The whole text wherever the window is wide enough, and in the tooltip;
    // a long device path never widens the window.
    FStatusPanel->setMinimumWidth(200);
    FStatusPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FStatusPanel->setToolTip(FStatusPanel->text());
    statusBar()->addWidget(FStatusPanel, 1);
    // The menu and status bar heights are added to 712, so the rest of the window keeps 712
    // pixels. For example, a 22 pixel menu and a 20 pixel status bar give a height of 754.
    resize(968, 712 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());

    // CreateAgilent fills cbAgilentSelector and wires ServicePage->cbAgilentOnline, so it needs
    // the pages created above.
    CreateAgilent();
    CreateFirmwareTransfer();

    // Each callback goes through RunGuarded, so an error raised while handling a device event is
    // shown by the dialogs instead of escaping into the comms code.
    FCommsData->OnCableAttached = [this](TCommsData *) { RunGuarded(*FDialogs, [this] { CableAttached(); }); };
    FCommsData->OnCableDetached = [this](TCommsData *) { RunGuarded(*FDialogs, [this] { CableDetached(); }); };

    FPeltaHandler = std::make_unique<TPeltaHandler>(*FCommsData);
    FPeltaHandler->OnNewRealtimeData = [this](const TRealtime &r) {
        // r is captured by reference, and the inner lambda runs inside this call while r is still
        // alive.
        RunGuarded(*FDialogs, [&] { NewPeltaRealtime(r); });
    };
    FPeltaHandler->OnNewPeltaStatus = [this](TPeltaStatus s) { RunGuarded(*FDialogs, [&] { NewPeltaStatus(s); }); };
    // Comes after both device handlers exist.
    CreateCalibration();

    RestoreWindowState();

    // An explicitly given device counts as the instrument's cable; otherwise
    // the cable detector's find opens the link before the window is shown.
    const qsizetype portAt = FParameters.indexOf(QStringLiteral("--port"));
    // "--port" only counts when a value follows it. For "--port /dev/ttyS0", portAt is 0 and the
    // port is the argument at 1. A trailing "--port" with no value falls through to FindCable.
    if (portAt >= 0 && portAt + 1 < FParameters.size()) {
        FCommsData->SelectPort(spNone);
        const TPortId port = FParameters.at(portAt + 1);
        RunGuarded(*FDialogs, [&] {
            FCommsData->SelectPort(port);
            CableAttached();
        });
    } else {
        RunGuarded(*FDialogs, [this] { FCommsData->FindCable(); });
    }

    ShowVersion();
    FErasingForm = std::make_unique<TErasingForm>(this);
    FReadingForm = std::make_unique<TReadingForm>(this);
    UpdateRecentMenu();
    connect(FMeasurements, &TMeasurementListModel::UnsavedChanged, this, &TMainForm::UpdateTitle);
    UpdateTitle();
    setAcceptDrops(true);
    // SetAllowances dereferences FAgilentConnector, so it must run after CreateAgilent.
    SetAllowances();
    // Files named on the command line open once the window is up, so that
    // their messages have a window to stand on.
    if (!FileParameters().isEmpty())
        QTimer::singleShot(0, this, &TMainForm::OpenFileParameters);
}

// Each device handler is taken offline and destroyed before its connection, and the calibration
// objects go before FCommsData.
TMainForm::~TMainForm()
{
    // A settings file that cannot be written must not keep the threads running.
    RunGuarded(*FDialogs, [this] { SaveWindowState(); });
    FAgilentHandler->SetOnline(false);
    FAgilentHandler.reset(); // joins the thread before the connection it reads goes away
    FAgilentConnector.reset(); // disconnects
    FPeltaHandler->SetOnline(false);
    FPeltaHandler.reset(); // joins the thread before the link it uses goes away
    FCalibration.reset();
    FCalibrationPage.reset();
    FCommsData.reset();
    FExcelFileDataModule.reset();
    FExcelData.reset();
    FGlobalData.reset();
}

QIcon TMainForm::MenuImage(int index) const
{
    return FGlobalData->MenuImages().Icon(index);
}

void TMainForm::ShowVersion()
{
    TVersionResource VersionResource;
    VersionResource.SetFileName(QCoreApplication::applicationFilePath());
    const TVersionInfo &info = VersionResource.VersionInfo();
    lblAboutVersion->setText(info.FileVersion());
    lblAboutComment->setText(info.Comment());
    lblAboutCompanyName->setText(info.CompanyName());
    lblAboutCopyright->setText(info.LegalCopyright());
}

// Only an exact, case-sensitive "/service" as the first argument enables service mode. In that
// case a "--port" pair can follow it.
bool TMainForm::ServiceAllowed() const
{
    return !FParameters.isEmpty() && FParameters.first() == QLatin1String("/service");
}

void TMainForm::SetAllowances()
{
    const bool serviceAllowed = ServiceAllowed();
    const bool connected = FCommsData->Connected();
    const bool hasMeasurements = FMeasurements->Count() > 0;
    const bool hasAgilent = FAgilentConnector->Connected(); // never waits for a running query

    // The service, connection and tools tabs exist in every run but are shown only in service
    // mode.
    PageControl->setTabVisible(PageControl->indexOf(ServicePage), serviceAllowed);
    PageControl->setTabVisible(PageControl->indexOf(ConnectionPage), serviceAllowed);
    PageControl->setTabVisible(PageControl->indexOf(ToolsPage), serviceAllowed);
    ConnectAgilentAction->setVisible(serviceAllowed);
    DisconnectAgilentAction->setVisible(serviceAllowed);
    PeltaOnlineAction->setEnabled(connected);
    SetDateTimeAction->setEnabled(connected);
    ReadMemoryAction->setEnabled(connected);
    ClearMemoryAction->setEnabled(connected);
    ExportMeasurementsAction->setEnabled(hasMeasurements);
    PrintMeasurementsAction->setEnabled(hasMeasurements);
    FileSaveAs->setEnabled(hasMeasurements);
    SelectAllAction->setEnabled(hasMeasurements);
    SelectNoneAction->setEnabled(hasMeasurements);
    RemoveSelectedAction->setEnabled(hasMeasurements);
    ExportCurvesAction->setEnabled(hasMeasurements);
    // Calibration needs both the instrument and the reference meter to be connected.
    StartCalibrationAction->setEnabled(connected && hasAgilent);
    GetCalibrationConstantsAction->setEnabled(connected);
    PutCalibrationConstantsAction->setEnabled(connected);
}

void TMainForm::BeginBusy()
{
    // Each call pushes another wait cursor and raises the level, so nested busy sections keep the
    // window disabled until the outermost one ends.
    ++FBusyLevel;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TMainForm::EndBusy()
{
    // An unmatched EndBusy leaves the level at 0 instead of going negative. For example, Begin,
    // Begin, End gives level 1 and the window stays disabled. The next End gives 0, the window is
    // enabled again and both cursors are removed.
    if (FBusyLevel > 0)
        --FBusyLevel;
    if (FBusyLevel == 0) {
        setEnabled(true);
        // Every BeginBusy pushed a cursor; take them all back.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

QString TMainForm::StatusText() const { return FStatusPanel->text(); }

void TMainForm::SetStatusText(const QString &text)
{
    // The tooltip always matches the text, so the whole text stays readable when the ignored size
    // policy cuts the label short.
    FStatusPanel->setText(text);
    FStatusPanel->setToolTip(text);
}

void TMainForm::Handle(QAction *action, void (TMainForm::*handler)())
{
    // The member handler is captured by value, and any error it raises reaches the dialogs through
    // RunGuarded.
    connect(action, &QAction::triggered, this, [this, handler] { RunGuarded(*FDialogs, [&] { (this->*handler)(); }); });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    bool mayClose = true;
    RunGuarded(*FDialogs, [&] { mayClose = FormCloseQuery(); });
    // Refusing the event keeps the window open.
    event->setAccepted(mayClose);
}

bool TMainForm::FormCloseQuery()
{
    // The instrument waits for the rest of its firmware.
    if (InBtn) {
        // Closing is refused outright while InBtn is set, with no option to override it.
        FDialogs->Information(FirmwareTransferRunningMessage);
        return false;
    }
    if (!ThereAreUnsavedItems())
        return true;
    // Only a No answer lets the window close with unsaved items; any other answer keeps it open.
    return FDialogs->Confirm(UnsavedItemsQuestion, TButtons::YesNo) == TAnswer::No;
}

// close() goes through closeEvent, so Exit asks the same questions as the window's close button.
void TMainForm::FileExitExecute() { close(); }
