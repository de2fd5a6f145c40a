#include "AxisLabels.h"

#include <cmath>

namespace {

// Labels more than this many per axis only happen with a broken range.
constexpr qsizetype MaxLabels = 1000;

// Tolerance for values that sit on a multiple of the step but missed it by a
// rounding error.
constexpr double StepTolerance = 1e-9;

} // namespace

double LabelStep(double span, double pixels, double minPixels, double minStep)
{
    const double wanted = (span > 0 && pixels > 0) ? span * minPixels / pixels : minStep;
    const double least = std::max(wanted, minStep);
    // No step fits a span or spacing that is not a positive number: no labels.
    if (!(least > 0) || !std::isfinite(least))
        return 0;
    double decade = std::pow(10.0, std::floor(std::log10(least)));
    if (!(decade > 0)) // least lies below the smallest power of ten a double holds
        decade = least;
    // least lies within a decade of `decade`; two rounds cover rounding errors.
    for (int round = 0; round < 3; ++round, decade *= 10) {
        for (double factor : {1.0, 2.0, 5.0}) {
            const double step = factor * decade;
            if (step >= least * (1 - StepTolerance))
                return std::isfinite(step) ? step : 0;
        }
    }
    return 0;
}

QList<double> LabelValues(const TAxisRange &range, double step)
{
    QList<double> values;
    if (!(step > 0) || !std::isfinite(step) || !(range.min <= range.max))
        return values;
    const double first = std::ceil(range.min / step - StepTolerance);
    const double last = std::floor(range.max / step + StepTolerance);
    // Infinite ends, or a count that overflowed, give no labels.
    const double count = last - first + 1;
    if (!std::isfinite(first) || !std::isfinite(last) || !(count >= 1 && count <= MaxLabels))
        return values;
    // Counted by an integer: past 2^53 adding one to a double no longer
    // changes it, and a loop over k would never end.
    values.reserve(static_cast<qsizetype>(count));
    for (qsizetype n = 0; n < static_cast<qsizetype>(count); ++n)
        values.append((first + static_cast<double>(n)) * step);
    return values;
}

bool IsEveryNthLabel(double value, double step, int n)
{
    const double steps = std::round(value / step);
    if (n <= 0 || !(std::abs(steps) < 0x1p62))
        return false;
    return static_cast<long long>(steps) % n == 0;
}

QString PatternText(double value, const QString &pattern, const QLocale &locale)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString decimals = point < 0 ? QString() : pattern.mid(point + 1);
    const int most = int(decimals.size());
    const int least = int(decimals.count(u'0'));

    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    // A value that rounds to zero is shown without a minus sign.
    const double scale = std::pow(10.0, most);
    if (std::round(std::abs(value) * scale) == 0)
        value = 0;
    QString text = plain.toString(value, 'f', most);
    const QString separator = plain.decimalPoint();
    const QString zero = plain.zeroDigit();
    int drop = 0;
    while (drop < most - least && text.mid(text.size() - (drop + 1) * zero.size(), zero.size()) == zero)
        ++drop;
    text.chop(drop * zero.size());
    if (most > 0 && drop == most)
        text.chop(separator.size());
    return text;
}
