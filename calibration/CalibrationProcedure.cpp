/*
 * Drives the calibration of a Pelta as a state machine over the page interface. Start begins the
 * as-received pass, and each Next moves FState one step, setting the reference quantity, PWM and
 * heater voltage that step needs. The timebase step ends a pass. The first pass end copies the
 * page fields into AsReceived, saves the record and moves on to the after-adjustment pass; the
 * second copies AfterAdjustment, saves again and offers the report. Live readings from both
 * instruments land in the page fields of the current state, which CopyResults reads later. Start,
 * Next, Abort, Jump and the PWM clicks all run through AsOneStep, so only one of them runs at a
 * time.
 */
#include "CalibrationProcedure.h"

#include "CalibrationError.h"
#include "NumberText.h"
#include "PassRecord.h"

#include <cmath>

namespace {

// The PWM values of the items "0" to "400"; no selection means 0.
uint16_t PwmOfItem(int item) { return item >= 1 && item <= 4 ? static_cast<uint16_t>(100 * item) : 0; }

// These are item indices for SelectPwmItem, not PWM values: PwmOfItem turns 1 into 100 and 4 into
// 400.
constexpr int PwmLow = 1;  // item "100"
constexpr int PwmHigh = 4; // item "400"
// The low points pair item "100" with VoltageLow and the high points pair item "400" with
// VoltageHigh, in DoNext and DoJump alike.
constexpr uint8_t VoltageLow = 10;
constexpr uint8_t VoltageHigh = 40;

} // namespace

// The page is held by reference, so it must outlive the engine.
TCalibrationEngine::TCalibrationEngine(TCalibrationPage &page, TCalibrationOptions options)
    : FPage(page), FOptions(std::move(options))
{
}

void TCalibrationEngine::ShowInstruction() { FPage.ShowInstruction(CalibrationStepText(FState)); }

// Runs step unless another step is under way. A second action that arrives meanwhile, for example
// a click handled during the events Pause keeps running, is dropped rather than queued. TEnd's
// destructor clears the flag, so it is reset when step throws too, and the exception still reaches
// the caller.
template <class F> void TCalibrationEngine::AsOneStep(F step)
{
    if (FStepUnderWay)
        return;
    FStepUnderWay = true;
    struct TEnd {
        bool &flag;
        ~TEnd() { flag = false; }
    } end{FStepUnderWay};
    step();
}

// ------------------------------------------------------------------ actions

void TCalibrationEngine::Start()
{
    AsOneStep([this] {
        FProcedure = tcpAsReceived;
        FPage.ShowPhase(AsReceivedPhaseText);
        SetState(tcsConnectRLowAgilent);
        ShowInstruction();
        FPage.ShowInstructionPage(TCalPage::RLow);
        FPage.SetPollerOnline(true);
        // The tick follows what the poller actually became, and the poller stays off line when the
        // link is not connected.
        FPage.SetOnlineTicked(FPage.PollerOnline());
        // A new calibration: a record of its own from the first pass end on.
        FStarted = FOptions.now();
        // Clearing both flags keeps results of an earlier calibration out of this one's record.
        FFirstPassEnded = FSecondPassEnded = false;
        FRecordPath.clear();
    });
}

void TCalibrationEngine::Next()
{
    AsOneStep([this] { DoNext(); });
}

