/*
 * Decides from a version report whether the program can work with the central processor and
 * whether live update is allowed. SetCapability gathers the pairs; Evaluate comes after them and
 * after m_nVersion is set, and turns them into m_bCompatible and the frame's permission. It does
 * not reset m_bCompatible, so Clear has to precede the next report.
 */
#include "zorm/shell/core/versioning.h"

#include "support/syserrx.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"

#include <algorithm>

namespace {

// The central processor's software versions this program works with.
constexpr int kSupportedVersions[] = {23, 42, 49, 60, 72, 78, 80, 93, 105, 108, 127, 129, 138, 145};
constexpr int kNewestSupportedVersion = 145;
// Live update mode needs the database format of schema 9.
constexpr int kLiveUpdateSchema = 9;

bool IsListed(int version)
{
    return std::find(std::begin(kSupportedVersions), std::end(kSupportedVersions), version) !=
           std::end(kSupportedVersions);
}

}  // namespace

void Versioning::SetCapability(int id, int value)
{
    const bool known = id == kCapabilityNewTransfer || id == kCapabilityLiveUpdate;
    // One bad pair spoils the whole report: m_bInvalid stays set until Clear, whatever good pairs
    // follow.
    if (!known || (value != 0 && value != 1)) {
        m_bInvalid = 1;
        return;
    }
    m_capabilities[id] = static_cast<std::uint16_t>(value);
    m_present[id] = true;
}

bool Versioning::IsSupportedVersion(int zurSoftwareVersion, int version)
{
    // One listed number is enough: 150 with 42 passes, 150 with 43 does not.
    return zurSoftwareVersion == kNewestSupportedVersion || IsListed(zurSoftwareVersion) || IsListed(version);
}

void Versioning::Evaluate(int zurSoftwareVersion, int systemSchema)
{
    m_bReported = 1;
    if (!m_bInvalid && IsSupportedVersion(zurSoftwareVersion, m_nVersion))
        m_bCompatible = 1;
    else if (!m_bCompatible)
        SYSERR_PRINT(3, "Warning: The ZORM is NOT compatible with this ZUR s/w version");

    MainFrameState& frame = ZormFrame::State();
    if (m_bCompatible && HasCapability(kCapabilityLiveUpdate) && m_capabilities[kCapabilityLiveUpdate] == 1 &&
        systemSchema == kLiveUpdateSchema) {
        frame.m_bLiveUpdateAllowed = true;
    } else {
        LeaveLiveUpdateMode();
        frame.m_bLiveUpdateAllowed = false;
    }
}

int Versioning::GetCapability(int id) const
{
    // A capability that was not reported reads as 0 here, without a log entry; HasCapability tells
    // it from a reported 0.
    if (m_bCompatible && id >= 0 && id < kCapabilities && m_capabilities[id] <= 1)
        return m_capabilities[id];
    SYSERR_PRINT(3, "Warning: Unknown version for feature id %d", id);
    return -1;
}
