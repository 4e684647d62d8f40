/*
 * Merges the ticked boxes of the activity log page into the shared tab word
 * CMiscVariables::m_wActLogTabs, and marks the configuration modified only when the word really
 * changes.
 */
#include "console/code/user_prefs_actlog.h"

#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"

#include <algorithm>

namespace {

constexpr std::uint16_t AllBoxBits()
{
    std::uint16_t bits = 0;
    for (const ActLogCheck& check : kActLogListChecks)
        bits |= check.bit;
    for (const ActLogCheck& check : kActLogColumnChecks)
        bits |= check.bit;
    return bits;
}

}  // namespace

std::optional<std::size_t> LoneTickedBox(const std::vector<bool>& ticked)
{
    // Exactly one tick is required before the search, so find cannot reach the end and yield an
    // index outside the group.
    if (std::count(ticked.begin(), ticked.end(), true) != 1)
        return std::nullopt;
    return static_cast<std::size_t>(std::find(ticked.begin(), ticked.end(), true) - ticked.begin());
}

std::uint16_t ActLogTabsWith(std::uint16_t current, std::uint16_t tickedBits)
{
    constexpr std::uint16_t boxes = AllBoxBits();
    // The boxes cover 0x3FF: a current word of 0x8081 with 0x0040 ticked becomes 0x8040.
    return static_cast<std::uint16_t>((current & ~boxes) | (tickedBits & boxes));
}

bool ApplyActLogTabs(std::uint16_t tickedBits)
{
    const std::uint16_t tabs = ActLogTabsWith(CMiscVariables::m_wActLogTabs, tickedBits);
    if (tabs == CMiscVariables::m_wActLogTabs)
        return false;
    CMiscVariables::m_wActLogTabs = tabs;
    if (pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(true);
    return true;
}
