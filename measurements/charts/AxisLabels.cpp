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
    double decade = std::pow(10.0, std::floor(std::log10(least)));
    for (;;) {
        for (double factor : {1.0, 2.0, 5.0}) {
            const double step = factor * decade;
            if (step >= least * (1 - StepTolerance))
                return step;
        }
        decade *= 10;
    }
}

QList<double> LabelValues(const TAxisRange &range, double step)
{
    QList<double> values;
    if (!(step > 0) || !(range.min <= range.max))
        return values;
    const double first = std::ceil(range.min / step - StepTolerance);
    const double last = std::floor(range.max / step + StepTolerance);
    if (last - first >= MaxLabels)
        return values;
    for (double k = first; k <= last; ++k)
        values.append(k * step);
    return values;
}

bool IsEveryNthLabel(double value, double step, int n)
{
    return std::llround(value / step) % n == 0;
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
