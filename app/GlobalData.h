// The settings store: keeps the position and size of windows and controls in
// the settings file between runs, and holds the image list shared by menus,
// toolbars and tabs.
//
// Each control's section is its object name. Every operation opens the file
// anew and every write reaches it at once; nothing is cached. Recalling
// leaves a property as it is when its key is missing or not an integer.
// A write that fails throws EIniFileException "Unable to write to <file>".
#pragma once

#include "Folders.h"
#include "IniFile.h"
#include "MenuImages.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QTableView;
class QWidget;

class TGlobalData : public QObject {
    Q_OBJECT
public:
    explicit TGlobalData(QObject *owner = nullptr);

    // The settings file: the application data folder and "Pelta.ini".
    static QString SettingsFileName();

    // A window's frame position and its size; of a maximised window, those
    // it has when it is no longer maximised.
    void SaveFormSizePosition(const QWidget *Form);
    void RecallFormSizePosition(QWidget *Form);
    // Whether the window was maximised: key "Maximized" of its section.
    void SaveFormMaximized(const QWidget *Form);
    bool RecallFormMaximized(const QWidget *Form);
    // "1" when ticked, "0" when not; any non-zero integer recalls as ticked.
    void SaveCheckboxState(const QCheckBox *cb);
    void RecallCheckboxState(QCheckBox *cb);
    // Position within the parent, and size.
    void SavePanelSize(const QWidget *Panel);
    void RecallPanelSize(QWidget *Panel);
    // Each column's width under its number, and the grid's size.
    void SaveGridColumnWidths(const QTableView *Grid);
    void RecallGridColumnWidths(QTableView *Grid);

    const TMenuImages &MenuImages() const { return FMenuImages; }

private:
    void SaveGeometry(const QString &section, const QRect &rect);
    QRect RecallGeometry(const QString &section, const QRect &current);

    TMenuImages FMenuImages;
};
