// The main window against the instrument simulator on a pseudo-terminal,
// headless, with every message box answered by a script.
#include "AgilentConnection.h"
#include "CalibrationCertificate.h"
#include "CalibrationProcedure.h"
#include "ClockSetting.h"
#include "ErasingForm.h"
#include "ReadingForm.h"
#include "CommsData.h"
#include "Folders.h"
#include "GlobalData.h"
#include "IniFile.h"
#include "Indicator.h"
#include "MainForm.h"
#include "MeasurementListModel.h"
#include "ServicePage.h"
#include "SimProcess.h"
#include "SummaryGrid.h"
#include "SummaryModel.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QUrl>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Indicator colours as these tests use them: gray when not polling, green after a good poll, black
// after a failed one.
const QColor Gray(128, 128, 128), Green(0, 128, 0), Black(0, 0, 0);

// A port on loopback where nothing listens.
QString refusingAddress()
{
    // Listens on a free loopback port only to learn its number; the server is destroyed on return,
    // so connections to that port are refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
}

// Object names of the visible tab pages, in tab order.
QStringList visibleTabs(const TMainForm &form)
{
    QStringList tabs;
    for (int n = 0; n < form.PageControl->count(); ++n)
        if (form.PageControl->isTabVisible(n))
            tabs << form.PageControl->widget(n)->objectName();
    return tabs;
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modes_data();
    void modes();
    void enablingFollowsConnectionAndList();
    void busyNesting();
    void setDateAndTime();
    void readMemoryAndCloseQuestion();
    void showSaveAndExport();
    void pollingIndicator();
    void linkLostWhilePolling();
    void shutdownWhilePolling();
    void referenceMeter();
    void calibrationReport();
    void erasingNoticeDrawnEnabled();
    void accessKeysUnique();
    void summaryGrid();
    void statusShowsWholeText();
    void linkStateAfterConnecting_data();
    void linkStateAfterConnecting();
    void connectShowsFirstErrorThenDialog();
    void longReadShowsProgressAndStops();
    void measurementFiles();
    void keyboard();
    void placeAndStateKept();
    void fitsSmallScreens();

private:
    std::unique_ptr<TMainForm> window(const QStringList &parameters);
    // Home for settings and documents, kept apart from the user's own.
    QTemporaryDir FHome;
    // Scripted answers and the record of every dialog shown; window() resets it for each new form.
    TScriptedDialogs FDialogs;
};

void TestMainForm::initTestCase()
{
    // Settings and documents of the test stay in a folder of its own.
    qputenv("PELTA_DATA_HOME", FHome.filePath("data").toLocal8Bit());
    qputenv("PELTA_DOCUMENTS_HOME", FHome.filePath("documents").toLocal8Bit());
}

// Fresh dialogs for each form and the form shown, so visibility and enabling reflect a shown
// window.
std::unique_ptr<TMainForm> TestMainForm::window(const QStringList &parameters)
{
    FDialogs = TScriptedDialogs{};
    TMainFormOptions options;
    options.parameters = parameters;
    options.dialogs = &FDialogs;
    auto form = std::make_unique<TMainForm>(options);
    form->show();
    return form;
}

// Only "/service", exactly in that case and as the first parameter, turns on service mode.
void TestMainForm::modes_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<bool>("service");
    QTest::newRow("/service") << QStringList{"/service"} << true;
    // A port that does not exist still leaves service mode on: the mode follows the first
    // parameter alone.
    QTest::newRow("/service with a port") << QStringList{"/service", "--port", "/dev/null-port"} << true;
    QTest::newRow("other letter case") << QStringList{"/SERVICE"} << false;
    QTest::newRow("dash") << QStringList{"-service"} << false;
    QTest::newRow("second parameter") << QStringList{"x", "/service"} << false;
    QTest::newRow("none") << QStringList{} << false;
}

void TestMainForm::modes()
{
    QFETCH(QStringList, parameters);
    QFETCH(bool, service);
    auto form = window(parameters);
    // Service mode shows five pages and opens on the Service page; otherwise only Memory and
    // About, opening on About.
    if (service) {
        QCOMPARE(visibleTabs(*form),
                 (QStringList{"MemoryPage", "ServicePage", "ConnectionPage", "ToolsPage", "AboutPage"}));
        QCOMPARE(form->PageControl->currentWidget(), form->ServicePage);
    } else {
        QCOMPARE(visibleTabs(*form), (QStringList{"MemoryPage", "AboutPage"}));
        QCOMPARE(form->PageControl->currentWidget(), form->AboutPage);
    }
    QCOMPARE(form->ConnectAgilentAction->isVisible(), service);
    QCOMPARE(form->DisconnectAgilentAction->isVisible(), service);
    // The version label is filled in either mode.
    QVERIFY(!form->lblAboutVersion->text().isEmpty());
}

