// The main window's actions, menus, toolbar and pages.
#include "MainForm.h"

#include "ActionButton.h"
#include "AnalysisPage.h"
#include "MeasurementListModel.h"
#include "MenuImages.h"
#include "ServicePage.h"
#include "SummaryGrid.h"
#include "SummaryModel.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QTableView>
#include "UserDialogs.h"
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

void TMainForm::CreateActions()
{
    // Makes one action owned by the window. It gets an object name, a UTF-8 caption, a menu image
    // chosen by number, and an icon that shows in menus too. When a handler is given, it is wired
    // through Handle. Flash firmware has none here: CreateFirmwareTransfer wires it.
    auto make = [this](QAction *&action, const char *name, const char *caption, int image,
                       void (TMainForm::*handler)() = nullptr) {
        action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setIcon(MenuImage(image));
        action->setIconVisibleInMenu(true);
        if (handler)
            Handle(action, handler);
    };
    // Ctrl+O opens a file; the same action also sits in the list's context menu.
    make(FileOpen, "FileOpen", "&Open...", 47, &TMainForm::FileOpenExecute);
    FileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    make(FileSaveAs, "FileSaveAs", "Save &As...", 64, &TMainForm::FileSaveAsExecute);
    // Saving always asks where, as "Save As..." does; Ctrl+S is its key.
    FileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    make(FilePrintSetup, "FilePrintSetup", "Print Set&up...", 48, &TMainForm::FilePrintSetupExecute);
    make(FilePageSetup, "FilePageSetup", "Page Set&up...", 54, &TMainForm::FilePageSetupExecute);
    make(FileExit, "FileExit", "E&xit", 72, &TMainForm::FileExitExecute);
    make(SetDateTimeAction, "SetDateTimeAction", "&Set date and time", 81, &TMainForm::SetDateTimeActionExecute);
    make(AutoDetectAction, "AutoDetectAction", "A&uto connect", 67, &TMainForm::AutoDetectActionExecute);
    make(ConnectPeltaAction, "ConnectPeltaAction", "&Connect", 7, &TMainForm::ConnectPeltaActionExecute);
    make(DisconnectPeltaAction, "DisconnectPeltaAction", "&Disconnect", 8, &TMainForm::DisconnectPeltaActionExecute);
    make(PeltaOnlineAction, "PeltaOnlineAction", "On line", 73, &TMainForm::PeltaOnlineActionExecute);
    // PeltaOnlineActionExecute reads this check mark after the toggle and then sets it back to
    // what the poller accepted.
    PeltaOnlineAction->setCheckable(true);
    // The menus own Alt+F and Alt+P and the About tab Alt+A: these buttons
    // take another letter of their captions.
    make(FlashFirmwareAction, "FlashFirmwareAction", "F&lash firmware...", 73);
    make(ReadMemoryAction, "ReadMemoryAction", "&Read memory", 31, &TMainForm::ReadMemoryActionExecute);
    // F5 reads the instrument's memory.
    ReadMemoryAction->setShortcut(QKeySequence(Qt::Key_F5));
    make(ClearMemoryAction, "ClearMemoryAction", "C&lear memory", 25, &TMainForm::ClearMemoryActionExecute);
    make(SelectAllAction, "SelectAllAction", "&Select all", 80, &TMainForm::SelectAllActionExecute);
    make(SelectNoneAction, "SelectNoneAction", "Select &none", 79, &TMainForm::SelectNoneActionExecute);
    make(RemoveSelectedAction, "RemoveSelectedAction", "&Remove selected", 25,
         &TMainForm::RemoveSelectedActionExecute);
    make(ExportMeasurementsAction, "ExportMeasurementsAction", "&Export data to Excel...", 66,
         &TMainForm::ExportMeasurementsActionExecute);
    make(PrintMeasurementsAction, "PrintMeasurementsAction", "Re&port", 53,
         &TMainForm::PrintMeasurementsActionExecute);
    // This image is named in MenuImage rather than given by number as the others are.
    make(ExportCurvesAction, "ExportCurvesAction", "Export c&urves as CSV...", ::MenuImage::Export,
         &TMainForm::ExportCurvesActionExecute);
    // The reference meter's own connect, disconnect and on-line actions. They appear on the
    // Reference meter page, not in the menus.
    make(ConnectAgilentAction, "ConnectAgilentAction", "Connect", 7, &TMainForm::ConnectAgilentActionExecute);
    make(DisconnectAgilentAction, "DisconnectAgilentAction", "Disconnect", 8,
         &TMainForm::DisconnectAgilentActionExecute);
    make(AgilentOnlineAction, "AgilentOnlineAction", "On line", 73, &TMainForm::AgilentOnlineActionExecute);
    AgilentOnlineAction->setCheckable(true);
    // Start, next step and abort have no handler here. CreatePages passes them to the Service
    // page, and the firmware transfer locks them.
    make(StartCalibrationAction, "StartCalibrationAction", "&Start calibration", 51);
    make(AcceptMeasurementAction, "AcceptMeasurementAction", "&Next calibration step", 55);
    make(DiscardMeasurementAction, "DiscardMeasurementAction", "A&bort calibration measurement", 25);
    make(GetCalibrationConstantsAction, "GetCalibrationConstantsAction", "&Get adjustment factors", 15,
         &TMainForm::GetCalibrationConstantsActionExecute);
    make(PutCalibrationConstantsAction, "PutCalibrationConstantsAction", "P&ut adjustment factors", 32,
         &TMainForm::PutCalibrationConstantsActionExecute);
    make(DefaultCalibrationConstantsAction, "DefaultCalibrationConstantsAction", "Set factors to &default values", 27,
         &TMainForm::DefaultCalibrationConstantsActionExecute);

    // The jumps to a measuring step carry no picture.
    auto step = [this](QAction *&action, const char *name, const char *caption) {
        // The step captions are plain ASCII, so they are read as Latin-1 and get no icon.
        action = new QAction(QString::fromLatin1(caption), this);
        action->setObjectName(QString::fromLatin1(name));
    };
    step(NextActionRLowAgilent, "NextActionRLowAgilent", "R Low on Agilent");
    step(NextActionRLowPelta, "NextActionRLowPelta", "R Low on Pelta");
    step(NextActionRHighAgilent, "NextActionRHighAgilent", "R High on Agilent");
    step(NextActionRHighPelta, "NextActionRHighPelta", "R High on Pelta");
    step(NextActionILow, "NextActionILow", "I Low");
    step(NextActionIHigh, "NextActionIHigh", "I High");
    step(NextActionULow, "NextActionULow", "U Low");
    step(NextActionUHigh, "NextActionUHigh", "U High");
    step(NextActionFrequency, "NextActionFrequency", "Frequency");
    // The nine step jumps become one menu, which is handed to the Service page in CreatePages.
    // CreateFirmwareTransfer also disables each of them during a transfer.
    PopupActionBar = new QMenu(this);
    PopupActionBar->setObjectName(QStringLiteral("PopupActionBar"));
    PopupActionBar->addActions({NextActionRLowAgilent, NextActionRLowPelta, NextActionRHighAgilent,
                                NextActionRHighPelta, NextActionILow, NextActionIHigh, NextActionULow,
                                NextActionUHigh, NextActionFrequency});
}

