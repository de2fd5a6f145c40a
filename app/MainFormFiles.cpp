// The main window's measurement files: the open and save dialogs, which
// start in the documents folder and then in the folder used last; the
// recent files; files dropped on the window or named on the command line;
// the window title naming the file last opened or saved.
#include "MainForm.h"

#include "Folders.h"
#include "GlobalData.h"
#include "MeasurementFile.h"
#include "MeasurementListModel.h"
#include "RecentFiles.h"
#include "UserDialogs.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace {

bool IsMeasurementFileName(const QString &path)
{
    return path.endsWith(QLatin1Char('.') + MeasurementFileSuffix, Qt::CaseInsensitive);
}

// The measurement files among dropped things.
QStringList DroppedFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && IsMeasurementFileName(url.toLocalFile()))
            files << url.toLocalFile();
    return files;
}

} // namespace

QString TMainForm::FileDialogFolder() const
{
    if (!FLastFolder.isEmpty() && QDir(FLastFolder).exists())
        return FLastFolder;
    const QString recent = FRecentFiles->LastFolder();
    if (!recent.isEmpty() && QDir(recent).exists())
        return recent;
    return UserFilesPath();
}

void TMainForm::RememberFolder(const QString &path)
{
    FLastFolder = QFileInfo(path).absolutePath();
}

void TMainForm::RememberFile(const QString &path)
{
    FCurrentFile = path;
    RememberFolder(path);
    // The list of recent files is a convenience: a settings file that
    // cannot be written is reported when the window closes, not here.
    try {
        FRecentFiles->Add(path);
    } catch (const std::exception &) {
    }
    UpdateRecentMenu();
    UpdateTitle();
}

void TMainForm::FileOpenExecute()
{
    const QString path =
        FDialogs->OpenFileName({OpenFileTitle, MeasurementFileFilter, MeasurementFileSuffix, FileDialogFolder()});
    if (!path.isEmpty())
        OpenFile(path);
}

bool TMainForm::OpenFile(const QString &path)
{
    struct Allowances {
        TMainForm *form;
        ~Allowances() { form->SetAllowances(); }
    } allowances{this};
    const TOpenFileResult result = OpenMeasurementFile(path, *FMeasurements);
    if (!result.ok) {
        FDialogs->Error(result.message);
        // A recent file that is gone leaves the list.
        if (!QFileInfo::exists(path)) {
            try {
                FRecentFiles->Remove(path);
            } catch (const std::exception &) {
            }
            UpdateRecentMenu();
        }
        return false;
    }
    RememberFile(path);
    return true;
}

void TMainForm::FileSaveAsExecute()
{
    // Offered under the name of the file last opened or saved, if any.
    const QString start =
        FCurrentFile.isEmpty() ? FileDialogFolder() : QDir(FileDialogFolder()).filePath(QFileInfo(FCurrentFile).fileName());
    const QString path = FDialogs->SaveFileName({SaveFileTitle, MeasurementFileFilter, MeasurementFileSuffix, start});
    if (path.isEmpty())
        return;
    const TSaveFileResult result = SaveMeasurementFile(path, *FMeasurements);
    if (result.ok) {
        RememberFile(path);
        FDialogs->Information(result.message);
    } else {
        FDialogs->Error(result.message);
    }
}

void TMainForm::UpdateRecentMenu()
{
    RecentFilesMenu->clear();
    QStringList files;
    try {
        files = FRecentFiles->Files();
    } catch (const std::exception &) {
    }
    for (int n = 0; n < files.size(); ++n) {
        const QString path = files.at(n);
        QAction *item = RecentFilesMenu->addAction(QStringLiteral("&%1 %2").arg(n + 1).arg(QDir::toNativeSeparators(path)));
        item->setObjectName(QStringLiteral("RecentFile%1").arg(n + 1));
        connect(item, &QAction::triggered, this, [this, path] { RunGuarded(*FDialogs, [&] { OpenFile(path); }); });
    }
    RecentFilesMenu->setEnabled(!files.isEmpty());
}

void TMainForm::UpdateTitle()
{
    QString title = QStringLiteral("Norvane Pelta Manager");
    if (!FCurrentFile.isEmpty())
        title = QFileInfo(FCurrentFile).fileName() + QStringLiteral(" - ") + title;
    // The mark of measurements that are in no file yet.
    if (ThereAreUnsavedItems())
        title.prepend(QLatin1Char('*'));
    setWindowTitle(title);
}

QStringList TMainForm::FileParameters() const
{
    QStringList files;
    for (qsizetype n = 0; n < FParameters.size(); ++n) {
        const QString &parameter = FParameters.at(n);
        if (n == 0 && ServiceAllowed())
            continue;
        if (parameter == QLatin1String("--port")) {
            ++n; // and its device
            continue;
        }
        if (IsMeasurementFileName(parameter) || QFileInfo(parameter).isFile())
            files << parameter;
    }
    return files;
}

void TMainForm::OpenFileParameters()
{
    for (const QString &path : FileParameters())
        RunGuarded(*FDialogs, [&] { OpenFile(path); });
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (FBusyLevel == 0 && !DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (FBusyLevel > 0 || files.isEmpty())
        return;
    event->acceptProposedAction();
    for (const QString &path : files)
        RunGuarded(*FDialogs, [&] { OpenFile(path); });
}
