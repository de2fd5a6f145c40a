/*
 * Prepares chart points for the axes and fits axis ranges around them. Only positive times reach a
 * logarithmic time axis, and an empty or flat series still gets a range with some span.
 */
#include "ChartState.h"

#include <algorithm>

QList<QPointF> PointsOnAxis(const QList<QPointF> &points, bool logarithmic)
{
    if (!logarithmic)
        return points;
    QList<QPointF> shown;
    shown.reserve(points.size());
    // A logarithmic axis cannot place zero or negative times, so the leader's points from -60 to 0
    // all drop out.
    std::copy_if(points.begin(), points.end(), std::back_inserter(shown), [](const QPointF &p) { return p.x() > 0; });
    return shown;
}

TAxisRange FittedRange(const QList<double> &values, bool logarithmic)
{
    if (values.isEmpty())
        return logarithmic ? TAxisRange{1, 10} : TAxisRange{0, 1};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    if (*low < *high)
        return {*low, *high};
    // A flat line still needs an axis with some span to sit in.
    return logarithmic ? TAxisRange{*low / 2, *low * 2} : TAxisRange{*low - 1, *low + 1};
}

TChartState FittedState(TChartKind kind, const QList<QPointF> &points, bool logarithmic)
{
    TChartState state{kind, points, logarithmic, {}, {}, {}};
    // Both ranges are fitted to the points ShownPoints keeps, not to every stored point.
    const QList<QPointF> shown = ShownPoints(state);
    QList<double> times, values;
    times.reserve(shown.size());
    values.reserve(shown.size());
    for (const QPointF &p : shown) {
        times.append(p.x());
        values.append(p.y());
    }
    state.time = FittedRange(times, logarithmic);
    state.value = FittedRange(values);
    return state;
}
