/*
 * Keeps track of free circuits, collects the lines that pools list, decides which consoles may
 * take a line, and compares two copies of a line. FreeCircuits holds the only state, and
 * ConsoleMayTakeLine reads it, so the circuits in use must be marked as taken before consoles are
 * offered.
 */
#include "zorm/editors/phone_line_rules.h"

#include "zorm/editors/common/default_names.h"
#include "zorm/editors/common/name_rules.h"

namespace {

bool InRange(int console, int circuit)
{
    return console >= 0 && console < kLineConsoles && circuit >= 0 && circuit < kCircuitsPerConsole;
}

}  // namespace

bool FreeCircuits::IsFree(int console, int circuit) const
{
    // The range test comes first because it guards the index. Each console has two neighbouring
    // flags: console 3, circuit 1 is flag 7.
    return InRange(console, circuit) && free_[static_cast<std::size_t>(console * kCircuitsPerConsole + circuit)];
}

void FreeCircuits::Set(int console, int circuit, bool free)
{
    if (InRange(console, circuit))
        free_[static_cast<std::size_t>(console * kCircuitsPerConsole + circuit)] = free;
}

std::array<bool, DbLine::MAX_NUM_LINES> PoolMembers(const DbEArray<DbLinePool>& pools)
{
    std::array<bool, DbLine::MAX_NUM_LINES> members{};
    for (std::uint32_t i = 0; i < pools.GetNumOfObjs(); ++i) {
        const DbLinePool& pool = pools[i];
        if (!pool.m_bIsDefined)
            continue;
        // Bytes past the last line mark no line, and the test keeps them from writing outside the
        // array. A line listed by several pools is simply set again.
        for (const std::uint8_t member : pool.m_abyMembers)
            if (member < DbLine::MAX_NUM_LINES)
                members[member] = true;
    }
    return members;
}

bool ConsoleMayTakeLine(const DbConsole& console, int index, const FreeCircuits& circuits)
{
    return console.m_bIsDefined && console.m_bDualCOLines && circuits.AnyFree(index);
}

std::string DefaultLineName(const std::string& prefix, const std::vector<std::string>& listedNames)
{
    return prefix + std::to_string(ContainedDefaultNumber(listedNames, prefix));
}

LineComparison CompareLines(const DbLine& stored, const DbLine& edited)
{
    LineComparison result;
    // A move counts as a reroute only if the line is shareable in both copies; if the access
    // changes as well, the change is major but no reroute.
    const bool shareableBoth =
        stored.m_byAccess == DbLine::kAccessShareable && edited.m_byAccess == DbLine::kAccessShareable;
    // The flags only ever go from false to true, so a later minor difference can't hide an earlier
    // major one. Changing the circuit of a shareable line and its name lists Circuit, then Name,
    // with both flags set.
    const auto add = [&result](bool differs, LineField field, bool major, bool reroute = false) {
        if (!differs)
            return;
        result.fields.push_back(field);
        result.major = result.major || major;
        result.reroute = result.reroute || reroute;
    };
    add(stored.m_byConsole != edited.m_byConsole, LineField::Console, true, shareableBoth);
    add(stored.m_byCircuit != edited.m_byCircuit, LineField::Circuit, true, shareableBoth);
    add(stored.m_byAccess != edited.m_byAccess, LineField::Access, true);
    add(stored.m_bPrivate != edited.m_bPrivate, LineField::Private, true);
    add(stored.m_nInterface != edited.m_nInterface, LineField::Interface, true);
    add(stored.m_byDialingMode != edited.m_byDialingMode, LineField::DialingMode, true);
    add(TrimmedName(stored.m_strName.GetCString()) != TrimmedName(edited.m_strName.GetCString()), LineField::Name,
        false);
    add(stored.m_byHookFlash != edited.m_byHookFlash, LineField::HookFlash, false);
    add(stored.m_bAllowLinePool != edited.m_bAllowLinePool, LineField::AllowLinePool, false);
    return result;
}
