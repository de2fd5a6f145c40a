// The points of the three measurement charts, taken from one record: the
// leader before heating, the temperature rise and the heater current.
#pragma once

#include "PeltaTypes.h"

#include <QList>
#include <QPointF>

struct TChartPoints {
    QList<QPointF> leader;        // (s, °C), -60 to 0
    QList<QPointF> signal;        // (s, °C change), 0 to the last sample
    QList<QPointF> heaterCurrent; // (s, mA), 0 to the last sample
};

// The last second with a stored sample: measure_time, but never past the
// record's sample places, however long the heating interval claims to be.
int LastSampleSecond(const TMeasurement &measurement);

TChartPoints ChartPointsOf(const TMeasurement &measurement);
