// The Tools page's firmware transfer against the simulator's loader, with
// the window headless, the dialogs scripted and the tick shortened.
#include "CommsData.h"
#include "Indicator.h"
#include "MainForm.h"
#include "SRecordFile.h"
#include "ServicePage.h"
#include "SimProcess.h"
#include "UserDialogs.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

// Registers TAnswer with Qt's meta-type system so that QFETCH can take it as a column type in the
// data-driven test below.
Q_DECLARE_METATYPE(TAnswer)

class TestFirmwareWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void transferWithTheWindowLocked();
    void linkOpenedForTheTransfer_data();
    void linkOpenedForTheTransfer();

private:
    std::unique_ptr<TMainForm> window(const QStringList &parameters);
    // Temporary folder that holds the settings and documents homes, the image and the file the
    // simulator writes; it is removed together with the test object.
    QTemporaryDir FDir;
    QString FImage;
    // Random program area written once as the image; the file the loader receives must equal it
    // byte for byte.
    QByteArray FArea;
    // Scripted dialogs shared with each form; window() resets them, so answers and records from an
    // earlier case never reach the next.
    TScriptedDialogs FDialogs;
};

// The environment is set before any form exists, so every form reads and writes its settings
// inside FDir; the image is made once and used by both tests.
void TestFirmwareWindow::initTestCase()
{
    qputenv("PELTA_DATA_HOME", FDir.filePath("data").toLocal8Bit());
    qputenv("PELTA_DOCUMENTS_HOME", FDir.filePath("documents").toLocal8Bit());
    FArea = RandomProgramArea(11);
    FImage = FDir.filePath("pelta.hex");
    QVERIFY(WriteImageFile(FImage, FArea));
}

// Each call gives a fresh form with fresh dialogs, shown, so that enabling and visibility are
// those of a shown window.
std::unique_ptr<TMainForm> TestFirmwareWindow::window(const QStringList &parameters)
{
    FDialogs = TScriptedDialogs{};
    TMainFormOptions options;
    options.parameters = parameters;
    options.dialogs = &FDialogs;
    // A 3 ms firmware tick keeps the whole transfer short enough for a test.
    options.firmwareTick = 3ms;
    auto form = std::make_unique<TMainForm>(options);
    form->show();
    return form;
}

