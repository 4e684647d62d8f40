// The decisions of the caller-ID list's in-place editing, apart from its window: what the ID
// editor accepts for each type, how a typed ID becomes the stored one, what a change of Type
// does to the ID, what the channel editor's text means, the editors' font and what leaving an
// edited row does to the directory.
#pragma once

#include "ibpp/caller_id_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The characters the ID editor takes for an entry of the type (a fixed type text); none for a
// text that is none of the twelve.
std::string_view CallerIdEditorIdCharacters(std::string_view type);
// The longest text the ID editor holds for the type; 0, no limit, for a text that is none of
// the twelve.
int CallerIdEditorIdLength(std::string_view type);
// The text without the characters outside `accepted`.
std::string RemoveCharactersOutside(std::string_view text, std::string_view accepted);

// The ID with "0"s in front up to the type's longest ID; DTMF and the Vexa types stay as they are.
std::string PadCallerID(std::string_view id, std::string_view type);

// The ID that the ID editor's text gives for the type: the Vexa types' canonical form, padded and
// in upper case; nothing when it is no valid ID of the type.
std::optional<std::string> CallerIdCommittedId(std::string_view type, std::string_view text);
// The ID an entry keeps when its Type changes: padded (letter case kept) when it is valid for the
// new type, else empty.
std::string CallerIdIdForNewType(std::string_view type, std::string_view id);

// The channel of the channel editor's text: -1 for "All", else as the list reads a channel text
// (-2 for an empty text, "Label not found" or a name of no defined and enabled channel).
int CallerIdChannelOfEditorText(const std::string& text);

// The font family of the in-place editors for the language.
std::string CallerIdEditorFontFamily(std::uint16_t languageId);
inline constexpr int kCallerIdEditorPointSize = 9;

// What leaving an edited row does.
enum class CallerIdRowCommit {
    kNothing,  // unchanged entry row
    kAdd,      // a complete new entry: added to the directory
    kUpdate,   // a complete changed entry: changed in the directory
    kDiscard,  // a new entry left empty or incomplete: the row becomes the new-entry row again
    kRestore,  // an entry left incomplete: the row shows its stored values again
};
// Alias, Type and ID given and a channel chosen.
bool CallerIdRowComplete(const CallerIDRecord& record);
CallerIdRowCommit CallerIdRowCommitAction(bool modified, bool newEntry, const CallerIDRecord& edited);
