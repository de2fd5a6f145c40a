#include "LineFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<TLineFit> FitLine(std::span<const double> x, std::span<const double> y)
{
    const size_t n = std::min(x.size(), y.size());
    if (n < 3)
        return std::nullopt;

    // Centred sums: the raw sums of squares of ln t or of the rise lose
    // digits to cancellation on long, nearly straight curves.
    double sumX = 0, sumY = 0;
    for (size_t i = 0; i < n; ++i) {
        sumX += x[i];
        sumY += y[i];
    }
    const double meanX = sumX / n, meanY = sumY / n;
    double sxx = 0, sxy = 0, syy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = x[i] - meanX, dy = y[i] - meanY;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    if (!(sxx > 0))
        return std::nullopt;

    TLineFit fit;
    fit.slope = sxy / sxx;
    fit.intercept = meanY - fit.slope * meanX;
    const double residual = std::max(0.0, syy - fit.slope * sxy);
    fit.slopeStandardError = std::sqrt(residual / static_cast<double>(n - 2) / sxx);
    fit.rSquared = syy > 0 ? std::clamp(1 - residual / syy, 0.0, 1.0) : std::numeric_limits<double>::quiet_NaN();
    return fit;
}
