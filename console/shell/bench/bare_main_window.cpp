// The yardstick of the start-up benchmark: a bare Qt main window with a menu bar and a status bar,
// started as the console program is.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), &application, &QApplication::quit);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.show();
    return application.exec();
}
