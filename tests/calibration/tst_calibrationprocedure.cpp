// The calibration procedure driven step by step through a recording page:
// the Next step table with its side effects in order, the jumps, the ends of
// both passes with each answer, failing heater commands, and the records.
#include "CalibrationProcedure.h"
#include "PassRecord.h"
#include "RecordingPage.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed clock for the engine, so record dates and file names are predictable; it gives the
// 20260301-090507 part of the record's file name.
const QDateTime StartTime(QDate(2026, 3, 1), QTime(9, 5, 7));

// "pwm(100)" stands for the whole PWM command: poller off, the pause, the
// command inside the busy state, the poller back as "On line" says.
QStringList Expand(const QStringList &effects, bool ticked)
{
    QStringList out;
    for (const QString &e : effects) {
        // Any word that is not pwm(N) is copied as is. The last entry depends on ticked, so
        // callers pass the page's state after the setup.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^pwm\\((\\d+)\\)$")).match(e);
        if (m.hasMatch())
            out << "online 0" << "pause 100" << "busy" << "pwm " + m.captured(1) << "unbusy" << QStringLiteral("online %1").arg(ticked ? 1 : 0);
        else
            out << e;
    }
    return out;
}

// Presses given as words: "start", "next", "next*N", "abort", "jump:N" (a
// TCalJump by number), "cancel"/"yes"/"no" (the next answer to the write question).
void Drive(TCalibrationEngine &engine, TRecordingPage &page, const QString &presses)
{
    // Words are split on spaces and run in order. An answer word only queues an answer, which the
    // next write question takes.
    for (const QString &word : presses.split(u' ', Qt::SkipEmptyParts)) {
        if (word == "start")
            engine.Start();
        else if (word == "abort")
            engine.Abort();
        else if (word.startsWith("jump:"))
            engine.Jump(static_cast<TCalJump>(word.mid(5).toInt()));
        else if (word == "cancel")
            page.writeAnswers.push_back(TWriteConstantsAnswer::Cancel);
        else if (word == "yes")
            page.writeAnswers.push_back(TWriteConstantsAnswer::Yes);
        else if (word == "no")
            page.writeAnswers.push_back(TWriteConstantsAnswer::No);
        else if (word.startsWith("next"))
            for (int n = word.contains('*') ? word.section('*', 1).toInt() : 1; n > 0; --n)
                engine.Next();
        else
            QFAIL(qPrintable("unknown press " + word));
    }
}

// Members are built in declaration order, so dir and page exist before engine, which gets the
// page, a records folder inside dir and the fixed clock.
struct TFixture {
    QTemporaryDir dir;
    TRecordingPage page;
    TCalibrationEngine engine{page, TCalibrationOptions{QLocale::c(), dir.filePath("Calibrations"),
                                                        [] { return StartTime; }}};
};

} // namespace

class TestCalibrationProcedure : public QObject {
    Q_OBJECT
private slots:
    void stepTexts();
    void nextStep_data();
    void nextStep();
    void jumps_data();
    void jumps();
    void startAndAbort();
    void firstPassEnd_data();
    void firstPassEnd();
    void secondPassEnd_data();
    void secondPassEnd();
    void failingHeaterCommands_data();
    void failingHeaterCommands();
    void pwmControl_data();
    void pwmControl();
    void actionsDuringThePauseAreIgnored();
    void records();
    void recordFailureDoesNotStop();
};

