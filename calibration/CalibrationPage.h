// What the calibration procedure needs from the Service page and the devices
// behind it. The window implements it with its controls, the device link,
// the two pollers and its dialogs; tests implement it with a record of calls.
#pragma once

#include "AdjustmentFactors.h"
#include "AgilentTypes.h"
#include "CalibrationRecord.h"
#include "CalibrationSteps.h"
#include "LiveFilter.h"

#include <QString>

#include <chrono>
#include <cstdint>

enum class TWriteConstantsAnswer { Yes, No, Cancel };

class TCalibrationPage {
public:
    virtual ~TCalibrationPage() = default;

    // ---- What the page shows ----
    virtual void ShowPhase(const QString &text) = 0;       // lblCalibrationPhase
    virtual void ShowInstruction(const QString &text) = 0; // lblCalibrationInstruction
    virtual void ShowInstructionPage(TCalPage page) = 0;   // CalPageControl
    virtual void ShowLiveReadings(const TLiveTexts &texts) = 0;
    // The item of "PWM Control", 0 to 4 for "0" to "400"; -1 for none.
    virtual void SelectPwmItem(int item) = 0;
    virtual int SelectedPwmItem() const = 0;
    // The factor, reference and time base fields, which the technician may
    // also type into.
    virtual QString FactorText(TFactor factor) const = 0;
    virtual void SetFactorText(TFactor factor, const QString &text) = 0;
    virtual QString ReferenceText(TCalPoint point) const = 0;
    virtual void SetReferenceText(TCalPoint point, const QString &text) = 0;
    virtual QString TimebaseText() const = 0;
    virtual void SetTimebaseText(const QString &text) = 0;

    // ---- The devices ----
    virtual void SetReferenceQuantity(TAgilentMeasurementType type) = 0;
    // The device poller: on or off line (on line only while the link is
    // connected), and the "On line" check mark that says whether it is wanted.
    virtual void SetPollerOnline(bool online) = 0;
    virtual bool PollerOnline() const = 0;
    virtual bool OnlineTicked() const = 0;
    virtual void SetOnlineTicked(bool ticked) = 0;
    // A pause on the main thread that keeps its events running.
    virtual void Pause(std::chrono::milliseconds duration) = 0;
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // The heater commands; a failure throws the device link's exception.
    virtual void SetPWM(uint16_t pwm) = 0;
    virtual void SetVoltage(uint8_t voltage) = 0;

    // ---- The ends of the passes ----
    virtual TWriteConstantsAnswer AskWriteConstants() = 0;
    virtual void PutCalibrationConstants() = 0; // reports its own failures
    virtual bool AskCreateReport() = 0;
    virtual void MakeCalibrationReport() = 0;
    // The record's identification as the page shows it now: serial number,
    // technician, "new from factory" and the selected reference meter.
    virtual TCalibrationRecord RecordIdentity() const = 0;
    // The calibration record could not be written; the procedure goes on.
    virtual void ReportRecordFailure(const QString &message) = 0;
};