void TMainForm::CreateMenus()
{
    // Must run after CreateActions, since the menus and toolbar only collect actions that already
    // exist.
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(FileOpen);
    // UpdateRecentMenu clears and refills this submenu and disables it while there are no recent
    // files.
    RecentFilesMenu = file->addMenu(QStringLiteral("Open &recent"));
    RecentFilesMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
    file->addAction(FileSaveAs);
    file->addSeparator();
    file->addActions({FilePrintSetup, FilePageSetup, FileExit});
    // setText changes the shared action, not just this menu entry. Every other place that shows
    // FileSaveAs and FilePageSetup, such as the list's context menu, also shows these captions.
    FileSaveAs->setText(QStringLiteral("&Save As..."));
    FilePageSetup->setText(QStringLiteral("&Page Setup..."));

    QMenu *pelta = menuBar()->addMenu(QStringLiteral("&Pelta"));
    pelta->addAction(SetDateTimeAction);
    pelta->addSeparator();
    pelta->addActions({AutoDetectAction, ConnectPeltaAction, DisconnectPeltaAction});
    pelta->addSeparator();
    pelta->addActions({ReadMemoryAction, ClearMemoryAction});

    QMenu *measurements = menuBar()->addMenu(QStringLiteral("&Measurements"));
    measurements->addActions({SelectAllAction, SelectNoneAction, RemoveSelectedAction});
    measurements->addSeparator();
    measurements->addActions({ExportMeasurementsAction, ExportCurvesAction, PrintMeasurementsAction});

    // A fixed toolbar with 16 by 16 icons and text beside each one. It offers a subset of the menu
    // commands.
    QToolBar *toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QStringLiteral("ToolBar"));
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(16, 16));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->addActions({ReadMemoryAction, ClearMemoryAction});
    toolbar->addSeparator();
    toolbar->addActions({SelectAllAction, SelectNoneAction});
    // The toolbar names the remove command apart from the menu's wording.
    auto *removeButton = new QAction(MenuImage(25), QStringLiteral("Re&move selected"), toolbar);
    removeButton->setObjectName(QStringLiteral("RemoveSelectedToolButton"));
    connect(removeButton, &QAction::triggered, RemoveSelectedAction, &QAction::trigger);
    connect(RemoveSelectedAction, &QAction::changed, removeButton,
            [this, removeButton] { removeButton->setEnabled(RemoveSelectedAction->isEnabled()); });
    toolbar->addAction(removeButton);
    toolbar->addSeparator();
    toolbar->addActions({ExportMeasurementsAction, PrintMeasurementsAction});
    toolbar->addSeparator();
    toolbar->addAction(FileExit);
}

