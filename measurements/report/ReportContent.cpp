/*
 * Builds a measurement's report content with no analysis rows and no analysis page; a null
 * measurement gives no summary rows.
 */
#include "ReportContent.h"

#include "ChartsOfMeasurement.h"

TReportContent ReportContentOf(const TMeasurement *measurement, bool logarithmic, const QLocale &locale)
{
    return {
        measurement ? SummaryRows(*measurement, locale) : QList<TSummaryRow>(),
        FittedCharts(measurement, logarithmic),
        locale,
        {},
        false,
    };
}
