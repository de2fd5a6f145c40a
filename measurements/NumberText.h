// Computed values as texts: general format with at most 15 significant
// digits, always plain decimal notation, the locale's decimal separator,
// no thousands separator, no trailing zeros (3.0 gives 3, 0 gives 0).
#pragma once

#include <QLocale>
#include <QString>

inline constexpr int NumberTextDigits = 15;

QString NumberText(long double value, const QLocale &locale);
