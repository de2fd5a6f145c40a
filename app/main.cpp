// The window program. "/service" as the first parameter turns on service
// mode; "--port DEVICE" attaches that device as the instrument's cable;
// measurement files named after them are opened.
#include "MainForm.h"
#include "ProgramHelp.h"
#include "ProgramIcon.h"
#include "UserDialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = AnswerInformationSwitches(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Norvane Pelta Manager"));
    // Desktops match the window to its menu entry and show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("pelta"));
    QApplication::setWindowIcon(ProgramIcon());

    TWidgetDialogs dialogs;
    TMainFormOptions options;
    options.parameters = QApplication::arguments().mid(1);
    options.dialogs = &dialogs;
    TMainForm MainForm(options);
    dialogs.SetParent(&MainForm);
    MainForm.show();
    return app.exec();
}
