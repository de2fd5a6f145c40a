// A whole calibration through the window, both passes, against the
// instrument simulator and the meter simulator. The test plays the
// technician and the bench: it connects the same resistor or load to both
// simulators (the meter is told what the instrument's bench really carries),
// presses the step button and answers the questions. The factors written at
// the end of the first pass must bring the second pass within the
// certificate's tolerances.
#include "AdjustmentFactors.h"
#include "CalibrationCertificate.h"
#include "CalibrationProcedure.h"
#include "CommsData.h"
#include "ExcelData.h"
#include "Folders.h"
#include "MainForm.h"
#include "ServicePage.h"
#include "SimProcess.h"
#include "UserDialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

constexpr int Wait = 5000; // ms for a reading to arrive; a poll takes 300 ms, a meter cycle 500

double Number(const QLineEdit *edit) { return edit->text().toDouble(); }

} // namespace

class TestCalibrationWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startUpTexts();
    void wholeCalibration();
    void failedPwmCommand();

private:
    void Press(int expectedState);
    void RunPass(bool first);
    // The bench's true heater values, as pelta-sim reports them.
    double BenchValue(const QString &key);

    QTemporaryDir FHome;
    TScriptedDialogs FDialogs;
    std::unique_ptr<SimProcess> FPelta, FMeter;
    std::unique_ptr<TMainForm> FForm;
    TServicePage *FPage = nullptr;
};

