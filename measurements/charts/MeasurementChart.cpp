#include "MeasurementChart.h"

#include "AxisLabels.h"
#include "TimeGridItem.h"

#include <QCategoryAxis>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>

namespace {

const QPen SolidGridPen(QColor(0xd0, 0xd0, 0xd0), 1);
const QPen DottedGridPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine);

// Room around labels: a time label needs its width plus this gap, a value
// label twice its height, so that neighbours never touch.
constexpr qreal TimeLabelGap = 16;
constexpr qreal ValueLabelLines = 2;
// Width the title may not use, so that it never reaches the chart's edge.
constexpr qreal TitleSlack = 8;
// Rounds of layout and relabelling until a label change no longer moves the
// plot area; two are enough in practice.
constexpr int SettleRounds = 3;

void DressAxis(QAbstractAxis *axis, const QString &title)
{
    axis->setTitleText(title);
    axis->setTitleBrush(Qt::black);
    axis->setLabelsBrush(Qt::black);
    axis->setLinePen(QPen(Qt::black, 1));
}

int DecimalsOf(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    return point < 0 ? 0 : int(pattern.size() - point - 1);
}

} // namespace

TMeasurementChart::TMeasurementChart(TChartKind kind, QGraphicsItem *parent) : QChart(parent), FKind(kind)
{
    const TChartStyle &style = Style();
    legend()->hide();
    setBackgroundBrush(Qt::white);
    setBackgroundPen(Qt::NoPen);
    setBackgroundRoundness(0);
    setTitleBrush(Qt::black);
    setMargins(style.margins);
    layout()->setContentsMargins(0, 0, 0, 0);
    setLocalizeNumbers(true);

    FSeries = new QLineSeries(this);
    addSeries(FSeries);
    FSeries->setPen(QPen(style.lineColor, style.lineWidth));
    BuildAxes();

    connect(this, &QChart::plotAreaChanged, this, [this] {
        if (FTimeGrid)
            FTimeGrid->PlotAreaChanged();
        UpdateLabels();
    });
    SetLocale(QLocale());
    SetState(FittedState(kind, {}));
}

void TMeasurementChart::BuildAxes()
{
    const TChartStyle &style = Style();
    const QPen gridPen = style.dottedGrid ? DottedGridPen : SolidGridPen;

    FTimeAxis = new QValueAxis(this);
    FTimeAxis->setTickType(QValueAxis::TicksDynamic);
    FTimeAxis->setTickAnchor(0);
    FTimeAxis->setTickInterval(TimeMinStep);
    FTimeAxis->setLabelFormat(QStringLiteral("%.0f"));
    FTimeAxis->setMinorTickCount(0);
    FLogTimeAxis = new QLogValueAxis(this);
    FLogTimeAxis->setBase(LogTimeBase);
    FLogTimeAxis->setLabelFormat(QStringLiteral("%.3g"));
    FLogTimeAxis->setMinorTickCount(0);

    if (style.valueMinorTicks > 0) {
        // Minor ticks exist on plain value axes only, whose printf labels
        // can show a fixed number of decimals but not optional ones.
        Q_ASSERT(!style.valuePattern.contains(u'#'));
        FValueAxis = new QValueAxis(this);
        FValueAxis->setTickType(QValueAxis::TicksDynamic);
        FValueAxis->setTickAnchor(0);
        FValueAxis->setLabelFormat(QStringLiteral("%.%1f").arg(DecimalsOf(style.valuePattern)));
        FValueAxis->setMinorTickCount(style.valueMinorTicks);
    } else {
        // Labels written by PatternText, placed where the label step says.
        FPatternAxis = new QCategoryAxis(this);
        FPatternAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        FValueAxis = FPatternAxis;
    }

    // Both time axes stay in the chart and the unused one is hidden: an axis
    // taken out of a chart leaves its drawing behind until the event loop
    // runs again, which a chart drawn off screen never gets to.
    addAxis(FTimeAxis, Qt::AlignBottom);
    addAxis(FLogTimeAxis, Qt::AlignBottom);
    FLogTimeAxis->hide();
    addAxis(FValueAxis, Qt::AlignLeft);
    FSeries->attachAxis(FTimeAxis);
    FSeries->attachAxis(FValueAxis);

    // Dressed after adding, when the chart theme has had its say.
    DressAxis(FTimeAxis, TimeAxisTitle);
    DressAxis(FLogTimeAxis, TimeAxisTitle);
    DressAxis(FValueAxis, style.valueTitle);
    FValueAxis->setGridLinePen(gridPen);
    FValueAxis->setMinorGridLineVisible(false);
    FLogTimeAxis->setGridLinePen(gridPen);
    if (style.timeGridOnEveryFifthLabel) {
        FTimeAxis->setGridLineVisible(false);
        FTimeGrid = new TTimeGridItem(this);
        FTimeGrid->SetPen(gridPen);
    } else {
        FTimeAxis->setGridLinePen(gridPen);
    }

    for (QValueAxis *axis : {FTimeAxis, FValueAxis})
        connect(axis, &QValueAxis::rangeChanged, this, &TMeasurementChart::UpdateLabels);
    connect(FLogTimeAxis, &QLogValueAxis::rangeChanged, this, &TMeasurementChart::UpdateLabels);
}

