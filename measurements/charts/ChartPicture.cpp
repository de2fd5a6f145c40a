#include "ChartPicture.h"

#include "MeasurementChart.h"

#include <QGraphicsScene>
#include <QPainter>

void PaintChart(QPainter &painter, const QRectF &target, const TChartState &state, const QSize &pixels,
                const QLocale &locale)
{
    // Rendering a view that was never shown shrinks the chart and elides its
    // texts; a scene laid out at the wanted size and scaled onto the target
    // keeps both, and the painter's device decides vector or pixels.
    QGraphicsScene scene;
    auto *chart = new TMeasurementChart(state.kind);
    scene.addItem(chart);
    chart->SetLocale(locale);
    const QRectF source(QPointF(0, 0), QSizeF(pixels));
    chart->setGeometry(source);
    chart->SetState(state);
    chart->Settle();
    scene.setSceneRect(source);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, source, Qt::IgnoreAspectRatio);
    painter.restore();
}

QImage ChartImage(const TChartState &state, const QSize &pixels, const QLocale &locale)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(pixels)), state, pixels, locale);
    return image;
}

QPicture ChartPicture(const TChartState &state, const QSize &pixels, const QLocale &locale)
{
    QPicture picture;
    QPainter painter(&picture);
    PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(pixels)), state, pixels, locale);
    painter.end();
    picture.setBoundingRect(QRect(QPoint(0, 0), pixels));
    return picture;
}