void TestCalibrationProcedure::stepTexts()
{
    QCOMPARE(CalibrationStepText(tcsConnectRLowAgilent),
             QString::fromUtf8("Connect a resistor of approximately but no less than 882.20 Ohms (-30 \xc2\xb0"
                               "C) to the Agilent"));
    // Some steps share their text; the second reading step of R High repeats that of R Low.
    QCOMPARE(CalibrationStepText(tcsMeasureRHighAgilent), CalibrationStepText(tcsMeasureRLowAgilent));
    QCOMPARE(CalibrationStepText(tcsConnect10OhmUHigh), CalibrationStepText(tcsConnect10OhmILow));
    // Texts are compared verbatim, including the embedded \r line breaks.
    QCOMPARE(CalibrationStepText(tcsMeasureTimebaseReceived),
             QStringLiteral("The frequency of the signal is now measured with the Agilent\r do not adjust yet unless "
                            "the Pelta is new from factory"));
    QCOMPARE(CalibrationStepText(tcsMeasureTimebaseFinal),
             QStringLiteral("Measure the frequency of the signal with the Agilent and if neccessary\r adjust the "
                            "frequency to 1.00000 Hz using the trim capacitor in the Pelta"));
    QCOMPARE(CalibrationStepText(tcsDone), QStringLiteral("Calibration finished."));
    // The time base page lists 17 and 19, not 18.
    QCOMPARE(CalPageLines(TCalPage::Timebase),
             (QStringList{CalibrationStepText(tcsConnectTimebase), CalibrationStepText(tcsMeasureTimebaseFinal)}));
    // The R High page lists all four of its steps.
    QCOMPARE(CalPageLines(TCalPage::RHigh).size(), 4);
    QCOMPARE(CalPageLines(TCalPage::UHigh).first(), CalibrationStepText(tcsConnect10OhmUHigh));
}

void TestCalibrationProcedure::nextStep_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("effects"); // before the refresh of the instruction

    // Each row gives the presses that reach the starting state, the state one more Next must
    // reach, and the calls logged before the instruction refresh, in order, with pwm(N) expanded.
    auto row = [](const char *name, const char *setup, int to, QStringList effects) {
        QTest::newRow(name) << QString::fromLatin1(setup) << to << effects;
    };
    // Idle stays put: a Next from state 0 logs only the instruction refresh.
    row("0 stays", "", 0, {});
    // Start puts the engine at 1; the Next to 2 sets the reference meter to resistance.
    row("1 to 2", "start", 2, {"meter resistance"});
    row("2 to 3", "start next", 3, {});
    row("3 to 4", "start next*2", 4, {});
    row("4 to 5", "start next*3", 5, {"page R High"});
    row("5 to 6", "start next*4", 6, {});
    row("6 to 7", "start next*5", 7, {});
    row("7 to 8", "start next*6", 8, {});
    row("8 to 9", "start next*7", 9, {"page I Low", "meter current"});
    // Entering a heater step selects PWM item 1, then sends PWM 100 and voltage 10; item 4 pairs
    // with 400 and 40.
    row("9 to 10", "start next*8", 10, {"select 1", "pwm(100)", "voltage 10"});
    row("10 to 11", "start next*9", 11, {"page I High"});
    row("11 to 12", "start next*10", 12, {"select 4", "pwm(400)", "voltage 40"});
    row("12 to 13", "start next*11", 13, {"page U Low", "meter voltage"});
    row("13 to 14", "start next*12", 14, {"select 1", "pwm(100)", "voltage 10"});
    row("14 to 15", "start next*13", 15, {"page U High"});
    row("15 to 16", "start next*14", 16, {"select 4", "pwm(400)", "voltage 40"});
    // Entering the time base step sets the meter to frequency and turns the heater off with PWM 0.
    row("16 to 17", "start next*15", 17, {"page Timebase", "meter frequency", "pwm(0)"});
    row("17 to 18 in the first pass", "start next*16", 18, {});
    // Answering No at the end of the first pass starts the second pass. There, a Next from 17
    // skips step 18 and goes straight to 19.
    row("17 to 19 in the second pass", "start next*17 no next next*16", 19, {});
    // jump:8 then Abort, jump:7 to 16 and a Next reach 17 with no calibration started. From there,
    // Next does not move on.
    row("17 stays without a started calibration", "jump:8 abort jump:7 next", 17, {});
    // Cancel at the first pass end goes to 20, and the measured Next then stays there.
    row("20 stays", "start cancel next*18", 20, {});
}

void TestCalibrationProcedure::nextStep()
{
    QFETCH(QString, setup);
    QFETCH(int, to);
    QFETCH(QStringList, effects);
    TFixture f;
    Drive(f.engine, f.page, setup);
    // Only what the measured Next logs is compared.
    f.page.log.clear();
    f.engine.Next();
    QCOMPARE(int(f.engine.CalibrationProcedureState()), to);
    // Every Next ends by refreshing the instruction, including a Next that stays.
    QCOMPARE(f.page.log, Expand(effects, f.page.ticked) << "instruction");
    QCOMPARE(f.page.instruction, CalibrationStepText(TCalibrationProcedureState(to)));
}

