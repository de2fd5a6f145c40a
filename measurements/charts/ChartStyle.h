// How each of the three charts looks: titles, label patterns and steps,
// line, grid and margins.
#pragma once

#include "ChartState.h"

#include <QColor>
#include <QMargins>
#include <QString>

inline const QString TimeAxisTitle = QStringLiteral("Time [s]");

struct TChartStyle {
    QString title;
    QString valueTitle;
    QString valuePattern; // "0.0##": see PatternText
    double valueMinStep = 0.001;
    QColor lineColor;
    int lineWidth = 2;
    QMargins margins; // left, top, right, bottom in pixels
    // Leader and heater current draw a time grid line on every fifth label
    // only; the temperature rise draws dotted lines on every label, dotted
    // value lines too, and minor ticks between its value labels.
    bool timeGridOnEveryFifthLabel = true;
    bool dottedGrid = false;
    int valueMinorTicks = 0;
};

const TChartStyle &ChartStyleOf(TChartKind kind);

// The smallest step between time labels: the samples are a second apart.
inline constexpr double TimeMinStep = 1;
// Where only some time labels carry a grid line: every n-th of them.
inline constexpr int TimeGridEvery = 5;
// A fitted line over the temperature rise: dashed, so that the curve under
// it stays visible where the two meet.
inline const QColor FitLineColor(0xd0, 0x00, 0x00);
inline constexpr int FitLineWidth = 2;
// Base of the logarithmic time axis.
inline constexpr double LogTimeBase = 2.71828182845905;
