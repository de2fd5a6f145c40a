/*
 * Builds the meter simulator's options from its command line with QCommandLineParser. Every option
 * is registered with a default, taken from TMeterSettings or given as a fixed text, so an absent
 * option's default is parsed like a given value. All values are then converted and checked in a
 * fixed order, and they are copied into TMeterOptions only if every check passes.
 */
#include "MeterOptions.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QLocale>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Reads a number in the C locale and rejects infinity and NaN as well as text that is not a
// number.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// An int within low and high, both inclusive; "65536" for the port gives nothing.
std::optional<int> boundedInt(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<TMeterOptions> ParseMeterOptions(const QStringList &arguments, QString &error)
{
    const TMeterSettings defaults;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stands in for the bench multimeter on a TCP port; prints the port first, then each command "
        "line received as \"received: LINE\". Control lines on stdin: fault NAME, voltage V, current A, "
        "resistance OHM, frequency HZ, noise REL, measure-ms MS, slow-ms MS, drop, quit."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Each option's help names its default.
    auto option = [&](const char *name, const QString &description, const char *value, const QString &fallback) {
        QString help = description;
        help.chop(1); // its full stop goes after the default
        QCommandLineOption o(QString::fromLatin1(name), QStringLiteral("%1 (%2).").arg(help, fallback),
                             QString::fromLatin1(value), fallback);
        parser.addOption(o);
        return o;
    };
    // Defaults are shown and parsed as QString::number writes them, e.g. 1e-06 for the noise.
    auto text = [](double v) { return QString::number(v); };
    const auto address = option("address", QStringLiteral("Address to listen on."), "ADDRESS",
                                QStringLiteral("127.0.0.1"));
    const auto port = option("port", QStringLiteral("Port, 0 for any free one."), "PORT", QStringLiteral("0"));
    const auto voltage = option("voltage", QStringLiteral("DC voltage in V."), "V", text(defaults.voltage));
    const auto current = option("current", QStringLiteral("DC current in A."), "A", text(defaults.current));
    const auto resistance = option("resistance", QStringLiteral("Resistance in ohm."), "OHM", text(defaults.resistance));
    const auto frequency = option("frequency", QStringLiteral("Frequency in Hz."), "HZ", text(defaults.frequency));
    const auto noise = option("noise", QStringLiteral("Relative noise of each reading."), "REL", text(defaults.noise));
    const auto seed = option("seed", QStringLiteral("Seed of the noise."), "S", QStringLiteral("1"));
    const auto measureMs = option("measure-ms", QStringLiteral("Measuring time of a query in ms."), "MS",
                                  QString::number(defaults.measuringTime.count()));
    const auto fault = option("fault", QStringLiteral("Fault: %1.").arg(MeterFaultNames()), "NAME",
                              QStringLiteral("none"));
    const auto slowMs = option("slow-ms", QStringLiteral("Reply delay of the slow fault in ms."), "MS",
                               QString::number(defaults.slowTime.count()));
    const auto blankLines = option("blank-lines", QStringLiteral("Blank lines of the blank-lines fault."), "N",
                                   QString::number(defaults.blankLines));
    const auto faultAfter = option("fault-after", QStringLiteral("Measurements answered before the fault starts."),
                                   "N", QStringLiteral("0"));
    // process handles --help and --version itself and exits, as it does on an unknown option.
    parser.process(arguments);

    TMeterOptions options;
    options.address = parser.value(address);
    const auto portNumber = boundedInt(parser.value(port), 0, 65535);
    const auto values = std::array{number(parser.value(voltage)), number(parser.value(current)),
                                   number(parser.value(resistance)), number(parser.value(frequency))};
    const auto relative = number(parser.value(noise));
    bool seedOk = false;
    options.meter.seed = parser.value(seed).toULongLong(&seedOk);
    // Times from 0 ms up to one hour.
    const auto measuring = boundedInt(parser.value(measureMs), 0, 3'600'000);
    const auto faultKind = MeterFaultFromName(parser.value(fault));
    const auto slow = boundedInt(parser.value(slowMs), 0, 3'600'000);
    const auto blanks = boundedInt(parser.value(blankLines), 0, 100'000);
    const auto after = boundedInt(parser.value(faultAfter), 0, INT_MAX);

    // Only the first failing check is reported, in this order, so an error for --noise hides one
    // for --seed.
    if (QHostAddress(options.address).isNull())
        error = QStringLiteral("--address takes an IP address");
    else if (!portNumber)
        error = QStringLiteral("--port takes a number from 0 to 65535");
    else if (std::any_of(values.begin(), values.end(), [](const auto &v) { return !v; }))
        error = QStringLiteral("--voltage, --current, --resistance and --frequency take numbers");
    else if (!relative || *relative < 0)
        error = QStringLiteral("--noise takes a number from 0 up");
    else if (!seedOk)
        error = QStringLiteral("--seed takes an unsigned number");
    else if (!measuring || !slow)
        error = QStringLiteral("--measure-ms and --slow-ms take milliseconds");
    else if (!faultKind)
        error = QStringLiteral("--fault takes one of %1").arg(MeterFaultNames());
    else if (!blanks)
        error = QStringLiteral("--blank-lines takes a number of lines");
    else if (!after)
        error = QStringLiteral("--fault-after takes a number of measurements");
    // The checks are read back through error, so it must be empty on entry; leftover text from the
    // caller would make valid arguments fail.
    if (!error.isEmpty())
        return std::nullopt;

    // Every optional holds a value here; the port fits uint16_t because boundedInt limited it to
    // 65535.
    options.port = static_cast<uint16_t>(*portNumber);
    options.meter.voltage = *values[0];
    options.meter.current = *values[1];
    options.meter.resistance = *values[2];
    options.meter.frequency = *values[3];
    options.meter.noise = *relative;
    options.meter.measuringTime = std::chrono::milliseconds(*measuring);
    options.meter.fault = *faultKind;
    options.meter.slowTime = std::chrono::milliseconds(*slow);
    options.meter.blankLines = *blanks;
    options.meter.faultAfter = *after;
    return options;
}
