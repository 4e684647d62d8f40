/*
 * Holds two borrowed pointers, the frame's services and state, and gives callers a do-nothing
 * service or spare state while either is unset.
 */
#include "zorm/shell/core/frame_services.h"

namespace {

FrameServices g_noFrame;
FrameServices* g_services = nullptr;
MainFrameState* g_state = nullptr;
MainFrameState g_spareState;

}  // namespace

FrameServices& ZormFrame::Services()
{
    return g_services ? *g_services : g_noFrame;
}

MainFrameState& ZormFrame::State()
{
    if (g_state)
        return *g_state;
    // Reset on each fallback call, so nothing written to the spare state carries over to the next
    // caller.
    g_spareState = MainFrameState{};
    return g_spareState;
}

void ZormFrame::SetServices(FrameServices* services)
{
    g_services = services;
}

void ZormFrame::SetState(MainFrameState* state)
{
    g_state = state;
}

void ZormFrame::Clear()
{
    g_services = nullptr;
    g_state = nullptr;
}
