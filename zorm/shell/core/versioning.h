// What the central processor reported of itself: its software version and the capabilities of
// its database transfers. Cleared before every version report and evaluated at its end.
#pragma once

#include <array>
#include <cstdint>

class Versioning {
public:
    // Capability ids: the live-update sender in place of the older block upload, and live update
    // mode; 0 ends a report's list.
    static constexpr int kCapabilityNewTransfer = 1;
    static constexpr int kCapabilityLiveUpdate = 2;
    static constexpr int kCapabilities = 3;

    void Clear() { *this = Versioning{}; }
    // Stores one pair of a report; an unknown id or a value other than 0 and 1 marks the report
    // invalid.
    void SetCapability(int id, int value);
    // Ends a report: compatible when nothing was invalid and either version is supported (a
    // warning is logged otherwise); live update is then allowed, or left, as the report and the
    // system schema say.
    void Evaluate(int zurSoftwareVersion, int systemSchema);
    // The value (0 or 1) of a capability of a compatible central processor; -1 (logged) otherwise.
    int GetCapability(int id) const;
    bool HasCapability(int id) const { return id >= 0 && id < kCapabilities && m_present[id]; }

    // Whether either version is one this program supports.
    static bool IsSupportedVersion(int zurSoftwareVersion, int version);

    int m_bCompatible = 0;
    int m_bReported = 0;
    int m_bInvalid = 0;
    int m_nVersion = 0;
    std::array<std::uint16_t, kCapabilities> m_capabilities{};

private:
    std::array<bool, kCapabilities> m_present{};
};