// The new state is stored first; a failing heater command then skips what
// follows, the refresh of the instruction included.
void TCalibrationEngine::DoNext()
{
    switch (FState) {
    case tcsIdle:
    case tcsDone:
        break;
    case tcsConnectRLowAgilent:
        SetState(tcsMeasureRLowAgilent);
        FPage.SetReferenceQuantity(tamResistance);
        break;
    case tcsMeasureRLowAgilent:
    case tcsConnectRLowPelta:
    case tcsConnectRHighAgilent:
    case tcsMeasureRHighAgilent:
    case tcsConnectRHighPelta:
        // These steps rely on each state being followed in the enum by the step that comes after
        // it.
        SetState(static_cast<TCalibrationProcedureState>(FState + 1));
        break;
    case tcsMeasureRLowPelta:
        SetState(tcsConnectRHighAgilent);
        FPage.ShowInstructionPage(TCalPage::RHigh);
        break;
    case tcsMeasureRHighPelta:
        SetState(tcsConnect10OhmILow);
        FPage.ShowInstructionPage(TCalPage::ILow);
        FPage.SetReferenceQuantity(tamCurrent);
        break;
    case tcsConnect10OhmILow:
        SetState(tcsMeasureILow);
        // PWM is set before the voltage. If SelectAndApplyPwm throws, the state is already
        // tcsMeasureILow, but the voltage is not set and the instruction is not refreshed.
        SelectAndApplyPwm(PwmLow);
        HeaterVoltage(VoltageLow);
        break;
    case tcsMeasureILow:
        SetState(tcsConnect10OhmIHigh);
        FPage.ShowInstructionPage(TCalPage::IHigh);
        break;
    case tcsConnect10OhmIHigh:
        SetState(tcsMeasureIHigh);
        SelectAndApplyPwm(PwmHigh);
        HeaterVoltage(VoltageHigh);
        break;
    case tcsMeasureIHigh:
        SetState(tcsConnect10OhmULow);
        FPage.ShowInstructionPage(TCalPage::ULow);
        FPage.SetReferenceQuantity(tamVoltage);
        break;
    case tcsConnect10OhmULow:
        SetState(tcsMeasureULow);
        SelectAndApplyPwm(PwmLow);
        HeaterVoltage(VoltageLow);
        break;
    case tcsMeasureULow:
        SetState(tcsConnect10OhmUHigh);
        FPage.ShowInstructionPage(TCalPage::UHigh);
        break;
    case tcsConnect10OhmUHigh:
        SetState(tcsMeasureUHigh);
        SelectAndApplyPwm(PwmHigh);
        HeaterVoltage(VoltageHigh);
        break;
    case tcsMeasureUHigh:
        SetState(tcsConnectTimebase);
        FPage.ShowInstructionPage(TCalPage::Timebase);
        FPage.SetReferenceQuantity(tamFrequency);
        // The heater is switched off for the time base; the PWM item shown on the page is left as
        // it was.
        ApplyPwm(0);
        break;
    case tcsConnectTimebase:
        // The procedure decides which timebase state follows. With any other procedure the state
        // stays tcsConnectTimebase, and Next does nothing more here.
        if (FProcedure == tcpAsReceived)
            SetState(tcsMeasureTimebaseReceived);
        else if (FProcedure == tcpAfterAdjustment)
            SetState(tcsMeasureTimebaseFinal);
        break;
    case tcsMeasureTimebaseReceived:
        EndFirstPass();
        break;
    case tcsMeasureTimebaseFinal:
        EndSecondPass();
        break;
    }
    ShowInstruction();
}

void TCalibrationEngine::EndFirstPass()
{
    // The second pass is set up before the record is written and the question is asked, so Cancel
    // only has to override the state with tcsDone; FProcedure stays tcpAfterAdjustment.
    FProcedure = tcpAfterAdjustment;
    FPage.ShowPhase(AfterAdjustmentPhaseText);
    SetState(tcsConnectRLowAgilent);
    FPage.ShowInstructionPage(TCalPage::RLow);
    AsReceived = CopyResults();
    FFirstPassEnded = true;
    FSecondPassEnded = false; // measured again from here on
    // The record is saved before the constants question, so it holds the as-received values
    // whatever the answer.
    WriteRecord();
    // Yes writes the constants and keeps the second pass; No keeps the pass without writing;
    // Cancel ends the calibration.
    switch (FPage.AskWriteConstants()) {
    case TWriteConstantsAnswer::Yes:
        FPage.PutCalibrationConstants();
        break;
    case TWriteConstantsAnswer::No:
        break;
    case TWriteConstantsAnswer::Cancel:
        SetState(tcsDone);
        break;
    }
}

