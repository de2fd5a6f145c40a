// The calibration procedure: two passes of 21 steps through which the
// technician compares the instrument with the reference meter, the live
// readings flowing into the page's fields, the heater's PWM control, and the
// results of each pass. It runs on the main thread and talks to the page and
// the devices only through TCalibrationPage.
#pragma once

#include "CalResult.h"
#include "CalibrationPage.h"

#include <QDateTime>
#include <QLocale>

#include <chrono>
#include <functional>

// The jumps of the step button's pop-up menu, in menu order.
enum class TCalJump { RLowAgilent, RLowPelta, RHighAgilent, RHighPelta, ILow, IHigh, ULow, UHigh, Frequency };

struct TCalibrationOptions {
    QLocale locale;        // the user's number format, for the fields
    QString recordFolder;  // where the calibration records go
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The pause before each PWM command, in which the poller's exchange ends.
    std::chrono::milliseconds pwmPause{100};
};

class TCalibrationEngine {
public:
    TCalibrationEngine(TCalibrationPage &page, TCalibrationOptions options);

    TCalibrationProcedure CalibrationProcedure() const { return FProcedure; }
    TCalibrationProcedureState CalibrationProcedureState() const { return FState; }
    TCalResult AsReceived, AfterAdjustment;
    TRealtime SlowRealtimedata{}; // the filtered live readings
    // The record of the calibration under way; empty before the first pass end.
    QString RecordPath() const { return FRecordPath; }

    // The technician's actions. The pause before a PWM command keeps the
    // window's events running; an action asked for while another one is
    // still under way is ignored, so a second press cannot interleave.
    void Start();                 // "&Start calibration"
    void Next();                  // "&Next calibration step"
    void Abort();                 // "&Abort calibration measurement"
    void Jump(TCalJump jump);     // the pop-up menu
    void PWMControlClick();       // the technician clicked an item of "PWM Control"
    void PWMoff();
    bool StepUnderWay() const { return FStepUnderWay; }

    // The pollers' readings, on the main thread.
    void NewPeltaRealtime(const TRealtime &Realtimedata);
    void NewAgilentData(const TAgilentRealtime &RealtimeData);

    // A result record from the fields as they are now.
    TCalResult CopyResults() const;

private:
    template <class F> void AsOneStep(F step);
    void DoNext();
    void DoJump(TCalJump jump);
    void SetState(TCalibrationProcedureState state) { FState = state; }
    void ShowInstruction();
    void ApplyPwm(uint16_t value);
    void SelectAndApplyPwm(int item);
    void HeaterVoltage(uint8_t voltage);
    void EndFirstPass();
    void EndSecondPass();
    void WriteRecord();

    TCalibrationPage &FPage;
    TCalibrationOptions FOptions;
    TCalibrationProcedure FProcedure = tcpIdle;
    TCalibrationProcedureState FState = tcsIdle;
    // This calibration: when it started and which passes have ended since.
    QDateTime FStarted;
    bool FFirstPassEnded = false;
    bool FSecondPassEnded = false;
    QString FRecordPath;
    bool FStepUnderWay = false;
};
