/*
 * Chooses the list's grid from the language and turns channel numbers into list texts and back.
 * The texts, the look-up by text and the list of channels share one filter, which takes a record
 * only when its number is in range and it is defined and enabled, so a usable channel is the same
 * thing to all three. The test for a merely defined channel goes past that filter. The command
 * rules work on plain values from the caller, and nothing is kept between calls.
 */
#include "console/callerid/caller_id_dialog_rules.h"

#include "console/callerid/callerid_strings.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "ibpp/caller_id_record.h"

namespace {

// The low ten bits of a Windows language ID are the primary language, so the country variants of a
// language share a grid: 0x0C01 & 0x3FF is 0x01, Arabic.
constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr int kChannelCount = 128;

const PageObjectDbase* UsableChannel(int channel)
{
    if (channel < 0 || channel >= kChannelCount)
        return nullptr;
    const PageObjectDbase* record = SysResDb_G.FindRecord(KIND_CHANNEL, channel);
    return record && record->IsDefined() && record->IsEnabled() ? record : nullptr;
}

}  // namespace

int CallerIdGridId(std::uint16_t languageId)
{
    switch (languageId & kPrimaryLanguageMask) {
    case 0x01:  // Arabic
    case 0x29:  // Farsi
        return kCallerIdGridArabic;
    case 0x0D:
        return kCallerIdGridHebrew;
    case 0x11:
        return kCallerIdGridJapanese;
    default:
        return kCallerIdGridDefault;
    }
}

bool IsRightToLeftGrid(int gridId)
{
    return gridId == kCallerIdGridArabic || gridId == kCallerIdGridHebrew;
}

std::string CallerIdChannelText(int channel)
{
    if (channel == CallerIDRecord::kAnyChannel)
        return CallerIdText(callerid_strings::kAllChannels);
    if (channel == CallerIDRecord::kNoChannel)
        return {};
    const PageObjectDbase* record = UsableChannel(channel);
    return record ? record->GetName() : CallerIdText(callerid_strings::kLabelNotFound);
}

int CallerIdChannelOfText(const std::string& text)
{
    if (text == CallerIdText(callerid_strings::kAllChannels))
        return CallerIDRecord::kAnyChannel;
    // An empty text has to leave before the loop, or it would match a usable channel whose name is
    // empty.
    if (text.empty())
        return CallerIDRecord::kNoChannel;
    // With two usable channels of one name the lower number wins, so going from number to text and
    // back can end at another channel.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (const PageObjectDbase* record = UsableChannel(channel); record && record->GetName() == text)
            return channel;
    }
    return CallerIDRecord::kNoChannel;
}

std::vector<std::pair<int, std::string>> CallerIdUsableChannels()
{
    std::vector<std::pair<int, std::string>> channels;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (const PageObjectDbase* record = UsableChannel(channel))
            channels.emplace_back(channel, record->GetName());
    }
    return channels;
}

bool CallerIdChannelDefined(int channel)
{
    if (channel < 0 || channel >= kChannelCount)
        return false;
    const PageObjectDbase* record = SysResDb_G.FindRecord(KIND_CHANNEL, channel);
    return record && record->IsDefined();
}

bool CallerIdDeleteAllowed(const CallerIdListState& state)
{
    // The last row is the new-entry row and cannot be deleted: with 5 rows, only a tracked row
    // from 1 to 3 passes.
    if (state.trackedRow <= 0 || state.trackedCol <= 0 || state.trackedRow == state.rows - 1)
        return false;
    return !(state.currentIsMessageRow && state.singleRowSelected);
}

bool CallerIdClearAllowed(const CallerIdListState& state)
{
    return state.rows > 2;
}

bool CallerIdDeleteTooLarge(bool local, int selectedRows)
{
    // The limit itself still passes: 200 rows may go at once, 201 may not.
    return !local && selectedRows > kCallerIdMostServerDeletes;
}
