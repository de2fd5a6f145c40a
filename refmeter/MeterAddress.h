// A meter's "dnsname": a host name or address, optionally followed by a
// port, so that a site can reach a meter behind a port forward:
//   "meter-7", "10.0.0.7", "fe80::7"            port 5024
//   "meter-7:6000", "10.0.0.7:6000", "[fe80::7]:6000"
// An address with several colons and no brackets is an IPv6 address
// without a port.
#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

inline constexpr uint16_t AgilentPort = 5024;

struct TMeterAddress {
    QString host;
    uint16_t port = AgilentPort;
};

class EMeterAddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EMeterAddressError naming the text when the port is no number
// from 1 to 65535 or a bracket is not closed.
TMeterAddress ParseMeterAddress(const QString &dnsname);
