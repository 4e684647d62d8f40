// The dispatch console program.
#include "console/shell/console_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return RunConsoleProgram(application);
}
