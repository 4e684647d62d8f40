// The console's subsystems behind the services that the lower console code reaches: channel
// control, the object views, caller ID and paging, installed for as long as this object lives
// (the program's run, or a test's or benchmark's run of the program).
#pragma once

#include "console/callerid/caller_id_subsystem.h"
#include "console/channel/channel_control_provider.h"
#include "console/paging/paging_subsystem.h"
#include "console/views/console_object_views.h"

class ConsoleProgramServices {
public:
    ConsoleProgramServices();
    ~ConsoleProgramServices();
    ConsoleProgramServices(const ConsoleProgramServices&) = delete;
    ConsoleProgramServices& operator=(const ConsoleProgramServices&) = delete;

private:
    ChannelControlProvider m_channelControl;
    ConsoleObjectViews m_objectViews;
    CallerIdSubsystem m_callerId;
    PagingSubsystem m_paging;
};
