// The cross-busy pairs: pairs of channel ends (a channel and one of its frequency indexes) that
// the central processor reports as busy with each other, and the table the page list asks
// whether two ends are cross-busy. One instance, owned by the main frame (p_cCrossBusyInfo_G,
// null until it exists). User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

class CrossBusyInfo {
public:
    static constexpr std::size_t kMostEntries = 10000;
    // Set pairs, in both directions: listed ones and those set one by one.
    static constexpr std::size_t kMostSetPairs = 131072;

    CrossBusyInfo() = default;
    virtual ~CrossBusyInfo() = default;

    // Empties the list; what is set stays.
    void ClearEntries() { m_entries.clear(); }
    // Lists a pair; a value out of range, or a full list, is logged and the pair skipped.
    void AddEntry(int channelA, int indexA, int channelB, int indexB);
    // Sets, or clears, the pair in both directions; a value out of range is logged.
    void SetCrossBusy(int channelA, int indexA, int channelB, int indexB);
    void ClearCrossBusy(int channelA, int indexA, int channelB, int indexB);
    // False for any value out of range.
    bool IsCrossBusy(int channelA, int indexA, int channelB, int indexB) const;
    // Clears everything that is set, then sets the listed pairs.
    void RebuildMatrix();

    std::size_t GetEntryCount() const { return m_entries.size(); }
    std::size_t GetSetCount() const { return m_set.size(); }

private:
    static bool InRange(int channelA, int indexA, int channelB, int indexB);
    // The pair's key: 7 bits a channel, 8 bits an index.
    static std::uint32_t Key(int channelA, int indexA, int channelB, int indexB);

    std::vector<std::array<std::uint8_t, 4>> m_entries;
    std::unordered_set<std::uint32_t> m_set;
};

extern CrossBusyInfo* p_cCrossBusyInfo_G;
