// The rules of a page format, apart from the windows: the signalling types in the order the type
// list offers them, the page that shows each type, the fields each type uses and where they lie in
// the record's parameter bytes, the values a type starts with, the ranges of the fields, the
// lists the pages offer (code plans, call kinds, preamble tones) and the new entry's default name.
// Plain C++.
#pragma once

#include "zorm/dbase/db_line.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The four pages of the page format view's tab control, in their tab order.
enum class PageFormatPage : int { General = 0, Quorvex = 1, Tone = 2, Pulse = 3 };

struct PageFormatTypeInfo {
    int type;
    unsigned textId;
    const char* text;
};

// The 14 types in the order the type list shows them.
std::span<const PageFormatTypeInfo> PageFormatTypes();
// The text of a type; empty for a type outside 0 to 13.
std::string PageFormatTypeText(int type);
// The page that shows a type: any type that no other page takes goes to the general page.
PageFormatPage PageOfType(int type);

// The inhibit delay applies to every type but Quorvex and Pelmo 25.
bool UsesInhibitDelay(int type);
inline constexpr int kMaxInhibitDelay = 10000;
inline constexpr int kDefaultInhibitDelay = 1200;
inline constexpr int kMaxPageVoiceAnnotation = 60;

// The fields of the pages.
enum class PageField : int {
    CodePlan,
    FirstTone,
    SecondTone,
    Intertone,
    GroupCall,
    Preamble,
    PreambleDuration,
    GapDelay,
    ToneDuration,
    XToneGap,
    Frequency,
    Header,
    PulseOn,
    PulseOff,
    Interdigit,
    Trailer,
    CallKind,
    Flag,
    Multiplier,
};

// Whether the type has the field (the Quorvex flag and multiplier: whatever the call kind).
bool HasField(int type, PageField field);
// The field's value in the record for the type; 0 when the type has no such field.
int ReadField(const DbPageFormat& format, int type, PageField field);
// Writes the field for the type; nothing when the type has no such field.
void WriteField(DbPageFormat& format, int type, PageField field, int value);

// The record takes the type and the values the type starts with; its other fields stay.
void ApplyTypeDefaults(DbPageFormat& format, int type);

struct FieldRange {
    int min;
    int max;
};
// The range of a field's edit for the type.
FieldRange PageFieldRange(int type, PageField field);

// The general page: the code plans of types 0, 1 and 2 (item data = index), empty for others.
std::vector<std::string> CodePlanTexts(int type);
// Types 8 and 13 show the first tone edit as the tone duration, without a second tone.
bool IsToneDurationType(int type);

// The Quorvex page: the call kinds the type offers, as {item data, string id, text}.
struct CallKindItem {
    int kind;
    unsigned textId;
    const char* text;
};
std::span<const CallKindItem> CallKinds(int type);
inline constexpr int kCallKindVoiceAlert = 0;
inline constexpr int kCallKindCallAlert = 1;
inline constexpr int kCallKindRemoteMonitor = 3;

// The tone page: the ten preamble items "digit : frequency".
std::vector<std::string> PreambleTexts();
// Types 3 and 4 choose a preamble; types 4 and 6 have the X tone/gap duration.
bool HasPreamble(int type);
bool HasXToneGap(int type);

// The new entry's name: the prefix followed by the smallest number that no listed name uses.
std::string PageFormatDefaultName(const std::vector<std::string>& names, const std::string& prefix);