void TestMainForm::enablingFollowsConnectionAndList()
{
    SimProcess sim;
    QVERIFY2(sim.start({"--no-pacing", "--measurements", "2"}), qPrintable(sim.errorString()));

    // No parameters: no port is opened at start, so all device and list actions begin disabled.
    auto form = window({});
    // Device actions follow the connection; the list actions below follow whether the list holds
    // any measurements.
    const QList<QAction *> deviceActions{form->PeltaOnlineAction, form->SetDateTimeAction, form->ReadMemoryAction,
                                         form->ClearMemoryAction, form->GetCalibrationConstantsAction,
                                         form->PutCalibrationConstantsAction};
    const QList<QAction *> listActions{form->ExportMeasurementsAction, form->PrintMeasurementsAction,
                                       form->FileSaveAs, form->SelectAllAction, form->SelectNoneAction,
                                       form->RemoveSelectedAction};
    QCOMPARE(form->StatusText(), QStringLiteral("Pelta not connected"));
    for (QAction *a : deviceActions + listActions)
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    // Starting a calibration needs the reference meter as well, which this test never connects.
    QVERIFY(!form->StartCalibrationAction->isEnabled());

    // Connect by hand: the dialog offers the ports; the simulator's is chosen.
    FDialogs.ports.push_back(sim.devicePath());
    form->ConnectPeltaAction->trigger();
    QVERIFY(form->CommsData().Connected());
    QCOMPARE(form->StatusText(), QStringLiteral("Pelta connected at ") + sim.devicePath());
    for (QAction *a : deviceActions)
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(!form->StartCalibrationAction->isEnabled()); // needs the reference meter too

    // Connect while connected does nothing and shows nothing.
    const int shown = FDialogs.shown.size();
    form->ConnectPeltaAction->trigger();
    QCOMPARE(FDialogs.shown.size(), shown);

    // Reading memory fills the list with the simulator's 2 measurements, which enables the list
    // actions.
    form->ReadMemoryAction->trigger();
    QCOMPARE(form->Measurements().Count(), 2);
    for (QAction *a : listActions)
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));

    // Selecting all and removing them empties the list, so the list actions turn off again.
    form->SelectAllAction->trigger();
    form->RemoveSelectedAction->trigger();
    for (QAction *a : listActions)
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));

    // Disconnect, also when not connected, names the state.
    form->DisconnectPeltaAction->trigger();
    form->DisconnectPeltaAction->trigger();
    QCOMPARE(form->StatusText(), QStringLiteral("Pelta not connected"));
    for (QAction *a : deviceActions)
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(FDialogs.Texts("error").isEmpty());
}

// Busy levels nest: two BeginBusy calls and one EndBusy leave level 1, still disabled with the
// wait cursor; only the second EndBusy restores both.
void TestMainForm::busyNesting()
{
    auto form = window({});
    // An EndBusy without a BeginBusy stays at level 0 and leaves the window enabled.
    form->EndBusy(); // without a BeginBusy
    QCOMPARE(form->BusyLevel(), 0);
    QVERIFY(form->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    form->BeginBusy();
    form->BeginBusy();
    form->EndBusy();
    QVERIFY(!form->isEnabled());
    QVERIFY(QApplication::overrideCursor());
    form->EndBusy();
    QVERIFY(form->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestMainForm::setDateAndTime()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing"}));
    auto form = window({"--port", sim.devicePath()});
    QVERIFY(form->CommsData().Connected());

    // A known old date is set first, so a refused setting shows as the year staying unchanged.
    const TPeltaTimeDate old{0, 0, 12, 1, 6, 0, 2015};
    form->CommsData().SetPeltaTimeDate(old);
    // The simulator now reports the instrument occupied, which must give the information message
    // and no change.
    QCOMPARE(sim.control("occupied 1"), QStringLiteral("ok occupied 1"));
    form->SetDateTimeAction->trigger();
    QCOMPARE(FDialogs.Texts("information"),
             QStringList{"The Pelta is occupied. Go to the 'home' screen on the Pelta and try again."});
    QCOMPARE(form->CommsData().GetPeltaTimeDate().year, 2015); // unchanged

    // The window is busy while it talks to a slow instrument, so that no
    // second command can start from inside this one's wait.
    QCOMPARE(sim.control("occupied 0"), QStringLiteral("ok occupied 0"));
    // The simulator is made slow to answer the setting command, so the timer below fires while the
    // window still waits for the reply.
    QCOMPARE(sim.control("delay 0x05 400"), QStringLiteral("ok delay 0x05 400"));
    bool busyDuringWait = false;
    // Fires inside the wait of the trigger; a disabled window means the form was busy then.
    QTimer::singleShot(150, form.get(), [&] { busyDuringWait = !form->isEnabled(); });
    form->SetDateTimeAction->trigger();
    QVERIFY(busyDuringWait);
    QVERIFY(form->isEnabled());
    const TPeltaTimeDate now = form->CommsData().GetPeltaTimeDate();
    // The difference is in days; times 86400 gives seconds, which must be under 3.
    const double difference = DateTimeOfPeltaTimeDate(now) - DateTimeOfPeltaTimeDate(PeltaTimeDateOf(QDateTime::currentDateTime()));
    QVERIFY2(std::abs(difference) * 86400 < 3, qPrintable(QString::number(difference * 86400)));
    // Still only the occupied message: a successful setting shows nothing.
    QCOMPARE(FDialogs.Texts("information").size(), 1); // no message after success
}

void TestMainForm::readMemoryAndCloseQuestion()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing", "--measurements", "5"}));
    auto form = window({"--port", sim.devicePath()});
    form->ReadMemoryAction->trigger();
    // The count of measurements read is reported once they are collected.
    QCOMPARE(FDialogs.Texts("information"), QStringList{"5 measurement(s) collected."});
    QCOMPARE(form->Measurements().Count(), 5);
    QVERIFY(form->ThereAreUnsavedItems());
    QVERIFY(form->isEnabled());

    // Yes keeps the window open with the measurements; No closes it.
    FDialogs.answers = {TAnswer::Yes};
    QVERIFY(!form->close());
    QCOMPARE(form->Measurements().Count(), 5);
    FDialogs.answers = {TAnswer::No};
    QVERIFY(form->close());
    // Each close() asks once, so two confirmations in all.
    QCOMPARE(FDialogs.Texts("confirm").size(), 2);
}

void TestMainForm::showSaveAndExport()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing", "--measurements", "3"}));
    auto form = window({"--port", sim.devicePath()});
    form->ReadMemoryAction->trigger();
    QCOMPARE(form->Measurements().Count(), 3);

    // Selecting an item shows its 40 summary rows.
    form->CheckListBox->setCurrentIndex(form->Measurements().index(1));
    QCOMPARE(form->Summary().rowCount(), 40);
    QCOMPARE(form->Summary().Value(QStringLiteral("Project")).isEmpty(), false);

    QTemporaryDir out;
    // Consumed in order: the first by Save As, the second by Export.
    FDialogs.fileNames = {out.filePath("list.pelta"), out.filePath("book.xlsx")};
    form->FileSaveAs->trigger();
    // The saved file holds nothing but the three measurement records back to back.
    QCOMPARE(QFileInfo(out.filePath("list.pelta")).size(), 3 * qint64(sizeof(TMeasurement)));
    QVERIFY(!form->ThereAreUnsavedItems());
    form->ExportMeasurementsAction->trigger();
    QCOMPARE(FDialogs.Texts("save").size(), 2);
    // The second to last dialog is the export's save dialog, which starts in the folder the list
    // was saved to.
    QCOMPARE(FDialogs.shown.at(FDialogs.shown.size() - 2).path, out.path()); // where the file was saved
    QFile book(out.filePath("book.xlsx"));
    QVERIFY(book.open(QIODevice::ReadOnly));
    // An .xlsx file is a zip archive, which begins with "PK".
    QCOMPARE(book.read(2), QByteArray("PK"));
    // mid(1) skips the read's "collected" message.
    QCOMPARE(FDialogs.Texts("information").mid(1), (QStringList{"3 measurements stored.", "Export finished."}));
    QVERIFY(form->isEnabled());
    QVERIFY(FDialogs.Texts("error").isEmpty());
}

