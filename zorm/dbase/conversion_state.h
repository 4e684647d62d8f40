// The numbering that images of older schemas need, kept for one serialisation: the maps between
// the list positions of an older image and the slot numbers of consoles, signalling plans, custom
// labels, outputs, channels and speakers, and the position counters the records advance as they
// are serialised. Each Buffer carries its own, so no serialisation sees numbers left by another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A map of `N` 32-bit entries, -1 for an empty one.
template <std::size_t N>
class NumberMap {
public:
    NumberMap() { Reset(); }

    void Reset() { m_entries.fill(-1); }
    static constexpr std::size_t Size() { return N; }

    // 0 stored; 1 for a position outside the map; 2 for a number above `maxNumber` (or below 0).
    int Set(int number, int position, int maxNumber)
    {
        if (position < 0 || static_cast<std::size_t>(position) >= N)
            return 1;
        if (number < 0 || number > maxNumber)
            return 2;
        m_entries[static_cast<std::size_t>(position)] = number;
        return 0;
    }
    // -1 for a position outside the map or an empty entry.
    int Get(int position) const
    {
        if (position < 0 || static_cast<std::size_t>(position) >= N)
            return -1;
        return m_entries[static_cast<std::size_t>(position)];
    }

private:
    std::array<std::int32_t, N> m_entries{};
};

class ConversionState {
public:
    static constexpr int kMaxConsoleNumber = 35;
    static constexpr int kMaxPlanNumber = 31;
    static constexpr int kMaxCustomLabelNumber = 124;

    // Console number map: list position (0 to 35) to console number (0 to 35).
    int SetConsoleNumber(int number, int position) { return m_consoles.Set(number, position, kMaxConsoleNumber); }
    int GetConsoleNumber(int position) const { return m_consoles.Get(position); }
    void ResetConsoleMap() { m_consoles.Reset(); }

    // Tone and DC signalling plans: list position (0 to 31) to plan number (0 to 31); their
    // reference maps hold the other direction while an older image is written or read.
    int SetTonePlanNumber(int number, int position) { return m_tonePlans.Set(number, position, kMaxPlanNumber); }
    int GetTonePlanNumber(int position) const { return m_tonePlans.Get(position); }
    int SetDCPlanNumber(int number, int position) { return m_dcPlans.Set(number, position, kMaxPlanNumber); }
    int GetDCPlanNumber(int position) const { return m_dcPlans.Get(position); }
    void ResetTonePlanMaps()
    {
        m_tonePlans.Reset();
        tonePlanReferences.Reset();
    }
    void ResetDCPlanMaps()
    {
        m_dcPlans.Reset();
        dcPlanReferences.Reset();
    }

    // Custom labels: list position (0 to 124) to label number (0 to 124).
    int SetCustomLabelNumber(int number, int position)
    {
        return m_customLabels.Set(number, position, kMaxCustomLabelNumber);
    }
    int GetCustomLabelNumber(int position) const { return m_customLabels.Get(position); }
    void ResetCustomLabelMap() { m_customLabels.Reset(); }

    void ResetSpeakerMap() { speakers.Reset(); }

    NumberMap<32> tonePlanReferences;
    NumberMap<32> dcPlanReferences;
    // Output number to position in the compacted list.
    NumberMap<2048> outputs;
    // Channel number to position in the compacted list.
    NumberMap<128> channels;
    // Speaker number + 1 to position + 1 (entry 0 unused).
    NumberMap<7> speakers;

    // The records of each numbered table advance their counter as each is serialised; the
    // database root resets them before the table. The plans' counters are bytes and wrap.
    int consolePosition = 0;
    int customLabelPosition = 0;
    std::uint8_t tonePlanPosition = 0;
    std::uint8_t dcPlanPosition = 0;

private:
    NumberMap<36> m_consoles;
    NumberMap<32> m_tonePlans;
    NumberMap<32> m_dcPlans;
    NumberMap<125> m_customLabels;
};
