// Every message box and file dialog of the program goes through this one
// interface, so that tests and scripts can answer them.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <exception>
#include <functional>
#include <optional>

class QWidget;

enum class TAnswer { Ok, Cancel, Yes, No };
enum class TButtons { Ok, OkCancel, YesNo, YesNoCancel };

// How "Export curves as CSV..." writes: one file or one per measurement,
// numbers in the C locale or in the user's own format.
struct TCurveCsvChoice {
    bool filePerMeasurement = false;
    bool userLocale = false;
    bool operator==(const TCurveCsvChoice &) const = default;
};

inline const QString CurveCsvDialogTitle = QStringLiteral("Export curves as CSV");
inline const QString CurveCsvPerMeasurementCaption = QStringLiteral("One &file per measurement");
inline const QString CurveCsvUserLocaleCaption =
    QStringLiteral("Numbers in my &regional format (a decimal comma separates fields with semicolons)");

struct TFileDialogOptions {
    QString title;
    QString filter;           // "Measurement files (*.pelta);;All files (*)"
    QString defaultSuffix;    // without the dot
    QString initialPath;
};

class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;
    virtual void Information(const QString &text) = 0;
    virtual void Error(const QString &text) = 0;
    virtual TAnswer Confirm(const QString &text, TButtons buttons) = 0;
    // Empty when cancelled.
    virtual QString OpenFileName(const TFileDialogOptions &options) = 0;
    virtual QString SaveFileName(const TFileDialogOptions &options) = 0;
    // The port selection dialog: nullopt when cancelled, the chosen port's
    // name or path on OK. `current` is chosen at the start (the last port
    // used, say), when given.
    virtual std::optional<QString> ChoosePort(const QStringList &ports, const QString &current = {}) = 0;
    // The options of the curve export, starting from `current`; nullopt
    // when cancelled.
    virtual std::optional<TCurveCsvChoice> ChooseCurveCsv(const TCurveCsvChoice &current) = 0;
};

// Real dialogs, modal on `parent`.
class TWidgetDialogs : public TUserDialogs {
public:
    explicit TWidgetDialogs(QWidget *parent = nullptr) : FParent(parent) {}
    void SetParent(QWidget *parent) { FParent = parent; }
    void Information(const QString &text) override;
    void Error(const QString &text) override;
    TAnswer Confirm(const QString &text, TButtons buttons) override;
    QString OpenFileName(const TFileDialogOptions &options) override;
    QString SaveFileName(const TFileDialogOptions &options) override;
    std::optional<QString> ChoosePort(const QStringList &ports, const QString &current = {}) override;
    std::optional<TCurveCsvChoice> ChooseCurveCsv(const TCurveCsvChoice &current) override;

private:
    QWidget *FParent;
};

// Answers from a script and a record of what was shown; for tests and for
// running without anybody at the screen. An unscripted question gets the
// safest answer (Cancel or No) and an unscripted file dialog is cancelled.
class TScriptedDialogs : public TUserDialogs {
public:
    struct TShown {
        QString kind; // "information", "error", "confirm", "open", "save", "port", "csv"
        QString text; // for "port": the ports listed, " | " and the port chosen at the start;
                      // for "csv": the choice offered, "file per measurement" and "user locale" as ticked
        QString path; // for "open" and "save": where the dialog starts
    };
    std::deque<TAnswer> answers;
    std::deque<QString> fileNames;
    std::deque<std::optional<QString>> ports;
    std::deque<std::optional<TCurveCsvChoice>> curveCsvChoices;
    QList<TShown> shown;

    void Information(const QString &text) override;
    void Error(const QString &text) override;
    TAnswer Confirm(const QString &text, TButtons buttons) override;
    QString OpenFileName(const TFileDialogOptions &options) override;
    QString SaveFileName(const TFileDialogOptions &options) override;
    std::optional<QString> ChoosePort(const QStringList &ports, const QString &current = {}) override;
    std::optional<TCurveCsvChoice> ChooseCurveCsv(const TCurveCsvChoice &current) override;

    QStringList Texts(const QString &kind) const;
};

// The program's default error display: whatever a handler does not catch is
// shown as a message box with its message, and the program carries on.
void RunGuarded(TUserDialogs &dialogs, const std::function<void()> &handler);
