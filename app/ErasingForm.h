// The small stay-on-top notice shown while the instrument's memory is cleared.
#pragma once

#include <QWidget>

class TErasingForm : public QWidget {
    Q_OBJECT
public:
    explicit TErasingForm(QWidget *mainWindow);
    // Centres itself on the main window each time it is shown.
    void ShowCentred();

private:
    QWidget *FMainWindow;
};
