/*
 * Turns each result row into a key and a value. A withheld row is replaced by its out-of-range
 * label and OutOfRangeText, so a withheld number never reaches the summary.
 */
#include "MeasurementSummary.h"

#include "ResultRows.h"

QList<TSummaryRow> SummaryRows(const TMeasurement &measurement, const QLocale &locale)
{
    QList<TSummaryRow> summary;
    summary.reserve(ResultRowCount);
    for (const TResultRow &row : ResultRows(measurement, locale)) {
        if (row.withheld)
            summary.append({row.outOfRangeLabel, OutOfRangeText});
        else
            summary.append({row.label, row.text});
    }
    return summary;
}

QString SummaryLine(const TSummaryRow &row)
{
    return row.key + u'=' + row.value;
}