void TestMainForm::pollingIndicator()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing"}));
    auto form = window({"/service", "--port", sim.devicePath()});
    TIndicator *indicator = form->ServicePage->PeltaOnlineIndicator;
    QCOMPARE(indicator->Color(), Gray);

    form->PeltaOnlineAction->trigger();
    QVERIFY(form->PeltaOnlineAction->isChecked());
    QVERIFY(form->ServicePage->cbPeltaOnline->isChecked());
    // Polling turned on must turn the indicator green and fill the real-time fields.
    QVERIFY(QTest::qWaitFor([&] { return indicator->Color() == Green; }, 3000));
    QVERIFY(QTest::qWaitFor([&] { return !form->ServicePage->edTRealtime->text().isEmpty(); }, 3000));

    // A failed poll turns it black and re-arms the poller; the next good poll is green.
    QList<QColor> colours;
    // Records every colour change from here on, so a gray between failed polls cannot slip by.
    connect(indicator, &TIndicator::ColorChanged, this, [&](const QColor &c) { colours << c; });
    QCOMPARE(sim.control("fault no-reply"), QStringLiteral("ok fault no-reply"));
    // The failing polls must turn it black within 6 s.
    QVERIFY(QTest::qWaitFor([&] { return colours.contains(Black); }, 6000));
    // Polls that keep failing keep it black: never gray while "On line" is ticked.
    QTest::qWait(3000);
    QVERIFY2(!colours.contains(Gray), "gray between failed polls");
    QCOMPARE(indicator->Color(), Black);
    QCOMPARE(sim.control("fault none"), QStringLiteral("ok fault none"));
    QVERIFY(QTest::qWaitFor([&] { return indicator->Color() == Green; }, 6000));
    // The first change after the fault is to black, never to gray first.
    QCOMPARE(colours.first(), Black);
    QVERIFY(form->PeltaHandler().Online());

    // Unticking stops it: gray. The readings stay: a pause of polling is
    // no lost instrument.
    form->PeltaOnlineAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return indicator->Color() == Gray; }, 3000));
    QVERIFY(!form->ServicePage->edTRealtime->text().isEmpty());
}

void TestMainForm::linkLostWhilePolling()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing"}));
    auto form = window({"/service", "--port", sim.devicePath()});
    TIndicator *indicator = form->ServicePage->PeltaOnlineIndicator;
    form->PeltaOnlineAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return indicator->Color() == Green; }, 3000));

    QCOMPARE(sim.control("drop"), QStringLiteral("ok drop"));
    // Dropping the line closes the link; polling stops and the indicator goes gray.
    QVERIFY(QTest::qWaitFor([&] { return !form->CommsData().Connected(); }, 3000));
    QVERIFY(QTest::qWaitFor([&] { return indicator->Color() == Gray; }, 3000));
    QCOMPARE(form->StatusText(), QStringLiteral("Pelta not detected"));
    // The last readings do not stay on show as if current.
    QVERIFY(form->ServicePage->edTRealtime->text().isEmpty());
    QVERIFY(form->ServicePage->edVBATTRealtime->text().isEmpty());
    // The on-line box stays ticked but is disabled until a link exists again.
    QVERIFY(form->ServicePage->cbPeltaOnline->isChecked());
    QVERIFY(!form->ServicePage->cbPeltaOnline->isEnabled());
    QVERIFY(!form->PeltaHandler().Online());
    // A lost line is shown in the status and the indicator, not in an error dialog.
    QVERIFY(FDialogs.Texts("error").isEmpty());
}

void TestMainForm::shutdownWhilePolling()
{
    SimProcess sim;
    // Started without "--no-pacing", so the simulator keeps its own timing while the window goes.
    QVERIFY(sim.start({}));
    auto form = window({"/service", "--port", sim.devicePath()});
    form->PeltaOnlineAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return form->ServicePage->PeltaOnlineIndicator->Color() == Green; }, 3000));
    // Destroyed while the poller's thread and the serial reader run: it
    // joins both and drops the notifications still queued.
    form.reset();
    // Gives queued notifications time to be delivered; the test passes if nothing runs against the
    // destroyed window.
    QTest::qWait(400);
}

