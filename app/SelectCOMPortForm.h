// "Connect using...": the port selection dialog. The caller fills the list
// with port names, shows the dialog modally and, on OK, takes the chosen
// port. Double-clicking a port closes the dialog as OK does.
//
// Below the list the chosen port stands in an entry where any device path
// can be typed or browsed for (a pseudo-terminal, a /dev/serial/by-id
// link): the list knows only the serial ports of the machine. What the list
// shows as selected is what OK takes; OK is offered only once a port is
// chosen.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

inline const QString PortHint = QStringLiteral("Double-click the port that has the USB in it.");

class TSelectCOMPortForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectCOMPortForm(QWidget *parent = nullptr);

    // The ports to list; `current`, when given, is chosen at the start (it
    // need not be among them: the last port used, say).
    void SetPorts(const QStringList &ports, const QString &current = {});
    // The chosen port's name or path; empty when none is chosen.
    QString SelectedPort() const;

    QListWidget *ListBox() const { return FListBox; }
    QLineEdit *PortEdit() const { return FPortEdit; }
    QLabel *HintLabel() const { return FHint; }
    QPushButton *BrowseButton() const { return FBrowse; }
    QPushButton *OkButton() const { return FBitBtn1; }
    QPushButton *CancelButton() const { return FBitBtn2; }

    // Where browsing for a device starts; tests point it elsewhere.
    void SetDeviceFolder(const QString &folder) { FDeviceFolder = folder; }

private:
    void ListBoxDblClick(QListWidgetItem *item);
    void ListSelectionChanged();
    void PortEdited(const QString &text);
    void Browse();

    QListWidget *FListBox;
    QLabel *FHint;
    QLineEdit *FPortEdit;
    QPushButton *FBrowse;
    QPushButton *FBitBtn1; // OK
    QPushButton *FBitBtn2; // Cancel
    QString FDeviceFolder;
};
