// The summary list as a two-column table (key, value) for a table view, and
// as rows for the report. It shows one measurement or nothing.
#pragma once

#include "MeasurementSummary.h"

#include <QAbstractTableModel>

class TSummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { KeyColumn, ValueColumn, ColumnCount };

    explicit TSummaryModel(const QLocale &locale = QLocale(), QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Empties the summary and fills it with Value's rows; with no value it
    // stays empty. The caller redraws the charts afterwards.
    void ShowMemorySlot(const TMeasurementClass *Value);

    const QList<TSummaryRow> &Rows() const { return FRows; }
    // The value of the first row with this key; empty when there is none.
    QString Value(const QString &key) const;

private:
    QLocale FLocale;
    QList<TSummaryRow> FRows;
};
