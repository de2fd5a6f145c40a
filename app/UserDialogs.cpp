/*
 * Routes the program's messages and file dialogs through two implementations of TUserDialogs.
 * TWidgetDialogs shows Qt message boxes and dialogs titled with the application's display name and
 * modal on FParent. TScriptedDialogs records each call in shown and answers from its queues front
 * first, cancelling or saying No when a queue is empty. RunGuarded shows any std::exception a
 * handler throws through Error.
 */
#include "UserDialogs.h"

#include "SelectCOMPortForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QString title() { return QApplication::applicationDisplayName(); }

TAnswer answerOf(int button)
{
    // Any other button, Cancel among them, counts as Cancel.
    switch (button) {
    case QMessageBox::Ok:
        return TAnswer::Ok;
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default:
        return TAnswer::Cancel;
    }
}

QFileDialog::Options fileOptions() { return QFileDialog::Options(); }

// Messages break their lines with a bare carriage return; a message box
// needs a line feed for that.
QString displayText(QString text)
{
    // Pairs are turned first so they make one line feed, not two: "a\r\nb\rc" becomes "a\nb\nc".
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

void TWidgetDialogs::Information(const QString &text)
{
    QMessageBox::information(FParent, title(), displayText(text));
}

void TWidgetDialogs::Error(const QString &text)
{
    QMessageBox::critical(FParent, title(), displayText(text));
}

TAnswer TWidgetDialogs::Confirm(const QString &text, TButtons buttons)
{
    QMessageBox::StandardButtons shown;
    switch (buttons) {
    case TButtons::Ok:
        shown = QMessageBox::Ok;
        break;
    case TButtons::OkCancel:
        shown = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case TButtons::YesNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        break;
    case TButtons::YesNoCancel:
        shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    // The question icon is used for every button set, Ok alone included.
    return answerOf(QMessageBox::question(FParent, title(), displayText(text), shown));
}

QString TWidgetDialogs::OpenFileName(const TFileDialogOptions &options)
{
    return QFileDialog::getOpenFileName(FParent, options.title, options.initialPath, options.filter, nullptr,
                                        fileOptions());
}

QString TWidgetDialogs::SaveFileName(const TFileDialogOptions &options)
{
    // A dialog object rather than the static helper is used so a default suffix can be set: a
    // typed "report" with suffix "pelta" comes back as "report.pelta".
    QFileDialog dialog(FParent, options.title, options.initialPath, options.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::optional<QString> TWidgetDialogs::ChoosePort(const QStringList &ports, const QString &current)
{
    // The dialog lives on the stack and is destroyed on return, so its choice is read before that.
    TSelectCOMPortForm dialog(FParent);
    dialog.SetPorts(ports, current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.SelectedPort();
}

std::optional<TCurveCsvChoice> TWidgetDialogs::ChooseCurveCsv(const TCurveCsvChoice &current)
{
    QDialog dialog(FParent);
    dialog.setObjectName(QStringLiteral("CurveCsvDialog"));
    dialog.setWindowTitle(CurveCsvDialogTitle);
    // The check boxes are children of the dialog, still alive after exec, so their state is read
    // there.
    auto *perMeasurement = new QCheckBox(CurveCsvPerMeasurementCaption, &dialog);
    perMeasurement->setObjectName(QStringLiteral("FilePerMeasurementBox"));
    perMeasurement->setChecked(current.filePerMeasurement);
    auto *userLocale = new QCheckBox(CurveCsvUserLocaleCaption, &dialog);
    userLocale->setObjectName(QStringLiteral("UserLocaleBox"));
    userLocale->setChecked(current.userLocale);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(perMeasurement);
    layout->addWidget(userLocale);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The result is built in field order: per measurement first, then user locale.
    return TCurveCsvChoice{perMeasurement->isChecked(), userLocale->isChecked()};
}

// ---------------------------------------------------------------- scripted

void TScriptedDialogs::Information(const QString &text) { shown.append({QStringLiteral("information"), text}); }

void TScriptedDialogs::Error(const QString &text) { shown.append({QStringLiteral("error"), text}); }

// Every call is recorded before the answer is taken, whether scripted or not.
TAnswer TScriptedDialogs::Confirm(const QString &text, TButtons buttons)
{
    shown.append({QStringLiteral("confirm"), text});
    if (!answers.empty()) {
        const TAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Unscripted, a yes/no question answers No and every other set Cancel, even the Ok-only one.
    return buttons == TButtons::YesNo ? TAnswer::No : TAnswer::Cancel;
}

QString TScriptedDialogs::OpenFileName(const TFileDialogOptions &options)
{
    shown.append({QStringLiteral("open"), options.title, options.initialPath});
    // Open and save share one queue of names, used in call order.
    if (fileNames.empty())
        return {};
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

QString TScriptedDialogs::SaveFileName(const TFileDialogOptions &options)
{
    shown.append({QStringLiteral("save"), options.title, options.initialPath});
    if (fileNames.empty())
        return {};
    const QString name = fileNames.front();
    fileNames.pop_front();
    return name;
}

std::optional<QString> TScriptedDialogs::ChoosePort(const QStringList &portList, const QString &current)
{
    // Ports COM1 and COM3 with COM3 chosen at the start record "COM1,COM3 | COM3".
    shown.append({QStringLiteral("port"), portList.join(QLatin1Char(',')) + QStringLiteral(" | ") + current});
    if (ports.empty())
        return std::nullopt;
    // A queued nullopt scripts a cancel while later answers stay queued.
    const std::optional<QString> answer = ports.front();
    ports.pop_front();
    return answer;
}

std::optional<TCurveCsvChoice> TScriptedDialogs::ChooseCurveCsv(const TCurveCsvChoice &current)
{
    QStringList ticked;
    if (current.filePerMeasurement)
        ticked << QStringLiteral("file per measurement");
    if (current.userLocale)
        ticked << QStringLiteral("user locale");
    // Both options ticked record "file per measurement, user locale"; none ticked records an empty
    // text.
    shown.append({QStringLiteral("csv"), ticked.join(QStringLiteral(", ")), {}});
    if (curveCsvChoices.empty())
        return std::nullopt;
    const std::optional<TCurveCsvChoice> answer = curveCsvChoices.front();
    curveCsvChoices.pop_front();
    return answer;
}

QStringList TScriptedDialogs::Texts(const QString &kind) const
{
    QStringList texts;
    // Texts come back in the order they were shown.
    for (const TShown &s : shown)
        if (s.kind == kind)
            texts << s.text;
    return texts;
}

void RunGuarded(TUserDialogs &dialogs, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        // Only exceptions derived from std::exception are caught; their message is decoded in the
        // local 8-bit encoding.
        dialogs.Error(QString::fromLocal8Bit(e.what()));
    }
}
