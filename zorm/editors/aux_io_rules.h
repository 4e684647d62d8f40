// The decisions of the auxiliary I/O editor that need no window: what each type letter owns
// (relays, one or two optos, an alarm on them), which types a new or shown entry may take from the
// relays and optos that are free, the default numbers of the "IO %i" names, the change codes a
// Send Update carries for the entry's output and inputs, the image regions they make, and the
// items of the Alarm lists. Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_system.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Types 0 to 9 are shown as the letters A to J; 255 is none.
inline constexpr int kAuxIOTypes = 10;
inline constexpr int kAuxIONoType = 255;

// Whether the type owns an output (relays).
bool AuxTypeHasRelays(int type);
// How many optos (inputs) the type owns: 0, 1 or 2; 0 for a type outside 0 to 9.
int AuxTypeOptoCount(int type);
// Whether the optos of the type raise alarms (C to H); a type outside 0 to 9 counts as one that
// does, so that an input of an unknown type still shows its stored alarm.
bool AuxTypeHasAlarm(int type);
// "A" to "J"; "?" outside 0 to 9.
std::string AuxTypeLetter(int type);
// The types offered, in type order, when a relay is available and `optos` optos are.
std::vector<int> OfferedAuxTypes(bool relayAvailable, int optos);

// The default names: "IO" followed by a number 1 to 2048.
inline constexpr int kAuxIODefaultNumbers = 2048;
// The prefix of the default names, taken from the name pattern (its text before the number,
// trailing blanks removed).
std::string AuxDefaultPrefix(std::string_view pattern);
// The default name with that number: the pattern's "%i" replaced by the number.
std::string AuxDefaultName(std::string_view pattern, int number);
// The default number a name holds: the prefix, then nothing but digits (blanks around them
// allowed) worth 1 to 2048.
std::optional<int> AuxDefaultNumber(std::string_view name, std::string_view prefix);

// The default numbers in use.
class AuxDefaultNumbers {
public:
    void Clear() { m_used.reset(); }
    void Use(std::string_view name, std::string_view prefix) { Set(name, prefix, true); }
    void Free(std::string_view name, std::string_view prefix) { Set(name, prefix, false); }
    bool IsUsed(int number) const { return number >= 1 && number <= kAuxIODefaultNumbers && m_used[Bit(number)]; }
    // The number for a new entry at `entryIndex`: the first free one from entryIndex + 1 up to
    // 2048, then from 1; nothing when all are used.
    std::optional<int> Next(int entryIndex) const;

private:
    static std::size_t Bit(int number) { return static_cast<std::size_t>(number - 1); }
    void Set(std::string_view name, std::string_view prefix, bool used);
    std::bitset<kAuxIODefaultNumbers> m_used;
};

// The change codes of a Send Update.
enum AuxAction : int {
    kAuxActionNone = 0,
    kAuxActionSettings = 1,  // same place; name, safety button or debounce changed
    kAuxActionRemoved = 2,
    kAuxActionNew = 3,
    kAuxActionChanged = 4,   // same place; anything else changed
};
// The entity flag carried with one region: the entry is deleted, or its type changed.
enum AuxEntityFlag : int { kAuxEntityNone = 0, kAuxEntityDeleted = 1, kAuxEntityTypeChanged = 2 };

struct AuxIOActions {
    int oldOutput = kAuxActionNone;
    int newOutput = kAuxActionNone;
    int oldInput1 = kAuxActionNone;
    int newInput1 = kAuxActionNone;
    int oldInput2 = kAuxActionNone;
    int newInput2 = kAuxActionNone;
    int entityFlag = kAuxEntityNone;
};

// Where the entry's records are, in the document (old) and in the view (new).
struct AuxIOPlaces {
    int oldOutput;
    int newOutput;
    int oldInput1;
    int newInput1;
    int oldInput2;
    int newInput2;
};

// The action codes of a type change: a record that kept its index is changed (4); otherwise the
// old one is removed (2) and the new one is new (3), each only for an index that exists.
void SetTypeChangeActions(const AuxIOPlaces& places, AuxIOActions& actions);

// One output or input region of a Send Update, before its offset and length are known.
struct AuxIORegion {
    int kind;  // 9 output, 10 input
    int index;
    int sub;
};
// The output and input regions in the order they are sent: the old output, the new output, then
// the old and new first input and the old and new second input. A record with action 0 or an
// index out of range is left out. The entity flag rides in the high byte of the sub of one region:
// the first when the entry is deleted, the first whose action is not "removed" when its type
// changed.
std::vector<AuxIORegion> AuxIOLiveRegions(const AuxIOPlaces& places, const AuxIOActions& actions);

// The items of an Alarm list after "None": each custom label 0 to 31 as its own text (trailing
// blanks removed) when it has one, else "Alarm %2d" with the label's number 1 to 32; the key is
// the label index.
inline constexpr std::uint32_t kAuxAlarmNone = 255;
inline constexpr int kAuxAlarmLabels = 32;
std::vector<std::pair<std::string, std::uint32_t>> AlarmLabelItems(const DbRArray<DbCustomLabel>* labels);
