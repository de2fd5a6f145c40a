/*
 * Draws vertical lines across a chart's plot area at given times, mapping each time linearly from
 * the stored axis range onto the stored area. The area starts empty, so nothing is drawn until the
 * chart calls PlotAreaChanged and SetLines.
 */
#include "TimeGridItem.h"

#include <QChart>
#include <QPainter>

namespace {
// Qt Charts stacks its own grid at this z value, below axes and series.
constexpr qreal GridZValue = 2;
} // namespace

TTimeGridItem::TTimeGridItem(QChart *chart) : QGraphicsItem(chart), FChart(chart)
{
    setZValue(GridZValue);
}

void TTimeGridItem::SetLines(const QList<double> &times, const TAxisRange &range)
{
    // Nothing changed, so no repaint is asked for.
    if (times == FTimes && range == FRange)
        return;
    FTimes = times;
    FRange = range;
    update();
}

void TTimeGridItem::SetPen(const QPen &pen)
{
    FPen = pen;
    update();
}

void TTimeGridItem::PlotAreaChanged()
{
    // Must come before the area changes, since boundingRect returns the area.
    prepareGeometryChange();
    FArea = FChart->plotArea();
    update();
}

QRectF TTimeGridItem::boundingRect() const
{
    return FArea;
}

void TTimeGridItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const double span = FRange.max - FRange.min;
    if (!(span > 0) || FArea.isEmpty())
        return;
    painter->save();
    painter->setPen(FPen);
    painter->setClipRect(FArea);
    for (double t : FTimes) {
        // Example: range 0 to 100, area left 50 and width 400, time 25 lands at x 150.
        const qreal x = FArea.left() + (t - FRange.min) / span * FArea.width();
        painter->drawLine(QPointF(x, FArea.top()), QPointF(x, FArea.bottom()));
    }
    painter->restore();
}
