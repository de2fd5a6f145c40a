// The progress of a memory read: what is being read, the time left, and a
// Cancel button that stops the read after the measurement being read. Like
// the erasing notice it is a window of its own, so that it stays usable
// while the main window is busy.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
struct TReadProgress;

class TReadingForm : public QWidget {
    Q_OBJECT
public:
    // Centred on `mainWindow`, which does not own it.
    explicit TReadingForm(QWidget *mainWindow);

    // Shows itself, centred, for a new read.
    void Start();
    void ShowProgress(const TReadProgress &progress);
    // Hides itself when the read has ended.
    void Finish();
    // Whether the user asked to stop.
    bool StopRequested() const { return FStopRequested; }

    QLabel *ProgressLabel() const { return FLabel; }
    QProgressBar *ProgressBar() const { return FBar; }
    QPushButton *CancelButton() const { return FCancel; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void RequestStop();

    QWidget *FMainWindow;
    QLabel *FLabel;
    QProgressBar *FBar;
    QPushButton *FCancel;
    bool FStopRequested = false;
};
