#include "console/channel/channel_summary_members.h"

#include "console/document/console_doc.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/caller_id_service.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"

#include <algorithm>
#include <set>

namespace {

// The summary list's views show its members again.
constexpr int kUpdateMembers = 3;

std::set<int> Members(const SummaryListObjectDbase& summary)
{
    std::set<int> members;
    for (std::size_t at = 0; at < summary.GetChannelCount(); ++at) {
        if (const ChannelObjectDbase* channel = summary.GetChannel(static_cast<int>(at), true))
            members.insert(channel->GetIndex());
    }
    return members;
}

// The channel exists and no view of its own shows it.
bool ShownOnlyInLists(int index)
{
    const PageObjectDbase* channel = FindResourceRecord(KIND_CHANNEL, index);
    return channel && channel->GetViewCount() == 0;
}

// Keeps the activity log in step with the channels that only the shown list
// shows; true when any such channel joined or left.
bool FollowChannelsShownOnlyInList(const std::set<int>& before, const std::set<int>& after)
{
    ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog();
    bool changed = false;
    for (int index : after) {
        if (before.count(index) == 0 && ShownOnlyInLists(index)) {
            changed = true;
            if (activityLog)
                activityLog->RestoreChannelEntries(index);
        }
    }
    for (int index : before) {
        if (after.count(index) == 0 && ShownOnlyInLists(index)) {
            changed = true;
            if (activityLog)
                activityLog->RemoveChannelEntries(index);
        }
    }
    return changed;
}

} // namespace

void ApplySummaryListMembers(const std::vector<int>& members)
{
    auto* summary = dynamic_cast<SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
    if (!summary)
        return;
    const bool shown = summary->GetViewCount() != 0;
    const std::set<int> before = Members(*summary);
    summary->RemoveAllChannels();
    for (int index : members)
        summary->AddChannel(index);
    const std::set<int> after = Members(*summary);

    if (shown && FollowChannelsShownOnlyInList(before, after))
        PcZurChannelBitsetMsg().Send();
    // The members are part of the configuration, whether or not a view shows them
    // now.
    if (before != after && pDocument_G)
        pDocument_G->SetConfigurationModified(true);
    ConsoleServices::Shell().UpdatePageObjects(summary->GetIndex(), KIND_SUMMARY_LIST, kUpdateMembers);
}