QAbstractAxis *TMeasurementChart::TimeAxis() const
{
    return FLogarithmic ? static_cast<QAbstractAxis *>(FLogTimeAxis) : FTimeAxis;
}

QAbstractAxis *TMeasurementChart::ValueAxis() const
{
    return FValueAxis;
}

void TMeasurementChart::SetLocale(const QLocale &locale)
{
    FLocale = locale;
    QLocale labels = locale;
    labels.setNumberOptions(QLocale::OmitGroupSeparator);
    setLocale(labels);
    UpdateLabels();
}

void TMeasurementChart::SetPoints(const QList<QPointF> &points)
{
    SetState(FittedState(FKind, points, FLogarithmic));
}

void TMeasurementChart::SetLogarithmic(bool logarithmic)
{
    TChartState state = FittedState(FKind, FPoints, logarithmic);
    state.fit = FFit;
    SetState(state);
}

void TMeasurementChart::ResetZoom()
{
    SetLogarithmic(FLogarithmic);
}

void TMeasurementChart::SetFitLine(const QList<QPointF> &points)
{
    FFit = points;
    ReplaceFitPoints(PointsOnAxis(points, FLogarithmic));
}

void TMeasurementChart::ReplaceFitPoints(const QList<QPointF> &shown)
{
    if (!FFitSeries) {
        if (shown.isEmpty())
            return;
        FFitSeries = new QLineSeries(this);
        addSeries(FFitSeries);
        QPen pen(FitLineColor, FitLineWidth, Qt::DashLine);
        FFitSeries->setPen(pen);
        // On whichever time axis the curve is now; UseTimeAxis moves both.
        for (QAbstractAxis *axis : FSeries->attachedAxes())
            FFitSeries->attachAxis(axis);
    }
    FFitSeries->replace(shown);
}

void TMeasurementChart::UseTimeAxis(bool logarithmic)
{
    QAbstractAxis *wanted = logarithmic ? static_cast<QAbstractAxis *>(FLogTimeAxis) : FTimeAxis;
    QAbstractAxis *other = logarithmic ? static_cast<QAbstractAxis *>(FTimeAxis) : FLogTimeAxis;
    if (FSeries->attachedAxes().contains(wanted))
        return;
    FSeries->detachAxis(other);
    if (FFitSeries)
        FFitSeries->detachAxis(other);
    other->hide();
    wanted->show();
    FSeries->attachAxis(wanted);
    if (FFitSeries)
        FFitSeries->attachAxis(wanted);
}

void TMeasurementChart::SetState(const TChartState &state)
{
    Q_ASSERT(state.kind == FKind);
    zoomReset();
    FPoints = state.points;
    const QList<QPointF> shown = ShownPoints(state);
    // A logarithmic axis drops the whole series if it ever sees a point at
    // time 0, so the points change before that axis comes and after it goes.
    if (state.logarithmic) {
        FSeries->replace(shown);
        ReplaceFitPoints(PointsOnAxis(state.fit, true));
        UseTimeAxis(true);
    } else {
        UseTimeAxis(false);
        FSeries->replace(shown);
        ReplaceFitPoints(state.fit);
    }
    FLogarithmic = state.logarithmic;
    FFit = state.fit;
    TimeAxis()->setRange(state.time.min, state.time.max);
    FValueAxis->setRange(state.value.min, state.value.max);
    UpdateLabels();
}