void TestFirmwareWindow::transferWithTheWindowLocked()
{
    SimProcess sim;
    const QString received = FDir.filePath("received.bin");
    // The loader writes what it receives to received.bin, which is compared with FArea after the
    // transfer.
    QVERIFY(sim.start({"--loader-image", received, "--loader-erase-ms", "20", "--loader-ack-ms", "0"}));
    // With "/service" and a port, the link is opened at start, which the next line checks.
    auto form = window({"/service", "--port", sim.devicePath()});
    QVERIFY(form->CommsData().Connected());
    QCOMPARE(form->stFirmwareProgress->text(), QStringLiteral("Idle"));
    // Polling runs until the transfer starts; none of it may reach the loader.
    form->PeltaOnlineAction->trigger();
    // Waits up to 3 s for green, so polling is running when the transfer begins.
    QVERIFY(QTest::qWaitFor([&] { return form->ServicePage->PeltaOnlineIndicator->Color() == QColor(0, 128, 0); }, 3000));

    // Actions that must be disabled while the transfer runs and enabled again once it is over.
    const QList<QAction *> locked{form->ConnectPeltaAction, form->DisconnectPeltaAction, form->AutoDetectAction,
                                  form->ReadMemoryAction, form->ClearMemoryAction, form->SetDateTimeAction,
                                  form->PeltaOnlineAction, form->GetCalibrationConstantsAction,
                                  form->PutCalibrationConstantsAction, form->DefaultCalibrationConstantsAction,
                                  form->AcceptMeasurementAction, form->DiscardMeasurementAction,
                                  form->NextActionRLowAgilent, form->NextActionFrequency};
    // Receives the progress text, the bar's value and its maximum, then one entry for each thing
    // found enabled or on line, so exactly three entries means nothing leaked.
    QStringList midway;
    bool checked = false;
    QTimer during;
    during.setInterval(20);
    // The timer only fires if trigger() keeps the event loop running through the transfer; were it
    // to block, checked would stay false and the QVERIFY after the transfer fails.
    connect(&during, &QTimer::timeout, this, [&] {
        const QString text = form->stFirmwareProgress->text();
        // Samples once, at the first tick whose status ends with "Flashing firmware.".
        if (checked || !text.endsWith(QLatin1String("Flashing firmware.")))
            return;
        checked = true;
        midway << text << QString::number(form->FlashFirmwareProgressBar->value())
               << QString::number(form->FlashFirmwareProgressBar->maximum());
        for (QAction *action : locked)
            if (action->isEnabled())
                midway << action->objectName() + " enabled";
        if (form->ServicePage->PWMControl->isEnabled())
            midway << "PWM control enabled";
        if (form->PeltaHandler().Online())
            midway << "poller on line";
        // Still responsive: a second click does nothing, closing is refused,
        // other handlers run.
        form->FlashFirmwareAction->trigger();
        QVERIFY(!form->close());
        form->SetAllowances();
        if (form->ReadMemoryAction->isEnabled())
            midway << "ReadMemoryAction enabled by SetAllowances";
    });
    during.start();
    // The open dialog returns the image and the confirmation is answered Ok, in that order.
    FDialogs.fileNames = {FImage};
    FDialogs.answers = {TAnswer::Ok};
    // Returns only when the transfer has ended, so the timer is stopped afterwards.
    form->FlashFirmwareAction->trigger();
    during.stop();

    QVERIFY(checked);
    QCOMPARE(midway.size(), 3);
    QVERIFY2(QRegularExpression("^\\d+ of 65536 - Flashing firmware\\.$").match(midway[0]).hasMatch(), qPrintable(midway[0]));
    // The text begins with the bar's value: "1200 of 65536 - Flashing firmware." gives section
    // "1200", which must equal midway[1].
    QCOMPARE(midway[1], midway[0].section(' ', 0, 0));
    QCOMPARE(midway[2], QStringLiteral("65536"));

    QCOMPARE(FDialogs.Texts("open"), QStringList{"Firmware image"});
    QCOMPARE(FDialogs.Texts("confirm"),
             QStringList{"The firmware from\r" + FImage + "\rwill now be transferred to the target."});
    // The first information comes from the second trigger inside the timer, the second from the
    // finished transfer.
    QCOMPARE(FDialogs.Texts("information"), (QStringList{"A firmware transfer is running.", "New firmware transferred."}));
    QCOMPARE(FDialogs.Texts("error"), QStringList());
    QCOMPARE(form->stFirmwareProgress->text(), QStringLiteral("0 of 0 - "));
    QVERIFY(form->isVisible());

    // Exactly the image, and nothing else on the wire.
    QVERIFY(sim.waitForOtherLine("loader done"));
    QFile file(received);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == FArea);
    // Zero stray means no poll or other command reached the loader during the transfer.
    QCOMPARE(sim.control("loader"), QStringLiteral("ok loader off, 828 chunks, 52992 bytes, 0 stray"));

    // Everything as before: the link open, polling again, the actions back.
    QVERIFY(form->CommsData().Connected());
    QVERIFY(form->PeltaHandler().Online());
    QVERIFY(form->PeltaOnlineAction->isChecked());
    for (QAction *action : locked)
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(form->ServicePage->PWMControl->isEnabled());
}