void TestMainForm::referenceMeter()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing"}));
    SimProcess meter(SimProcess::meterExecutablePath());
    // A noiseless reading of 1.25 from the meter appears in the field as "1250".
    QVERIFY2(meter.start({"--noise", "0", "--voltage", "1.25", "--measure-ms", "20"}), qPrintable(meter.errorString()));
    // The site's list: a meter that refuses, then the simulator.
    const QString refused = refusingAddress();
    QVERIFY(QDir().mkpath(FHome.filePath("data/Pelta")));
    QFile ini(FHome.filePath("data/Pelta/Agilent.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    ini.write(QStringLiteral("[AGILENT]\nmeters=GONE,MY1\n[GONE]\ndnsname=%1\n[MY1]\ndnsname=%2\n")
                  .arg(refused, meter.meterAddress())
                  .toUtf8());
    ini.close();

    auto form = window({"/service", "--port", sim.devicePath()});
    QComboBox *selector = form->cbAgilentSelector;
    QCOMPARE(selector->count(), 2);
    // Entries show the address; the serial role holds the section name, here "MY1".
    QCOMPARE(selector->itemText(0), refused);
    QCOMPARE(selector->itemData(1, ReferenceMeterSerialRole).toString(), QStringLiteral("MY1")); // for the certificate
    // No meter is picked at start.
    QCOMPARE(selector->currentIndex(), -1);
    QCOMPARE(form->MeasuredValueLabel->text(), QStringLiteral("Agilent not connected"));
    TIndicator *indicator = form->ServicePage->AgilentOnlineIndicator;
    // No meter is connected, so ticking on line reverts to unticked.
    form->AgilentOnlineAction->trigger(); // no meter yet: falls back to unticked
    QVERIFY(!form->AgilentOnlineAction->isChecked());
    QVERIFY(!form->ServicePage->cbAgilentOnline->isChecked());

    // The first meter refuses: the error is shown, the attempt is over and
    // another meter can be picked.
    selector->setCurrentIndex(0);
    form->ConnectAgilentAction->trigger();
    QCOMPARE(FDialogs.Texts("error").size(), 1);
    QVERIFY2(FDialogs.Texts("error").first().contains("Connection refused"), qPrintable(FDialogs.Texts("error").first()));
    QCOMPARE(form->AgilentLabel->text(), QStringLiteral("Connect FAILED"));
    QVERIFY(form->isEnabled());
    selector->setCurrentIndex(1);
    // Picking the second entry sets the connector's host without connecting and without another
    // error.
    QCOMPARE(form->AgilentConnector().Hostname(), meter.meterAddress());
    QCOMPARE(FDialogs.Texts("error").size(), 1);

    form->ConnectAgilentAction->trigger();
    QCOMPARE(form->AgilentLabel->text(), QStringLiteral("Connected"));
    QVERIFY(form->StartCalibrationAction->isEnabled()); // instrument and meter connected
    QVERIFY(QTest::qWaitFor([&] { return form->ServicePage->edAgilentValue->text() == "1250"; }, 3000));
    // The poller hands over the reading before its change of state.
    QTRY_COMPARE(form->MeasuredValueLabel->text(), QStringLiteral("Reading"));
    QTRY_COMPARE(indicator->Color(), Green);
    // The meter simulator received the display text command on connecting.
    QVERIFY(meter.waitForOtherLine("received: DISP:WIND2:TEXT \"reference\""));
    const int shown = FDialogs.shown.size();
    form->ConnectAgilentAction->trigger(); // connected: nothing happens, nothing is shown
    QCOMPARE(FDialogs.shown.size(), shown);

    // Ticked and unticked: idle, the indicator keeps its colour.
    form->AgilentOnlineAction->trigger();
    QVERIFY(form->AgilentOnlineAction->isChecked());
    form->AgilentOnlineAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return form->MeasuredValueLabel->text() == "Idle"; }, 3000));
    QCOMPARE(indicator->Color(), Green);
    form->AgilentOnlineAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return form->MeasuredValueLabel->text() == "Reading"; }, 3000));

    // The meter hangs up while polled: disconnected, gray, no calibration.
    QCOMPARE(meter.control("drop"), QStringLiteral("ok drop"));
    QVERIFY(QTest::qWaitFor([&] { return indicator->Color() == Gray; }, 3000));
    QCOMPARE(form->AgilentLabel->text(), QStringLiteral("Disconnected"));
    QCOMPARE(form->MeasuredValueLabel->text(), QStringLiteral("Disconnected"));
    QVERIFY(!form->StartCalibrationAction->isEnabled());

    // Connected again and polled, then the window goes while the poller runs.
    form->ConnectAgilentAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return indicator->Color() == Green; }, 3000));
    form->DisconnectAgilentAction->trigger();
    QCOMPARE(form->AgilentLabel->text(), QStringLiteral("Disconnected"));
    QVERIFY(!form->StartCalibrationAction->isEnabled());
    // Cleared, so the next "1250" can only come from the new connection's polling.
    form->ServicePage->edAgilentValue->clear();
    form->ConnectAgilentAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return form->ServicePage->edAgilentValue->text() == "1250"; }, 3000));
    // Only the refused connection ever showed an error.
    QCOMPARE(FDialogs.Texts("error").size(), 1);
    // The window is destroyed while the meter poller runs; the settings file is then removed so
    // later tests see no meters.
    form.reset();
    QVERIFY(QFile::remove(ini.fileName()));
}

void TestMainForm::calibrationReport()
{
    FDialogs = TScriptedDialogs{};
    QStringList opened;
    TMainFormOptions options;
    options.parameters = {"/service"};
    options.dialogs = &FDialogs;
    // Records the path of each document the form would open, instead of opening it.
    options.openDocument = [&](const QString &path) { opened << path; };
    TMainForm form(options);
    // The serial number appears in the certificate's file name, checked below.
    form.ServicePage->edSerialNumber->setText("00123");
    form.ServicePage->edCalTech->setText("J. Verhoeven");
    TCalResult result;
    result.AgilentRLow = 882.2, result.PeltaRLow = 882.6, result.AgilentFHigh = 1.0004;
    // The same results as received and after adjustment give a certificate to write.
    form.Calibration().AsReceived = result;
    form.Calibration().AfterAdjustment = result;
    const QDir certificates(UserFilesPath());

    // Nothing is written without a reference meter.
    form.cbAgilentSelector->clear();
    form.MakeCalibrationReport();
    QCOMPARE(FDialogs.Texts("error"), QStringList{NoReferenceMeterMessage});
    QVERIFY(certificates.entryList(QDir::Files).isEmpty());

    // A meter with serial and document data is picked, so the certificate can name it.
    form.cbAgilentSelector->addItem("meter");
    form.cbAgilentSelector->setItemData(0, "MY47001234", ReferenceMeterSerialRole);
    form.cbAgilentSelector->setItemData(0, "CAL-2024-117", ReferenceMeterDocumentRole);
    form.cbAgilentSelector->setCurrentIndex(0);
    form.MakeCalibrationReport();
    // The error count stays 1: the second report succeeded.
    QCOMPARE(FDialogs.Texts("error").size(), 1);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QFileInfo(opened[0]).absolutePath(), certificates.absolutePath());
    // The file lies in the user files folder and its name begins with "Pelta-" and the serial
    // number.
    QVERIFY2(QFileInfo(opened[0]).fileName().startsWith("Pelta-00123-"), qPrintable(opened[0]));
    QVERIFY(QFileInfo(opened[0]).isFile());

    // A second certificate on the same day asks first; No keeps the first.
    FDialogs.answers = {TAnswer::No};
    form.MakeCalibrationReport();
    QCOMPARE(FDialogs.Texts("confirm"),
             QStringList{"Replace the existing certificate " + QDir::toNativeSeparators(opened[0]) + "?"});
    QCOMPARE(FDialogs.Texts("information"), QStringList{"Certificate not saved."});
    QCOMPARE(opened.size(), 1);
}

