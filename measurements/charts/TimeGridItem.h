// Vertical grid lines at chosen times, for charts whose time grid is drawn
// on only some of the labels. The axes draw a line on every label or none,
// so the chart hides the axis grid and draws these lines itself, beneath the
// series.
#pragma once

#include "ChartState.h"

#include <QGraphicsItem>
#include <QPen>

class QChart;

class TTimeGridItem : public QGraphicsItem {
public:
    explicit TTimeGridItem(QChart *chart);

    // Lines at these times, for a time axis showing `range`.
    void SetLines(const QList<double> &times, const TAxisRange &range);
    const QList<double> &Lines() const { return FTimes; }
    void SetPen(const QPen &pen);
    // The plot area moved or changed size.
    void PlotAreaChanged();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QChart *FChart;
    QRectF FArea;
    QList<double> FTimes;
    TAxisRange FRange;
    QPen FPen;
};
