// A measurement chart on screen: the chart with drag-rectangle zoom (blue
// outline), antialiased. Right click zooms out, as the toolkit does it.
#pragma once

#include "ChartState.h"

#include <QChartView>

class TMeasurementChart;

class TMeasurementChartView : public QChartView {
    Q_OBJECT
public:
    explicit TMeasurementChartView(TChartKind kind, QWidget *parent = nullptr);

    TMeasurementChart *Chart() const { return FChart; }

private:
    TMeasurementChart *FChart;
};
