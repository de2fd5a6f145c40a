// The three charts of the measurement view, installed in the window's
// placeholders: shows a measurement or nothing, switches the time axis of the
// temperature-rise chart and tells the report what they show.
#pragma once

#include "ChartState.h"

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QObject>

class QAbstractButton;
class QWidget;
class TMeasurementChart;
class TMeasurementChartView;
struct TMeasurement;

class TMeasurementCharts : public QObject {
    Q_OBJECT
public:
    // Each view fills its placeholder, which gets a margin-free layout.
    TMeasurementCharts(QWidget *leaderPlace, QWidget *signalPlace, QWidget *heaterCurrentPlace,
                       QObject *parent = nullptr);

    // The "Linear" and "Logarithmic" buttons of the temperature-rise chart;
    // the mode follows the checked one.
    void BindAxisSwitch(QAbstractButton *linear, QAbstractButton *logarithmic);

    void SetLocale(const QLocale &locale);

    // Redraws all three for this measurement, zoom cleared; without one they
    // are emptied. The axis mode stays as it is.
    void ShowMeasurement(const TMeasurement *measurement);

    // The time axis of the temperature-rise chart; it belongs to the chart,
    // not to the measurement, and stays when another one is shown.
    void SetLogarithmic(bool logarithmic);
    bool Logarithmic() const { return FLogarithmic; }

    // A fitted line over the temperature rise (s, °C change), or none when
    // empty; the next ShowMeasurement takes it away.
    void SetFitLine(const QList<QPointF> &points);

    // What the three show now, zoom and axis mode included.
    TChartsSnapshot Snapshot() const;

    TMeasurementChartView *LeaderView() const { return FLeader; }
    TMeasurementChartView *SignalView() const { return FSignal; }
    TMeasurementChartView *HeaterCurrentView() const { return FHeaterCurrent; }

signals:
    void LogarithmicChanged(bool logarithmic);

private:
    TMeasurementChartView *FLeader;
    TMeasurementChartView *FSignal;
    TMeasurementChartView *FHeaterCurrent;
    bool FLogarithmic = false;
};
