/*
 * Keeps reply delays per command code in a map that only ever holds positive delays, and parses
 * one "CODE=MS" text into a code and delay pair.
 */
#include "ReplyDelays.h"

#include "ReplyFaults.h"

std::chrono::milliseconds TReplyDelays::delayFor(uint8_t requestCode) const
{
    const auto found = byCode.find(requestCode);
    // A code with no entry is answered at once.
    return found == byCode.end() ? std::chrono::milliseconds(0) : found->second;
}

void TReplyDelays::set(uint8_t requestCode, std::chrono::milliseconds delay)
{
    // Zero or less erases the entry, so set(7, 0 ms) undoes an earlier set(7, 320 ms).
    if (delay.count() <= 0)
        byCode.erase(requestCode);
    else
        byCode[requestCode] = delay;
}

std::optional<std::pair<uint8_t, std::chrono::milliseconds>> ParseReplyDelay(const QString &text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // The text is split at its first '='; in "7=3=4" the right part "3=4" is no number.
    if (equals < 0)
        return std::nullopt;
    const std::optional<uint8_t> code = ParseCommandCode(text.left(equals).trimmed());
    bool ok = false;
    const int ms = text.mid(equals + 1).trimmed().toInt(&ok);
    // For example, "7=-5", "7=abc" and "0x100=5" all give nothing.
    if (!code || !ok || ms < 0 || ms > MaxReplyDelayMs)
        return std::nullopt;
    return std::pair{*code, std::chrono::milliseconds(ms)};
}
