/*
 * Registers four subsystem members with ConsoleServices and withdraws them in reverse order.
 */
#include "console/paging/console_program_services.h"

#include "console/services/console_services.h"

ConsoleProgramServices::ConsoleProgramServices()
{
    ConsoleServices::SetChannelControl(&m_channelControl);
    ConsoleServices::SetObjectViews(&m_objectViews);
    ConsoleServices::SetCallerId(&m_callerId);
    ConsoleServices::SetPaging(&m_paging);
}

ConsoleProgramServices::~ConsoleProgramServices()
{
    // The members are destroyed after this body, so no registered pointer is left to a dead
    // subsystem.
    ConsoleServices::SetPaging(nullptr);
    ConsoleServices::SetCallerId(nullptr);
    ConsoleServices::SetObjectViews(nullptr);
    ConsoleServices::SetChannelControl(nullptr);
}
