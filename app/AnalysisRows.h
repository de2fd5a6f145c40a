// The curve analysis as rows of captions and values, the way the Analysis
// tab shows its figures and the report's analysis page prints them.
#pragma once

#include "CurveAnalysis.h"
#include "MeasurementSummary.h"

// The figures with captions in the measurement's units, the verdict last.
QList<TSummaryRow> AnalysisRows(const TCurveAnalysis &analysis, const QLocale &locale);

// The same followed by the reasons, one row each ("Reasons" beside the
// first): the report's page.
QList<TSummaryRow> AnalysisReportRows(const TCurveAnalysis &analysis, const QLocale &locale);
