#include "MeasurementSheet.h"

#include "ChartPoints.h"
#include "ResultRows.h"
#include "Workbook.h"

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
void AppendPoint(TWorksheet &sheet, const QPointF &point, int decimals)
{
    sheet.AppendRow();
    sheet.AppendText(QString());
    sheet.AppendNumber(point.x(), 0);
    sheet.AppendNumber(point.y(), decimals);
}

void AppendSeries(TWorksheet &sheet, const TMeasurement &m)
{
    // The same points as the charts: the leader ends with the temperature at
    // time 0; the heating series start at time 0 with no rise and the
    // current of the first second, and end at the last stored sample.
    const TChartPoints points = ChartPointsOf(m);

    sheet.AppendRow();
    sheet.AppendText(LeaderSeriesTitle);
    sheet.AppendRow();
    sheet.AppendText(QString());
    sheet.AppendText(TimeHeading);
    sheet.AppendText(QStringLiteral("Temperature [°C]"));
    for (const QPointF &point : points.leader)
        AppendPoint(sheet, point, 3);

    sheet.AppendRow();
    sheet.AppendText(HeatingSeriesTitle);
    sheet.AppendRow();
    sheet.AppendText(QString());
    sheet.AppendText(TimeHeading);
    sheet.AppendText(QStringLiteral("Temperature change [K]"));
    sheet.AppendText(QStringLiteral("Current [mA]"));
    for (qsizetype n = 0; n < points.signal.size(); ++n) {
        AppendPoint(sheet, points.signal[n], 3);
        sheet.AppendNumber(points.heaterCurrent[n].y(), 2);
    }
}

} // namespace

void AppendMeasurementRows(TWorksheet &sheet, const TMeasurement &m, const QLocale &locale)
{
    AppendResults(sheet, m, locale);
    AppendSeries(sheet, m);
}