void TestCalibrationProcedure::jumps_data()
{
    QTest::addColumn<int>("jump");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("effects");
    // Resistance and frequency jumps first turn the heater off, while heater jumps first send the
    // target's PWM item, PWM and voltage. Each jump then shows the page, and some targets also set
    // the meter quantity.
    QTest::newRow("R Low on Agilent") << 0 << 2 << QStringList{"pwm(0)", "page R Low", "meter resistance"};
    QTest::newRow("R Low on Pelta") << 1 << 4 << QStringList{"pwm(0)", "page R Low"};
    QTest::newRow("R High on Agilent") << 2 << 6 << QStringList{"pwm(0)", "page R High", "meter resistance"};
    QTest::newRow("R High on Pelta") << 3 << 8 << QStringList{"pwm(0)", "page R High"};
    QTest::newRow("I Low") << 4 << 10 << QStringList{"select 1", "pwm(100)", "voltage 10", "page I Low", "meter current"};
    QTest::newRow("I High") << 5 << 12 << QStringList{"select 4", "pwm(400)", "voltage 40", "page I High", "meter current"};
    QTest::newRow("U Low") << 6 << 14 << QStringList{"select 1", "pwm(100)", "voltage 10", "page U Low", "meter voltage"};
    QTest::newRow("U High") << 7 << 16 << QStringList{"select 4", "pwm(400)", "voltage 40", "page U High", "meter voltage"};
    QTest::newRow("Frequency") << 8 << 18 << QStringList{"pwm(0)", "page Timebase", "meter frequency"};
}

void TestCalibrationProcedure::jumps()
{
    QFETCH(int, jump);
    QFETCH(int, to);
    QFETCH(QStringList, effects);
    // From any state, with or without a started calibration; the pass and
    // its phase text stay as they were.
    for (const QString setup : {"", "start next*5", "start next*17 no next*3"}) {
        TFixture f;
        Drive(f.engine, f.page, setup);
        const TCalibrationProcedure procedure = f.engine.CalibrationProcedure();
        const QString phase = f.page.phase;
        f.page.log.clear();
        f.engine.Jump(TCalJump(jump));
        QCOMPARE(int(f.engine.CalibrationProcedureState()), to);
        QCOMPARE(f.page.log, Expand(effects, f.page.ticked) << "instruction");
        QCOMPARE(f.page.instruction, CalibrationStepText(TCalibrationProcedureState(to)));
        QCOMPARE(f.engine.CalibrationProcedure(), procedure);
        QCOMPARE(f.page.phase, phase);
    }
}

void TestCalibrationProcedure::startAndAbort()
{
    TFixture f;
    // Preset fields that the checks at the end expect both Start and Abort to leave alone.
    f.page.references[TCalPoint::RLow] = "882200";
    f.page.pwmItem = 3;
    Drive(f.engine, f.page, "start next*5");
    // Start logs the phase, the instruction and the R Low page. It then asks for the poller on
    // line and ticks the box.
    QCOMPARE(f.page.log.mid(0, 5), (QStringList{"phase", "instruction", "page R Low", "online 1", "tick 1"}));
    QCOMPARE(f.page.phase, AsReceivedPhaseText);

    // Without the link the poller stays off line and the box unticked.
    TFixture g;
    g.page.linkConnected = false;
    g.page.ticked = true;
    g.engine.Start();
    // The box follows whether the poller actually came on line, so a box ticked beforehand is
    // cleared.
    QVERIFY(!g.page.ticked);

    f.page.log.clear();
    f.engine.Abort();
    // Abort shows the idle phase and instruction and returns to the R Low page without logging any
    // poller change.
    QCOMPARE(f.page.log, (QStringList{"phase", "instruction", "page R Low"}));
    QCOMPARE(f.engine.CalibrationProcedure(), tcpIdle);
    QCOMPARE(f.engine.CalibrationProcedureState(), tcsIdle);
    QCOMPARE(f.page.phase, QStringLiteral("---"));
    QCOMPARE(f.page.instruction, QStringLiteral("Idle"));
    // Nothing else is touched, neither by Abort nor by Start.
    QCOMPARE(f.page.references[TCalPoint::RLow], QStringLiteral("882200"));
    QCOMPARE(f.page.pwmItem, 3);
    // The meter stays at resistance, as the Next to step 2 set it; Abort does not reset it.
    QCOMPARE(f.page.quantity, tamResistance);
}

