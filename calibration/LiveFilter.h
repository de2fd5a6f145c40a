// The smoothing of the instrument's live readings on the Service page, and
// the rounding of the reference meter's readings into the page's units.
#pragma once

#include "PeltaTypes.h"

#include <QString>

#include <cstdint>

// One step of the filter: a jump larger than the step limit is taken at
// once, otherwise the value moves a tenth of the way, rounded by adding 5
// and dividing with truncation toward zero. So it settles anywhere from 4
// below to 14 above a constant input.
void AddFiltered(uint32_t &Old, uint32_t New); // step limit 5000
void AddFiltered(int32_t &Old, int32_t New);   // step limit 100
void AddFiltered(uint16_t &Old, uint16_t New); // no smoothing: the new value

// Filters every used field of `fresh` into `slow`. A negative converter
// value of the current enters as 0.
void FilterRealtime(TRealtime &slow, const TRealtime &fresh);

// The texts of the group "Pelta" for filtered readings.
struct TLiveTexts {
    QString RRealtime, RCounts, TRealtime, URealtime, UCounts, IRealtime, ICounts, VBATTRealtime, VBattCounts;
    bool operator==(const TLiveTexts &) const = default;
};
TLiveTexts LiveTextsOf(const TRealtime &slow);

// To the nearest integer, a half to the even neighbour, as a decimal text
// ("2" for 2.5, "-4" for -3.5, "0" for -0.4).
QString RoundedText(double value);
