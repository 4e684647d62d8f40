/*
 * Describes each signalling type by tables and answers the editor's questions from them. A type
 * and a field lead through FindSlot to a position and width in the record's parameter bytes, and
 * HasField, ReadField and WriteField all take that path, so they agree on what a type holds.
 * ApplyTypeDefaults walks the same table to fill a record. The remaining functions choose the
 * page, ranges and lists by type number. The tables are constant and nothing is kept between
 * calls.
 */
#include "zorm/editors/page_format_rules.h"

#include "zorm/editors/common/default_names.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using F = PageField;

// How a field lies in the parameter bytes: Int goes through the record's int access, Word through
// its 16-bit access, and Byte straight to one element.
enum class Width { Int, Word, Byte };

// One field of one type. The same field can lie elsewhere in another type: FirstTone is at 4 for
// type 0 but at 0 for type 7, so a position means nothing without its type.
struct Slot {
    F field;
    Width width;
    std::size_t position;
    int initial;  // the value the type starts with
};

// Only the first `count` slots are real. The rest of the six are zero-filled and must not be
// searched, and `count` has to be raised by hand whenever a slot is added to a row.
struct TypeFields {
    std::array<Slot, 6> slots;
    std::size_t count;
};

// Indexed by type; positions as the record lays them out.
const std::array<TypeFields, DbPageFormat::kNumTypes> kFields{{
    // 0 Kestrova 1+1, 1 Kestrova 2+2, 2 GE Type 99
    {{{{F::CodePlan, Width::Int, 0, 0}, {F::FirstTone, Width::Word, 4, 1000}, {F::SecondTone, Width::Word, 6, 3000},
       {F::Intertone, Width::Word, 8, 0}, {F::GroupCall, Width::Word, 10, 8000}}},
     5},
    {{{{F::CodePlan, Width::Int, 0, 0}, {F::FirstTone, Width::Word, 4, 1250}, {F::SecondTone, Width::Word, 6, 1000},
       {F::Intertone, Width::Word, 8, 0}, {F::GroupCall, Width::Word, 10, 8000}}},
     5},
    {{{{F::CodePlan, Width::Int, 0, 0}, {F::FirstTone, Width::Word, 4, 1000}, {F::SecondTone, Width::Word, 6, 1000},
       {F::Intertone, Width::Word, 8, 200}}},
     4},
    // 3 Kestrova 5 Tone, 4 Kestrova 6 Tone, 5 Nec 5 Tone, 6 Nec 6 Tone
    {{{{F::Preamble, Width::Byte, 0, 0}, {F::PreambleDuration, Width::Word, 2, 673}, {F::GapDelay, Width::Word, 4, 65},
       {F::ToneDuration, Width::Word, 6, 33}}},
     4},
    {{{{F::Preamble, Width::Byte, 0, 0}, {F::PreambleDuration, Width::Word, 2, 673}, {F::GapDelay, Width::Word, 4, 65},
       {F::ToneDuration, Width::Word, 6, 33}, {F::XToneGap, Width::Word, 8, 65}}},
     5},
    {{{{F::PreambleDuration, Width::Word, 0, 673}, {F::GapDelay, Width::Word, 2, 65}, {F::ToneDuration, Width::Word, 4, 33}}},
     3},
    {{{{F::PreambleDuration, Width::Word, 0, 673}, {F::GapDelay, Width::Word, 2, 65}, {F::ToneDuration, Width::Word, 4, 33},
       {F::XToneGap, Width::Word, 6, 65}}},
     4},
    // 7 REACH, 8 DTMF
    {{{{F::FirstTone, Width::Word, 0, 2000}, {F::SecondTone, Width::Word, 2, 1000}, {F::Intertone, Width::Word, 4, 0}}}, 3},
    {{{{F::FirstTone, Width::Word, 0, 60}, {F::Intertone, Width::Word, 2, 40}}}, 2},
    // 9 Rotary Pulse: the frequency in tenths of Hz
    {{{{F::Frequency, Width::Word, 0, 15000}, {F::Header, Width::Word, 2, 800}, {F::PulseOn, Width::Word, 4, 39},
       {F::PulseOff, Width::Word, 6, 61}, {F::Interdigit, Width::Word, 8, 800}, {F::Trailer, Width::Word, 10, 5000}}},
     6},
    // 10 Quorvex, 11 Pelmo 25
    {{{{F::CallKind, Width::Int, 0, 0}, {F::Flag, Width::Byte, 4, 1}, {F::Multiplier, Width::Byte, 5, 1}}}, 3},
    {{{{F::CallKind, Width::Int, 0, 1}, {F::Flag, Width::Byte, 4, 0}}}, 2},
    // 12 Tavrix II, 13 Knox Tone
    {{{{F::FirstTone, Width::Word, 0, 1000}, {F::SecondTone, Width::Word, 2, 3000}, {F::Intertone, Width::Word, 4, 0},
       {F::GroupCall, Width::Word, 6, 8000}}},
     4},
    {{{{F::FirstTone, Width::Word, 0, 60}, {F::Intertone, Width::Word, 2, 40}}}, 2},
}};

