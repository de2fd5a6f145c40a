/*
 * Simulates the bench multimeter's reaction to one command line, with no I/O. Answer normalises
 * the line, then serves a measurement query, answers the identity query, or updates the display
 * text or the frequency voltage range. The resulting TMeterAnswer tells the caller whether to
 * echo, hold the echo, close or reply, and after what delay. Measurement queries count towards
 * faultAfter, after which the configured fault shapes the reply; changes made through Settings()
 * take effect on the next line.
 */
#include "Meter.h"

#include <QLocale>

namespace {

// The overload mark a real meter sends for a reading beyond its range.
constexpr double Overload = 9.9e37;

// Collapses runs of whitespace, trims and upper-cases, so "  meas:volt:dc? " matches
// MEAS:VOLT:DC?.
QByteArray normalised(const QByteArray &line)
{
    return line.simplified().toUpper();
}

} // namespace

TMeter::TMeter(const TMeterSettings &settings) : FSettings(settings), FRandom(settings.seed) {}

QByteArray TMeter::Reading(double value)
{
    // Noise is relative, and with noise 0 no random draw is made; %+.8E turns 1.0 into
    // +1.00000000E+00.
    const double noisy = FSettings.noise > 0 ? value * (1 + FRandom.normal(0, FSettings.noise)) : value;
    return QString::asprintf("%+.8E", noisy).toLatin1();
}

TMeterAnswer TMeter::Answer(const QByteArray &line)
{
    TMeterAnswer answer;
    const TMeterFault fault = FSettings.fault;
    // Silent returns before the command is looked at, so it neither echoes nor changes the
    // display, the range or the measurement count.
    if (fault == TMeterFault::Silent) {
        answer.echo = false;
        return answer;
    }
    const QByteArray command = normalised(line);

    const double *measured = nullptr;
    // The current query matches by prefix, so text after it is accepted; the other three must
    // match exactly.
    if (command == "MEAS:VOLT:DC?")
        measured = &FSettings.voltage;
    else if (command.startsWith("MEAS:CURR:DC?"))
        measured = &FSettings.current;
    else if (command == "MEAS:FRES?")
        measured = &FSettings.resistance;
    else if (command == "MEAS:FREQ?")
        measured = &FSettings.frequency;

    if (measured) {
        answer.replies = true;
        answer.delay = FSettings.measuringTime;
        // Post-increment: with faultAfter 2 the first two queries answer normally and the fault
        // applies from the third on; every query counts, faulty ones included.
        const TMeterFault applied = FMeasurements++ >= FSettings.faultAfter ? fault : TMeterFault::None;
        switch (applied) {
        // No reply at all; the caller closes the connection after the echo.
        case TMeterFault::Close:
            answer.close = true;
            answer.replies = false;
            break;
        case TMeterFault::NotANumber:
            answer.reply << "ERROR";
            break;
        case TMeterFault::NoReply:
            answer.replies = false;
            break;
        case TMeterFault::Slow:
            answer.delay = FSettings.slowTime;
            answer.reply << Reading(*measured);
            break;
        case TMeterFault::BlankLines:
            for (int n = 0; n < FSettings.blankLines; ++n)
                answer.reply << QByteArray();
            answer.reply << Reading(*measured);
            break;
        case TMeterFault::Overload:
            // The overload mark is sent as it is, without noise.
            answer.reply << QString::asprintf("%+.8E", Overload).toLatin1();
            break;
        // None, and faults that concern only other commands, reply with a normal reading.
        default:
            answer.reply << Reading(*measured);
            break;
        }
        return answer;
    }

    if (command == "*IDN?") {
        answer.replies = true;
        answer.reply << "Pelta project,Meter simulator,0,1.0";
        return answer;
    }
    // Commands without a reply. A late echo is the display's: the meter
    // writes its display before it echoes.
    const bool display = command.startsWith("DISP:WIND2:TEXT");
    // Only a display command's echo is held, and only under LateEcho.
    answer.holdEcho = display && fault == TMeterFault::LateEcho;
    if (command.startsWith("FREQ:VOLT:RANG ")) {
        // The number follows the 15-character prefix; text that is not a number sets the range to
        // 0.
        FFrequencyVoltageRange = QLocale::c().toDouble(QString::fromLatin1(command.mid(15)));
    } else if (command == "DISP:WIND2:TEXT:CLEAR") {
        FDisplayText.clear();
    } else if (display) {
        // The text as sent, without its quotes.
        const QByteArray text = line.trimmed().mid(16).trimmed();
        FDisplayText = QString::fromUtf8(text.startsWith('"') && text.endsWith('"') && text.size() >= 2
                                             ? text.mid(1, text.size() - 2)
                                             : text);
    }
    return answer;
}
