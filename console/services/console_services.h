// The one holder through which the console's lower parts reach the subsystems above them. The
// program fills it at start-up with the real services and a test with fakes; a service that is
// not set answers as its do-nothing base (no main window, every dialog closed). The holder does
// not own the services. User-interface thread only.
#pragma once

#include "console/services/caller_id_service.h"
#include "console/services/channel_control_service.h"
#include "console/services/object_view_service.h"
#include "console/services/paging_service.h"
#include "console/services/shell_service.h"

class ConsoleServices {
public:
    static ConsoleShellService& Shell();
    static ChannelControlService& ChannelControl();
    static ObjectViewService& ObjectViews();
    static CallerIdService& CallerId();
    static PagingService& Paging();

    // Null puts the do-nothing service back.
    static void SetShell(ConsoleShellService* service);
    static void SetChannelControl(ChannelControlService* service);
    static void SetObjectViews(ObjectViewService* service);
    static void SetCallerId(CallerIdService* service);
    static void SetPaging(PagingService* service);
    // Every service back to its do-nothing base.
    static void Clear();
};