// This order is the one shown to the user, not the type number: type 12 comes first and type 0
// last. Look entries up by their `type` member, never by index, unlike kFields.
constexpr std::array<PageFormatTypeInfo, DbPageFormat::kNumTypes> kTypes{{
    {12, 472, "Tavrix II"},
    {1, 327, "Kestrova 2+2"},
    {2, 328, "GE Type 99"},
    {3, 329, "Kestrova 5 Tone"},
    {4, 330, "Kestrova 6 Tone"},
    {5, 331, "Nec 5 Tone"},
    {6, 332, "Nec 6 Tone"},
    {7, 333, "REACH"},
    {8, 293, "DTMF"},
    {9, 334, "Rotary Pulse"},
    {10, 291, "Quorvex"},
    {11, 294, "Pelmo 25"},
    {13, 473, "Knox Tone"},
    {0, 326, "Kestrova 1+1"},
}};

// The kind numbers belong to this type alone: Radio Enable is 4 here but 5 in the Pelmo 25 list,
// so a stored kind can't be carried from one type to the other.
constexpr std::array<CallKindItem, 10> kQuorvexKinds{{
    {0, 336, "Voice Alert"},
    {1, 337, "Call Alert"},
    {2, 338, "Radio Check"},
    {3, 339, "Remote Monitor"},
    {4, 341, "Radio Enable"},
    {5, 342, "Radio Disable"},
    {6, 343, "Manual RAC"},
    {7, 344, "Status Request"},
    {8, 345, "Repeat Enable"},
    {9, 346, "Repeater Disable"},
}};

// Numbering starts at 1, which matches the initial CallKind of 1 that kFields gives this type; 0
// is not among the kinds offered.
constexpr std::array<CallKindItem, 6> kPelmoKinds{{
    {1, 337, "Call Alert"},
    {2, 338, "Radio Check"},
    {3, 339, "Remote Monitor"},
    {4, 340, "Status Query"},
    {5, 341, "Radio Enable"},
    {6, 342, "Radio Disable"},
}};

// Returns a pointer into the constant table, so it stays valid, or null when the type is out of
// range or lacks the field.
const Slot* FindSlot(int type, PageField field)
{
    if (type < 0 || type >= DbPageFormat::kNumTypes)
        return nullptr;
    const TypeFields& fields = kFields[static_cast<std::size_t>(type)];
    // The search must stop at `count`. An unused slot reads as CodePlan, Int, position 0, so
    // without this limit type 7 would seem to have a code plan lying over its first two tones.
    const auto end = fields.slots.begin() + static_cast<std::ptrdiff_t>(fields.count);
    const auto found = std::find_if(fields.slots.begin(), end, [field](const Slot& s) { return s.field == field; });
    return found == end ? nullptr : &*found;
}

}  // namespace

std::span<const PageFormatTypeInfo> PageFormatTypes()
{
    return kTypes;
}

std::string PageFormatTypeText(int type)
{
    // A search is needed because the list order differs from the type numbers.
    const auto found = std::find_if(kTypes.begin(), kTypes.end(), [type](const auto& t) { return t.type == type; });
    return found == kTypes.end() ? std::string() : std::string(found->text);
}

PageFormatPage PageOfType(int type)
{
    switch (type) {
    case DbPageFormat::kTypeKestrova5Tone:
    case DbPageFormat::kTypeKestrova6Tone:
    case DbPageFormat::kTypeNec5Tone:
    case DbPageFormat::kTypeNec6Tone:
        return PageFormatPage::Tone;
    case DbPageFormat::kTypeRotaryPulse:
        return PageFormatPage::Pulse;
    case DbPageFormat::kTypeQuorvex:
    case DbPageFormat::kTypePelmo25:
        return PageFormatPage::Quorvex;
    // Types 0, 1, 2, 7, 8, 12 and 13 end here, and so does a number outside the table.
    default:
        return PageFormatPage::General;
    }
}

bool UsesInhibitDelay(int type)
{
    return type != DbPageFormat::kTypeQuorvex && type != DbPageFormat::kTypePelmo25;
}

bool HasField(int type, PageField field)
{
    return FindSlot(type, field) != nullptr;
}

