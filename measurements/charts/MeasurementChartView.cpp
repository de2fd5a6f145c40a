#include "MeasurementChartView.h"

#include "MeasurementChart.h"

TMeasurementChartView::TMeasurementChartView(TChartKind kind, QWidget *parent)
    // Built with its chart: a view made without one makes a default chart,
    // which setChart would only let go of, never delete.
    : QChartView(new TMeasurementChart(kind), parent), FChart(static_cast<TMeasurementChart *>(chart()))
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    // The rubber band takes its outline from the highlight colour.
    QPalette outline = palette();
    outline.setColor(QPalette::Highlight, Qt::blue);
    setPalette(outline);
}