void TCalibrationEngine::EndSecondPass()
{
    SetState(tcsDone);
    AfterAdjustment = CopyResults();
    FSecondPassEnded = true;
    WriteRecord();
    // The report is offered only after the record is saved, whether or not saving worked.
    if (FPage.AskCreateReport())
        FPage.MakeCalibrationReport();
}

void TCalibrationEngine::WriteRecord()
{
    // Without a Start (the pop-up menu's jumps), the calibration counts from
    // its first pass end.
    if (!FStarted.isValid())
        FStarted = FOptions.now();
    // The identity is taken from the page at each save, so a change of technician or meter between
    // the two saves shows in the second record.
    TCalibrationRecord record = FPage.RecordIdentity();
    record.date = FStarted.date();
    // The record always carries a reference meter, default-constructed when none is selected.
    if (!record.referenceMeter)
        record.referenceMeter = TReferenceMeterIdentity{};
    // Only passes ended since Start go into the record; a pass that has not ended stays nullopt.
    record.asReceived = FFirstPassEnded ? std::optional(AsReceived) : std::nullopt;
    record.afterAdjustment = FSecondPassEnded ? std::optional(AfterAdjustment) : std::nullopt;
    // Only ECalibrationError becomes a report, and FRecordPath then keeps its former value; any
    // other exception reaches the caller.
    try {
        FRecordPath = SavePassRecord(record, FOptions.recordFolder, FStarted);
    } catch (const ECalibrationError &e) {
        FPage.ReportRecordFailure(PassRecordFailureMessage(e.Message()));
    }
}

void TCalibrationEngine::Abort()
{
    AsOneStep([this] {
        // Only the procedure, state and page texts are reset. The PWM, heater voltage, poller,
        // pass flags and FStarted are left as they are.
        FProcedure = tcpIdle;
        FPage.ShowPhase(IdlePhaseText);
        SetState(tcsIdle);
        ShowInstruction();
        FPage.ShowInstructionPage(TCalPage::RLow);
    });
}

void TCalibrationEngine::Jump(TCalJump jump)
{
    AsOneStep([this, jump] { DoJump(jump); });
}

void TCalibrationEngine::DoJump(TCalJump jump)
{
    // Unlike Next, jumps leave FProcedure as it is and set no pass flags.
    switch (jump) {
    case TCalJump::RLowAgilent:
        // The R and frequency jumps switch the heater off before moving on.
        ApplyPwm(0);
        FPage.ShowInstructionPage(TCalPage::RLow);
        SetState(tcsMeasureRLowAgilent);
        FPage.SetReferenceQuantity(tamResistance);
        break;
    case TCalJump::RLowPelta:
        ApplyPwm(0);
        FPage.ShowInstructionPage(TCalPage::RLow);
        SetState(tcsMeasureRLowPelta);
        break;
    case TCalJump::RHighAgilent:
        ApplyPwm(0);
        FPage.ShowInstructionPage(TCalPage::RHigh);
        SetState(tcsMeasureRHighAgilent);
        FPage.SetReferenceQuantity(tamResistance);
        break;
    case TCalJump::RHighPelta:
        ApplyPwm(0);
        FPage.ShowInstructionPage(TCalPage::RHigh);
        SetState(tcsMeasureRHighPelta);
        break;
    case TCalJump::ILow:
    case TCalJump::IHigh:
    case TCalJump::ULow:
    case TCalJump::UHigh: {
        const bool low = jump == TCalJump::ILow || jump == TCalJump::ULow;
        const bool current = jump == TCalJump::ILow || jump == TCalJump::IHigh;
        // Here the heater commands come before SetState, so a failing command leaves the state
        // where it was.
        SelectAndApplyPwm(low ? PwmLow : PwmHigh);
        HeaterVoltage(low ? VoltageLow : VoltageHigh);
        static constexpr TCalibrationProcedureState states[] = {tcsMeasureILow, tcsMeasureIHigh, tcsMeasureULow,
                                                                tcsMeasureUHigh};
        static constexpr TCalPage pages[] = {TCalPage::ILow, TCalPage::IHigh, TCalPage::ULow, TCalPage::UHigh};
        // This relies on ILow, IHigh, ULow and UHigh being consecutive in TCalJump in this order,
        // matching both tables. Example: UHigh gives n = 3, so tcsMeasureUHigh, item "400",
        // VoltageHigh and tamVoltage.
        const int n = static_cast<int>(jump) - static_cast<int>(TCalJump::ILow);
        SetState(states[n]);
        FPage.ShowInstructionPage(pages[n]);
        FPage.SetReferenceQuantity(current ? tamCurrent : tamVoltage);
        break;
    }
    case TCalJump::Frequency:
        ApplyPwm(0);
        // This is always the as-received timebase state, so the Next that follows ends the first
        // pass whatever FProcedure is.
        SetState(tcsMeasureTimebaseReceived);
        FPage.ShowInstructionPage(TCalPage::Timebase);
        FPage.SetReferenceQuantity(tamFrequency);
        break;
    }
    ShowInstruction();
}