void TestCalibrationWindow::initTestCase()
{
    qputenv("PELTA_DATA_HOME", FHome.filePath("data").toLocal8Bit());
    qputenv("PELTA_DOCUMENTS_HOME", FHome.filePath("documents").toLocal8Bit());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestCalibrationWindow::startUpTexts()
{
    TMainFormOptions options;
    options.parameters = {"/service"};
    options.dialogs = &FDialogs;
    TMainForm form(options);
    QCOMPARE(form.ServicePage->lblCalibrationPhase->text(), QStringLiteral("---"));
    QCOMPARE(form.ServicePage->CalPageMemos.at(0)->toPlainText().split('\n'), CalPageLines(TCalPage::RLow));
    // The time base page: steps 17 and 19, the carriage return of 19 shown as a line break.
    QCOMPARE(form.ServicePage->CalPageMemos.at(6)->toPlainText(),
             QStringLiteral("Connect the Agilent to the timebase signal in the Pelta\n"
                            "Measure the frequency of the signal with the Agilent and if neccessary\n"
                            " adjust the frequency to 1.00000 Hz using the trim capacitor in the Pelta"));
    QCOMPARE(form.Calibration().CalibrationProcedureState(), tcsIdle);
    QVERIFY(!form.StartCalibrationAction->isEnabled()); // neither instrument nor meter
}

double TestCalibrationWindow::BenchValue(const QString &key)
{
    const QString bench = FPelta->control("bench");
    const QRegularExpressionMatch m = QRegularExpression(key + QStringLiteral("=([0-9.e+-]+)")).match(bench);
    if (!m.hasMatch())
        qFatal("no %s in '%s'", qPrintable(key), qPrintable(bench));
    return m.captured(1).toDouble();
}

void TestCalibrationWindow::Press(int expectedState)
{
    FForm->AcceptMeasurementAction->trigger();
    QCOMPARE(int(FForm->Calibration().CalibrationProcedureState()), expectedState);
    QVERIFY(FDialogs.Texts("error").isEmpty());
}

// One pass from step 1 to step 18 or 19, the bench set as each step says.
void TestCalibrationWindow::RunPass(bool first)
{
    // A field still holds what the first pass left there, and a reading taken
    // before the bench changed may still be on its way: the field is emptied
    // and the wait lasts until a reading of the new bench has filled it.
    const auto fresh = [](QLineEdit *field, const std::function<bool(const QString &)> &done) {
        field->clear();
        return QTest::qWaitFor([&] { return done(field->text()); }, Wait);
    };
    const auto is = [](const QString &expected) { return [expected](const QString &t) { return t == expected; }; };
    const auto near = [](double expected, double within) {
        return [=](const QString &t) { return !t.isEmpty() && std::abs(t.toDouble() - expected) < within; };
    };
    auto meter = [&](const QString &line) { QVERIFY(FMeter->control(line).startsWith("ok")); };
    auto pelta = [&](const QString &line) { QVERIFY(FPelta->control(line).startsWith("ok")); };

    // R low: the resistor on the meter, then on the instrument.
    meter("resistance 882.2");
    Press(2);
    QVERIFY(fresh(FPage->edRLowActual, is("882200")));
    Press(3);
    pelta("resistor 882.2");
    Press(4);
    QVERIFY(fresh(FPage->edRLow, near(882200, 2000)));
    QVERIFY(Number(FPage->edRCountsLow) > 0);

    Press(5);
    QCOMPARE(FPage->CalPageControl->currentIndex(), int(TCalPage::RHigh));
    meter("resistance 1309");
    Press(6);
    QVERIFY(fresh(FPage->edRHighActual, is("1309000")));
    Press(7);
    pelta("resistor 1309");
    Press(8);
    QVERIFY(fresh(FPage->edRHigh, near(1309000, 2000)));

    // I and U: a 10 Ohm load in place of the heater, the heater set by the steps.
    Press(9);
    pelta("heater-load 10");
    Press(10);
    QCOMPARE(FPage->PWMButtons->checkedId(), 1);
    const double lowMa = BenchValue("heater-ma");
    meter(QStringLiteral("current %1").arg(lowMa / 1000, 0, 'g', 9));
    QVERIFY(fresh(FPage->edILowActual, is(QString::number(std::lround(lowMa * 100)))));
    QVERIFY(fresh(FPage->edILow, near(lowMa * 100, 100)));
    Press(11);
    Press(12);
    QCOMPARE(FPage->PWMButtons->checkedId(), 4);
    const double highMa = BenchValue("heater-ma");
    meter(QStringLiteral("current %1").arg(highMa / 1000, 0, 'g', 9));
    QVERIFY(fresh(FPage->edIHighActual, is(QString::number(std::lround(highMa * 100)))));
    QVERIFY(fresh(FPage->edIHigh, near(highMa * 100, 200)));

    Press(13);
    Press(14);
    const double lowMv = BenchValue("heater-mv");
    meter(QStringLiteral("voltage %1").arg(lowMv / 1000, 0, 'g', 9));
    QVERIFY(fresh(FPage->edULowActual, is(QString::number(std::lround(lowMv)))));
    QVERIFY(fresh(FPage->edULow, is("1000")));
    QCOMPARE(FPage->edUCountsLow->text(), QStringLiteral("100"));
    Press(15);
    Press(16);
    const double highMv = BenchValue("heater-mv");
    meter(QStringLiteral("voltage %1").arg(highMv / 1000, 0, 'g', 9));
    QVERIFY(fresh(FPage->edUHighActual, is(QString::number(std::lround(highMv)))));
    QVERIFY(fresh(FPage->edUHigh, is("4000")));
    QCOMPARE(FPage->edUCountsHigh->text(), QStringLiteral("400"));

    // The time base, with the heater off again.
    Press(17);
    QCOMPARE(BenchValue("heater-mv"), 0.0);
    meter("frequency 1.0002");
    Press(first ? 18 : 19);
    QVERIFY(fresh(FPage->edTimebaseActual, is("1.0002")));
}

void TestCalibrationWindow::wholeCalibration()
{
    FPelta = std::make_unique<SimProcess>();
    QVERIFY2(FPelta->start({"--no-pacing", "--seed", "9"}), qPrintable(FPelta->errorString()));
    FMeter = std::make_unique<SimProcess>(SimProcess::meterExecutablePath());
    QVERIFY2(FMeter->start({"--noise", "0", "--measure-ms", "20"}), qPrintable(FMeter->errorString()));
    QVERIFY(QDir().mkpath(FHome.filePath("data/Pelta")));
    QFile ini(FHome.filePath("data/Pelta/Agilent.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Text));
    ini.write(QStringLiteral("[AGILENT]\nmeters=MY1\n[MY1]\ndnsname=%1\ncalcertificate=CAL-2024-17\n")
                  .arg(FMeter->meterAddress())
                  .toUtf8());
    ini.close();

    FDialogs = TScriptedDialogs{};
    QStringList opened;
    TMainFormOptions options;
    options.parameters = {"/service", "--port", FPelta->devicePath()};
    options.dialogs = &FDialogs;
    options.openDocument = [&](const QString &path) { opened << path; };
    FForm = std::make_unique<TMainForm>(options);
    FForm->show();
    FPage = FForm->ServicePage;
    FForm->cbAgilentSelector->setCurrentIndex(0);
    FForm->ConnectAgilentAction->trigger();
    QVERIFY(FForm->StartCalibrationAction->isEnabled());

    // The technician reads the instrument's factors first, then starts.
    FForm->GetCalibrationConstantsAction->trigger();
    const QString serial = FPage->edSerialNumber->text();
    FPage->edCalTech->setText("J. Verhoeven");
    FForm->StartCalibrationAction->trigger();
    QVERIFY(FForm->PeltaOnlineAction->isChecked());
    QCOMPARE(FPage->lblCalibrationPhase->text(), AsReceivedPhaseText);

    RunPass(true);
    FDialogs.answers = {TAnswer::Yes};
    Press(1);
    QCOMPARE(FDialogs.Texts("confirm"), QStringList{"Write new adjustment constants to Pelta ?"});
    QCOMPARE(FPage->lblCalibrationPhase->text(), AfterAdjustmentPhaseText);
    const TServiceSettings written = FForm->CommsData().GetServiceSettings();
    QCOMPARE(written.cd.resistance.r_low, 882200u);
    QCOMPARE(written.cd.current.i_high, uint32_t(Number(FPage->edIHighActual)));
    QCOMPARE(CalibrationDateTime(written.cd.last_c_date)->date(), QDate::currentDate());
    QCOMPARE(QString::number(written.serialnum), serial);

    RunPass(false);
    FDialogs.answers = {TAnswer::Yes};
    Press(20);
    QCOMPARE(FPage->lblCalibrationInstruction->text(), QStringLiteral("Calibration finished."));

    // After adjustment every quantity is within the certificate's tolerance,
    // and the adjustment made the resistance closer than the factory state.
    const TCalResult before = FForm->Calibration().AsReceived, after = FForm->Calibration().AfterAdjustment;
    struct TCheck {
        const char *name;
        double TCalResult::*pelta, TCalResult::*agilent;
        double tolerance;
    };
    for (const TCheck &c : {TCheck{"R low", &TCalResult::PeltaRLow, &TCalResult::AgilentRLow, ALLOWED_DELTA_RLOW},
                            TCheck{"R high", &TCalResult::PeltaRHigh, &TCalResult::AgilentRHigh, ALLOWED_DELTA_RHIGH},
                            TCheck{"I low", &TCalResult::PeltaILow, &TCalResult::AgilentILow, ALLOWED_DELTA_ILOW},
                            TCheck{"I high", &TCalResult::PeltaIHigh, &TCalResult::AgilentIHigh, ALLOWED_DELTA_IHIGH},
                            TCheck{"U low", &TCalResult::PeltaULow, &TCalResult::AgilentULow, ALLOWED_DELTA_ULOW},
                            TCheck{"U high", &TCalResult::PeltaUHigh, &TCalResult::AgilentUHigh, ALLOWED_DELTA_UHIGH}}) {
        QVERIFY2(after.*c.agilent > 0, c.name);
        QVERIFY2(std::abs(after.*c.pelta - after.*c.agilent) <= c.tolerance,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(c.name).arg(after.*c.pelta).arg(after.*c.agilent)));
    }
    QVERIFY(std::abs(before.PeltaRLow - before.AgilentRLow) > 2 * std::abs(after.PeltaRLow - after.AgilentRLow));
    QCOMPARE(after.AgilentFHigh, 1.0002);

    // The certificate: made, opened, every mark of the second block a pass.
    QCOMPARE(FDialogs.Texts("confirm").last(), CreateReportQuestion);
    QCOMPARE(opened.size(), 1);
    TExcelData certificate;
    certificate.OpenTemplate(opened.first());
    for (const char *cell : {"M45", "M46", "M47", "M56", "M57", "M58", "M59"})
        QCOMPARE(certificate.ReadCell(QLatin1String(cell), QLocale()), QStringLiteral("P"));
    QCOMPARE(certificate.ReadCell("K6", QLocale()), QStringLiteral("CAL-2024-17"));

    // The calibration record holds both passes.
    const QStringList records = QDir(QDir(UserFilesPath()).filePath("Calibrations")).entryList(QDir::Files);
    QCOMPARE(records.size(), 1);
    QVERIFY2(records.first().startsWith("Pelta-" + serial + "-"), qPrintable(records.first()));
    const TCalibrationRecord record = ReadCalibrationRecord(FForm->Calibration().RecordPath());
    QCOMPARE(record.afterAdjustment, std::optional(after));
    QCOMPARE(record.asReceived, std::optional(before));
    QCOMPARE(record.technician, QStringLiteral("J. Verhoeven"));
    QVERIFY(FDialogs.Texts("error").isEmpty());

    FForm.reset();
}

// A heater command that the instrument does not accept: the step is taken,
// the error shown, the rest skipped, and the poller left off line.
void TestCalibrationWindow::failedPwmCommand()
{
    SimProcess pelta;
    QVERIFY2(pelta.start({"--no-pacing"}), qPrintable(pelta.errorString()));
    FDialogs = TScriptedDialogs{};
    TMainFormOptions options;
    options.parameters = {"/service", "--port", pelta.devicePath()};
    options.dialogs = &FDialogs;
    TMainForm form(options);
    form.show();
    form.PeltaOnlineAction->trigger();
    QVERIFY(form.PeltaHandler().Online());

    form.NextActionRHighPelta->trigger();
    form.AcceptMeasurementAction->trigger();
    QCOMPARE(form.Calibration().CalibrationProcedureState(), tcsConnect10OhmILow);
    const QString instruction = form.ServicePage->lblCalibrationInstruction->text();
    QVERIFY(pelta.control("fault-code 0x48").startsWith("ok"));
    QVERIFY(pelta.control("fault no-reply").startsWith("ok"));
    form.AcceptMeasurementAction->trigger();
    QCOMPARE(FDialogs.Texts("error"), QStringList{"Pelta did not accept PWM value."});
    QCOMPARE(form.Calibration().CalibrationProcedureState(), tcsMeasureILow);
    QCOMPARE(form.ServicePage->lblCalibrationInstruction->text(), instruction);
    QVERIFY(!form.PeltaHandler().Online());
    QVERIFY(form.PeltaOnlineAction->isChecked());
    QCOMPARE(form.BusyLevel(), 0);
    QVERIFY(form.isEnabled());

    // "On line" used again puts the poller back.
    form.PeltaOnlineAction->trigger();
    form.PeltaOnlineAction->trigger();
    QVERIFY(form.PeltaHandler().Online());
}

QTEST_MAIN(TestCalibrationWindow)
#include "tst_calibrationwindow.moc"
