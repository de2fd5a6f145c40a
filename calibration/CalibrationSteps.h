// The calibration procedure's passes and steps: what each step tells the
// technician and which instruction page belongs to it.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Which pass runs.
enum TCalibrationProcedure : uint8_t { tcpIdle = 0, tcpAsReceived = 1, tcpAfterAdjustment = 2 };

// The step within a pass.
enum TCalibrationProcedureState : uint8_t {
    tcsIdle = 0,
    tcsConnectRLowAgilent = 1,
    tcsMeasureRLowAgilent = 2,
    tcsConnectRLowPelta = 3,
    tcsMeasureRLowPelta = 4,
    tcsConnectRHighAgilent = 5,
    tcsMeasureRHighAgilent = 6,
    tcsConnectRHighPelta = 7,
    tcsMeasureRHighPelta = 8,
    tcsConnect10OhmILow = 9,
    tcsMeasureILow = 10,
    tcsConnect10OhmIHigh = 11,
    tcsMeasureIHigh = 12,
    tcsConnect10OhmULow = 13,
    tcsMeasureULow = 14,
    tcsConnect10OhmUHigh = 15,
    tcsMeasureUHigh = 16,
    tcsConnectTimebase = 17,
    tcsMeasureTimebaseReceived = 18,
    tcsMeasureTimebaseFinal = 19,
    tcsDone = 20,
};
inline constexpr int CalibrationStateCount = 21;

// The instruction text of a step (CalibrationStepTexts); the texts of steps
// 18 and 19 break their line with a bare carriage return.
QString CalibrationStepText(TCalibrationProcedureState state);

// The pages of the instruction tabs, in tab order.
enum class TCalPage { RLow, RHigh, ILow, IHigh, ULow, UHigh, Timebase };
inline constexpr int CalPageCount = 7;
// "R Low", "R High", ..., "Timebase".
QString CalPageCaption(TCalPage page);
// The lines of a page's memo: the texts of its steps, except step 18 on
// the time base page.
QStringList CalPageLines(TCalPage page);

inline const QString IdlePhaseText = QStringLiteral("---");
inline const QString AsReceivedPhaseText =
    QStringLiteral("Initial calibration, finding best adjustment constants.");
inline const QString AfterAdjustmentPhaseText =
    QStringLiteral("Final calibration, using best adjustment constants.");

inline const QString WriteConstantsQuestion = QStringLiteral("Write new adjustment constants to Pelta ?");
