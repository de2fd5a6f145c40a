// A measurement chart on screen: the chart with drag-rectangle zoom (blue
// outline), antialiased. Right click zooms out, as the toolkit does it; a
// drag from right to left or a double click shows the whole curve again.
#pragma once

#include "ChartState.h"

#include <QChartView>

#include <optional>

class TMeasurementChart;

class TMeasurementChartView : public QChartView {
    Q_OBJECT
public:
    explicit TMeasurementChartView(TChartKind kind, QWidget *parent = nullptr);

    TMeasurementChart *Chart() const { return FChart; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TMeasurementChart *FChart;
    std::optional<QPointF> FDragFrom; // where a left-button drag began
};