int ReadField(const DbPageFormat& format, int type, PageField field)
{
    const Slot* slot = FindSlot(type, field);
    // A result of 0 can also be a stored value; call HasField where the difference matters.
    if (!slot)
        return 0;
    switch (slot->width) {
    case Width::Int:
        return format.GetParamInt(slot->position);
    case Width::Word:
        return format.GetParamWord(slot->position);
    case Width::Byte:
        return format.m_abyParams[slot->position];
    }
    return 0;
}

void WriteField(DbPageFormat& format, int type, PageField field, int value)
{
    const Slot* slot = FindSlot(type, field);
    if (!slot)
        return;
    switch (slot->width) {
    case Width::Int:
        format.SetParamInt(slot->position, value);
        break;
    case Width::Word:
        // The cast keeps the low 16 bits, so 65536 would be stored as 0. The widest range from
        // PageFieldRange ends at 34000, which fits an unsigned word but not a signed one.
        format.SetParamWord(slot->position, static_cast<std::uint16_t>(value));
        break;
    case Width::Byte:
        format.m_abyParams[slot->position] = static_cast<std::uint8_t>(value);
        break;
    }
}

void ApplyTypeDefaults(DbPageFormat& format, int type)
{
    // An unknown type leaves the whole record alone, its type number included, and the check also
    // guards the index into kFields.
    if (type < 0 || type >= DbPageFormat::kNumTypes)
        return;
    format.m_nType = type;
    const TypeFields& fields = kFields[static_cast<std::size_t>(type)];
    // Only the bytes of the new type's fields are written. Going from type 0 to type 12 sets bytes
    // 0 to 7, and whatever type 0 had from byte 8 on remains.
    for (std::size_t i = 0; i < fields.count; ++i)
        WriteField(format, type, fields.slots[i].field, fields.slots[i].initial);
}

FieldRange PageFieldRange(int type, PageField field)
{
    switch (field) {
    case F::FirstTone:
    case F::Intertone:
        // For types 8 and 13 these fields start at 60 and 40 and stop at 1000. Elsewhere they may
        // start higher, such as 2000 for the first tone of type 7, and need the wider range.
        return IsToneDurationType(type) ? FieldRange{0, 1000} : FieldRange{0, 10000};
    case F::SecondTone:
    case F::GroupCall:
    case F::Header:
    case F::Interdigit:
    case F::Trailer:
        return {0, 10000};
    case F::Frequency:
        // In tenths of Hz, as in the table: 200.0 to 3400.0 Hz, with the initial 15000 being
        // 1500.0 Hz.
        return {2000, 34000};
    case F::Multiplier:
        return {1, 3};
    case F::Preamble:
        return {0, 9};
    // Covers the durations, gaps and pulse times. The range is given without checking that the
    // type has the field, so use HasField for that.
    default:
        return {0, 1000};
    }
}

std::vector<std::string> CodePlanTexts(int type)
{
    switch (type) {
    case DbPageFormat::kTypeKestrova1Plus1:
        return {"B", "C", "D", "E", "F", "G", "H", "J", "K", "L", "M", "N", "P", "Q", "R", "S", "T", "U", "V", "W", "Y"};
    case DbPageFormat::kTypeKestrova2Plus2:
        return {"A", "B", "Z"};
    case DbPageFormat::kTypeGeType99:
        return {"X", "Y", "Z100", "Z400"};
    default:
        return {};
    }
}

bool IsToneDurationType(int type)
{
    return type == DbPageFormat::kTypeDtmf || type == DbPageFormat::kTypeKnoxTone;
}

std::span<const CallKindItem> CallKinds(int type)
{
    if (type == DbPageFormat::kTypeQuorvex)
        return kQuorvexKinds;
    if (type == DbPageFormat::kTypePelmo25)
        return kPelmoKinds;
    return {};
}

std::vector<std::string> PreambleTexts()
{
    std::vector<std::string> texts;
    for (int digit = 0; digit < 10; ++digit) {
        char text[16];
        // The tones are 141 apart: digit 0 gives "0 : 600", digit 3 gives "3 : 1023" and digit 9
        // gives "9 : 1869". An item's index equals its digit.
        std::snprintf(text, sizeof text, "%d : %d", digit, 600 + 141 * digit);
        texts.emplace_back(text);
    }
    return texts;
}

bool HasPreamble(int type)
{
    // Answered from kFields, so a change to a type's row there changes this result too.
    return HasField(type, PageField::Preamble);
}

bool HasXToneGap(int type)
{
    return HasField(type, PageField::XToneGap);
}

std::string PageFormatDefaultName(const std::vector<std::string>& names, const std::string& prefix)
{
    return prefix + std::to_string(ContainedDefaultNumber(names, prefix));
}