void TMainForm::CreatePages()
{
    // The top-level tabs hold the memory, service, reference meter, tools and about pages.
    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setIconSize(QSize(16, 16));
    // CreateMemoryPage reads FMeasurements, FSummary and several actions, so these must exist
    // before CreatePages runs.
    MemoryPage = CreateMemoryPage();
    // The Service page is built from the calibration and factor actions and from the step menu.
    ServicePage = new TServicePage({GetCalibrationConstantsAction, DefaultCalibrationConstantsAction,
                                    StartCalibrationAction, AcceptMeasurementAction, DiscardMeasurementAction,
                                    PutCalibrationConstantsAction, PeltaOnlineAction, PopupActionBar});
    ServicePage->setObjectName(QStringLiteral("ServicePage"));
    ConnectionPage = CreateConnectionPage();
    ToolsPage = CreateToolsPage();
    AboutPage = CreateAboutPage();
    // Access keys are unique in the window: the "Measurements" menu owns
    // Alt+M and the "Tools" tab Alt+T, so the Memory tab and the temperature
    // chart's tab take another letter of their captions.
    PageControl->addTab(MemoryPage, MenuImage(6), QStringLiteral("Mem&ory"));
    PageControl->addTab(ServicePage, MenuImage(17), QStringLiteral("S&ervice"));
    PageControl->addTab(ConnectionPage, MenuImage(28), QStringLiteral("&Reference meter"));
    PageControl->addTab(ToolsPage, MenuImage(52), QStringLiteral("&Tools"));
    PageControl->addTab(AboutPage, MenuImage(85), QStringLiteral("&About"));
    // One icon per calibration tab, in tab order. CalPageControl must not have more tabs than the
    // seven entries here, because the loop indexes this array by tab number.
    const int CalPageImages[] = {::MenuImage::RLow,  ::MenuImage::RHigh, ::MenuImage::ILow,    ::MenuImage::IHigh,
                                 ::MenuImage::ULow, ::MenuImage::UHigh, ::MenuImage::Timebase};
    for (int n = 0; n < ServicePage->CalPageControl->count(); ++n)
        ServicePage->CalPageControl->setTabIcon(n, MenuImage(CalPageImages[n]));
    // The window opens on the Service page; where that is hidden, on the tab
    // that takes its place.
    PageControl->setCurrentWidget(ServicePage);
    // The tab widget fills the main window.
    setCentralWidget(PageControl);
}