void TestFirmwareWindow::linkOpenedForTheTransfer_data()
{
    QTest::addColumn<QStringList>("loader");
    QTest::addColumn<QString>("file");   // "image", "invalid", "" for a cancelled dialog
    QTest::addColumn<bool>("portKnown");
    QTest::addColumn<TAnswer>("answer");
    QTest::addColumn<QStringList>("shown"); // kind: text
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("loaderState");

    // Loader state when nothing at all was sent to it.
    const QString untouched = "ok loader off, 0 chunks, 0 bytes, 0 stray";
    // The loader stops answering after 2 chunks, which must end in the "did not respond" error
    // with those chunks counted.
    QTest::newRow("target does not respond")
        << QStringList{"--loader-erase-ms", "0", "--loader-stop-after", "2"} << "image" << true << TAnswer::Ok
        << QStringList{"error: Target did not respond."} << "0 of 0 - " << "ok loader silent, 2 chunks, 128 bytes, 0 stray";
    QTest::newRow("cancelled confirmation") << QStringList() << "image" << true << TAnswer::Cancel << QStringList()
                                            << "0 of 0 - " << untouched;
    QTest::newRow("not a valid image") << QStringList() << "invalid" << true << TAnswer::Ok
                                       << QStringList{"error: Not a valid firmware image."} << "0 of 0 - " << untouched;
    QTest::newRow("file dialog cancelled") << QStringList() << "" << true << TAnswer::Ok << QStringList() << "Idle"
                                           << untouched;
    // The link cannot be opened: nothing happens and nothing is shown.
    QTest::newRow("no port") << QStringList() << "image" << false << TAnswer::Ok << QStringList() << "Idle"
                             << untouched;
}

void TestFirmwareWindow::linkOpenedForTheTransfer()
{
    QFETCH(QStringList, loader);
    QFETCH(QString, file);
    QFETCH(bool, portKnown);
    QFETCH(TAnswer, answer);
    QFETCH(QStringList, shown);
    QFETCH(QString, progress);
    QFETCH(QString, loaderState);

    SimProcess sim;
    QVERIFY(sim.start(loader));
    // Without "--port" there is no port the transfer could open.
    auto form = window(portKnown ? QStringList{"/service", "--port", sim.devicePath()} : QStringList{"/service"});
    // Starts disconnected, so the test sees the transfer open the link itself and close it again.
    form->DisconnectPeltaAction->trigger();
    QVERIFY(!form->CommsData().Connected());

    QString invalid = FDir.filePath("invalid.hex");
    // QFile::copy does not overwrite an existing file, so a copy from an earlier row is removed
    // first.
    QFile(invalid).remove();
    QVERIFY(QFile::copy(FImage, invalid));
    QVERIFY(QFile(invalid).resize(QFile(invalid).size() - 20)); // cut short, no S9

    bool openDuringTransfer = false;
    QTimer probe;
    // Every 5 ms notes whether the link was open at any moment while trigger() runs.
    connect(&probe, &QTimer::timeout, this, [&] { openDuringTransfer |= form->CommsData().Connected(); });
    probe.start(5);
    // An empty name stands for the open dialog being cancelled.
    FDialogs.fileNames = {file == "image" ? FImage : file == "invalid" ? invalid : QString()};
    FDialogs.answers = {answer};
    form->FlashFirmwareAction->trigger();
    probe.stop();

    QStringList messages;
    // Only error and information messages are compared; open and confirm dialogs are left out.
    for (const TScriptedDialogs::TShown &s : FDialogs.shown)
        if (s.kind == "error" || s.kind == "information")
            messages << s.kind + ": " + s.text;
    QCOMPARE(messages, shown);
    QCOMPARE(form->stFirmwareProgress->text(), progress);
    QCOMPARE(form->CommsData().Connected(), false);
    // Only a known port, a chosen and confirmed valid image opens the link: the "not a valid
    // image" row expects false, so the image is checked before the link is opened.
    QCOMPARE(openDuringTransfer, portKnown && !file.isEmpty() && answer == TAnswer::Ok && file == "image");
    QCOMPARE(sim.control("loader"), loaderState);
    QVERIFY(!form->InBtn);
    QVERIFY(form->ConnectPeltaAction->isEnabled());
}

// Creates the application and runs each private slot as a test.
QTEST_MAIN(TestFirmwareWindow)
#include "tst_firmwarewindow.moc"
