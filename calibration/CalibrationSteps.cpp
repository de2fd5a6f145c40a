/*
 * Holds the instruction text of each of the 21 procedure states and groups those texts into the
 * seven instruction pages. Texts builds one array, indexed by TCalibrationProcedureState, on first
 * use. CalibrationStepText looks up a single state in it, and CalPageLines lists a page's steps
 * from the same array. A change to a text therefore shows both in the step prompt and on its page.
 * Several states share one string constant.
 */
#include "CalibrationSteps.h"

#include <array>

namespace {

const QString ConnectRLowAgilent = QStringLiteral(
    "Connect a resistor of approximately but no less than 882.20 Ohms (-30 \u00b0C) to the Agilent");
const QString MeasureOnAgilent =
    QStringLiteral("The resistance is now measured with the Agilent (4-wire connection)");
const QString ConnectToPelta =
    QStringLiteral("Connect the resistor to the Pelta (replace Pt-1000 element with the resistor)");
const QString MeasureOnPelta = QStringLiteral("The resistance is now measured with the Pelta");
const QString ConnectRHighAgilent = QStringLiteral(
    "Connect a resistor of approximately but no more than 1309.00 Ohms (+80 \u00b0C) to the Agilent");
const QString Connect10Ohm = QStringLiteral("Connect a resistor of approximately 10 Ohms in place of the heater");

// The entries must stay in enum order, 0 to 20. With fewer initializers than CalibrationStateCount
// the last entries would be empty strings; with more, the code does not compile. The
// function-local static is built once, on the first call.
const std::array<QString, CalibrationStateCount> &Texts()
{
    static const std::array<QString, CalibrationStateCount> texts{
        QStringLiteral("Idle"),
        ConnectRLowAgilent,
        MeasureOnAgilent,
        ConnectToPelta,
        MeasureOnPelta,
        ConnectRHighAgilent,
        MeasureOnAgilent,
        ConnectToPelta,
        MeasureOnPelta,
        Connect10Ohm,
        QStringLiteral("A small current through the resistor is now measured with both the Agilent and the Pelta"),
        Connect10Ohm,
        QStringLiteral(
            "A full scale current through the resistor is now measured with both the Agilent and the Pelta"),
        Connect10Ohm,
        QStringLiteral("A low voltage over the resistor is now measured with both the Agilent and the Pelta"),
        Connect10Ohm,
        QStringLiteral("A full scale voltage over the resistor is now measured with both the Agilent and the Pelta"),
        QStringLiteral("Connect the Agilent to the timebase signal in the Pelta"),
        QStringLiteral("The frequency of the signal is now measured with the Agilent\r"
                       " do not adjust yet unless the Pelta is new from factory"),
        QStringLiteral("Measure the frequency of the signal with the Agilent and if neccessary\r"
                       " adjust the frequency to 1.00000 Hz using the trim capacitor in the Pelta"),
        QStringLiteral("Calibration finished."),
    };
    return texts;
}

} // namespace

// The state is an unsigned 8-bit enum, so only the upper bound needs a check; a state of 21 or
// more gives an empty text.
QString CalibrationStepText(TCalibrationProcedureState state)
{
    return state < CalibrationStateCount ? Texts()[state] : QString();
}

// Indexed by the enum's value, so the captions must follow TCalPage's order.
QString CalPageCaption(TCalPage page)
{
    static const char *const captions[CalPageCount] = {"R Low", "R High", "I Low", "I High",
                                                       "U Low", "U High", "Timebase"};
    return QLatin1String(captions[static_cast<int>(page)]);
}

// Each page lists indices into Texts(). Timebase holds 17 and 19: connect, then the final
// measurement.
QStringList CalPageLines(TCalPage page)
{
    // The steps of each page; the time base page leaves out step 18.
    static const std::array<QList<int>, CalPageCount> steps{{
        {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}, {11, 12}, {13, 14}, {15, 16}, {17, 19},
    }};
    QStringList lines;
    for (int step : steps[static_cast<int>(page)])
        lines << Texts()[step];
    return lines;
}