QWidget *TMainForm::CreateMemoryPage()
{
    // The memory page is a splitter with the measurement list on the left and the tabbed views of
    // the selected measurement on the right.
    auto *splitter = new QSplitter;
    MemorySplitter = splitter;
    splitter->setObjectName(QStringLiteral("MemoryPage"));
    splitter->setHandleWidth(2);
    CheckListBox = new QListView;
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    // The list shows the measurement model, one row selected at a time. Moving the current row
    // runs CheckListBoxClick, and RunGuarded reports its failures through the dialogs.
    CheckListBox->setModel(FMeasurements);
    CheckListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(CheckListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { RunGuarded(*FDialogs, [this] { CheckListBoxClick(); }); });
    // Delete in the list removes the checked measurements, as "Remove
    // selected" does; only there, so that Delete in a field stays editing.
    auto *removeKey = new QAction(CheckListBox);
    removeKey->setObjectName(QStringLiteral("RemoveSelectedKey"));
    removeKey->setShortcut(QKeySequence::Delete);
    removeKey->setShortcutContext(Qt::WidgetShortcut);
    // The key only removes when RemoveSelectedAction is enabled, so it follows the same allowances
    // as the menu command.
    connect(removeKey, &QAction::triggered, RemoveSelectedAction, [this] {
        if (RemoveSelectedAction->isEnabled())
            RemoveSelectedAction->trigger();
    });
    CheckListBox->addAction(removeKey);
    // The context menu repeats the file, selection and export commands. It opens where it was
    // requested, mapped from viewport coordinates to the screen.
    MeasurementListMenu = new QMenu(CheckListBox);
    MeasurementListMenu->setObjectName(QStringLiteral("MeasurementListMenu"));
    MeasurementListMenu->addActions({ReadMemoryAction, FileOpen, FileSaveAs});
    MeasurementListMenu->addSeparator();
    MeasurementListMenu->addActions({SelectAllAction, SelectNoneAction, RemoveSelectedAction});
    MeasurementListMenu->addSeparator();
    MeasurementListMenu->addActions({ExportMeasurementsAction, ExportCurvesAction, PrintMeasurementsAction});
    CheckListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CheckListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        MeasurementListMenu->popup(CheckListBox->viewport()->mapToGlobal(at));
    });
    splitter->addWidget(CheckListBox);

    MemoryPageControl = new QTabWidget;
    MemoryPageControl->setObjectName(QStringLiteral("MemoryPageControl"));
    MemoryPageControl->setUsesScrollButtons(false); // tabs on several rows where the toolkit can
    // Five tabs would otherwise set the page's narrowest width and squeeze
    // the list beside it; a window made that narrow shortens their captions.
    MemoryPageControl->setElideMode(Qt::ElideRight);
    // Summary rows are one font line plus 4 pixels high, and the first column starts 320 pixels
    // wide.
    ValueListEditor = new TSummaryGrid;
    ValueListEditor->setObjectName(QStringLiteral("ValueListEditor"));
    ValueListEditor->setModel(FSummary);
    ValueListEditor->verticalHeader()->setDefaultSectionSize(ValueListEditor->fontMetrics().height() + 4);
    ValueListEditor->setColumnWidth(0, 320);
    MemoryPageControl->addTab(ValueListEditor, MenuImage(9), QStringLiteral("&Summary"));
    // The About tab owns Alt+A.
    AnalysisPage = new TAnalysisPage;
    AnalysisPage->setObjectName(QStringLiteral("AnalysisPage"));
    // CreateAnalysis later installs this page's signals and the list's verdict delegate.
    MemoryPageControl->addTab(AnalysisPage, MenuImage(::MenuImage::Temperature), QStringLiteral("A&nalysis"));

    // The leader, temperature and current charts start as plain widgets known by their object
    // names.
    LeaderChart = new QWidget;
    LeaderChart->setObjectName(QStringLiteral("LeaderChart"));
    MemoryPageControl->addTab(LeaderChart, MenuImage(71), QStringLiteral("&Leader"));

    auto *signalPage = new QWidget;
    auto *signalLayout = new QVBoxLayout(signalPage);
    // Edge to edge like the other two charts.
    signalLayout->setContentsMargins(0, 0, 0, 0);
    signalLayout->setSpacing(0);
    SignalChart = new QWidget;
    SignalChart->setObjectName(QStringLiteral("SignalChart"));
    signalLayout->addWidget(SignalChart, 1);
    // The time axis mode sits at the chart's lower right corner, in bold.
    auto *axisMode = new QHBoxLayout;
    cbSignalTimeAxisLinear = new QRadioButton(QStringLiteral("Linear"));
    cbSignalTimeAxisLinear->setObjectName(QStringLiteral("cbSignalTimeAxisLinear"));
    rbSignalTimeAxisLogarithmic = new QRadioButton(QStringLiteral("Logarithmic"));
    rbSignalTimeAxisLogarithmic->setObjectName(QStringLiteral("rbSignalTimeAxisLogarithmic"));
    // Both buttons get a copy of their own font with bold set, so each keeps its other font
    // settings.
    for (QRadioButton *button : {cbSignalTimeAxisLinear, rbSignalTimeAxisLogarithmic}) {
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
    }
    // Linear is the starting mode. The two buttons share a parent, so checking one unchecks the
    // other.
    cbSignalTimeAxisLinear->setChecked(true);
    axisMode->addStretch();
    axisMode->addWidget(cbSignalTimeAxisLinear);
    axisMode->addWidget(rbSignalTimeAxisLogarithmic);
    signalLayout->addLayout(axisMode);
    MemoryPageControl->addTab(signalPage, MenuImage(29), QStringLiteral("Temperat&ure measurement"));

    HeaterCurrentChart = new QWidget;
    HeaterCurrentChart->setObjectName(QStringLiteral("HeaterCurrentChart"));
    MemoryPageControl->addTab(HeaterCurrentChart, MenuImage(50), QStringLiteral("&Current measurement"));
    splitter->addWidget(MemoryPageControl);
    // The list starts at MeasurementListWidth and the tabs at 757 pixels. The stretch factor on
    // the tabs means a wider window widens the tabs, not the list.
    splitter->setSizes({MeasurementListWidth, 757});
    splitter->setStretchFactor(1, 1);
    return splitter;
}

