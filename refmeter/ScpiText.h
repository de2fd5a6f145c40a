// The command lines sent to the meter and the reading of its replies.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace Scpi {
inline constexpr char FrequencyVoltageRange[] = "FREQ:VOLT:RANG 10";
inline constexpr char DisplayClear[] = "DISP:WIND2:TEXT:CLEAR";
inline constexpr char MeasureDCVoltage[] = "MEAS:VOLT:DC?";
inline constexpr char MeasureDCCurrent[] = "MEAS:CURR:DC? 1";
inline constexpr char MeasureResistance[] = "MEAS:FRES?";
inline constexpr char MeasureFrequency[] = "MEAS:FREQ?";
} // namespace Scpi

// A reply that does not read as a number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The line for the meter's second display: the text in double quotes, sent
// as it is; the clear command for an empty text.
QByteArray DisplayCommand(const QString &text);

// Whether `line` is the meter's echo of `command`: it contains the command,
// blanks trimmed and letter case ignored.
bool IsEchoOf(const QByteArray &line, const char *command);

// The number of a reply line, with a full stop as decimal separator whatever
// the user's locale, possibly with a sign and an exponent; blanks around it
// are ignored. Throws EConvertError for anything else, "nan" and "inf"
// included.
double ReplyValue(const QByteArray &line);
