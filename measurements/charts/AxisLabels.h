// Where an axis puts its labels and how it writes them: steps from the
// 1-2-5 series, spaced for the axis length in pixels but never below the
// axis's smallest step, and numeric patterns such as "0.0##".
#pragma once

#include "ChartState.h"

#include <QList>
#include <QLocale>
#include <QString>

// The smallest 1-2-5 step that leaves at least minPixels between labels on
// an axis of `pixels` showing `span` units, and never less than minStep;
// 0 (no labels) when no positive finite step fits.
double LabelStep(double span, double pixels, double minPixels, double minStep);

// The multiples of step inside the range, ends included, in ascending order;
// none when they would be more than a thousand or the range is not finite.
QList<double> LabelValues(const TAxisRange &range, double step);

// True for the labels that carry a grid line when only every n-th does:
// the multiples of n steps, so that the lines stay put while zooming.
bool IsEveryNthLabel(double value, double step, int n);

// A numeric pattern: "0" a digit always shown, "#" a decimal shown only when
// it is not a trailing zero. "0.0##" gives one to three decimals, "##0.00"
// exactly two. The locale gives the decimal separator; no group separators.
QString PatternText(double value, const QString &pattern, const QLocale &locale);
