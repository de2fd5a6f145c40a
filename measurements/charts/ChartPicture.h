// A chart drawn from its state into any painter, laid out as if it were
// `pixels` in size: vector graphics on a PDF, printer or QPicture, pixels on
// an image. A chart of its own is built for it, so the screen stays as it is.
#pragma once

#include "ChartState.h"

#include <QImage>
#include <QLocale>
#include <QPicture>
#include <QRectF>
#include <QSize>

class QPainter;

void PaintChart(QPainter &painter, const QRectF &target, const TChartState &state, const QSize &pixels,
                const QLocale &locale = QLocale());

QImage ChartImage(const TChartState &state, const QSize &pixels, const QLocale &locale = QLocale());

// A vector picture of the chart, `pixels` in size.
QPicture ChartPicture(const TChartState &state, const QSize &pixels, const QLocale &locale = QLocale());