TChartState TMeasurementChart::State() const
{
    return {FKind, FPoints, FLogarithmic, TimeRange(), ValueRange(), FFit};
}

TAxisRange TMeasurementChart::TimeRange() const
{
    if (FLogarithmic)
        return {FLogTimeAxis->min(), FLogTimeAxis->max()};
    return {FTimeAxis->min(), FTimeAxis->max()};
}

TAxisRange TMeasurementChart::ValueRange() const
{
    return {FValueAxis->min(), FValueAxis->max()};
}

QList<double> TMeasurementChart::TimeGridLines() const
{
    return FTimeGrid ? FTimeGrid->Lines() : QList<double>();
}

void TMeasurementChart::UpdateLabels()
{
    // A new label width moves the plot area, which asks for new labels.
    if (FUpdating) {
        FUpdateAgain = true;
        return;
    }
    FUpdating = true;
    for (int round = 0; round < SettleRounds; ++round) {
        FUpdateAgain = false;
        UpdateLabelsOnce();
        if (!FUpdateAgain)
            break;
    }
    FUpdating = false;
}

void TMeasurementChart::UpdateLabelsOnce()
{
    const TChartStyle &style = Style();
    const QRectF area = plotArea();

    const TAxisRange time = TimeRange();
    if (!FLogarithmic) {
        const QFontMetricsF metrics(FTimeAxis->labelsFont());
        const qreal widest = std::max(metrics.horizontalAdvance(FLocale.toString(time.min, 'f', 0)),
                                      metrics.horizontalAdvance(FLocale.toString(time.max, 'f', 0)));
        const double step = LabelStep(time.max - time.min, area.width(), widest + TimeLabelGap, TimeMinStep);
        if (FTimeAxis->tickInterval() != step)
            FTimeAxis->setTickInterval(step);
        if (FTimeGrid) {
            QList<double> lines;
            for (double t : LabelValues(time, step))
                if (IsEveryNthLabel(t, step, TimeGridEvery))
                    lines.append(t);
            FTimeGrid->SetLines(lines, time);
        }
    } else if (FTimeGrid) {
        FTimeGrid->SetLines({}, time);
    }

    const TAxisRange value = ValueRange();
    const QFontMetricsF metrics(FValueAxis->labelsFont());
    const double step =
        LabelStep(value.max - value.min, area.height(), metrics.height() * ValueLabelLines, style.valueMinStep);
    FValueLabels = LabelValues(value, step);
    if (!FPatternAxis) {
        if (FValueAxis->tickInterval() != step)
            FValueAxis->setTickInterval(step);
        return;
    }
    QStringList labels;
    for (double v : FValueLabels)
        labels.append(PatternText(v, style.valuePattern, FLocale));
    if (labels == FPatternAxis->categoriesLabels())
        return;
    for (const QString &label : FPatternAxis->categoriesLabels())
        FPatternAxis->remove(label);
    // Each label sits on the end of a category; the first category starts a
    // step below, out of sight.
    FPatternAxis->setStartValue(FValueLabels.isEmpty() ? value.min : FValueLabels.first() - step);
    for (qsizetype n = 0; n < labels.size(); ++n)
        FPatternAxis->append(labels.at(n), FValueLabels.at(n));
}

void TMeasurementChart::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QChart::resizeEvent(event);
    UpdateTitle();
}

void TMeasurementChart::UpdateTitle()
{
    // The chart title does not wrap by itself; it would be cut short with an
    // ellipsis. Break it between words into lines that fit.
    const QString text = Style().title;
    const qreal width = size().width() - margins().left() - margins().right() - TitleSlack;
    const QFontMetricsF metrics(titleFont());
    if (width <= 0 || metrics.horizontalAdvance(text) <= width) {
        setTitle(text);
        return;
    }
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ')) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line.toHtmlEscaped());
            line = word;
        } else {
            line = longer;
        }
    }
    lines.append(line.toHtmlEscaped());
    // Centred line by line, as a title on one line is.
    setTitle(QStringLiteral("<div align=\"center\">") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</div>"));
}

void TMeasurementChart::Settle()
{
    for (int round = 0; round < SettleRounds; ++round) {
        layout()->activate();
        UpdateLabels();
    }
}
