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

struct TLinePitch {
    qreal pitch = 0;       // from one baseline to the next
    qreal ascent = 0;      // from the top of a line to its baseline
    qsizetype fitting = 0; // lines that fit the height
};

// The rows must fit the column's height whatever font stands in for the
// one asked for. A font that declares a taller line than Arial's (Nimbus
// Sans keeps room for accents above capitals) gets its lines drawn closer
// together, down to the height of its capitals and descenders with a
// little air; each baseline then sits so that the descenders stay on their
// own line. Only a column too short even for that leaves rows out.
TLinePitch FitLines(const QFontMetricsF &keys, const QFontMetricsF &values, qreal height, qsizetype rows)
{
    const qreal natural = std::max(keys.lineSpacing(), values.lineSpacing());
    const qreal ascent = std::max(keys.ascent(), values.ascent());
    const qreal descent = std::max(keys.descent(), values.descent());
    const qreal letters = 1.15 * (std::max(keys.capHeight(), values.capHeight()) + descent);
    TLinePitch fit;
    fit.pitch = rows > 0 ? std::min(natural, std::max(letters, height / rows)) : natural;
    fit.ascent = std::min(ascent, fit.pitch - descent);
    fit.fitting = qsizetype(height / fit.pitch + 1e-6);
    return fit;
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
    const TLinePitch lines = FitLines(keyMetrics, valueMetrics, keys.height(), rows.size());
    const qsizetype fitting = std::min<qsizetype>(rows.size(), lines.fitting);
    const qreal pitch = lines.pitch;
    const qreal ascent = lines.ascent;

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
    // The analysis comes last, so that the four pages keep their numbers.
    if (content.analysisPage) {
        if (!device.newPage())
            return false;
        PaintSummaryPage(painter, dotsPerMm, content.analysisRows);
    }
    return painter.end();
}
