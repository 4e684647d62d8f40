// The dispatch console program.
#include "console/paging/console_program_services.h"
#include "console/shell/console_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Created after the application and destroyed before it, so the services outlive the
    // RunConsoleProgram call.
    const ConsoleProgramServices services;
    return RunConsoleProgram(application);
}
