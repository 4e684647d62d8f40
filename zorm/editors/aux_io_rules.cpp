/*
 * Holds the rules for auxiliary I/O entries: what each type needs, which types the free hardware
 * allows, how default names are numbered, and which records a change touches. For a type change,
 * SetTypeChangeActions first marks the old and new places, and AuxIOLiveRegions then turns the
 * marked ones into a list of regions. The remaining functions work from their arguments and the
 * type table.
 */
#include "zorm/editors/aux_io_rules.h"

#include "zorm/dbase/db_aux_io.h"
#include "zorm/editors/common/default_names.h"

#include <cstdio>

namespace {

// Per type A to J: relays, optos, alarm.
struct TypeTraits {
    bool relays;
    int optos;
    bool alarm;
};
constexpr TypeTraits kTraits[kAuxIOTypes] = {
    {true, 0, false}, {true, 0, false}, {true, 1, true},  {true, 1, true},  {false, 1, true},
    {false, 1, true}, {false, 2, true}, {true, 2, true},  {true, 2, false}, {true, 1, false},
};

bool IsType(int type)
{
    return type >= 0 && type < kAuxIOTypes;
}

// For text that is empty or all blanks the search gives npos, and erasing from 0 leaves an empty
// string.
std::string TrimRight(std::string text)
{
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

}  // namespace

bool AuxTypeHasRelays(int type)
{
    return IsType(type) && kTraits[type].relays;
}

int AuxTypeOptoCount(int type)
{
    return IsType(type) ? kTraits[type].optos : 0;
}

// Unlike the relay and opto queries, an unknown type answers true here.
bool AuxTypeHasAlarm(int type)
{
    return !IsType(type) || kTraits[type].alarm;
}

std::string AuxTypeLetter(int type)
{
    return IsType(type) ? std::string(1, static_cast<char>('A' + type)) : std::string("?");
}

std::vector<int> OfferedAuxTypes(bool relayAvailable, int optos)
{
    enum { A, B, C, D, E, F, G, H, I, J };
    std::vector<int> types;
    types.reserve(J + 1);  // room for every type, so no insert below has to move the list
    if (relayAvailable) {
        types = {A, B};
        if (optos >= 1)
            types.insert(types.end(), {C, D});
        if (optos == 1)
            types.insert(types.end(), {E, F});
        if (optos >= 2)
            types.insert(types.end(), {E, F, G, H, I});
        if (optos >= 1)
            types.push_back(J);
    } else {
        if (optos >= 1)
            types.insert(types.end(), {E, F});
        if (optos >= 2)
            types.push_back(G);
    }
    return types;
}

// Cuts at the first percent sign or digit, so "Input %i" and "Input 1" both give "Input". A
// pattern with neither is kept whole, apart from trailing blanks.
std::string AuxDefaultPrefix(std::string_view pattern)
{
    const std::size_t end = pattern.find_first_of("%0123456789");
    return TrimRight(std::string(pattern.substr(0, end)));
}

std::string AuxDefaultName(std::string_view pattern, int number)
{
    std::string name(pattern);
    const std::size_t at = name.find("%i");
    if (at == std::string::npos)
        return name + std::to_string(number);
    return name.replace(at, 2, std::to_string(number));
}

std::optional<int> AuxDefaultNumber(std::string_view name, std::string_view prefix)
{
    return ExactDefaultNumber(name, prefix, kAuxIODefaultNumbers, DefaultNameBlanks::Both);
}

// A name that is not a default name for this prefix yields no number and changes nothing.
void AuxDefaultNumbers::Set(std::string_view name, std::string_view prefix, bool used)
{
    if (const std::optional<int> number = AuxDefaultNumber(name, prefix))
        m_used[Bit(*number)] = used;
}

std::optional<int> AuxDefaultNumbers::Next(int entryIndex) const
{
    // The search starts at the entry's own number and wraps round: index 4 tries 5 up to the last
    // number, then 1 to 4. An index outside the range starts at 1, and the result is empty only
    // when every number is used.
    const int start = entryIndex + 1 >= 1 && entryIndex + 1 <= kAuxIODefaultNumbers ? entryIndex + 1 : 1;
    for (int number = start; number <= kAuxIODefaultNumbers; ++number)
        if (!IsUsed(number))
            return number;
    for (int number = 1; number < start; ++number)
        if (!IsUsed(number))
            return number;
    return std::nullopt;
}

void SetTypeChangeActions(const AuxIOPlaces& places, AuxIOActions& actions)
{
    // Old place 3 and new place 3 mark only the new action, as changed; 3 to 7 marks the old as
    // removed and the new as new. An index outside the table counts as no place, and its action
    // keeps the value the caller gave it.
    const auto one = [](int oldIndex, int newIndex, int limit, int& oldAction, int& newAction) {
        const bool oldExists = oldIndex >= 0 && oldIndex < limit;
        const bool newExists = newIndex >= 0 && newIndex < limit;
        if (oldIndex == newIndex) {
            if (newExists)
                newAction = kAuxActionChanged;
            return;
        }
        if (oldExists)
            oldAction = kAuxActionRemoved;
        if (newExists)
            newAction = kAuxActionNew;
    };
    constexpr int outputs = static_cast<int>(MAX_NUM_AUX_OUTPUTS);
    constexpr int inputs = static_cast<int>(MAX_NUM_AUX_INPUTS);
    one(places.oldOutput, places.newOutput, outputs, actions.oldOutput, actions.newOutput);
    one(places.oldInput1, places.newInput1, inputs, actions.oldInput1, actions.newInput1);
    one(places.oldInput2, places.newInput2, inputs, actions.oldInput2, actions.newInput2);
}

std::vector<AuxIORegion> AuxIOLiveRegions(const AuxIOPlaces& places, const AuxIOActions& actions)
{
    constexpr int outputs = static_cast<int>(MAX_NUM_AUX_OUTPUTS);
    constexpr int inputs = static_cast<int>(MAX_NUM_AUX_INPUTS);
    const struct {
        // The order of this table matters: it is the order of the regions and decides which record
        // carries the entity flag.
        int kind, index, limit, action;
    } records[] = {
        {9, places.oldOutput, outputs, actions.oldOutput},  {9, places.newOutput, outputs, actions.newOutput},
        {10, places.oldInput1, inputs, actions.oldInput1}, {10, places.newInput1, inputs, actions.newInput1},
        {10, places.oldInput2, inputs, actions.oldInput2}, {10, places.newInput2, inputs, actions.newInput2},
    };
    std::vector<AuxIORegion> regions;
    int flag = actions.entityFlag;
    for (const auto& record : records) {
        if (record.action == kAuxActionNone || record.index < 0 || record.index >= record.limit)
            continue;
        int sub = record.action;
        // One region at most carries the entity flag, in the part of `sub` above the low 256. A
        // deletion goes on the first live record, while a type change passes over removed records
        // to the first one that is new or changed. Clearing the flag keeps later regions from
        // repeating it.
        const bool carries = flag == kAuxEntityDeleted || (flag == kAuxEntityTypeChanged && record.action != kAuxActionRemoved);
        if (carries) {
            sub += flag * 256;
            flag = kAuxEntityNone;
        }
        regions.push_back({record.kind, record.index, sub});
    }
    return regions;
}

std::vector<std::pair<std::string, std::uint32_t>> AlarmLabelItems(const DbRArray<DbCustomLabel>* labels)
{
    std::vector<std::pair<std::string, std::uint32_t>> items;
    for (int i = 0; i < kAuxAlarmLabels; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        std::string text;
        if (labels && index < labels->GetNumOfObjs())
            text = TrimRight((*labels)[index].m_strLabel.GetCString());
        if (text.empty()) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "Alarm %2d", i + 1);
            text = buffer;
        }
        items.emplace_back(text, index);
    }
    return items;
}
