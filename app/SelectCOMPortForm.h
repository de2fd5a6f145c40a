// "Connect using...": the port selection dialog. The caller fills the list
// with port names, shows the dialog modally and, on OK, takes the selected
// port. Double-clicking a port closes the dialog as OK does.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

class TSelectCOMPortForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectCOMPortForm(QWidget *parent = nullptr);

    void SetPorts(const QStringList &ports);
    // The selected port's name; empty when none is selected.
    QString SelectedPort() const;

    QListWidget *ListBox() const { return FListBox; }
    QPushButton *OkButton() const { return FBitBtn1; }
    QPushButton *CancelButton() const { return FBitBtn2; }

private:
    void ListBoxDblClick(QListWidgetItem *item);

    QListWidget *FListBox;
    QPushButton *FBitBtn1; // OK
    QPushButton *FBitBtn2; // Cancel
};
