// The main window: owns every long-lived object, holds the menus, toolbar,
// pages and status bar, and is the one place that decides which actions are
// enabled (SetAllowances). Handlers read controls, call the logic below the
// window and show the result; errors they do not catch reach the default
// error display through RunGuarded.
#pragma once

#include "AgilentHandler.h"
#include "CalibrationRecord.h"
#include "CurveAnalysis.h"
#include "Ticks.h"
#include "PeltaHandler.h"
#include "PeltaTypes.h"
#include "ReportPrinter.h"
#include "UserDialogs.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QListView;
class QTableView;
class TAgilentConnection;
class TAnalysisPage;
class TMeasurementVerdicts;
class TCalibrationEngine;
class TCalibrationPage;
class TMainFormCalibrationPage;
class TCommsData;
class TExcelData;
class TExcelFileDataModule;
class TMeasurementCharts;
class TMeasurementListModel;
class TSummaryGrid;
class TSummaryModel;
class TErasingForm;
class TReadingForm;
class TRecentFiles;
class QSplitter;
class TGlobalData;
class TIndicator;
class TServicePage;
class TUserDialogs;

struct TMainFormOptions {
    QStringList parameters;   // the command line without the program name
    TUserDialogs *dialogs = nullptr; // not owned
    QString systemRoot = QStringLiteral("/"); // where serial ports are looked up
    // Opens a written document in the desktop's program for it; empty: the
    // desktop's default (tests pass their own).
    std::function<void(const QString &path)> openDocument;
    // The firmware transfer's tick; tests shorten it.
    std::chrono::milliseconds firmwareTick = FlashTick;
};

// Closing the window is refused with this while a firmware transfer runs.
inline const QString FirmwareTransferRunningMessage = QStringLiteral("A firmware transfer is running.");

// The items of cbAgilentSelector carry the meter's identity for the
// certificate under these roles.
inline constexpr int ReferenceMeterSerialRole = Qt::UserRole + 1;
inline constexpr int ReferenceMeterDocumentRole = Qt::UserRole + 2;

// "Export curves as CSV..." with no measurement checked.
inline const QString NoCurvesCheckedMessage =
    QStringLiteral("No measurement is checked. Tick the measurements whose curves are to be exported.");
// Asked before a per-measurement export replaces files the user did not name.
inline const QString ReplaceCurveFilesQuestion = QStringLiteral("Replace the existing files %1?");
inline const QString CurveCsvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");

