// The small stay-on-top notice shown while the instrument's memory is cleared.
// It is a window of its own, not a child of the main window: the main window
// is disabled while the memory is cleared, and a child would be disabled
// with it and drawn faint.
#pragma once

#include <QWidget>

class TErasingForm : public QWidget {
    Q_OBJECT
public:
    // Centred on `mainWindow`, which does not own it.
    explicit TErasingForm(QWidget *mainWindow);
    // Centres itself on the main window each time it is shown.
    void ShowCentred();

private:
    QWidget *FMainWindow;
};