// ---------------------------------------------------------------------- PWM

void TCalibrationEngine::PWMControlClick()
{
    // PwmOfItem maps no selection (-1) and item 0 to PWM 0.
    AsOneStep([this] { ApplyPwm(PwmOfItem(FPage.SelectedPwmItem())); });
}

void TCalibrationEngine::PWMoff()
{
    AsOneStep([this] { ApplyPwm(0); });
}

// The poller pauses so that no poll waits in the link while the heater
// changes; after a failed command it stays off line until "On line" is used.
void TCalibrationEngine::ApplyPwm(uint16_t value)
{
    FPage.SetPollerOnline(false);
    FPage.Pause(FOptions.pwmPause);
    // EndBusy runs on both paths, but after a failure the exception goes on to the caller before
    // the poller is put back.
    FPage.BeginBusy();
    try {
        FPage.SetPWM(value);
    } catch (...) {
        FPage.EndBusy();
        throw;
    }
    FPage.EndBusy();
    // The poller comes back on line only if "On line" is ticked.
    FPage.SetPollerOnline(FPage.OnlineTicked());
}

// The radio group does not run its click handler when an item is selected
// by program; the value is applied here once.
void TCalibrationEngine::SelectAndApplyPwm(int item)
{
    FPage.SelectPwmItem(item);
    // The item is read back from the page, so the value sent is whatever the page reports as
    // selected.
    ApplyPwm(PwmOfItem(FPage.SelectedPwmItem()));
}

// Sent with no poller pause and no busy marking, unlike ApplyPwm.
void TCalibrationEngine::HeaterVoltage(uint8_t voltage) { FPage.SetVoltage(voltage); }

// ------------------------------------------------------------ live readings

void TCalibrationEngine::NewPeltaRealtime(const TRealtime &Realtimedata)
{
    // SlowRealtimedata is a member, so the filter carries over between readings; it runs, and the
    // live texts are shown, in every state.
    FilterRealtime(SlowRealtimedata, Realtimedata);
    const TLiveTexts texts = LiveTextsOf(SlowRealtimedata);
    FPage.ShowLiveReadings(texts);
    auto copy = [this](TFactor counts, const QString &countsText, TFactor value, const QString &valueText) {
        FPage.SetFactorText(counts, countsText);
        FPage.SetFactorText(value, valueText);
    };
    switch (FState) {
    case tcsMeasureRLowPelta:
        copy(TFactor::RCountsLow, texts.RCounts, TFactor::RLow, texts.RRealtime);
        break;
    case tcsMeasureRHighPelta:
        copy(TFactor::RCountsHigh, texts.RCounts, TFactor::RHigh, texts.RRealtime);
        break;
    case tcsMeasureILow:
        copy(TFactor::ICountsLow, texts.ICounts, TFactor::ILow, texts.IRealtime);
        break;
    case tcsMeasureIHigh:
        copy(TFactor::ICountsHigh, texts.ICounts, TFactor::IHigh, texts.IRealtime);
        break;
    case tcsMeasureULow:
        copy(TFactor::UCountsLow, texts.UCounts, TFactor::ULow, texts.URealtime);
        break;
    case tcsMeasureUHigh:
        copy(TFactor::UCountsHigh, texts.UCounts, TFactor::UHigh, texts.URealtime);
        break;
    default:
        break;
    }
}

