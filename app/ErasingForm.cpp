#include "ErasingForm.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

TErasingForm::TErasingForm(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FMainWindow(mainWindow)
{
    setObjectName(QStringLiteral("ErasingForm"));
    setWindowTitle(QStringLiteral("Erasing"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A frame, so that the notice stands apart from the window below it.
    setAutoFillBackground(true);
    auto *label = new QLabel(QStringLiteral("Erasing..."), this);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(21);
    font.setBold(true);
    font.setItalic(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    // At least the designed size; wider where the font needs it, so nothing is cut.
    resize(label->sizeHint().expandedTo(QSize(103, 29)));
    hide();
}

void TErasingForm::ShowCentred()
{
    if (FMainWindow) {
        const QRect frame = FMainWindow->geometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    if (FMainWindow && FMainWindow->windowHandle()) {
        // Above its main window and with it on the task bar's group.
        winId();
        windowHandle()->setTransientParent(FMainWindow->windowHandle());
    }
    show();
    raise();
}
