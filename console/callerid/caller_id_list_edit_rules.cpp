/*
 * Holds the text handling and the decisions behind leaving an edited cell or row. A typed ID is
 * normalised for three of the types, then validated, padded and put in upper case, in that order;
 * a change of type puts the ID already there through validation and padding only. What becomes of
 * a row depends on whether it was changed, whether it is new and whether its record is complete.
 * No state is kept here.
 */
#include "console/callerid/caller_id_list_edit_rules.h"

#include "console/callerid/caller_id_dialog_rules.h"
#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"
#include "console/callerid/vexa_private_id.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kDigits = "0123456789";

constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint16_t kArabic = 0x01;
constexpr std::uint16_t kFarsi = 0x29;
constexpr std::uint16_t kJapanese = 0x11;

// The types whose IDs are not padded with "0"s.
bool KeepsIdUnpadded(std::string_view type)
{
    return type == "DTMF" || type == "Vexa XQNR" || type == "Vexa VKTS" || type == "Vexa Status";
}

}  // namespace

std::string_view CallerIdEditorIdCharacters(std::string_view type)
{
    // A text that is no known type gets an empty set, with which RemoveCharactersOutside removes
    // every character.
    switch (CallerIDTypeTextToCode(type)) {
    case 3:  // Zef Unit
        return "0123456789abcdeABCDE";
    case 6:  // DTMF
        return "0123456789abcdABCD*#";
    case 12:  // Vexa XQNR
        return "0123456789*";
    case kCallerIdTypeUnknown:
        return {};
    default:
        return kDigits;
    }
}

int CallerIdEditorIdLength(std::string_view type)
{
    return CallerIDMaxIdLength(type);
}

std::string RemoveCharactersOutside(std::string_view text, std::string_view accepted)
{
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [accepted](char c) { return accepted.find(c) != std::string_view::npos; });
    return kept;
}

std::string PadCallerID(std::string_view id, std::string_view type)
{
    std::string padded(id);
    const auto longest = static_cast<std::size_t>(CallerIDMaxIdLength(type));
    // The size test also keeps the unsigned subtraction from wrapping. If the longest ID has 10
    // characters, "123" gets seven zeros, and a text of 10 or more stays as it is.
    if (!KeepsIdUnpadded(type) && padded.size() < longest)
        padded.insert(0, longest - padded.size(), '0');
    return padded;
}

std::optional<std::string> CallerIdCommittedId(std::string_view type, std::string_view text)
{
    std::string id(text);
    if (type == "Vexa XQNR")
        id = NormalizeXQNRText(id);
    else if (type == "Vexa VKTS")
        id = NormalizeVKTSText(id);
    else if (type == "Vexa Status")
        id = NormalizeVexaStatusText(id);
    // Validation comes before padding, so it judges the text as typed and not one that zeros have
    // already brought to full length.
    if (!ValidateCallerIDRecord(type, id))
        return std::nullopt;
    id = PadCallerID(id, type);
    // The unsigned char parameter matters: toupper is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return id;
}

std::string CallerIdIdForNewType(std::string_view type, std::string_view id)
{
    return ValidateCallerIDRecord(type, id) ? PadCallerID(id, type) : std::string();
}

int CallerIdChannelOfEditorText(const std::string& text)
{
    // The editor's word for all channels is a string of its own, apart from the one the list
    // shows; the call below still accepts the list's one.
    if (text == CallerIdText(callerid_strings::kSearchAllChannels))
        return CallerIDRecord::kAnyChannel;
    return CallerIdChannelOfText(text);
}

std::string CallerIdEditorFontFamily(std::uint16_t languageId)
{
    switch (languageId & kPrimaryLanguageMask) {
    case kArabic:
    case kFarsi:
        return "Arabic Transparent";
    case kJapanese:
        return "MS UI Gothic";
    default:
        return "Arial";
    }
}

bool CallerIdRowComplete(const CallerIDRecord& record)
{
    return !record.alias.empty() && !record.type.empty() && !record.id.empty() &&
           record.channel != CallerIDRecord::kNoChannel;
}

// The same incomplete record ends differently by origin: a changed row without an ID gives
// kDiscard when it is new and kRestore when it is an existing entry.
CallerIdRowCommit CallerIdRowCommitAction(bool modified, bool newEntry, const CallerIDRecord& edited)
{
    if (!modified)
        return newEntry ? CallerIdRowCommit::kDiscard : CallerIdRowCommit::kNothing;
    if (newEntry)
        return CallerIdRowComplete(edited) ? CallerIdRowCommit::kAdd : CallerIdRowCommit::kDiscard;
    return CallerIdRowComplete(edited) ? CallerIdRowCommit::kUpdate : CallerIdRowCommit::kRestore;
}
