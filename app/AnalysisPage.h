// The Analysis tab beside the summary: the verdict with its reasons, the
// ends of the fit window, "Show fit" and the figures. It only shows what it
// is given and reports what the user changed; the window decides the rest.
#pragma once

#include "CurveAnalysis.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class TSummaryGrid;

class TAnalysisPage : public QWidget {
    Q_OBJECT
public:
    explicit TAnalysisPage(QWidget *parent = nullptr);

    // An analysis of a measurement whose samples end at `lastSecond`; with
    // none, the page is empty and its controls are disabled.
    void ShowAnalysis(const TCurveAnalysis &analysis, int lastSecond, const QLocale &locale);
    void Clear();

    QLabel *VerdictIconLabel;
    QLabel *VerdictLabel;
    QLabel *ReasonsLabel;
    QSpinBox *WindowFrom;
    QSpinBox *WindowTo;
    QPushButton *DefaultWindowButton;
    QCheckBox *ShowFitBox;
    TSummaryGrid *Figures;

signals:
    // The user set the window's ends.
    void WindowEdited(int from, int to);
    void DefaultWindowRequested();

private:
    void SetWindowControls(int from, int to, int lastSecond, bool enabled);

    QStandardItemModel *FFigures;
    bool FShowing = false; // the controls are being filled, not edited
};