void TestCalibrationProcedure::firstPassEnd_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("effects");
    // Every answer logs the phase change to the second pass, the R Low page and the question; only
    // Yes adds the write of the constants.
    const QStringList common{"phase", "page R Low", "ask write"};
    QTest::newRow("Yes writes the factors") << "yes" << 1 << (QStringList(common) << "put");
    QTest::newRow("No") << "no" << 1 << common;
    QTest::newRow("Cancel ends") << "cancel" << 20 << common;
}

void TestCalibrationProcedure::firstPassEnd()
{
    QFETCH(QString, answer);
    QFETCH(int, to);
    QFETCH(QStringList, effects);
    TFixture f;
    // The first pass end reads these texts into AsReceived: 882310 becomes 882.31 and 882200
    // becomes 882.2, each divided by 1000.
    f.page.factors[TFactor::RLow] = "882310";
    f.page.references[TCalPoint::RLow] = "882200";
    f.page.timebase = "1.0004";
    // next*17 reaches step 18, the last of the first pass; the answer is queued for the Next
    // below.
    Drive(f.engine, f.page, "start next*17 " + answer);
    f.page.log.clear();
    f.engine.Next();
    QCOMPARE(f.page.log, effects << "instruction");
    QCOMPARE(int(f.engine.CalibrationProcedureState()), to);
    QCOMPARE(f.engine.CalibrationProcedure(), tcpAfterAdjustment);
    QCOMPARE(f.page.phase, AfterAdjustmentPhaseText); // also after Cancel
    QCOMPARE(f.page.instruction, CalibrationStepText(TCalibrationProcedureState(to)));
    QVERIFY(f.engine.AsReceived.Completed);
    QCOMPARE(f.engine.AsReceived.PeltaRLow, 882.31);
    QCOMPARE(f.engine.AsReceived.AgilentRLow, 882.2);
    QCOMPARE(f.engine.AsReceived.AgilentFHigh, 1.0004);
    // The second pass has not ended, so its result is not marked completed.
    QVERIFY(!f.engine.AfterAdjustment.Completed);
}

void TestCalibrationProcedure::secondPassEnd_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("effects");
    QTest::newRow("Yes makes the certificate") << true << QStringList{"ask report", "report", "instruction"};
    QTest::newRow("No") << false << QStringList{"ask report", "instruction"};
}

void TestCalibrationProcedure::secondPassEnd()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, effects);
    TFixture f;
    // Reaches step 19, the last of the second pass, with No answered at the end of the first pass.
    Drive(f.engine, f.page, "start next*17 no next next*17");
    QCOMPARE(f.engine.CalibrationProcedureState(), tcsMeasureTimebaseFinal);
    // Read at the second pass end: the u_high text 4012 becomes 4.012, and the current reference
    // 20010 becomes 200.1, divided by 100.
    f.page.factors[TFactor::UHigh] = "4012";
    f.page.references[TCalPoint::IHigh] = "20010";
    f.page.reportAnswers.push_back(answer);
    f.page.log.clear();
    f.engine.Next();
    QCOMPARE(f.page.log, effects);
    QCOMPARE(f.engine.CalibrationProcedureState(), tcsDone);
    QCOMPARE(f.page.instruction, QStringLiteral("Calibration finished."));
    QCOMPARE(f.engine.CalibrationProcedure(), tcpAfterAdjustment);
    QCOMPARE(f.engine.AfterAdjustment.PeltaUHigh, 4.012);
    QCOMPARE(f.engine.AfterAdjustment.AgilentIHigh, 200.1);
    QCOMPARE(f.engine.AsReceived.PeltaUHigh, 0.0); // the first pass had an empty field
}

