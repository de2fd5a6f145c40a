// One of the three measurement charts: a line series on a time axis and a
// value axis, dressed as its style says. The screen shows it in a view; the
// report draws a fresh one from a TChartState, so the screen never changes.
#pragma once

#include "ChartStyle.h"
#include "ChartState.h"

#include <QChart>
#include <QLocale>

class QAbstractAxis;
class QCategoryAxis;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;
class TTimeGridItem;

class TMeasurementChart : public QChart {
    Q_OBJECT
public:
    explicit TMeasurementChart(TChartKind kind, QGraphicsItem *parent = nullptr);

    TChartKind Kind() const { return FKind; }
    const TChartStyle &Style() const { return ChartStyleOf(FKind); }

    // Number labels follow this locale's decimal separator.
    void SetLocale(const QLocale &locale);

    // New data: the zoom is cleared and the axes fit the data.
    void SetPoints(const QList<QPointF> &points);
    // Switches the time axis. The data stay; the zoom is cleared and the
    // axes fit what the new axis can show.
    void SetLogarithmic(bool logarithmic);
    bool Logarithmic() const { return FLogarithmic; }
    // Back to the whole curve: the zoom is cleared and the axes fit the data.
    void ResetZoom();
    // Draws a fitted line over the curve, or none when empty. Zoom and axes
    // stay as they are; new points (SetPoints) take the line away.
    void SetFitLine(const QList<QPointF> &points);
    QList<QPointF> FitLine() const { return FFit; }

    // Shows exactly this: points, time axis mode and both ranges.
    void SetState(const TChartState &state);
    // What the chart shows now, zoom included.
    TChartState State() const;

    QLineSeries *Series() const { return FSeries; }
    // Null until a fitted line was first shown.
    QLineSeries *FitSeries() const { return FFitSeries; }
    QAbstractAxis *TimeAxis() const;
    QAbstractAxis *ValueAxis() const;
    // Label values of the value axis and the times of the drawn time grid
    // lines where the chart draws them itself; for checks.
    QList<double> ValueLabels() const { return FValueLabels; }
    QList<double> TimeGridLines() const;
    // The title as written, without the line breaks added to fit the width.
    QString TitleText() const { return Style().title; }

    // Lays the chart out at its current geometry now instead of on the next
    // event-loop pass; needed before drawing it off screen.
    void Settle();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private:
    void BuildAxes();
    void UseTimeAxis(bool logarithmic);
    void ReplaceFitPoints(const QList<QPointF> &shown);
    void UpdateLabels();
    void UpdateLabelsOnce();
    void UpdateTitle();
    TAxisRange TimeRange() const;
    TAxisRange ValueRange() const;

    TChartKind FKind;
    QLocale FLocale;
    QList<QPointF> FPoints;
    bool FLogarithmic = false;
    QLineSeries *FSeries;
    // Made on first use, so that a chart that never shows a fit is the very
    // chart it was before there were fits.
    QLineSeries *FFitSeries = nullptr;
    QList<QPointF> FFit;
    QValueAxis *FTimeAxis;
    QLogValueAxis *FLogTimeAxis;
    QValueAxis *FValueAxis;        // a QCategoryAxis when FPatternAxis is set
    QCategoryAxis *FPatternAxis = nullptr;
    TTimeGridItem *FTimeGrid = nullptr;
    QList<double> FValueLabels;
    bool FUpdating = false;
    bool FUpdateAgain = false;
};
