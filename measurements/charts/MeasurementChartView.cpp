#include "MeasurementChartView.h"

#include "MeasurementChart.h"

TMeasurementChartView::TMeasurementChartView(TChartKind kind, QWidget *parent)
    : QChartView(parent), FChart(new TMeasurementChart(kind))
{
    setChart(FChart);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    // The rubber band takes its outline from the highlight colour.
    QPalette outline = palette();
    outline.setColor(QPalette::Highlight, Qt::blue);
    setPalette(outline);
}