void TestMainForm::erasingNoticeDrawnEnabled()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing"}));
    auto form = window({"--port", sim.devicePath()});
    // The simulator is made slow to answer the clearing, so the timer below fires in the middle of
    // it.
    QCOMPARE(sim.control("delay 0x45 500"), QStringLiteral("ok delay 0x45 500"));
    // Answers Yes to the question before clearing the memory.
    FDialogs.answers = {TAnswer::Yes};
    // Looked at in the middle of the clearing: the window is busy, the
    // notice is up and, being no child of the busy window, enabled.
    bool windowBusy = false, noticeShown = false, noticeEnabled = false;
    QTimer::singleShot(250, form.get(), [&] {
        windowBusy = !form->isEnabled();
        QWidget *notice = form->ErasingForm();
        noticeShown = notice->isVisible();
        const auto labels = notice->findChildren<QLabel *>();
        // The notice, its first label and the label's "Erasing..." text must all be enabled while
        // the main window is disabled.
        noticeEnabled = notice->isEnabled() && !labels.isEmpty() && labels.first()->isEnabled()
                        && labels.first()->text() == QStringLiteral("Erasing...");
    });
    form->ClearMemoryAction->trigger();
    QVERIFY(windowBusy);
    QVERIFY(noticeShown);
    QVERIFY(noticeEnabled);
    // The notice is hidden and the window enabled again once clearing ends.
    QVERIFY(!form->ErasingForm()->isVisible());
    QVERIFY(form->isEnabled());
    QVERIFY(FDialogs.Texts("error").isEmpty());
}

namespace {

// The access keys live at the same time: the menu bar's, the visible tabs'
// and those of the buttons, boxes and labels in sight on the shown pages.
QStringList liveAccessKeys(TMainForm &form)
{
    QStringList keys;
    const auto add = [&](const QString &text, const QString &where) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            keys << key.toString() + QStringLiteral(" ") + where;
    };
    for (QAction *menu : form.menuBar()->actions())
        add(menu->text(), menu->text());
    for (QTabWidget *tabs : form.findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        for (int n = 0; n < tabs->count(); ++n)
            if (tabs->isTabVisible(n))
                add(tabs->tabText(n), tabs->tabText(n));
    }
    // Tool buttons are left to the next loop.
    for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
        if (button->isVisible() && !qobject_cast<QToolButton *>(button))
            add(button->text(), button->text());
    // Icon-only tool buttons and those on toolbars are skipped, since they show no text with a
    // key.
    for (QToolButton *button : form.findChildren<QToolButton *>())
        if (button->isVisible() && button->toolButtonStyle() != Qt::ToolButtonIconOnly
            && !qobject_cast<QToolBar *>(button->parentWidget()))
            add(button->text(), button->text());
    // A label's key only acts when it has a buddy to pass the focus to.
    for (QLabel *label : form.findChildren<QLabel *>())
        if (label->isVisible() && label->buddy())
            add(label->text(), label->text());
    return keys;
}

} // namespace

void TestMainForm::accessKeysUnique()
{
    // Checked in both modes, since service mode shows more pages and widgets.
    for (const QStringList &parameters : {QStringList{}, QStringList{"/service"}}) {
        auto form = window(parameters);
        // Waits until the window is exposed, so isVisible() reflects what is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (int page = 0; page < form->PageControl->count(); ++page) {
            if (!form->PageControl->isTabVisible(page))
                continue;
            // Each visible page in turn, so only the widgets in sight on that page are collected.
            form->PageControl->setCurrentIndex(page);
            QStringList seen;
            for (const QString &entry : liveAccessKeys(*form)) {
                // The key is the entry's part before the first space, as in "Alt+F" from "Alt+F
                // File".
                const QString key = entry.section(u' ', 0, 0);
                // Finds earlier entries with the same key; escaping keeps a '+' in the key from
                // acting as a regex operator.
                const QStringList same = seen.filter(QRegularExpression(u'^' + QRegularExpression::escape(key) + u' '));
                QVERIFY2(same.isEmpty(), qPrintable(QStringLiteral("%1 clashes with %2 on %3")
                                                        .arg(entry, same.join(u','), form->PageControl->tabText(page))));
                seen << entry;
            }
        }
    }
}