void TestCalibrationProcedure::failingHeaterCommands_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("pwmFails");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<bool>("pollerOnline");
    // EndBusy still runs when SetPWM throws, but the poller is not put back on line and no voltage
    // is sent.
    const QStringList failedPwm{"select 1", "online 0", "pause 100", "busy", "pwm 100", "unbusy"};
    QTest::newRow("PWM") << "start next*8" << true << 10 << failedPwm << false;
    // A failing voltage command comes after the whole PWM command, so the poller is already back
    // on line.
    QTest::newRow("voltage") << "start next*8" << false << 10
                             << (QStringList{"select 1"} << Expand({"pwm(100)"}, true) << "voltage 10") << true;
    // At the time base step, the command that fails is the PWM 0 that turns the heater off.
    QTest::newRow("PWM off at the time base") << "start next*15" << true << 17
                                              << QStringList{"page Timebase", "meter frequency", "online 0",
                                                             "pause 100", "busy", "pwm 0", "unbusy"}
                                              << false;
}

void TestCalibrationProcedure::failingHeaterCommands()
{
    QFETCH(QString, setup);
    QFETCH(bool, pwmFails);
    QFETCH(int, to);
    QFETCH(QStringList, effects);
    QFETCH(bool, pollerOnline);
    TFixture f;
    Drive(f.engine, f.page, setup);
    const QString before = f.page.instruction;
    // The box is ticked and the poller on line beforehand, so the last check tells whether the
    // failure left the poller off line.
    f.page.ticked = true;
    f.page.pollerOnline = true;
    (pwmFails ? f.page.failPwm : f.page.failVoltage) = true;
    f.page.log.clear();
    // Next passes the exception on to its caller.
    QVERIFY_THROWS_EXCEPTION(EConnectionException, f.engine.Next());
    // The state is stored, the rest is skipped, the instruction not refreshed.
    QCOMPARE(int(f.engine.CalibrationProcedureState()), to);
    QCOMPARE(f.page.log, effects);
    QCOMPARE(f.page.instruction, before);
    // After a failed PWM command the poller is left off line until "On line" is used.
    QCOMPARE(f.page.pollerOnline, pollerOnline);
}

void TestCalibrationProcedure::pwmControl_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QStringList>("effects");
    // PWM is the item times 100, and PWM 0 when no item is selected: item 2 sends 200 and item -1
    // sends 0.
    QTest::newRow("nothing selected") << -1 << true
                                      << QStringList{"online 0", "pause 100", "busy", "pwm 0", "unbusy", "online 1"};
    QTest::newRow("0") << 0 << false << Expand({"pwm(0)"}, false);
    QTest::newRow("200") << 2 << true
                         << QStringList{"online 0", "pause 100", "busy", "pwm 200", "unbusy", "online 1"};
    QTest::newRow("300") << 3 << false << Expand({"pwm(300)"}, false);
}

void TestCalibrationProcedure::pwmControl()
{
    QFETCH(int, item);
    QFETCH(bool, ticked);
    QFETCH(QStringList, effects);
    TFixture f;
    f.page.pwmItem = item;
    f.page.ticked = ticked;
    f.engine.PWMControlClick();
    QCOMPARE(f.page.log, effects);
    // The poller comes back on line only when the box is ticked.
    QCOMPARE(f.page.pollerOnline, ticked);

    // PWMoff leaves the selection alone.
    f.page.log.clear();
    // PWMoff sends PWM 0 through the same command without changing the selected item.
    f.engine.PWMoff();
    QCOMPARE(f.page.pwmItem, item);
    QVERIFY(f.page.log.contains("pwm 0"));
}

void TestCalibrationProcedure::actionsDuringThePauseAreIgnored()
{
    TFixture f;
    Drive(f.engine, f.page, "start next*8");
    // The technician presses again while the step waits before its PWM command.
    f.page.duringPause = [&] {
        QVERIFY(f.engine.StepUnderWay());
        f.engine.Next();
        f.engine.Jump(TCalJump::Frequency);
        f.engine.Abort();
        f.engine.Start();
        f.engine.PWMControlClick();
    };
    f.page.log.clear();
    f.engine.Next();
    // Only the one Next's effects appear; none of the nested presses logged anything.
    QCOMPARE(f.page.log, QStringList{"select 1"} << Expand({"pwm(100)"}, true) << "voltage 10" << "instruction");
    QCOMPARE(f.engine.CalibrationProcedureState(), tcsMeasureILow);
    QVERIFY(!f.engine.StepUnderWay());
    // A failed step does not leave the procedure locked.
    f.page.duringPause = nullptr;
    // A failed PWMControlClick must still clear StepUnderWay; otherwise the following Next would
    // be ignored.
    f.page.failPwm = true;
    QVERIFY_THROWS_EXCEPTION(EConnectionException, f.engine.PWMControlClick());
    QVERIFY(!f.engine.StepUnderWay());
    f.engine.Next();
    // From step 10 the Next goes on to step 11, so the engine is not locked after the failure.
    QCOMPARE(f.engine.CalibrationProcedureState(), tcsConnect10OhmIHigh);
}

