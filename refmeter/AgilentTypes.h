// The reference meter's records: a configured meter, the connection and
// measurement kinds, one reading, and the connection's exception.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

// One meter of the site's list.
struct TAgilent {
    QString Hostname;            // "dnsname": a name or address, optionally with ":port"
    QString SerialNumber;        // also the name of its section in the list file
    QString CalibrationDocument; // "calcertificate": the meter's own calibration document
};

// The device link has a connection state of its own; the meter's has its namespace.
namespace Agilent {
enum TConnectionState : uint8_t {
    csConnecting = 0,
    csConnectFailed = 1,
    csConnected = 2,
    csDisConnecting = 3,
    csDisconnected = 4,
};
} // namespace Agilent

enum TAgilentMeasurementType : uint8_t {
    tamVoltage = 0,
    tamCurrent = 1,
    tamResistance = 2,
    tamFrequency = 3,
};

// One reading, in the unit of the query that made it: mV, mA, mOhm or Hz.
struct TAgilentRealtime {
    TAgilentMeasurementType MeasuredType = tamVoltage;
    double MeasuredResult = 0;
};

// The connection's own refusals, such as changing the host while connected.
class EAgilentConnectionException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Connecting...", "Connect FAILED", "Connected", "Disconnecting...", "Disconnected".
QString ConnectionStateText(Agilent::TConnectionState state);

// "mV", "mA", "mOhm", "Hz".
QString MeasurementUnit(TAgilentMeasurementType type);

// "voltage", "current", "resistance", "frequency" and back.
QString MeasurementName(TAgilentMeasurementType type);
std::optional<TAgilentMeasurementType> MeasurementTypeFromName(const QString &name);