void TestMainForm::summaryGrid()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing", "--measurements", "2"}));
    auto form = window({"--port", sim.devicePath()});
    form->ReadMemoryAction->trigger();
    form->PageControl->setCurrentWidget(form->MemoryPage);
    // Small enough that the summary has more rows than fit, so it can scroll.
    form->resize(1000, 500); // fewer rows in sight than there are
    form->CheckListBox->setCurrentIndex(form->Measurements().index(0));
    TSummaryGrid *grid = form->ValueListEditor;
    QVERIFY(!grid->horizontalHeader()->isVisible());
    // The key column starts 320 pixels wide, with the header hidden.
    QCOMPARE(grid->columnWidth(0), 320);

    // Every key can be read whole: in its tooltip, and by widening the column
    // at its edge in the grid.
    const QModelIndex longKey = form->Summary().index(26, 0);
    QCOMPARE(longKey.data(Qt::ToolTipRole), longKey.data());
    QVERIFY2(grid->fontMetrics().horizontalAdvance(longKey.data().toString()) > 320, "no key needs widening");
    const int edge = grid->columnWidth(0);
    const int y = grid->visualRect(form->Summary().index(0, 0)).center().y();
    // Drags the column's right edge 90 pixels: 320 + 90 gives the 410 checked after the release.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(edge + 90, y), grid->viewport()->mapToGlobal(QPointF(edge + 90, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(edge + 90, y));
    QCOMPARE(grid->columnWidth(0), 410);
    // A double click on the edge, now at 410, widens the column to fit the longest key.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(410, y));
    QVERIFY(grid->columnWidth(0) >= grid->fontMetrics().horizontalAdvance(longKey.data().toString()));

    // Ctrl+C copies the selected rows as tab-separated lines.
    grid->setFocus();
    // Row 2 selected first and row 0 added; the copy lists them in row order, 0 then 2.
    grid->selectionModel()->select(form->Summary().index(2, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->selectionModel()->select(form->Summary().index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    const QString expected = form->Summary().Rows().at(0).key + u'\t' + form->Summary().Rows().at(0).value + u'\n'
                             + form->Summary().Rows().at(2).key + u'\t' + form->Summary().Rows().at(2).value + u'\n';
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // Another measurement is shown from its first row.
    grid->scrollToBottom();
    QVERIFY(grid->verticalScrollBar()->value() > 0);
    form->CheckListBox->setCurrentIndex(form->Measurements().index(1));
    QCOMPARE(grid->verticalScrollBar()->value(), 0);
}

void TestMainForm::statusShowsWholeText()
{
    auto form = window({});
    const QSize smallest = form->minimumSizeHint();
    // A status text of 79 characters, longer than a small window shows.
    const QString text = QStringLiteral("Pelta connected at ") + QString(60, u'x');
    form->SetStatusText(text);
    // The long text must not raise the window's minimum size.
    QCOMPARE(form->minimumSizeHint(), smallest); // a long path never widens the window
    form->resize(1200, 700);
    // After a resize to 1200 x 700 the panel becomes wide enough for the whole text.
    QVERIFY(QTest::qWaitFor([&] {
        auto *panel = form->findChild<QLabel *>(QStringLiteral("StatusPanel"));
        return panel->width() >= panel->fontMetrics().horizontalAdvance(text);
    }));
    // The tooltip holds the whole text in any case.
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("StatusPanel"))->toolTip(), text);
}

void TestMainForm::linkStateAfterConnecting_data()
{
    // "sim" is replaced by the simulator's path; a status ending in a space gets that path
    // appended.
    QTest::addColumn<QString>("port"); // "sim": the simulator's pseudo-terminal
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("error");
    QTest::newRow("instrument answers") << "sim" << QStringList{"--no-pacing"} << "Pelta connected at " << false;
    QTest::newRow("nothing answers") << "sim" << QStringList{"--no-pacing", "--fault", "no-reply"}
                                     << "Pelta not answering" << false;
    // A device that does not exist gives "not connected" without an error dialog; /dev/null opens
    // but is no serial port, which shows one.
    QTest::newRow("no such device") << "/dev/pelta-none-16" << QStringList{} << "Pelta not connected" << false;
    QTest::newRow("not a serial port") << "/dev/null" << QStringList{} << "Pelta not connected" << true;
}

void TestMainForm::linkStateAfterConnecting()
{
    QFETCH(QString, port);
    QFETCH(QStringList, simOptions);
    QFETCH(QString, status);
    QFETCH(bool, error);
    SimProcess sim;
    if (port == "sim") {
        QVERIFY(sim.start(simOptions));
        port = sim.devicePath();
        if (status.endsWith(u' '))
            status += port;
    }
    auto form = window({"--port", port});
    QCOMPARE(form->StatusText(), status);
    QCOMPARE(FDialogs.Texts("error").size(), error ? 1 : 0);
    // Reading is enabled on the simulator's port, even when it does not answer, and on no other.
    QCOMPARE(form->ReadMemoryAction->isEnabled(), port == sim.devicePath());
    // Only the not-answering row goes on to see the link recover.
    if (status != NotAnsweringText)
        return;
    // It answers again: the first good poll says so.
    QCOMPARE(sim.control("fault none"), QStringLiteral("ok fault none"));
    // Ticking on line starts polling, whose first good poll sets the connected status.
    form->PeltaOnlineAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return form->StatusText() == "Pelta connected at " + port; }, 5000));
}

void TestMainForm::connectShowsFirstErrorThenDialog()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing"}));
    auto form = window({});
    // The port of a cable that would not open: its error first, then the dialog.
    form->CommsData().SelectPort(QStringLiteral("/dev/null"));
    FDialogs.ports.push_back(sim.devicePath());
    form->ConnectPeltaAction->trigger();
    // The error for that port comes first, then the port dialog, which picks the simulator.
    QCOMPARE(FDialogs.shown.size(), 2);
    QCOMPARE(FDialogs.shown[0].kind, QStringLiteral("error"));
    QVERIFY2(FDialogs.shown[0].text.startsWith("Cannot connect to "), qPrintable(FDialogs.shown[0].text));
    QCOMPARE(FDialogs.shown[1].kind, QStringLiteral("port"));
    QCOMPARE(form->StatusText(), "Pelta connected at " + sim.devicePath());

    // After the line was lost the dialog offers the port that worked last.
    QCOMPARE(sim.control("drop"), QStringLiteral("ok drop"));
    QVERIFY(QTest::qWaitFor([&] { return !form->CommsData().Connected(); }, 3000));
    form->ConnectPeltaAction->trigger();
    // After the drop the port dialog's last record ends in " | " and the simulator's path, the
    // port that worked last.
    QVERIFY2(FDialogs.Texts("port").last().endsWith(" | " + sim.devicePath()), qPrintable(FDialogs.Texts("port").last()));
}

