/*
 * Splits a meter's dnsname into host and port, with AgilentPort when no port is given. Every
 * refusal throws EMeterAddressError quoting the text as given, before trimming.
 */
#include "MeterAddress.h"

#include <algorithm>

namespace {

[[noreturn]] void refuse(const QString &dnsname, const char *why)
{
    throw EMeterAddressError(QStringLiteral("Invalid meter address \"%1\": %2.")
                                 .arg(dnsname, QString::fromLatin1(why))
                                 .toStdString());
}

uint16_t portNumber(const QString &dnsname, const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    // toUInt accepts a sign and surrounding blanks; a port is plain digits.
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    // " 6000" and "+6000" pass toUInt but fail digitsOnly, while "0" and "70000" fail the range.
    if (!ok || !digitsOnly || value < 1 || value > 65535)
        refuse(dnsname, "the port must be a number from 1 to 65535");
    return static_cast<uint16_t>(value);
}

} // namespace

TMeterAddress ParseMeterAddress(const QString &dnsname)
{
    const QString text = dnsname.trimmed();
    TMeterAddress address;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            refuse(dnsname, "the bracket is not closed");
        // "[fe80::7]:6000" gives host fe80::7 and rest ":6000"; "[]" gives an empty host.
        address.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (rest.isEmpty())
            return address;
        if (!rest.startsWith(QLatin1Char(':')))
            refuse(dnsname, "a port follows the bracket after a colon");
        address.port = portNumber(dnsname, rest.mid(1));
        return address;
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // A single colon splits host and port. With two or more and no brackets, as in "fe80::7", the
    // whole text is the host and the port stays the default.
    if (colon < 0 || text.indexOf(QLatin1Char(':'), colon + 1) >= 0) {
        address.host = text; // no port, or an IPv6 address without one
        return address;
    }
    // "meter-7:" leaves an empty port text, which portNumber refuses.
    address.host = text.left(colon);
    address.port = portNumber(dnsname, text.mid(colon + 1));
    return address;
}
