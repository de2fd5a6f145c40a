// Draws the verdict of each measurement in the list as an icon before its
// caption, with the verdict and its reasons as the tooltip. The list's
// model knows nothing of the analysis; the verdicts come from beside it.
#pragma once

#include <QStyledItemDelegate>

class TMeasurementVerdicts;

class TVerdictDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TVerdictDelegate(TMeasurementVerdicts &verdicts, QObject *parent = nullptr);

    QIcon Icon(const QModelIndex &index) const;
    QString ToolTip(const QModelIndex &index) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    TMeasurementVerdicts &FVerdicts;
};
