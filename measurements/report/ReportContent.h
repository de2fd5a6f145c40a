// Everything the report prints, taken from the screen at the moment it is
// made: the summary rows as they stand and the three charts as they are shown
// (zoom and time axis mode included). Nothing else is looked at.
#pragma once

#include "ChartState.h"
#include "MeasurementSummary.h"

#include <QList>
#include <QLocale>

struct TReportContent {
    QList<TSummaryRow> rows; // empty when no measurement was shown
    TChartsSnapshot charts;
    QLocale locale;
    // The curve analysis as shown beside the summary, printed on a fifth
    // page only when the user asked for that page in the page set-up.
    QList<TSummaryRow> analysisRows;
    bool analysisPage = false;
};

// The report of a measurement as the window prints it right after showing
// it, with nothing zoomed; without a measurement, the empty report.
TReportContent ReportContentOf(const TMeasurement *measurement, bool logarithmic, const QLocale &locale);
