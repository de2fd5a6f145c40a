// The curve analysis of every listed measurement, for the list's verdict
// icons and the Analysis tab. An analysis is made when first asked for and
// kept until its measurement leaves the list or its window changes, so that
// a long list costs only the rows in sight. The window a user set for a
// measurement counts for its verdict in the list too.
#pragma once

#include "CurveAnalysis.h"

#include <QHash>
#include <QObject>

class TMeasurementListModel;

class TMeasurementVerdicts : public QObject {
    Q_OBJECT
public:
    TMeasurementVerdicts(const TMeasurementListModel &list, const TAnalysisThresholds &thresholds,
                         QObject *parent = nullptr);

    const TAnalysisThresholds &Thresholds() const { return FThresholds; }

    // `object` must be listed. A copy: the kept ones move as others come.
    TCurveAnalysis Analysis(const TMeasurementClass *object);
    TCurveAnalysis Analysis(int row);
    // The window set for it, or the default one (both ends unset).
    TAnalysisWindow Window(const TMeasurementClass *object) const;
    void SetWindow(const TMeasurementClass *object, const TAnalysisWindow &window);

    // "Curve analysis: good" and the reasons, one per line.
    QString ToolTip(int row);

signals:
    // A listed measurement's verdict may have changed.
    void Changed(int row);

private:
    void Forget(int first, int last);
    int RowOf(const TMeasurementClass *object) const;

    const TMeasurementListModel &FList;
    TAnalysisThresholds FThresholds;
    QHash<const TMeasurementClass *, TCurveAnalysis> FAnalyses;
    QHash<const TMeasurementClass *, TAnalysisWindow> FWindows;
};

// "Curve analysis: <verdict>" followed by the reasons, one per line.
QString VerdictToolTip(const TCurveAnalysis &analysis);
