/*
 * A flat two-column table model over summary rows, key and value, for one measurement at a time.
 * ShowMemorySlot rebuilds the whole row list inside a model reset, so views re-read every row.
 * Both display and tooltip roles return the same text.
 */
#include "SummaryModel.h"

TSummaryModel::TSummaryModel(const QLocale &locale, QObject *parent) : QAbstractTableModel(parent), FLocale(locale)
{
}

int TSummaryModel::rowCount(const QModelIndex &parent) const
{
    // Rows exist only under the invalid root, which keeps the model a flat table.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TSummaryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TSummaryModel::data(const QModelIndex &index, int role) const
{
    // The tooltip is the whole text, for a key or value wider than its column.
    if ((role != Qt::DisplayRole && role != Qt::ToolTipRole)
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex above has already confirmed the row is in range.
    const TSummaryRow &row = FRows[index.row()];
    return index.column() == KeyColumn ? row.key : row.value;
}

void TSummaryModel::ShowMemorySlot(const TMeasurementClass *Value)
{
    beginResetModel();
    // A null measurement leaves the table empty after the reset.
    FRows = Value ? SummaryRows(Value->Measurement, FLocale) : QList<TSummaryRow>();
    endResetModel();
}

QString TSummaryModel::Value(const QString &key) const
{
    // A linear scan; if two rows share a key, the first one wins.
    for (const TSummaryRow &row : FRows)
        if (row.key == key)
            return row.value;
    return {};
}

QVariant TSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == KeyColumn ? QStringLiteral("Key") : QStringLiteral("Value");
}
