// What the report's preview asks of the user and tells them, kept apart so
// that the window can route it through its own dialogs and tests can answer.
#pragma once

#include <QString>

#include <functional>

class QWidget;

struct TReportPrompts {
    // A save dialog; returns the chosen path, empty when cancelled.
    std::function<QString(const QString &title, const QString &filter, const QString &suffix, bool confirmOverwrite)>
        saveFileName;
    std::function<void(const QString &text)> error;
    // Opens a file just exported in the program the desktop has for it.
    std::function<void(const QString &path)> openFile;
};

// Real dialogs, modal on `parent`; files open with the desktop's program.
TReportPrompts WidgetReportPrompts(QWidget *parent);