// The reading lands in the field of the state at the time it is handled,
// whatever quantity it is of: a reading queued before the quantity changed
// is replaced by the next one.
void TCalibrationEngine::NewAgilentData(const TAgilentRealtime &RealtimeData)
{
    try {
        const double value = RealtimeData.MeasuredResult;
        switch (FState) {
        case tcsMeasureRLowAgilent:
            FPage.SetReferenceText(TCalPoint::RLow, RoundedText(value));
            break;
        case tcsMeasureRHighAgilent:
            FPage.SetReferenceText(TCalPoint::RHigh, RoundedText(value));
            break;
        case tcsMeasureILow:
            // Currents are shown times 100 and CopyResults divides by 100 again, so a reading of
            // 0.0123 comes back as 0.0123, up to the rounding of RoundedText.
            FPage.SetReferenceText(TCalPoint::ILow, RoundedText(value * 100));
            break;
        case tcsMeasureIHigh:
            FPage.SetReferenceText(TCalPoint::IHigh, RoundedText(value * 100));
            break;
        case tcsMeasureULow:
            FPage.SetReferenceText(TCalPoint::ULow, RoundedText(value));
            break;
        case tcsMeasureUHigh:
            FPage.SetReferenceText(TCalPoint::UHigh, RoundedText(value));
            break;
        case tcsMeasureTimebaseReceived:
        case tcsMeasureTimebaseFinal:
            // Only the timebase is formatted in the options' locale; the other readings go through
            // RoundedText.
            FPage.SetTimebaseText(NumberText(value, FOptions.locale));
            break;
        default:
            break;
        }
    } catch (...) {
        // Dropped without a message: the next reading follows within a cycle.
    }
}

// ------------------------------------------------------------------ results

TCalResult TCalibrationEngine::CopyResults() const
{
    // Parses with the options' locale, so fields the technician typed must use that locale's
    // decimal separator.
    auto number = [this](const QString &text, double scale) {
        bool ok = false;
        const double value = FOptions.locale.toDouble(text, &ok);
        // An empty, unreadable or infinite field becomes 0, so this record never holds NaN or
        // infinity.
        return ok && std::isfinite(value) ? value / scale : 0.0; // empty or unreadable: 0
    };
    auto factor = [&](TFactor f, double scale) { return number(FPage.FactorText(f), scale); };
    auto reference = [&](TCalPoint p, double scale) { return number(FPage.ReferenceText(p), scale); };
    TCalResult r;
    r.Completed = true;
    // Resistance and voltage fields are divided by 1000, currents by 100 and the timebase by 1: a
    // field reading 100.5 in RLow gives 0.1005.
    r.PeltaRLow = factor(TFactor::RLow, 1000);
    r.AgilentRLow = reference(TCalPoint::RLow, 1000);
    r.PeltaRHigh = factor(TFactor::RHigh, 1000);
    r.AgilentRHigh = reference(TCalPoint::RHigh, 1000);
    r.PeltaILow = factor(TFactor::ILow, 100);
    r.AgilentILow = reference(TCalPoint::ILow, 100);
    r.PeltaIHigh = factor(TFactor::IHigh, 100);
    r.AgilentIHigh = reference(TCalPoint::IHigh, 100);
    r.PeltaULow = factor(TFactor::ULow, 1000);
    r.AgilentULow = reference(TCalPoint::ULow, 1000);
    r.PeltaUHigh = factor(TFactor::UHigh, 1000);
    r.AgilentUHigh = reference(TCalPoint::UHigh, 1000);
    r.AgilentFHigh = number(FPage.TimebaseText(), 1);
    return r;
}
