/*
 * Maps each meter fault to its command-line name and back through one table, and lists the names
 * for help and error texts.
 */
#include "MeterFaults.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// The table order is the order in which MeterFaultNames lists the names; a fault without an entry
// has no name.
constexpr std::array<std::pair<TMeterFault, const char *>, 9> Names{{
    {TMeterFault::None, "none"},
    {TMeterFault::Close, "close"},
    {TMeterFault::NotANumber, "not-a-number"},
    {TMeterFault::NoReply, "no-reply"},
    {TMeterFault::Slow, "slow"},
    {TMeterFault::BlankLines, "blank-lines"},
    {TMeterFault::Overload, "overload"},
    {TMeterFault::Silent, "silent"},
    {TMeterFault::LateEcho, "late-echo"},
}};

} // namespace

std::optional<TMeterFault> MeterFaultFromName(const QString &name)
{
    // Matching is exact and case-sensitive, so "Slow" is rejected.
    for (const auto &[fault, text] : Names)
        if (name == QLatin1String(text))
            return fault;
    return std::nullopt;
}

QString MeterFaultName(TMeterFault fault)
{
    for (const auto &[known, text] : Names)
        if (known == fault)
            return QString::fromLatin1(text);
    // A value not in the table gives an empty string.
    return {};
}

QString MeterFaultNames()
{
    QStringList names;
    for (const auto &entry : Names)
        names << QString::fromLatin1(entry.second);
    return names.join(QStringLiteral(", "));
}
