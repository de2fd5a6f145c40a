/*
 * Turns the simulator's argument list into a TSimOptions with QCommandLineParser: every option is
 * declared, the arguments are parsed in one pass, and then each value is checked. The first wrong
 * value sets `error` and yields nothing, so the options after it are not examined. Options left
 * unset keep the parser's default text or the default from TSimOptions. The loader's helpers
 * declare and read the loader's own options.
 */
#include "SimOptions.h"

#include "LoaderOptions.h"
#include "MeasurementGenerator.h"

#include <QCommandLineParser>

namespace {

// Both bounds are included; text that is no integer, such as "12a", gives nothing.
std::optional<int> boundedInt(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<TSimOptions> ParseSimOptions(const QStringList &arguments, QString &error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stands in for the instrument on a pseudo-terminal; prints the device path first."));
    parser.addHelpOption();
    parser.addVersionOption();
    // The default "12" is parsed like given text, so it passes the same range check.
    const QCommandLineOption measurements(QStringLiteral("measurements"),
                                          QStringLiteral("Stored measurements, 0..255 (12)."),
                                          QStringLiteral("N"), QStringLiteral("12"));
    const QCommandLineOption occupied(QStringLiteral("occupied"),
                                      QStringLiteral("Report the instrument as occupied."));
    const QCommandLineOption noPacing(QStringLiteral("no-pacing"),
                                      QStringLiteral("Reply at once instead of at 115200 baud."));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the stored measurements (1)."), QStringLiteral("S"),
                                  QStringLiteral("1"));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("Reply fault: %1.").arg(FaultNames()),
                                   QStringLiteral("NAME"), QStringLiteral("none"));
    const QCommandLineOption faultCode(QStringLiteral("fault-code"),
                                       QStringLiteral("Limit the fault to one command code (0x05 or 5)."),
                                       QStringLiteral("CODE"));
    const QCommandLineOption slowMs(QStringLiteral("slow-ms"),
                                    QStringLiteral("Delay of slow-reply in ms (3000)."), QStringLiteral("MS"),
                                    QStringLiteral("3000"));
    const QCommandLineOption replyDelay(QStringLiteral("reply-delay"),
                                        QStringLiteral("Answer command CODE after MS ms, e.g. 0x07=320 "
                                                       "(repeatable)."),
                                        QStringLiteral("CODE=MS"));
    const QCommandLineOption dropAfter(QStringLiteral("drop-after"),
                                       QStringLiteral("Close the line and exit after N answered exchanges."),
                                       QStringLiteral("N"));
    const QCommandLineOption unusedSlot(QStringLiteral("unused-slot"),
                                        QStringLiteral("Slot N, 1..255, reads as not in use (repeatable)."),
                                        QStringLiteral("N"));
    const QCommandLineOption resistor(QStringLiteral("resistor"),
                                      QStringLiteral("A resistor of OHM in place of the temperature sensor."),
                                      QStringLiteral("OHM"));
    const QCommandLineOption heaterLoad(QStringLiteral("heater-load"),
                                        QStringLiteral("A load of OHM in place of the needle's heater."),
                                        QStringLiteral("OHM"));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("One line per exchange on stderr."));
    parser.addOptions(
        {measurements, occupied, noPacing, seed, fault, faultCode, slowMs, replyDelay, dropAfter, unusedSlot, resistor,
         heaterLoad, verbose});
    AddLoaderOptions(parser);
    // process() prints and exits for --help, --version and unknown options, so the code below only
    // sees arguments that parsed.
    parser.process(arguments);

    TSimOptions options;
    options.occupied = parser.isSet(occupied);
    options.pacing = !parser.isSet(noPacing);
    options.verbose = parser.isSet(verbose);

    // These four defaulted values are checked in a fixed order, and only the first failure is
    // reported: with a bad --measurements and a bad --seed, only --measurements is named.
    const auto count = boundedInt(parser.value(measurements), 0, MaxStoredMeasurements);
    bool seedOk = false;
    options.seed = parser.value(seed).toULongLong(&seedOk);
    const auto faultKind = FaultFromName(parser.value(fault));
    // The upper bound of 3,600,000 ms is one hour.
    const auto slow = boundedInt(parser.value(slowMs), 0, 3'600'000);
    if (!count)
        error = QStringLiteral("--measurements takes a number from 0 to 255");
    else if (!seedOk)
        error = QStringLiteral("--seed takes an unsigned number");
    else if (!faultKind)
        error = QStringLiteral("--fault takes one of %1").arg(FaultNames());
    else if (!slow)
        error = QStringLiteral("--slow-ms takes milliseconds");
    if (!error.isEmpty())
        return std::nullopt;
    // This is only reached when all four checks passed, so the dereferences are guarded.
    options.measurements = *count;
    options.fault.fault = *faultKind;
    options.fault.slowDelay = std::chrono::milliseconds(*slow);

    // Without --fault-code, onlyCode stays empty and the fault applies to every code.
    if (parser.isSet(faultCode)) {
        options.fault.onlyCode = ParseCommandCode(parser.value(faultCode));
        if (!options.fault.onlyCode) {
            error = QStringLiteral("--fault-code takes a byte value such as 0x05");
            return std::nullopt;
        }
    }
    if (parser.isSet(dropAfter)) {
        // 0 is accepted: the server then treats the drop as pending from the start and answers
        // nothing.
        options.dropAfter = boundedInt(parser.value(dropAfter), 0, INT_MAX);
        if (!options.dropAfter) {
            error = QStringLiteral("--drop-after takes a number of exchanges");
            return std::nullopt;
        }
    }
    // Repeated values go through set() in order, so a later value for the same code wins, and a 0
    // ms value removes the delay.
    for (const QString &value : parser.values(replyDelay)) {
        const auto delay = ParseReplyDelay(value);
        if (!delay) {
            error = QStringLiteral("--reply-delay takes CODE=MS, such as 0x07=320");
            return std::nullopt;
        }
        options.replyDelays.set(delay->first, delay->second);
    }
    // Duplicate slot numbers are appended as given.
    for (const QString &value : parser.values(unusedSlot)) {
        const auto slot = boundedInt(value, 1, MaxStoredMeasurements);
        if (!slot) {
            error = QStringLiteral("--unused-slot takes a slot number from 1 to 255");
            return std::nullopt;
        }
        options.unusedSlots << *slot;
    }
    // The loader reads its own options and sets `error` itself when one is wrong.
    if (!ReadLoaderOptions(parser, options.loader, error))
        return std::nullopt;
    // Each pair links an option to the bench field it fills, so both ohm options share one check.
    // The error text names the option, as in "--resistor takes ohms above 0, or none".
    for (const auto &[option, ohms] : {std::pair{&resistor, &options.bench.resistorOhm},
                                       std::pair{&heaterLoad, &options.bench.heaterLoadOhm}}) {
        if (!parser.isSet(*option))
            continue;
        const auto value = ParseBenchOhms(parser.value(*option));
        if (!value) {
            error = QStringLiteral("--%1 takes ohms above 0, or none").arg(option->names().first());
            return std::nullopt;
        }
        *ohms = *value;
    }
    return options;
}
