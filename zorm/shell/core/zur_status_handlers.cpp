#include "zorm/shell/core/zur_status_handlers.h"

#include "support/syserrx.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/status_monitors.h"

namespace {

// [type][0][payload length] come before the payload.
constexpr int kHeader = 3;
// The system schema whose central processor sends circuit statuses one at a time.
constexpr int kOneEntrySchema = 2;

// The document that a status message of `length` frame bytes goes to; null (logged) when the
// payload is shorter than `needed` or there is no document.
CZORMWinDoc* StatusDocument(int length, int needed, const char* what)
{
    if (length - kHeader < needed) {
        SYSERR_PRINT(4, "%s of %d payload bytes is too short (%d needed); ignored.", what, length - kHeader, needed);
        return nullptr;
    }
    CZORMWinDoc* doc = ZormFrame::State().m_pDoc;
    SYSERR_VERIFY(doc);
    return doc;
}

}  // namespace

int OnZurBoardVersions(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = StatusDocument(length, HardwareStatus::kVersionsPayload, "Board versions");
    if (!doc)
        return 0;
    doc->EnsureHardwareStatus().OnBoardVersions(frame, length);
    return 1;
}

int OnZurHardwareId(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = StatusDocument(length, HardwareStatus::kHardwareIdPayload, "Hardware id");
    if (!doc)
        return 0;
    doc->EnsureHardwareStatus().OnHardwareId(frame, length);
    return 1;
}

int OnZurNetworkStatus(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = StatusDocument(length, NetworkStatus::kMinPayload, "Network status");
    if (!doc)
        return 0;
    doc->EnsureNetworkStatus().OnStatus(frame, length);
    return 1;
}

int OnZurCircuitStatus(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* current = ZormFrame::State().m_pDoc;
    const bool oldFormat = current && current->m_nSysSchema == kOneEntrySchema;
    CZORMWinDoc* doc =
        StatusDocument(length, HardwareStatus::CircuitStatusPayload(frame, length, oldFormat), "Circuit status");
    if (!doc)
        return 0;
    const bool made = doc->GetHardwareStatus() == nullptr;
    HardwareStatus& status = doc->EnsureHardwareStatus();
    if (made)
        NetworkStatus::RequestStatus();
    status.OnCircuitStatus(frame, length, oldFormat);
    return 1;
}
