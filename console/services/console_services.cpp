/*
 * Keeps one slot for each service type and hands out whatever service is set there, or a plain
 * base object when none is. Getters and setters reach the same slot through the service's type, so
 * a change shows at the next call.
 */
#include "console/services/console_services.h"

namespace {

template <typename Service>
struct Slot {
    Service none;
    Service* current = nullptr;
    Service& Get() { return current ? *current : none; }
};

template <typename Service>
Slot<Service>& SlotOf()
{
    // Made on first use, one for each type, so a getter works even before start-up code has set
    // anything.
    static Slot<Service> slot;
    return slot;
}

}  // namespace

ConsoleShellService& ConsoleServices::Shell()
{
    return SlotOf<ConsoleShellService>().Get();
}
ChannelControlService& ConsoleServices::ChannelControl()
{
    return SlotOf<ChannelControlService>().Get();
}
ObjectViewService& ConsoleServices::ObjectViews()
{
    return SlotOf<ObjectViewService>().Get();
}
CallerIdService& ConsoleServices::CallerId()
{
    return SlotOf<CallerIdService>().Get();
}
PagingService& ConsoleServices::Paging()
{
    return SlotOf<PagingService>().Get();
}

void ConsoleServices::SetShell(ConsoleShellService* service)
{
    SlotOf<ConsoleShellService>().current = service;
}
void ConsoleServices::SetChannelControl(ChannelControlService* service)
{
    SlotOf<ChannelControlService>().current = service;
}
void ConsoleServices::SetObjectViews(ObjectViewService* service)
{
    SlotOf<ObjectViewService>().current = service;
}
void ConsoleServices::SetCallerId(CallerIdService* service)
{
    SlotOf<CallerIdService>().current = service;
}
void ConsoleServices::SetPaging(PagingService* service)
{
    SlotOf<PagingService>().current = service;
}

// Only the pointers are dropped; the services themselves remain their owner's to destroy.
void ConsoleServices::Clear()
{
    SetShell(nullptr);
    SetChannelControl(nullptr);
    SetObjectViews(nullptr);
    SetCallerId(nullptr);
    SetPaging(nullptr);
}