void TestCalibrationProcedure::records()
{
    TFixture f;
    f.page.identity.serialNumber = "20/417"; // a slash stays out of the file name only
    f.page.identity.technician = "A. Tech";
    f.page.factors[TFactor::RLow] = "882310";
    // Start and 18 Nexts end the first pass. The empty queue answers No, and the record is
    // written.
    Drive(f.engine, f.page, "start next*18");
    // The name joins the serial number, with / replaced by _, and the start time as date and time:
    // 2026-03-01 09:05:07 gives 20260301-090507.
    const QString path = f.dir.filePath("Calibrations/Pelta-20_417-20260301-090507.json");
    QCOMPARE(f.engine.RecordPath(), path);
    TCalibrationRecord first = ReadCalibrationRecord(path);
    QCOMPARE(first.serialNumber, QStringLiteral("20/417"));
    QCOMPARE(first.technician, QStringLiteral("A. Tech"));
    QCOMPARE(first.date, StartTime.date());
    QCOMPARE(first.referenceMeter, TReferenceMeterIdentity{}); // none selected: empty texts
    QVERIFY(first.asReceived);
    QCOMPARE(first.asReceived->PeltaRLow, 882.31);
    QVERIFY(!first.afterAdjustment);

    f.page.factors[TFactor::RLow] = "882250";
    f.page.identity.referenceMeter = TReferenceMeterIdentity{"MY1", "CAL-7"};
    // Eighteen more Nexts run the second pass from step 1 through 19 to 20. The pass end rewrites
    // the same file with both results.
    Drive(f.engine, f.page, "next*18");
    QCOMPARE(f.engine.CalibrationProcedureState(), tcsDone);
    const TCalibrationRecord both = ReadCalibrationRecord(path);
    QCOMPARE(both.asReceived->PeltaRLow, 882.31);
    QCOMPARE(both.afterAdjustment->PeltaRLow, 882.25);
    QCOMPARE(both.referenceMeter->CalibrationDocument, QStringLiteral("CAL-7"));
    // Both pass ends wrote to one file rather than one file each.
    QCOMPARE(QDir(f.dir.filePath("Calibrations")).entryList(QDir::Files).size(), 1);
    // Before any pass end of a new calibration there is no record of it.
    f.engine.Start();
    QVERIFY(f.engine.RecordPath().isEmpty());
}

void TestCalibrationProcedure::recordFailureDoesNotStop()
{
    QTemporaryDir dir;
    // A file named Calibrations blocks creating the folder, so saving the record fails.
    QFile blocker(dir.filePath("Calibrations"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    TRecordingPage page;
    TCalibrationEngine engine(page, {QLocale::c(), dir.filePath("Calibrations"), [] { return StartTime; }});
    // Yes is queued so the log can show that the write still happens after the failure.
    page.writeAnswers.push_back(TWriteConstantsAnswer::Yes);
    Drive(engine, page, "start next*18");
    QCOMPARE(page.recordFailures.size(), 1);
    QVERIFY2(page.recordFailures.first().startsWith("The calibration record was not saved."),
             qPrintable(page.recordFailures.first()));
    // The failure is reported before the write question, and the pass end goes on with the
    // question, the write and the instruction.
    QCOMPARE(page.log.mid(page.log.indexOf("record failure")),
             (QStringList{"record failure", "ask write", "put", "instruction"}));
    // The engine is at step 1 of the second pass, as after a saved record.
    QCOMPARE(engine.CalibrationProcedureState(), tcsConnectRLowAgilent);
}

QTEST_GUILESS_MAIN(TestCalibrationProcedure)
#include "tst_calibrationprocedure.moc"
