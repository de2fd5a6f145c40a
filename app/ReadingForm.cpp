/*
 * Shows a separate progress window for a memory read: Start resets it and shows it centred over
 * the main window, ShowProgress updates the label and bar for each measurement, and Finish hides
 * it. Cancel, Escape and the close button all end in RequestStop, which only sets a flag that
 * StopRequested reports; the window never stops the read itself.
 */
#include "ReadingForm.h"

#include "MemoryTransfer.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

// With no parent the form is a top-level window of its own and is not deleted with the main
// window; the flags ask for a title bar without the usual buttons.
TReadingForm::TReadingForm(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), FMainWindow(mainWindow),
      FLabel(new QLabel(this)), FBar(new QProgressBar(this)), FCancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("ReadingForm"));
    setWindowTitle(QStringLiteral("Read memory"));
    // The keyboard stays with the main window, which has it back at once
    // when the read ends; Cancel is a click away.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (mainWindow)
        setFont(mainWindow->font());
    FLabel->setObjectName(QStringLiteral("ReadingProgressLabel"));
    FBar->setObjectName(QStringLiteral("ReadingProgressBar"));
    FBar->setTextVisible(true);
    FBar->setFormat(QStringLiteral("%v of %m"));
    FCancel->setObjectName(QStringLiteral("ReadingCancelButton"));
    FCancel->setToolTip(tr("Stop after the measurement being read; what was read stays."));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FLabel);
    layout->addWidget(FBar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FCancel);
    layout->addLayout(buttons);
    // Room for the longest progress text, so that the window keeps its size.
    FLabel->setMinimumWidth(FLabel->fontMetrics().horizontalAdvance(
        QStringLiteral("Reading measurement 255 of 255, about 99 min 59 s left")));

    connect(FCancel, &QPushButton::clicked, this, &TReadingForm::RequestStop);
}

void TReadingForm::Start()
{
    FStopRequested = false;
    FCancel->setEnabled(true);
    FLabel->setText(QStringLiteral("Reading memory..."));
    // A range of 0 to 0 shows a busy bar until the first progress brings the real total.
    FBar->setRange(0, 0);
    adjustSize();
    if (FMainWindow) {
        move(FMainWindow->geometry().center() - QPoint(width() / 2, height() / 2));
        if (FMainWindow->windowHandle()) {
            // winId creates the native window, so that windowHandle is not null when it is given
            // the main window as its transient parent.
            winId();
            windowHandle()->setTransientParent(FMainWindow->windowHandle());
        }
    }
    show();
    raise();
}

void TReadingForm::ShowProgress(const TReadProgress &progress)
{
    // After a stop is asked the label keeps the stopping message, while the bar still moves on.
    if (!FStopRequested)
        FLabel->setText(ReadProgressText(progress));
    FBar->setRange(0, progress.totalSlots);
    // The bar counts the measurements already done: reading slot 3 of 10 shows "2 of 10".
    FBar->setValue(progress.slot - 1);
}

void TReadingForm::Finish()
{
    hide();
}

void TReadingForm::RequestStop()
{
    FStopRequested = true;
    FCancel->setEnabled(false);
    FLabel->setText(tr("Stopping after this measurement..."));
}

void TReadingForm::closeEvent(QCloseEvent *event)
{
    // Closing the window asks to stop; it goes when the read has ended.
    if (isVisible() && !FStopRequested)
        RequestStop();
    // The event is always ignored, so only Finish hides the window.
    event->ignore();
}

void TReadingForm::keyPressEvent(QKeyEvent *event)
{
    // Escape only asks to stop instead of closing the window; every other key goes to the base
    // class.
    if (event->key() == Qt::Key_Escape) {
        RequestStop();
        return;
    }
    QWidget::keyPressEvent(event);
}