// The status when the port is open but the instrument does not answer.
inline const QString NotAnsweringText = QStringLiteral("Pelta not answering");

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(const TMainFormOptions &options, QWidget *parent = nullptr);
    ~TMainForm() override;

    void BeginBusy();
    void EndBusy();
    int BusyLevel() const { return FBusyLevel; }
    void SetAllowances();
    bool ServiceAllowed() const;

    TCommsData &CommsData() { return *FCommsData; }
    TPeltaHandler &PeltaHandler() { return *FPeltaHandler; }
    TAgilentConnection &AgilentConnector() { return *FAgilentConnector; }
    TAgilentHandler &AgilentHandler() { return *FAgilentHandler; }
    TUserDialogs &Dialogs() { return *FDialogs; }
    QString StatusText() const;
    void SetStatusText(const QString &text);

    bool ThereAreUnsavedItems() const;
    // Adds the measurements of a file to the list, as "Open..." does; false
    // (and the error shown) when it could not be read.
    bool OpenFile(const QString &path);
    // The file last opened or saved, empty when none.
    QString CurrentFile() const { return FCurrentFile; }
    TMeasurementListModel &Measurements() { return *FMeasurements; }
    TSummaryModel &Summary() { return *FSummary; }
    TMeasurementCharts &Charts() { return *FCharts; }
    // The verdicts of the listed measurements, shown as the list's icons.
    TMeasurementVerdicts &Verdicts() { return *FVerdicts; }
    // What the Analysis tab shows: the analysis of the measurement last
    // shown, in the window the user set for it.
    const TCurveAnalysis &ShownAnalysis() const { return FShownAnalysis; }
    // A firmware transfer runs: its action is not entered a second time.
    bool InBtn = false;
    // The calibration procedure: its pass and step, the filtered live
    // readings and the results of both passes (AsReceived, AfterAdjustment).
    TCalibrationEngine &Calibration() { return *FCalibration; }

    // The certificate from the Service page and both results, after the
    // technician answered Yes to CreateReportQuestion: written to the user
    // files folder and opened; failures and the question about replacing a
    // certificate of the same day go through the dialog interface.
    void MakeCalibrationReport();
    // The meter selected in cbAgilentSelector, as the certificate names it.
    std::optional<TReferenceMeterIdentity> SelectedReferenceMeter() const;

    // ---- Actions ----
    QAction *FileOpen, *FileSaveAs, *FilePrintSetup, *FilePageSetup, *FileExit;
    QAction *SetDateTimeAction, *AutoDetectAction, *ConnectPeltaAction, *DisconnectPeltaAction, *PeltaOnlineAction;
    QAction *FlashFirmwareAction, *ReadMemoryAction, *ClearMemoryAction;
    QAction *SelectAllAction, *SelectNoneAction, *RemoveSelectedAction, *ExportMeasurementsAction,
        *PrintMeasurementsAction;
    QAction *ExportCurvesAction; // the checked measurements' curves as CSV
    QAction *ConnectAgilentAction, *DisconnectAgilentAction, *AgilentOnlineAction;
    QAction *StartCalibrationAction, *AcceptMeasurementAction, *DiscardMeasurementAction;
    QAction *NextActionRLowAgilent, *NextActionRLowPelta, *NextActionRHighAgilent, *NextActionRHighPelta,
        *NextActionILow, *NextActionIHigh, *NextActionULow, *NextActionUHigh, *NextActionFrequency;
    QAction *GetCalibrationConstantsAction, *PutCalibrationConstantsAction, *DefaultCalibrationConstantsAction;
    QMenu *PopupActionBar;
    QMenu *RecentFilesMenu;     // "Open recent" in the File menu
    QMenu *MeasurementListMenu; // the measurement list's context menu

    // ---- Pages and controls ----
    QTabWidget *PageControl;
    QWidget *MemoryPage, *ConnectionPage, *ToolsPage, *AboutPage;
    TServicePage *ServicePage;
    QSplitter *MemorySplitter; // the list beside the measurement view
    static constexpr int MeasurementListWidth = 209; // as designed, until the user widens it
    QListView *CheckListBox;
    QTabWidget *MemoryPageControl;
    TSummaryGrid *ValueListEditor;
    TAnalysisPage *AnalysisPage; // the tab beside the summary
    QWidget *LeaderChart, *SignalChart, *HeaterCurrentChart;
    QRadioButton *cbSignalTimeAxisLinear, *rbSignalTimeAxisLogarithmic;
    QLabel *AgilentLabel, *MeasuredValueLabel;
    QComboBox *cbAgilentSelector;
    QProgressBar *FlashFirmwareProgressBar;
    QLabel *stFirmwareProgress;
    QLabel *lblAboutVersion, *lblAboutCopyright, *lblAboutCompanyName, *lblAboutComment;
    TErasingForm *ErasingForm() const { return FErasingForm.get(); }
    TReadingForm *ReadingForm() const { return FReadingForm.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreatePages();
    QWidget *CreateMemoryPage();
    QWidget *CreateConnectionPage();
    QWidget *CreateToolsPage();
    QWidget *CreateAboutPage();
    void ShowVersion();
    void Handle(QAction *action, void (TMainForm::*handler)());
    QIcon MenuImage(int index) const;

    // Device connection handlers.
    void SetDateTimeActionExecute();
    void AutoDetectActionExecute();
    void ConnectPeltaActionExecute();
    void DisconnectPeltaActionExecute();
    void PeltaOnlineActionExecute();
    void FileExitExecute();
    void CableAttached();
    void CableDetached();
    // The status after connecting: whether the port is open and the
    // instrument answers a status request.
    void ShowLinkState();
    QString ConnectedText() const;
    void NewPeltaStatus(TPeltaStatus PeltaStatus);
    void NewPeltaRealtime(const TRealtime &Realtimedata);
    // Empties the Service page's live fields when the readings stop for good.
    void ClearLiveReadings();
    bool FormCloseQuery();

    // Reference meter handlers.
    void CreateAgilent();
    void ConnectAgilentActionExecute();
    void DisconnectAgilentActionExecute();
    void AgilentOnlineActionExecute();
    void cbAgilentSelectorChange(int index);
    void NewAgilentConnectionState(Agilent::TConnectionState NewState);
    void NewAgilentStatus(TAgilentStatus AgilentStatus);
    void NewAgilentData(const TAgilentRealtime &RealtimeData);

    // Firmware transfer handlers.
    void CreateFirmwareTransfer();
    void LockForTransfer(bool locked);
    void FlashFirmwareActionExecute();
    void FlashFirmwareProgress(QObject *Sender, uint32_t Progress, uint32_t MaxProgress, bool Error,
                               const QString &Status, bool &Cancel);

    // Calibration procedure handlers.
    friend class TMainFormCalibrationPage;
    void CreateCalibration();
    void StartCalibrationActionExecute();
    void AcceptMeasurementActionExecute();
    void DiscardMeasurementActionExecute();

    // Adjustment factor handlers.
    bool BusyExchange(const std::function<void()> &exchange);
    void GetCalibrationConstantsActionExecute();
    void DefaultCalibrationConstantsActionExecute();
    void PutCalibrationConstantsActionExecute();

    // Measurement list handlers.
    void ReadMemoryActionExecute();
    void ClearMemoryActionExecute();
    void SelectAllActionExecute();
    void SelectNoneActionExecute();
    void RemoveSelectedActionExecute();
    void FileOpenExecute();
    void FileSaveAsExecute();
    void CheckListBoxClick();

    // Measurement files: dialogs' folder, recent files, title, arguments.
    QString FileDialogFolder() const;
    void RememberFolder(const QString &path);
    void RememberFile(const QString &path);
    void UpdateRecentMenu();
    void UpdateTitle();
    QStringList FileParameters() const;
    void OpenFileParameters();

    // Window size, position and state between runs.
    void RestoreWindowState();
    void SaveWindowState();
    void ShowMemorySlot(const TMeasurementClass *Value);

    // Report, printer and export handlers.
    void PrintMeasurementsActionExecute();
    void FilePrintSetupExecute();
    void FilePageSetupExecute();
    void ExportMeasurementsActionExecute();

    // The Analysis tab, the fitted line on the temperature chart and the
    // curves as CSV.
    void CreateAnalysis();
    void ShowAnalysis();
    void ShowFit();
    void SetShownWindow(const TAnalysisWindow &window);
    void ExportCurvesActionExecute();

    QStringList FParameters;
    QString FLastPort; // the last port that opened, offered again by the port dialog
    QString FLastFolder;  // where the last file dialog ended, this run
    QString FCurrentFile; // the measurement file last opened or saved
    std::unique_ptr<TRecentFiles> FRecentFiles;
    TUserDialogs *FDialogs;
    int FBusyLevel = 0;
    QLabel *FStatusPanel;
    TMeasurementListModel *FMeasurements;
    TSummaryModel *FSummary;
    TMeasurementCharts *FCharts;
    TMeasurementVerdicts *FVerdicts;
    // A copy of the measurement last shown: the Analysis tab keeps showing
    // it, and can fit it anew, after it left the list.
    std::optional<TMeasurement> FShownMeasurement;
    const TMeasurementClass *FShownObject = nullptr; // its list item; null once removed
    TAnalysisWindow FShownWindow;
    TCurveAnalysis FShownAnalysis;
    TCurveCsvChoice FCurveCsvChoice; // the last choice, offered again this run
    TReportPrinter FReportPrinter; // holds the printer and its set-up for the run
    std::unique_ptr<TErasingForm> FErasingForm; // a window of its own, see ErasingForm.h
    std::unique_ptr<TReadingForm> FReadingForm; // the same for the progress of a memory read
    std::unique_ptr<TGlobalData> FGlobalData;
    std::unique_ptr<TCommsData> FCommsData;
    std::unique_ptr<TExcelData> FExcelData; // the certificate workbook
    std::function<void(const QString &path)> FOpenDocument;
    std::unique_ptr<TExcelFileDataModule> FExcelFileDataModule;
    std::unique_ptr<TAgilentConnection> FAgilentConnector;
    std::unique_ptr<TAgilentHandler> FAgilentHandler;
    std::unique_ptr<TPeltaHandler> FPeltaHandler;
    std::chrono::milliseconds FFirmwareTick;
    QActionGroup *FTransferLockedActions = nullptr; // disabled while a firmware transfer runs

    std::unique_ptr<TCalibrationPage> FCalibrationPage; // the page and devices as the procedure sees them
    std::unique_ptr<TCalibrationEngine> FCalibration;
};

// Keeps the window busy for its lifetime: EndBusy runs however the work ends.
class TBusyScope {
public:
    explicit TBusyScope(TMainForm &form) : FForm(form) { FForm.BeginBusy(); }
    ~TBusyScope() { FForm.EndBusy(); }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;

private:
    TMainForm &FForm;
};
