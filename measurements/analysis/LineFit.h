// Ordinary least squares of y against x, with the slope's standard error and
// the coefficient of determination.
#pragma once

#include "CurveAnalysis.h"

#include <optional>
#include <span>

// Empty when there are fewer than three points or all x are equal: no line,
// or no spread left to judge it by. When every y is the same, the line is
// flat and rSquared is NaN: there is no variation for it to explain.
std::optional<TLineFit> FitLine(std::span<const double> x, std::span<const double> y);
