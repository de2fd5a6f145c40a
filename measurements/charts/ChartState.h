// What one chart shows: its points, the time axis mode and the visible
// ranges of both axes (zoom included). The screen reads it from a chart and
// the report draws a new chart from it, so both show the same thing.
#pragma once

#include <QList>
#include <QPointF>

enum class TChartKind { Leader, Signal, HeaterCurrent };

struct TAxisRange {
    double min = 0;
    double max = 1;
    bool operator==(const TAxisRange &) const = default;
};

struct TChartState {
    TChartKind kind = TChartKind::Leader;
    QList<QPointF> points;    // the measurement's points, time 0 included
    bool logarithmic = false; // time axis
    TAxisRange time;
    TAxisRange value;
    // A fitted line drawn over the curve, in the same units; empty for none.
    // It never widens the axes: the curve decides what is in sight.
    QList<QPointF> fit;
    bool operator==(const TChartState &) const = default;
};

// A logarithmic axis has no place for time 0 or earlier: such points are left
// out, on screen and in the report alike, so the curve starts at 1 s.
QList<QPointF> PointsOnAxis(const QList<QPointF> &points, bool logarithmic);
inline QList<QPointF> ShownPoints(const TChartState &state)
{
    return PointsOnAxis(state.points, state.logarithmic);
}

// The ranges that fit the shown points exactly; an axis with a single value
// is widened around it, an axis without any gets a default span.
TAxisRange FittedRange(const QList<double> &values, bool logarithmic = false);
TChartState FittedState(TChartKind kind, const QList<QPointF> &points, bool logarithmic = false);

// The three charts of the measurement view.
struct TChartsSnapshot {
    TChartState leader{TChartKind::Leader, {}, false, {}, {}, {}};
    TChartState signal{TChartKind::Signal, {}, false, {}, {}, {}};
    TChartState heaterCurrent{TChartKind::HeaterCurrent, {}, false, {}, {}, {}};
    bool operator==(const TChartsSnapshot &) const = default;
};
