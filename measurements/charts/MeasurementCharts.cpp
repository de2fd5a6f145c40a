/*
 * Puts a chart view into each of three placeholder widgets and drives them together: a
 * measurement's points go to all three, while the time-axis mode and the fitted line touch only
 * the temperature-rise chart. The mode is kept here in FLogarithmic, and Snapshot gathers each
 * chart's current state, zoom included, for the report.
 */
#include "MeasurementCharts.h"

#include "ChartPoints.h"
#include "MeasurementChart.h"
#include "MeasurementChartView.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace {

// Creating the layout with place as its parent installs it on place, which takes that only while
// place has no layout yet.
TMeasurementChartView *PlaceView(TChartKind kind, QWidget *place)
{
    auto *view = new TMeasurementChartView(kind, place);
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

} // namespace

TMeasurementCharts::TMeasurementCharts(QWidget *leaderPlace, QWidget *signalPlace, QWidget *heaterCurrentPlace,
                                       QObject *parent)
    : QObject(parent),
      FLeader(PlaceView(TChartKind::Leader, leaderPlace)),
      FSignal(PlaceView(TChartKind::Signal, signalPlace)),
      FHeaterCurrent(PlaceView(TChartKind::HeaterCurrent, heaterCurrentPlace))
{
}

// The buttons first show the current mode. Only the logarithmic button's toggled signal changes
// the mode; LogarithmicChanged then sets both buttons back, and the echo that this causes is
// dropped by SetLogarithmic's equality check.
void TMeasurementCharts::BindAxisSwitch(QAbstractButton *linear, QAbstractButton *logarithmic)
{
    linear->setChecked(!FLogarithmic);
    logarithmic->setChecked(FLogarithmic);
    connect(logarithmic, &QAbstractButton::toggled, this, &TMeasurementCharts::SetLogarithmic);
    connect(this, &TMeasurementCharts::LogarithmicChanged, logarithmic, &QAbstractButton::setChecked);
    connect(this, &TMeasurementCharts::LogarithmicChanged, linear,
            [linear](bool logarithmic) { linear->setChecked(!logarithmic); });
}

void TMeasurementCharts::SetLocale(const QLocale &locale)
{
    for (TMeasurementChartView *view : {FLeader, FSignal, FHeaterCurrent})
        view->Chart()->SetLocale(locale);
}

void TMeasurementCharts::ShowMeasurement(const TMeasurement *measurement)
{
    const TChartPoints points = measurement ? ChartPointsOf(*measurement) : TChartPoints{};
    FLeader->Chart()->SetPoints(points.leader);
    FSignal->Chart()->SetPoints(points.signal);
    FHeaterCurrent->Chart()->SetPoints(points.heaterCurrent);
}

void TMeasurementCharts::SetLogarithmic(bool logarithmic)
{
    // Without this check, setting the button from LogarithmicChanged would toggle back into here
    // and refit the chart a second time.
    if (logarithmic == FLogarithmic)
        return;
    FLogarithmic = logarithmic;
    FSignal->Chart()->SetLogarithmic(logarithmic);
    emit LogarithmicChanged(logarithmic);
}

void TMeasurementCharts::SetFitLine(const QList<QPointF> &points)
{
    FSignal->Chart()->SetFitLine(points);
}

TChartsSnapshot TMeasurementCharts::Snapshot() const
{
    return {FLeader->Chart()->State(), FSignal->Chart()->State(), FHeaterCurrent->Chart()->State()};
}