void TestMainForm::longReadShowsProgressAndStops()
{
    SimProcess sim;
    // The simulator is slowed on each read, so there is time to watch the progress and cancel.
    QVERIFY(sim.start({"--no-pacing", "--measurements", "30", "--reply-delay", "0x06=60"}));
    auto form = window({"--port", sim.devicePath()});
    TReadingForm *reading = form->ReadingForm();
    // Looked at as slot 4 is to be read: the window busy, the progress window
    // up and usable with the count; then Cancel.
    bool seen = false, usable = false;
    QString text;
    // Value 3 means three measurements done and the fourth being read; Cancel is clicked from
    // inside that moment.
    QMetaObject::Connection watch = connect(reading->ProgressBar(), &QProgressBar::valueChanged, this, [&](int done) {
        if (done != 3 || seen)
            return;
        seen = true;
        usable = !form->isEnabled() && reading->isVisible() && reading->CancelButton()->isEnabled();
        text = reading->ProgressLabel()->text();
        QTest::mouseClick(reading->CancelButton(), Qt::LeftButton);
    });
    form->ReadMemoryAction->trigger();
    disconnect(watch);
    QVERIFY(seen);
    QVERIFY(usable);
    QVERIFY2(text.startsWith("Reading measurement 4 of 30, about "), qPrintable(text));
    // It stopped after the slot being read and kept what was read.
    QCOMPARE(form->Measurements().Count(), 4);
    QCOMPARE(FDialogs.Texts("information"), QStringList{"4 measurement(s) collected."});
    QVERIFY(form->ThereAreUnsavedItems());
    QVERIFY(!reading->isVisible());
    QVERIFY(form->isEnabled());

    // The next read starts afresh and reads to the end.
    form->ReadMemoryAction->trigger();
    QCOMPARE(form->Measurements().Count(), 30);
    QCOMPARE(FDialogs.Texts("information").last(), QStringLiteral("30 measurement(s) collected."));
}

