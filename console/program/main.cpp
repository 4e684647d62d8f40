// The dispatch console program.
#include "console/callerid/caller_id_subsystem.h"
#include "console/channel/channel_control_provider.h"
#include "console/paging/paging_subsystem.h"
#include "console/services/console_services.h"
#include "console/shell/console_app.h"
#include "console/views/console_object_views.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ChannelControlProvider channelControl;
    ConsoleObjectViews objectViews;
    CallerIdSubsystem callerId;
    PagingSubsystem paging;
    ConsoleServices::SetChannelControl(&channelControl);
    ConsoleServices::SetObjectViews(&objectViews);
    ConsoleServices::SetCallerId(&callerId);
    ConsoleServices::SetPaging(&paging);
    const int result = RunConsoleProgram(application);
    ConsoleServices::SetPaging(nullptr);
    ConsoleServices::SetCallerId(nullptr);
    ConsoleServices::SetObjectViews(nullptr);
    ConsoleServices::SetChannelControl(nullptr);
    return result;
}
