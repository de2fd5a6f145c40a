#include "MeasurementSheet.h"

#include "ResultRows.h"
#include "Workbook.h"

#include <algorithm>

namespace {

const QString TimeHeading = QStringLiteral("Time [s]");

void AppendResults(TWorksheet &sheet, const TMeasurement &m, const QLocale &locale)
{
    for (const TResultRow &result : ResultRows(m, locale)) {
        sheet.AppendRow();
        sheet.AppendText(result.label);
        if (result.withheld)
            sheet.AppendText(OutOfRangeCellText);
        else if (result.isNumber)
            sheet.AppendNumber(static_cast<double>(result.number), result.decimals);
        else
            sheet.AppendText(result.text);
    }
}

// Column A stays empty in every row of the series except their titles.
void AppendPoint(TWorksheet &sheet, int time, double temperature)
{
    sheet.AppendRow();
    sheet.AppendText(QString());
    sheet.AppendNumber(time, 0);
    sheet.AppendNumber(temperature, 3);
}

void AppendLeader(TWorksheet &sheet, const TMeasurement &m)
{
    sheet.AppendRow();
    sheet.AppendText(LeaderSeriesTitle);
    sheet.AppendRow();
    sheet.AppendText(QString());
    sheet.AppendText(TimeHeading);
    sheet.AppendText(QStringLiteral("Temperature [°C]"));
    for (int i = 0; i < MAX_LEADER; ++i)
        AppendPoint(sheet, i - MAX_LEADER, m.leader[i] / 1000.0);
    AppendPoint(sheet, 0, m.start_temperature / 1000.0);
}

void AppendHeating(TWorksheet &sheet, const TMeasurement &m)
{
    sheet.AppendRow();
    sheet.AppendText(HeatingSeriesTitle);
    sheet.AppendRow();
    sheet.AppendText(QString());
    sheet.AppendText(TimeHeading);
    sheet.AppendText(QStringLiteral("Temperature change [K]"));
    sheet.AppendText(QStringLiteral("Current [mA]"));
    // Time 0: no rise yet, and the current of the first second, since the
    // instrument records none at the moment it switches the heater on.
    AppendPoint(sheet, 0, 0);
    sheet.AppendNumber(m.sample[1].i / 100.0, 2);
    const int samples = StoredSampleCount(m);
    for (int t = 1; t <= samples; ++t) {
        AppendPoint(sheet, t, m.sample[t].k / 1000.0);
        sheet.AppendNumber(m.sample[t].i / 100.0, 2);
    }
}

} // namespace

int StoredSampleCount(const TMeasurement &m)
{
    return std::min<int>(m.settings.RamSettings.SetupSettings.measure_time, MAX_SAMPLES - 1);
}

void AppendMeasurementRows(TWorksheet &sheet, const TMeasurement &m, const QLocale &locale)
{
    AppendResults(sheet, m, locale);
    AppendLeader(sheet, m);
    AppendHeating(sheet, m);
}