namespace {

// Sends a drag enter, which must be accepted, then a drop of the files as local URLs at the
// target's centre.
void DropFiles(QWidget *target, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// The recent files menu's entries, without separators.
QList<QAction *> RecentItems(const TMainForm &form)
{
    QList<QAction *> items;
    for (QAction *a : form.RecentFilesMenu->actions())
        if (!a->isSeparator())
            items << a;
    return items;
}

} // namespace

void TestMainForm::measurementFiles()
{
    // No settings file means no recent files yet.
    QFile::remove(TGlobalData::SettingsFileName()); // no recent files yet
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing", "--measurements", "3"}));
    QTemporaryDir out;
    const QString list = out.filePath("list.pelta");
    {
        auto form = window({"--port", sim.devicePath()});
        QCOMPARE(form->windowTitle(), QStringLiteral("Norvane Pelta Manager"));
        QVERIFY(!form->RecentFilesMenu->isEnabled());
        form->ReadMemoryAction->trigger();
        // The leading '*' marks unsaved measurements.
        QCOMPARE(form->windowTitle(), QStringLiteral("*Norvane Pelta Manager")); // unsaved measurements

        // The first dialog starts in the documents folder; the saved file
        // names the window and heads the recent files.
        FDialogs.fileNames = {list};
        form->FileSaveAs->trigger();
        // The second to last dialog is the save dialog; the first one starts in the user files
        // folder.
        QCOMPARE(FDialogs.shown.at(FDialogs.shown.size() - 2).path, UserFilesPath());
        QCOMPARE(form->windowTitle(), QStringLiteral("list.pelta - Norvane Pelta Manager"));
        QCOMPARE(RecentItems(*form).size(), 1);
        QVERIFY(RecentItems(*form).first()->text().endsWith(list));
        // No file name is scripted any more, so the save dialog counts as cancelled; it was
        // offered the saved name.
        form->FileSaveAs->trigger(); // cancelled: offered under the same name
        QCOMPARE(FDialogs.shown.last().path, list);
        // Disconnected before the form goes, so the next run starts without a link.
        form->DisconnectPeltaAction->trigger();
    }

    // Next run: the open dialog starts where the file was; the recent file opens.
    {
        auto form = window({});
        // No file name is scripted, so the open dialog is cancelled; it started in the folder of
        // the last file.
        form->FileOpen->trigger();
        QCOMPARE(FDialogs.shown.last().kind, QStringLiteral("open"));
        QCOMPARE(FDialogs.shown.last().path, out.path());
        // The first recent entry opens the saved list with its 3 measurements and no unsaved
        // state.
        RecentItems(*form).first()->trigger();
        QCOMPARE(form->Measurements().Count(), 3);
        QCOMPARE(form->windowTitle(), QStringLiteral("list.pelta - Norvane Pelta Manager"));
        QVERIFY(!form->ThereAreUnsavedItems());
    }

    // Dropped on the window, or named on the command line (after "/service").
    QFile::copy(list, out.filePath("copy.pelta"));
    {
        auto form = window({});
        DropFiles(form.get(), {out.filePath("copy.pelta")});
        QCOMPARE(form->Measurements().Count(), 3);
        QCOMPARE(form->CurrentFile(), out.filePath("copy.pelta"));
    }
    // The file as the only parameter, or after "/service"; service mode only in the second case.
    for (const QStringList &parameters : {QStringList{list}, QStringList{"/service", list}}) {
        auto form = window(parameters);
        // The file is loaded once the window is up, so the count is waited for.
        QVERIFY(QTest::qWaitFor([&] { return form->Measurements().Count() == 3; }, 3000));
        QCOMPARE(form->ServiceAllowed(), parameters.first() == "/service");
        QVERIFY(FDialogs.Texts("error").isEmpty());
    }

    // A recent file that is gone: its error, and it leaves the list.
    QVERIFY(QFile::remove(list));
    auto form = window({});
    // Both files are recent: the list, opened last by argument, first, then the dropped copy.
    QCOMPARE(RecentItems(*form).size(), 2);
    QVERIFY(RecentItems(*form).at(0)->text().endsWith(list)); // opened last, by argument
    RecentItems(*form).at(0)->trigger();
    // Opening the missing file shows one error, removes it from the list and loads nothing.
    QCOMPARE(FDialogs.Texts("error").size(), 1);
    QCOMPARE(RecentItems(*form).size(), 1);
    QCOMPARE(form->Measurements().Count(), 0);
}

void TestMainForm::keyboard()
{
    SimProcess sim;
    QVERIFY(sim.start({"--no-pacing", "--measurements", "3"}));
    auto form = window({"--port", sim.devicePath()});
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->PageControl->setCurrentWidget(form->MemoryPage);
    // F5 reads the memory, filling the list with 3 measurements.
    QTest::keyClick(form.get(), Qt::Key_F5);
    QCOMPARE(form->Measurements().Count(), 3);

    // The offscreen platform gives the focus to every window it shows, the
    // progress window's too; a desktop leaves it with the main window.
    form->activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    // Ctrl+S with unsaved measurements opens the save dialog, cancelled since no name is scripted.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(FDialogs.shown.last().kind, QStringLiteral("save"));

    // Delete in the list removes the checked ones, as "Remove selected" does.
    form->CheckListBox->setFocus();
    // Measurement 1 is checked, so Delete in the list removes it: 3 become 2.
    form->Measurements().SetChecked(1, true);
    QTest::keyClick(form->CheckListBox, Qt::Key_Delete);
    QCOMPARE(form->Measurements().Count(), 2);
    // Delete elsewhere is that field's own.
    form->Measurements().SetChecked(0, true);
    form->ValueListEditor->setFocus();
    // Delete in the summary grid must not remove the checked measurement.
    QTest::keyClick(form->ValueListEditor, Qt::Key_Delete);
    QCOMPARE(form->Measurements().Count(), 2);

    // The list's context menu offers the list's commands.
    const QList<QAction *> offered = form->MeasurementListMenu->actions();
    for (QAction *a : {form->RemoveSelectedAction, form->SelectAllAction, form->ExportMeasurementsAction})
        QVERIFY2(offered.contains(a), qPrintable(a->objectName()));
}

void TestMainForm::placeAndStateKept()
{
    const QString ini = TGlobalData::SettingsFileName();
    QFile::remove(ini);
    {
        // The settings object goes before any window reads the file; each value is the largest
        // int.
        TIniFile settings(ini);
        for (const char *key : {"Top", "Left", "Width", "Height"})
            settings.WriteInteger("MainForm", key, 2147483647);
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // Absurd numbers: the window is brought onto the screen, whole as far as it fits.
        auto form = window({});
        // The window's top-left corner is brought onto the screen; its size is at most the
        // screen's unless its minimum is larger.
        const QRect frame = form->frameGeometry();
        QVERIFY2(screen.contains(frame.topLeft()), qPrintable(QString("%1,%2").arg(frame.x()).arg(frame.y())));
        QVERIFY(form->width() <= std::max(screen.width(), form->minimumSizeHint().width()));
        QVERIFY(form->height() <= std::max(screen.height(), form->minimumSizeHint().height()));

        // Size, page, splitter and column width are stored when the form is destroyed at the end
        // of this block.
        form->resize(760, 560);
        form->PageControl->setCurrentWidget(form->MemoryPage);
        form->MemorySplitter->setSizes({150, 600});
        form->ValueListEditor->setColumnWidth(0, 410);
    }
    {
        // The list's width and the key column come back; the size recalled
        // is kept unless it is below the window's minimum.
        auto form = window({});
        form->PageControl->setCurrentWidget(form->MemoryPage);
        QCOMPARE(form->MemorySplitter->sizes().first(), 150);
        QCOMPARE(form->ValueListEditor->columnWidth(0), 410);
        // The recalled size, raised to the minimum where smaller: a minimum of 800 x 500 would
        // give 800 x 560.
        QCOMPARE(form->size(), QSize(760, 560).expandedTo(form->minimumSizeHint()));
        // Maximized now, so the next window must start maximized.
        form->showMaximized();
        QVERIFY(QTest::qWaitFor([&] { return form->isMaximized(); }));
    }
    {
        auto form = window({});
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        const TIniFile settings(ini);
        // The size to come back to is the normal one, not the screen's.
        QCOMPARE(settings.ReadInteger("MainForm", "Width", 0), QSize(760, 560).expandedTo(form->minimumSizeHint()).width());
        QCOMPARE(settings.ReadInteger("MainForm", "Maximized", 0), 1);
    }
}

void TestMainForm::fitsSmallScreens()
{
    // The client area a window has on 1366 x 768 at 125 % (1093 x 614) and
    // on 1280 x 720 at 100 %, less a panel and a title bar of 30 each.
    const QSize at125(1093, 614 - 60), at100(1280, 720 - 60);
    for (const QStringList &parameters : {QStringList{}, QStringList{"/service"}}) {
        auto form = window(parameters);
        // The real minimum is the larger of the size hint and any minimum size set on the window.
        const QSize smallest = form->minimumSizeHint().expandedTo(form->minimumSize());
        QVERIFY2(smallest.width() <= at125.width() && smallest.height() <= at125.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(smallest.width()).arg(smallest.height())));
        QVERIFY(smallest.width() <= at100.width() && smallest.height() <= at100.height());
        // Only service mode goes on to the scroll check.
        if (!form->ServiceAllowed())
            continue;
        // There the Service page scrolls, every field within reach.
        form->resize(smallest);
        form->PageControl->setCurrentWidget(form->ServicePage);
        auto *scroll = form->ServicePage->findChild<QScrollArea *>(QStringLiteral("ServicePageScroll"));
        QVERIFY(scroll);
        QVERIFY(QTest::qWaitFor([&] { return scroll->verticalScrollBar()->maximum() > 0; }));
        // Scrolls to the on-line box, then waits until the box, mapped into the viewport, lies
        // wholly within it.
        scroll->ensureWidgetVisible(form->ServicePage->cbPeltaOnline);
        QVERIFY(QTest::qWaitFor([&] {
            const QRect shown = scroll->viewport()->rect();
            const QRect box(form->ServicePage->cbPeltaOnline->mapTo(scroll->viewport(), QPoint(0, 0)),
                            form->ServicePage->cbPeltaOnline->size());
            return shown.contains(box);
        }));
    }
}

// Creates the application and runs each private slot as a test.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
