#include "MeasurementChartView.h"

#include "MeasurementChart.h"

#include <QMouseEvent>
#include <QRubberBand>

namespace {

// A drag to the left shorter than this is a shaky click, not a gesture.
constexpr qreal LeftwardDrag = 8;

} // namespace

TMeasurementChartView::TMeasurementChartView(TChartKind kind, QWidget *parent)
    // Built with its chart: a view made without one makes a default chart,
    // which setChart would only let go of, never delete.
    : QChartView(new TMeasurementChart(kind), parent), FChart(static_cast<TMeasurementChart *>(chart()))
{
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setToolTip(tr("Drag a rectangle to zoom in; drag from right to left or double-click for the whole curve."));
    // The rubber band takes its outline from the highlight colour.
    QPalette outline = palette();
    outline.setColor(QPalette::Highlight, Qt::blue);
    setPalette(outline);
}

void TMeasurementChartView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FDragFrom = event->position();
    QChartView::mousePressEvent(event);
}

void TMeasurementChartView::mouseReleaseEvent(QMouseEvent *event)
{
    const std::optional<QPointF> from = std::exchange(FDragFrom, std::nullopt);
    if (event->button() == Qt::LeftButton && from && event->position().x() < from->x() - LeftwardDrag) {
        // The toolkit would zoom into the rectangle whichever way it was
        // drawn; without its band it lets the release go.
        for (QRubberBand *band : findChildren<QRubberBand *>())
            band->hide();
        FChart->ResetZoom();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

void TMeasurementChartView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        FChart->ResetZoom();
        event->accept();
        return;
    }
    QChartView::mouseDoubleClickEvent(event);
}
