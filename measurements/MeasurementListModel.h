// The measurement list: captions, check marks, the selected item and the
// unsaved flag, without widgets. A list view shows it as it is (display and
// check-state roles); the window's actions call the operations below.
//
// Items keep their insertion order. The caption is an item's identity: a
// record whose caption is already listed (letter case aside) is not added.
#pragma once

#include "PeltaTypes.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QSet>

#include <memory>
#include <vector>

using TMeasurementObjects = std::vector<std::unique_ptr<TMeasurementClass>>;

// Asked when the window closes while ThereAreUnsavedItems (Yes keeps it open).
inline const QString UnsavedItemsQuestion =
    QStringLiteral("There appear to be unsaved measurements") + u'\n' + QStringLiteral("Do you want to save them first ?");

class TMeasurementListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Captions are written in this locale's short date and long time formats.
    explicit TMeasurementListModel(const QLocale &locale = QLocale(), QObject *parent = nullptr);
    ~TMeasurementListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QLocale &Locale() const { return FLocale; }
    int Count() const { return static_cast<int>(FItems.size()); }
    QString Caption(int row) const { return FItems.at(row).caption; }
    const TMeasurementClass &Measurement(int row) const { return *FItems.at(row).object; }
    bool ContainsCaption(const QString &caption) const;

    // A record read from the instrument. Returns whether it was new; a new
    // one sets the unsaved flag.
    bool AddRead(const TMeasurement &record);
    // Records of a measurement file, in file order. The new ones are taken
    // over, the rest dropped; the unsaved flag stays as it is. Returns how
    // many were added.
    int AddLoaded(TMeasurementObjects records);

    bool IsChecked(int row) const { return FItems.at(row).checked; }
    void SetChecked(int row, bool checked);
    void SelectAll();
    void SelectNone();
    // Removes every checked item and destroys its measurement. A list left
    // empty holds nothing unsaved. Returns how many were removed.
    int RemoveChecked();

    // The one highlighted item, or -1.
    int SelectedIndex() const { return FSelected; }
    void SetSelectedIndex(int row);
    // The measurement to show for the selection, or nullptr for none.
    const TMeasurementClass *SelectedMeasurement() const;

    bool ThereAreUnsavedItems() const { return FUnsaved; }
    // After every item was written to a file.
    void MarkSaved() { SetUnsaved(false); }

signals:
    void UnsavedChanged(bool unsaved);
    void SelectedIndexChanged(int row);

private:
    struct TItem {
        std::unique_ptr<TMeasurementClass> object;
        QString caption;
        bool checked = false;
    };

    void SetUnsaved(bool unsaved);
    void SetAllChecked(bool checked);

    QLocale FLocale;
    std::vector<TItem> FItems;
    QSet<QString> FCaptionKeys; // CaptionKey of every item's caption
    int FSelected = -1;
    bool FUnsaved = false;
};
