/*
 * Saves and recalls window, panel, checkbox and grid settings through TIniFile, with each
 * control's object name as its section. SaveGeometry and RecallGeometry hold the shared Top, Left,
 * Width and Height keys that forms and panels use. On each recall, the control's current value is
 * the default, so a missing key leaves that property unchanged.
 */
#include "GlobalData.h"

#include "Folders.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

TGlobalData::TGlobalData(QObject *owner) : QObject(owner) {}

QString TGlobalData::SettingsFileName() { return SettingsFilePath(); }

void TGlobalData::SaveGeometry(const QString &section, const QRect &rect)
{
    // Each of the four writes below goes to the file straight away.
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(section, QStringLiteral("Top"), rect.top());
    ini.WriteInteger(section, QStringLiteral("Left"), rect.left());
    ini.WriteInteger(section, QStringLiteral("Width"), rect.width());
    ini.WriteInteger(section, QStringLiteral("Height"), rect.height());
}

QRect TGlobalData::RecallGeometry(const QString &section, const QRect &current)
{
    const TIniFile ini(SettingsFileName());
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), current.top());
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), current.left());
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), current.width());
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), current.height());
    // QRect takes x before y, so left comes before top here even though top is read first.
    return QRect(left, top, width, height);
}

// The position is the frame's, as move() takes it; the size is the one
// resize() takes, so that a recalled window does not grow by its title bar
// and borders on every run.
void TGlobalData::SaveFormSizePosition(const QWidget *Form)
{
    // A maximised window keeps the place it goes back to, not the screen's.
    if (Form->isMaximized() || Form->isFullScreen()) {
        // normalGeometry is the client area, which starts inside the frame.
        const QRect normal = Form->normalGeometry();
        // For example, a client area at (108,131) with a frame at (100,100) gives an offset of
        // (8,31); a normal client area at (200,231) is then saved as a frame position of
        // (192,200).
        const QPoint frameOffset = Form->geometry().topLeft() - Form->pos();
        SaveGeometry(Form->objectName(), QRect(normal.topLeft() - frameOffset, normal.size()));
        return;
    }
    // pos() is the frame's corner and size() the client area, matching what move() and resize()
    // take when recalling.
    SaveGeometry(Form->objectName(), QRect(Form->pos(), Form->size()));
}

void TGlobalData::SaveFormMaximized(const QWidget *Form)
{
    TIniFile ini(SettingsFileName());
    ini.WriteInteger(Form->objectName(), QStringLiteral("Maximized"), Form->isMaximized() ? 1 : 0);
}

bool TGlobalData::RecallFormMaximized(const QWidget *Form)
{
    const TIniFile ini(SettingsFileName());
    // Missing on a first run, so a window starts out not maximised.
    return ini.ReadInteger(Form->objectName(), QStringLiteral("Maximized"), 0) != 0;
}

void TGlobalData::RecallFormSizePosition(QWidget *Form)
{
    // The current frame position and size are the defaults, so a window with no saved section
    // stays where it is.
    const QRect rect = RecallGeometry(Form->objectName(), QRect(Form->pos(), Form->size()));
    Form->move(rect.topLeft());
    Form->resize(rect.size());
}

void TGlobalData::SaveCheckboxState(const QCheckBox *cb)
{
    TIniFile ini(SettingsFileName());
    ini.WriteString(cb->objectName(), QStringLiteral("State"),
                    cb->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TGlobalData::RecallCheckboxState(QCheckBox *cb)
{
    const TIniFile ini(SettingsFileName());
    // The current tick is the default, so a checkbox with no saved state stays as it is.
    cb->setChecked(ini.ReadInteger(cb->objectName(), QStringLiteral("State"), cb->isChecked() ? 1 : 0) != 0);
}

// geometry() is relative to the parent, so the panel is restored within the same parent.
void TGlobalData::SavePanelSize(const QWidget *Panel) { SaveGeometry(Panel->objectName(), Panel->geometry()); }

void TGlobalData::RecallPanelSize(QWidget *Panel)
{
    Panel->setGeometry(RecallGeometry(Panel->objectName(), Panel->geometry()));
}

void TGlobalData::SaveGridColumnWidths(const QTableView *Grid)
{
    TIniFile ini(SettingsFileName());
    const QString section = Grid->objectName();
    const int columns = Grid->horizontalHeader()->count();
    // The grid's size goes with the columns: a grid without any stores nothing.
    for (int i = 0; i < columns; ++i) {
        ini.WriteInteger(section, QString::number(i), Grid->columnWidth(i));
        ini.WriteInteger(section, QStringLiteral("Width"), Grid->width());
        ini.WriteInteger(section, QStringLiteral("Height"), Grid->height());
    }
}

void TGlobalData::RecallGridColumnWidths(QTableView *Grid)
{
    const TIniFile ini(SettingsFileName());
    const QString section = Grid->objectName();
    const int columns = Grid->horizontalHeader()->count();
    for (int i = 0; i < columns; ++i) {
        // Each width is recalled under its column number; a column with no saved width keeps its
        // current one.
        Grid->setColumnWidth(i, ini.ReadInteger(section, QString::number(i), Grid->columnWidth(i)));
        // This sits inside the loop like the save does, so a grid with no columns does not get its
        // size back either.
        Grid->resize(ini.ReadInteger(section, QStringLiteral("Width"), Grid->width()),
                     ini.ReadInteger(section, QStringLiteral("Height"), Grid->height()));
    }
}
