#include "ReportPainter.h"

#include "ChartPicture.h"
#include "ReportLayout.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double MmPerInch = 25.4;

QRectF Scaled(const QRectF &mm, double dotsPerMm)
{
    return {mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm};
}

// Device units per millimetre, shrunk when the page set-up leaves less room
// than the pages need, so that nothing falls off the paper.
double DotsPerMm(const QPagedPaintDevice &device)
{
    const double perMm = device.logicalDpiX() / MmPerInch;
    const double fit = std::min({1.0, device.width() / (PictureRect.width() * perMm),
                                 device.height() / (PictureRect.height() * perMm)});
    return perMm * fit;
}

// Without shaping, "fi" and "fl" stay two letters: as ligatures they come
// out of the PDF as single characters, and searching it for "Backfill"
// would find nothing.
QFont SummaryFont(double points)
{
    QFont font(ReportFontFamily);
    font.setPointSizeF(points);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// A font whose metrics differ from the one the layout was made for (another
// font standing in for Arial) could push long keys past the left edge of
// their column; such a font is made just small enough for the widest key.
void FitWidestKey(QFont &font, const QRectF &column, QPaintDevice *device, const QList<TSummaryRow> &rows)
{
    const QFontMetricsF metrics(font, device);
    qreal widest = 0;
    for (const TSummaryRow &row : rows)
        widest = std::max(widest, metrics.horizontalAdvance(row.key));
    if (widest > column.width())
        font.setPointSizeF(font.pointSizeF() * column.width() / widest);
}

} // namespace

void PaintSummaryPage(QPainter &painter, double dotsPerMm, const QList<TSummaryRow> &rows)
{
    QPaintDevice *device = painter.device();
    const double fit = dotsPerMm / (device->logicalDpiY() / MmPerInch);
    const QRectF keys = Scaled(KeysRect, dotsPerMm);
    const QRectF values = Scaled(ValuesRect, dotsPerMm);
    QFont keyFont = SummaryFont(KeyFontPoints * fit);
    FitWidestKey(keyFont, keys, device, rows);
    const QFont valueFont = SummaryFont(ValueFontPoints * fit);
    const QFontMetricsF keyMetrics(keyFont, device);
    const QFontMetricsF valueMetrics(valueFont, device);

    // Both columns share one line pitch and one baseline per row, so that a
    // value stays beside its key all the way down although the fonts differ.
    const qreal pitch = std::max(keyMetrics.lineSpacing(), valueMetrics.lineSpacing());
    const qreal ascent = std::max(keyMetrics.ascent(), valueMetrics.ascent());
    // Lines that do not fit the objects' height are left out.
    const qsizetype fitting = std::min<qsizetype>(rows.size(), qsizetype(keys.height() / pitch));

    painter.save();
    painter.setPen(Qt::black);
    painter.setClipRect(keys);
    painter.setFont(keyFont);
    for (qsizetype n = 0; n < fitting; ++n) {
        const QString &key = rows.at(n).key;
        painter.drawText(QPointF(keys.right() - keyMetrics.horizontalAdvance(key), keys.top() + n * pitch + ascent),
                         key);
    }
    painter.setClipRect(values);
    painter.setFont(valueFont);
    for (qsizetype n = 0; n < fitting; ++n)
        painter.drawText(QPointF(values.left(), values.top() + n * pitch + ascent), rows.at(n).value);
    painter.restore();
}

bool PaintReport(QPagedPaintDevice &device, const TReportContent &content)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dotsPerMm = DotsPerMm(device);
    PaintSummaryPage(painter, dotsPerMm, content.rows);
    const QRectF picture = Scaled(PictureRect, dotsPerMm);
    for (const TChartState *chart : {&content.charts.leader, &content.charts.signal, &content.charts.heaterCurrent}) {
        if (!device.newPage())
            return false;
        painter.fillRect(picture, Qt::white);
        PaintChart(painter, picture, *chart, PicturePixels, content.locale);
    }
    return painter.end();
}
