#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Norvane Pelta Manager"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norvane Pelta Manager"));
    window.setCentralWidget(new QLabel(QStringLiteral("Pelta not connected")));
    window.resize(968, 712);
    window.show();
    return app.exec();
}
