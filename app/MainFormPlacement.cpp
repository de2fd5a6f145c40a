// The main window's size, position and state between runs: the window's
// place, the measurement list's width and the summary's key column in the
// settings file, each in the section of its control; a recalled place is
// brought onto the screens there are now.
#include "MainForm.h"

#include "GlobalData.h"
#include "SummaryGrid.h"
#include "UserDialogs.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QWindow>

namespace {

// The available area of each screen, the primary one first.
QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    return screens;
}

} // namespace

void TMainForm::RestoreWindowState()
{
    bool maximized = false;
    RunGuarded(*FDialogs, [&] {
        FGlobalData->RecallFormSizePosition(this);
        // The list's panel size gives its width beside the measurement view;
        // without one it keeps its designed width.
        CheckListBox->resize(MeasurementListWidth, CheckListBox->height());
        FGlobalData->RecallPanelSize(CheckListBox);
        const int listWidth = CheckListBox->width();
        const QList<int> sizes = MemorySplitter->sizes();
        const int whole = std::max(sizes.value(0) + sizes.value(1), 2 * listWidth);
        MemorySplitter->setSizes({listWidth, whole - listWidth});
        FGlobalData->RecallGridColumnWidths(ValueListEditor);
        maximized = FGlobalData->RecallFormMaximized(this);
    });

    // Before the window is first shown its frame is not known yet: a title
    // bar's height keeps the title on the screen.
    QMargins frame;
    if (windowHandle() && isVisible())
        frame = windowHandle()->frameMargins();
    else
        frame = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    const QRect placed = PlaceOnScreens(QRect(pos(), size()), AvailableScreens(), minimumSizeHint(), frame);
    move(placed.topLeft());
    resize(placed.size());
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::SaveWindowState()
{
    FGlobalData->SaveFormSizePosition(this);
    FGlobalData->SaveFormMaximized(this);
    FGlobalData->SavePanelSize(CheckListBox);
    FGlobalData->SaveGridColumnWidths(ValueListEditor);
}
