/*
 * Keeps the items in a vector beside a set of their case-folded caption keys, and every add and
 * removal updates both, so a duplicate check is one set lookup. Single instrument records arrive
 * through AddRead and file contents through AddLoaded, each inside Qt's insert notifications.
 * Check marks change through setData, SetChecked or SetAllChecked and signal only the check-state
 * role. RemoveChecked moves or clears the selected index and reports it once, at the end.
 */
#include "MeasurementListModel.h"

#include "MeasurementCaption.h"

TMeasurementListModel::TMeasurementListModel(const QLocale &locale, QObject *parent)
    : QAbstractListModel(parent), FLocale(locale)
{
}

TMeasurementListModel::~TMeasurementListModel() = default;

int TMeasurementListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invalid root has rows.
    return parent.isValid() ? 0 : Count();
}

QVariant TMeasurementListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects indexes of another model, rows out of range and child indexes.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TItem &item = FItems[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return item.caption;
    case Qt::CheckStateRole:
        return item.checked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool TMeasurementListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Any check state other than Unchecked, partially checked included, counts as checked.
    SetChecked(index.row(), value.toInt() != Qt::Unchecked);
    return true;
}

Qt::ItemFlags TMeasurementListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}

bool TMeasurementListModel::ContainsCaption(const QString &caption) const
{
    return FCaptionKeys.contains(CaptionKey(caption));
}

bool TMeasurementListModel::AddRead(const TMeasurement &record)
{
    QString caption = MeasurementCaption(record, FLocale);
    QString key = CaptionKey(caption);
    // Captions compare by CaptionKey, so a caption that differs only in letter case counts as a
    // duplicate.
    if (FCaptionKeys.contains(key))
        return false;
    auto object = std::make_unique<TMeasurementClass>();
    object->Measurement = record;
    // Views are told before the vector grows, and told it is done only after both the vector and
    // the key set hold the item.
    beginInsertRows({}, Count(), Count());
    FItems.push_back({std::move(object), std::move(caption)});
    FCaptionKeys.insert(std::move(key));
    endInsertRows();
    SetUnsaved(true);
    return true;
}

int TMeasurementListModel::AddLoaded(TMeasurementObjects records)
{
    // Sort out the new ones first, so that views hear of one insertion.
    std::vector<TItem> fresh;
    for (auto &object : records) {
        QString caption = MeasurementCaption(object->Measurement, FLocale);
        QString key = CaptionKey(caption);
        // A key is inserted as soon as its record is accepted, so duplicates within the same file
        // are dropped as well.
        if (FCaptionKeys.contains(key))
            continue;
        FCaptionKeys.insert(std::move(key));
        fresh.push_back({std::move(object), std::move(caption)});
    }
    records.clear(); // the duplicates go before the list grows
    if (fresh.empty())
        return 0;

    const int first = Count();
    // Example: with 3 items and 2 fresh ones, rows 3 to 4 are announced.
    beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
    FItems.reserve(FItems.size() + fresh.size());
    std::move(fresh.begin(), fresh.end(), std::back_inserter(FItems));
    endInsertRows();
    return static_cast<int>(fresh.size());
}

void TMeasurementListModel::SetChecked(int row, bool checked)
{
    TItem &item = FItems.at(row);
    // Nothing is emitted when the mark does not change.
    if (item.checked == checked)
        return;
    item.checked = checked;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

void TMeasurementListModel::SetAllChecked(bool checked)
{
    if (FItems.empty())
        return;
    for (TItem &item : FItems)
        item.checked = checked;
    // One signal covers the whole range, including rows whose mark was already set.
    emit dataChanged(index(0), index(Count() - 1), {Qt::CheckStateRole});
}

void TMeasurementListModel::SelectAll()
{
    SetAllChecked(true);
}

void TMeasurementListModel::SelectNone()
{
    SetAllChecked(false);
}

int TMeasurementListModel::RemoveChecked()
{
    int removed = 0;
    const int selectedBefore = FSelected;
    // From the end, one run of neighbouring checked items at a time, so that
    // the rows still to be examined keep their numbers.
    for (int last = Count() - 1; last >= 0; --last) {
        // Example: five items with rows 1, 2 and 4 checked; row 4 is removed alone, then the loop
        // reaches row 2, extends the run to row 1 and removes rows 1 to 2.
        if (!FItems[last].checked)
            continue;
        int first = last;
        while (first > 0 && FItems[first - 1].checked)
            --first;
        beginRemoveRows({}, first, last);
        for (int row = first; row <= last; ++row)
            FCaptionKeys.remove(CaptionKey(FItems[row].caption));
        FItems.erase(FItems.begin() + first, FItems.begin() + last + 1);
        const int count = last - first + 1;
        // A selection below the run moves up by the run's length; a selection inside the run is
        // cleared.
        if (FSelected > last)
            FSelected -= count;
        else if (FSelected >= first)
            FSelected = -1;
        endRemoveRows();

        removed += count;
        // With the loop's decrement this resumes just above the removed run, at a row known to be
        // unchecked.
        last = first;
    }
    // Emitted once, after all removals, and only when the index ends up different.
    if (FSelected != selectedBefore)
        emit SelectedIndexChanged(FSelected);
    // Only an emptied list clears the unsaved flag; removing some of the items leaves it as it
    // was.
    if (FItems.empty())
        SetUnsaved(false);
    return removed;
}

void TMeasurementListModel::SetSelectedIndex(int row)
{
    // Any row outside the list, including values below -1, means no selection.
    if (row < -1 || row >= Count())
        row = -1;
    if (row == FSelected)
        return;
    FSelected = row;
    emit SelectedIndexChanged(row);
}

const TMeasurementClass *TMeasurementListModel::SelectedMeasurement() const
{
    // Depends on FSelected being -1 or a valid row; SetSelectedIndex and RemoveChecked keep it so,
    // and appending never moves it.
    return FSelected >= 0 ? FItems[FSelected].object.get() : nullptr;
}

void TMeasurementListModel::SetUnsaved(bool unsaved)
{
    // Emits only on a real change.
    if (FUnsaved == unsaved)
        return;
    FUnsaved = unsaved;
    emit UnsavedChanged(unsaved);
}
