/*
 * Keeps the curve analysis and the analysis window of each listed measurement, keyed by the
 * measurement's address in the list model. An analysis is computed the first time Analysis asks
 * for it and stored until it is dropped. Setting a window drops that measurement's stored analysis
 * and emits Changed with its row. Rows about to be removed, and a model reset, clear the entries
 * for those addresses before the objects go, so a later measurement at the same address starts
 * afresh.
 */
#include "MeasurementVerdicts.h"

#include "MeasurementListModel.h"

TMeasurementVerdicts::TMeasurementVerdicts(const TMeasurementListModel &list, const TAnalysisThresholds &thresholds,
                                           QObject *parent)
    : QObject(parent), FList(list), FThresholds(thresholds)
{
    // Forgotten before the objects go, so that a new measurement that comes
    // to live at a freed address starts afresh.
    connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { Forget(first, last); });
    // A reset drops every stored analysis and window.
    connect(&list, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        FAnalyses.clear();
        FWindows.clear();
    });
}

TCurveAnalysis TMeasurementVerdicts::Analysis(const TMeasurementClass *object)
{
    auto found = FAnalyses.find(object);
    if (found == FAnalyses.end())
        found = FAnalyses.insert(object, AnalyseCurve(object->Measurement, Window(object), FThresholds));
    return *found;
}

TCurveAnalysis TMeasurementVerdicts::Analysis(int row)
{
    return Analysis(&FList.Measurement(row));
}

TAnalysisWindow TMeasurementVerdicts::Window(const TMeasurementClass *object) const
{
    return FWindows.value(object);
}

void TMeasurementVerdicts::SetWindow(const TMeasurementClass *object, const TAnalysisWindow &window)
{
    FWindows.insert(object, window);
    // The stored analysis is dropped, so the next request recomputes it with the new window.
    FAnalyses.remove(object);
    // Changed is emitted only when the measurement is still listed.
    if (const int row = RowOf(object); row >= 0)
        emit Changed(row);
}

QString TMeasurementVerdicts::ToolTip(int row)
{
    return VerdictToolTip(Analysis(row));
}

void TMeasurementVerdicts::Forget(int first, int last)
{
    // The range is inclusive; it runs before the rows go, so Measurement(row) is still valid.
    for (int row = first; row <= last; ++row) {
        const TMeasurementClass *object = &FList.Measurement(row);
        FAnalyses.remove(object);
        FWindows.remove(object);
    }
}

int TMeasurementVerdicts::RowOf(const TMeasurementClass *object) const
{
    // A linear scan that gives -1 when the address is not listed.
    for (int row = 0; row < FList.Count(); ++row)
        if (&FList.Measurement(row) == object)
            return row;
    return -1;
}

QString VerdictToolTip(const TCurveAnalysis &analysis)
{
    // A verdict with two reasons gives three lines.
    QStringList lines{QStringLiteral("Curve analysis: ") + VerdictText(analysis.verdict)};
    lines += analysis.reasons;
    return lines.join(u'\n');
}
