/*
 * Switches the global mode flag between classic and live update, tells the views and writes the
 * change log. Both switches set the flag before notifying, so a view that reads it while being
 * told sees the new mode.
 */
#include "zorm/shell/core/live_mode.h"

#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/log_error.h"

#include <cstdint>

int g_bLiveUpdateMode = 0;
int g_bLiveUpdatePending = 0;

namespace {

// The central processor answers with its database check value.
constexpr std::uint8_t kLiveModeCheckRequest = 53;

}  // namespace

void EnterLiveUpdateMode()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return;
    g_bLiveUpdateMode = 1;
    ZormFrame::Services().NotifyUpdateModeChanged(ZormFrame::State().m_bLiveBeforeSwUpload);
    doc->LogChange("Switching to Live Update Mode");
}

void LeaveLiveUpdateMode()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    // Leaving twice logs and notifies once; entering has no such test and repeats both.
    if (!doc || !g_bLiveUpdateMode)
        return;
    g_bLiveUpdateMode = 0;
    doc->LogChange("Switching to Classic Mode");
    ZormFrame::Services().NotifyUpdateModeChanged(true);
}

void RequestLiveModeCheck()
{
    const std::uint8_t payload[] = {0};
    SendZurFrame(kLiveModeCheckRequest, 1, payload);
}
