/*
 * Builds the preview's prompts from real widgets: a save dialog that returns its first selected
 * path, or an empty text on cancel; a critical message box; and the desktop's program for exported
 * files.
 */
#include "ReportPrompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

TReportPrompts WidgetReportPrompts(QWidget *parent)
{
    return {
        [parent](const QString &title, const QString &filter, const QString &suffix, bool confirmOverwrite) {
            QFileDialog dialog(parent, title, QString(), filter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(suffix);
            // This is inverted: when confirmOverwrite is false, an existing file can be chosen
            // without asking.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        },
        [parent](const QString &text) { QMessageBox::critical(parent, QString(), text); },
        [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
    };
}
