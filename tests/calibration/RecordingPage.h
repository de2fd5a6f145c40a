// A calibration page without widgets for driving the procedure step by step:
// it keeps the fields, answers the questions from a script and writes every
// call the procedure makes, in order, into a log of short words.
#pragma once

#include "CalibrationPage.h"
#include "CommsData.h"

#include <QMap>
#include <QStringList>

#include <deque>
#include <functional>

// Stands in for the calibration page so the engine can be driven without widgets. Each override
// stores what it is given in a public field, which tests preset or read, and appends a short word
// to log in call order. Questions are answered from the writeAnswers and reportAnswers queues,
// which tests fill beforehand; an empty queue answers No or false. failPwm and failVoltage make
// the heater commands throw after logging. duringPause runs inside Pause, so a test can press
// buttons while a step waits.
class TRecordingPage : public TCalibrationPage {
public:
    // One entry per logged call, in order. Tests clear it before the step under test and compare
    // it whole, so any new logged call changes every expected list.
    QStringList log;
    // Starts as the text shown while no calibration runs; tests expect it back after Abort.
    QString phase = QStringLiteral("---");
    QString instruction;
    TCalPage page = TCalPage::RLow;
    // -1 means no PWM item is selected; SelectedPwmItem returns it as is.
    int pwmItem = -1;
    TLiveTexts live;
    // QMap::value gives an empty string for a factor never set, so fields a test leaves alone read
    // as empty to the engine.
    QMap<TFactor, QString> factors;
    QMap<TCalPoint, QString> references;
    QString timebase;
    TAgilentMeasurementType quantity = tamVoltage;
    bool pollerOnline = false;
    bool ticked = false;
    bool linkConnected = true;     // the poller goes on line only while connected
    bool failPwm = false, failVoltage = false;
    // Consumed front first, one per AskWriteConstants call; Drive pushes to it from the words yes,
    // no and cancel.
    std::deque<TWriteConstantsAnswer> writeAnswers;
    std::deque<bool> reportAnswers;
    TCalibrationRecord identity;
    QStringList recordFailures;

    void ShowPhase(const QString &text) override
    {
        phase = text;
        log << QStringLiteral("phase");
    }
    void ShowInstruction(const QString &text) override
    {
        instruction = text;
        log << QStringLiteral("instruction");
    }
    void ShowInstructionPage(TCalPage p) override
    {
        page = p;
        // The caption is part of the logged word, so expected lists read like "page R Low".
        log << QStringLiteral("page ") + CalPageCaption(p);
    }
    // Not logged, so live reading refreshes never disturb the expected call lists.
    void ShowLiveReadings(const TLiveTexts &texts) override { live = texts; }
    void SelectPwmItem(int item) override
    {
        pwmItem = item;
        log << QStringLiteral("select %1").arg(item);
    }
    int SelectedPwmItem() const override { return pwmItem; }
    QString FactorText(TFactor f) const override { return factors.value(f); }
    void SetFactorText(TFactor f, const QString &text) override { factors[f] = text; }
    QString ReferenceText(TCalPoint p) const override { return references.value(p); }
    void SetReferenceText(TCalPoint p, const QString &text) override { references[p] = text; }
    QString TimebaseText() const override { return timebase; }
    void SetTimebaseText(const QString &text) override { timebase = text; }

    void SetReferenceQuantity(TAgilentMeasurementType type) override
    {
        quantity = type;
        log << QStringLiteral("meter ") + MeasurementName(type);
    }
    void SetPollerOnline(bool online) override
    {
        // The stored state needs both the request and the link, while the log records only what
        // was asked: with linkConnected false, "online 1" is logged but PollerOnline stays false.
        pollerOnline = online && linkConnected;
        log << QStringLiteral("online %1").arg(online ? 1 : 0);
    }
    bool PollerOnline() const override { return pollerOnline; }
    bool OnlineTicked() const override { return ticked; }
    void SetOnlineTicked(bool t) override
    {
        ticked = t;
        log << QStringLiteral("tick %1").arg(t ? 1 : 0);
    }
    std::function<void()> duringPause; // what happens while the pause keeps events running
    void Pause(std::chrono::milliseconds d) override
    {
        // Logged before duringPause runs, so calls made from the hook appear after the pause
        // entry.
        log << QStringLiteral("pause %1").arg(d.count());
        if (duringPause)
            duringPause();
    }
    void BeginBusy() override { log << QStringLiteral("busy"); }
    void EndBusy() override { log << QStringLiteral("unbusy"); }
    void SetPWM(uint16_t pwm) override
    {
        // Logs before throwing, so a failed command still shows its "pwm N" entry, followed by
        // whatever the engine does on failure.
        log << QStringLiteral("pwm %1").arg(pwm);
        if (failPwm)
            throw EConnectionException("Pelta did not accept PWM value.");
    }
    void SetVoltage(uint8_t voltage) override
    {
        log << QStringLiteral("voltage %1").arg(voltage);
        if (failVoltage)
            throw EConnectionException("Pelta did not accept Voltage value.");
    }

    TWriteConstantsAnswer AskWriteConstants() override
    {
        log << QStringLiteral("ask write");
        // An exhausted queue answers No, so a script that gives no answer never writes the
        // constants.
        if (writeAnswers.empty())
            return TWriteConstantsAnswer::No;
        const TWriteConstantsAnswer a = writeAnswers.front();
        writeAnswers.pop_front();
        return a;
    }
    void PutCalibrationConstants() override { log << QStringLiteral("put"); }
    bool AskCreateReport() override
    {
        log << QStringLiteral("ask report");
        // As with the write question, an empty queue answers false, so no report is made unless a
        // test asks for one.
        if (reportAnswers.empty())
            return false;
        const bool a = reportAnswers.front();
        reportAnswers.pop_front();
        return a;
    }
    void MakeCalibrationReport() override { log << QStringLiteral("report"); }
    TCalibrationRecord RecordIdentity() const override { return identity; }
    void ReportRecordFailure(const QString &message) override
    {
        // Messages are kept in order for the test; the log gets only a fixed word, so expected
        // lists do not depend on the message text.
        recordFailures << message;
        log << QStringLiteral("record failure");
    }
};
