// The dispatch console program.
#include "console/channel/channel_control_provider.h"
#include "console/services/console_services.h"
#include "console/shell/console_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ChannelControlProvider channelControl;
    ConsoleServices::SetChannelControl(&channelControl);
    const int result = RunConsoleProgram(application);
    ConsoleServices::SetChannelControl(nullptr);
    return result;
}
