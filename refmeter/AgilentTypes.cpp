/*
 * Maps connection states and measurement kinds to their display texts, and names back to kinds.
 * The measurement table is indexed by the enum's value, so its rows must stay in the order
 * tamVoltage, tamCurrent, tamResistance, tamFrequency. MeasurementTypeFromName returns a row's
 * index cast back to the enum.
 */
#include "AgilentTypes.h"

#include <array>

namespace {

struct TMeasurementTexts {
    const char *name;
    const char *unit;
};

constexpr std::array<TMeasurementTexts, 4> MeasurementTexts{{
    {"voltage", "mV"},
    {"current", "mA"},
    {"resistance", "mOhm"},
    {"frequency", "Hz"},
}};

} // namespace

using namespace Agilent;

QString ConnectionStateText(TConnectionState state)
{
    switch (state) {
    case csConnecting:
        return QStringLiteral("Connecting...");
    case csConnectFailed:
        return QStringLiteral("Connect FAILED");
    case csConnected:
        return QStringLiteral("Connected");
    case csDisConnecting:
        return QStringLiteral("Disconnecting...");
    case csDisconnected:
        return QStringLiteral("Disconnected");
    }
    // Reached only for a value outside the enumerators, which gives an empty text.
    return {};
}

QString MeasurementUnit(TAgilentMeasurementType type)
{
    // std::array::at throws std::out_of_range for a value above 3 instead of reading past the
    // table.
    return QString::fromLatin1(MeasurementTexts.at(type).unit);
}

QString MeasurementName(TAgilentMeasurementType type)
{
    return QString::fromLatin1(MeasurementTexts.at(type).name);
}

std::optional<TAgilentMeasurementType> MeasurementTypeFromName(const QString &name)
{
    for (size_t n = 0; n < MeasurementTexts.size(); ++n)
        if (name == QLatin1String(MeasurementTexts[n].name))
            return static_cast<TAgilentMeasurementType>(n);
    return std::nullopt;
}