QWidget *TMainForm::CreateConnectionPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ConnectionPage"));
    // The label, the selector and the value label span both button columns. Row 4 and column 2
    // take up the spare space, which keeps the controls packed at the top left.
    auto *layout = new QGridLayout(page);
    AgilentLabel = new QLabel(QStringLiteral("Agilent"));
    AgilentLabel->setObjectName(QStringLiteral("AgilentLabel"));
    cbAgilentSelector = new QComboBox;
    cbAgilentSelector->setObjectName(QStringLiteral("cbAgilentSelector"));
    // The entries cannot be edited, because each one carries the serial number and document that
    // SelectedReferenceMeter reads from its data roles.
    cbAgilentSelector->setEditable(false);
    cbAgilentSelector->setMinimumWidth(200);
    MeasuredValueLabel = new QLabel(QStringLiteral("Agilent not connected"));
    MeasuredValueLabel->setObjectName(QStringLiteral("MeasuredValueLabel"));
    layout->addWidget(AgilentLabel, 0, 0, 1, 2);
    layout->addWidget(cbAgilentSelector, 1, 0, 1, 2);
    layout->addWidget(ActionButton(ConnectAgilentAction), 2, 0);
    layout->addWidget(ActionButton(DisconnectAgilentAction), 2, 1);
    layout->addWidget(MeasuredValueLabel, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(2, 1);
    return page;
}

QWidget *TMainForm::CreateToolsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ToolsPage"));
    auto *layout = new QVBoxLayout(page);
    // FlashFirmwareProgress updates this bar and the status label during a transfer;
    // FlashFirmwareActionExecute empties the bar first.
    FlashFirmwareProgressBar = new QProgressBar;
    FlashFirmwareProgressBar->setObjectName(QStringLiteral("FlashFirmwareProgressBar"));
    FlashFirmwareProgressBar->setValue(0);
    layout->addWidget(FlashFirmwareProgressBar);
    auto *row = new QHBoxLayout;
    row->addWidget(ActionButton(FlashFirmwareAction));
    // "Idle" stays until the first progress report replaces it.
    stFirmwareProgress = new QLabel(QStringLiteral("Idle"));
    stFirmwareProgress->setObjectName(QStringLiteral("stFirmwareProgress"));
    row->addWidget(stFirmwareProgress, 1);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget *TMainForm::CreateAboutPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AboutPage"));
    auto *layout = new QGridLayout(page);
    // Creates a selectable value label, stores it in the given member and returns it so it can go
    // straight into the layout. Its text is set elsewhere.
    auto value = [](QLabel *&label, const char *name) {
        label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    layout->addWidget(new QLabel(QStringLiteral("Version")), 0, 0);
    layout->addWidget(value(lblAboutVersion, "lblAboutVersion"), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Copyright")), 1, 0);
    layout->addWidget(value(lblAboutCopyright, "lblAboutCopyright"), 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Company")), 2, 0);
    layout->addWidget(value(lblAboutCompanyName, "lblAboutCompanyName"), 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Comment")), 3, 0);
    layout->addWidget(value(lblAboutComment, "lblAboutComment"), 3, 1);
    // Column 2 and row 4 take the spare space, which keeps the captions and values at the top
    // left.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(4, 1);
    return page;
}
