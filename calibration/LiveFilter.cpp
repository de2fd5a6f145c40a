/*
 * Smooths the instrument's live readings and turns them into texts. FilterRealtime applies one
 * AddFiltered step to each used field of a TRealtime that the caller keeps. Because every step
 * starts from the previous value, that TRealtime must persist between readings. LiveTextsOf
 * formats the kept values, and RoundedText rounds the reference meter's doubles with halves going
 * to the even neighbour.
 */
#include "LiveFilter.h"

#include <algorithm>
#include <cmath>

namespace {

// Both variants compute in 64 bits, so that neither the difference nor the
// step can overflow, whatever the two readings are.
template <class T> void Smooth(T &Old, T New, int64_t limit)
{
    const int64_t difference = static_cast<int64_t>(New) - static_cast<int64_t>(Old);
    // With the limit 100, Old 0 and New 50: (50+5)/10 = 5, so Old becomes 5. With New 200 the jump
    // exceeds the limit and Old becomes 200 at once.
    if (std::abs(difference) > limit)
        Old = New;
    else
        Old = static_cast<T>(static_cast<int64_t>(Old) + (difference + 5) / 10);
}

} // namespace

void AddFiltered(uint32_t &Old, uint32_t New) { Smooth(Old, New, 5000); }

void AddFiltered(int32_t &Old, int32_t New) { Smooth(Old, New, 100); }

void AddFiltered(uint16_t &Old, uint16_t New) { Old = New; }

void FilterRealtime(TRealtime &slow, const TRealtime &fresh)
{
    AddFiltered(slow.resistance, fresh.resistance);
    AddFiltered(slow.adc_resistance, fresh.adc_resistance);
    AddFiltered(slow.temperature, fresh.temperature);
    AddFiltered(slow.current, fresh.current);
    AddFiltered(slow.adc_current, std::max<int32_t>(fresh.adc_current, 0));
    AddFiltered(slow.pwm_voltage, fresh.pwm_voltage);
    AddFiltered(slow.pwm, fresh.pwm);
    AddFiltered(slow.battery, fresh.battery);
    AddFiltered(slow.adc_battery, fresh.adc_battery);
}

TLiveTexts LiveTextsOf(const TRealtime &slow)
{
    return TLiveTexts{
        QString::number(slow.resistance),
        QString::number(slow.adc_resistance),
        QString::number(slow.temperature),
        QString::number(slow.pwm_voltage * 100),
        QString::number(slow.pwm),
        QString::number(slow.current),
        QString::number(slow.adc_current),
        QString::number(slow.battery),
        QString::number(slow.adc_battery),
    };
}

QString RoundedText(double value)
{
    double whole = std::round(value); // halves away from zero
    // Only an exact half is detected by its fractional part: 3.5 gives 2×round(1.75) = 4.
    if (std::abs(value - std::trunc(value)) == 0.5)
        whole = 2 * std::round(value / 2);
    // −0.4 rounds to −0.0, which compares equal to 0; assigning 0 drops the sign.
    if (whole == 0)
        whole = 0; // no "-0"
    return QString::number(whole, 'f', 0);
}
