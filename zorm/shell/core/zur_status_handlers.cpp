/*
 * Hands board, network and circuit status frames to the document's status holders. Each handler
 * first gets the document through a check of the payload length, and only then fetches or makes
 * the holder, so a refused frame creates nothing.
 */
#include "zorm/shell/core/zur_status_handlers.h"

#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/status_monitors.h"

namespace {

// The system schema whose central processor sends circuit statuses one at a time.
constexpr int kOneEntrySchema = 2;

}  // namespace

int OnZurBoardVersions(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = ZurFrameDocument(length, HardwareStatus::kVersionsPayload, "Board versions");
    if (!doc)
        return 0;
    doc->EnsureHardwareStatus().OnBoardVersions(frame, length);
    return 1;
}

int OnZurHardwareId(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = ZurFrameDocument(length, HardwareStatus::kHardwareIdPayload, "Hardware id");
    if (!doc)
        return 0;
    doc->EnsureHardwareStatus().OnHardwareId(frame, length);
    return 1;
}

int OnZurNetworkStatus(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = ZurFrameDocument(length, NetworkStatus::kMinPayload, "Network status");
    if (!doc)
        return 0;
    doc->EnsureNetworkStatus().OnStatus(frame, length);
    return 1;
}

int OnZurCircuitStatus(const std::uint8_t* frame, int length)
{
    // The schema has to be known before the length check, because the size a circuit frame needs
    // depends on its form. Without a document the newer form is assumed, and the check below then
    // gives the refusal.
    CZORMWinDoc* current = ZormFrame::Doc();
    const bool oldFormat = current && current->m_nSysSchema == kOneEntrySchema;
    CZORMWinDoc* doc =
        ZurFrameDocument(length, HardwareStatus::CircuitStatusPayload(frame, length, oldFormat), "Circuit status");
    if (!doc)
        return 0;
    // This must be asked before the holder is ensured, as afterwards there always is one.
    const bool made = doc->GetHardwareStatus() == nullptr;
    HardwareStatus& status = doc->EnsureHardwareStatus();
    if (made)
        NetworkStatus::RequestStatus();
    status.OnCircuitStatus(frame, length, oldFormat);
    return 1;
}
