/*
 * Passes on to the activity log and the console electronics what follows from resource views
 * appearing on or leaving the pages. For the log, a channel counts as shown through a view of its
 * own or through a summary list that has a view, and entries are removed or restored when that
 * changes. The view functions read the counts kept in the records, so a new view must already be
 * counted when they run. The bit sets are sent separately, chosen by change flags.
 */
#include "console/code/resources_apply.h"

#include "console/link/msg.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"

namespace {

constexpr int kChannelKind = 100;
constexpr int kAllMuteKind = 105;
constexpr int kSummaryListKind = 134;
constexpr int kRingKind = 151;
constexpr int kSupervisoryKind = 155;

// The messages that tell the electronics a latched button was let go.
constexpr std::uint8_t kAllMuteReleased = 3;
constexpr std::uint8_t kRingReleased = 5;
constexpr std::uint8_t kSupervisoryReleased = 12;

// May be null, so callers check it before use.
ActivityLogService* ActivityLog()
{
    return ConsoleServices::CallerId().ActivityLog();
}

// The summary list when a view shows it.
const SummaryListObjectDbase* ShownSummaryList()
{
    // The cast gives null both for a missing record and for one of another type, so either reads
    // as no list shown.
    const auto* list = dynamic_cast<const SummaryListObjectDbase*>(FindResourceRecord(kSummaryListKind, 0));
    return list != nullptr && list->GetViewCount() > 0 ? list : nullptr;
}

bool HeldByShownSummaryList(int channel)
{
    const SummaryListObjectDbase* list = ShownSummaryList();
    return list != nullptr && list->ContainsChannel(channel);
}

// Each channel of the summary list, by position, that has no view of its own.
template <typename Action>
void ForUnshownChannelsOf(const PageObjectDbase& record, Action action)
{
    const auto* list = dynamic_cast<const SummaryListObjectDbase*>(&record);
    if (list == nullptr)
        return;
    for (std::size_t position = 0; position < list->GetChannelCount(); ++position) {
        // Empty positions are skipped, and a channel with its own view is left out because that
        // view decides about its entries.
        const ChannelObjectDbase* channel = list->GetChannel(static_cast<int>(position), true);
        if (channel != nullptr && channel->GetViewCount() == 0)
            action(channel->GetIndex());
    }
}

constexpr int kGeneralIOKind = 158;

}  // namespace

int ShownGeneralIOCount()
{
    int shown = 0;
    // Counts points, not views: one point shown on three pages adds one.
    for (int index = 0; index < ResourcesModel::kGeneralIOCounters; ++index) {
        const PageObjectDbase* point = SysResDb_G.FindRecord(kGeneralIOKind, index);
        if (point != nullptr && point->GetViewCount() > 0)
            ++shown;
    }
    return shown;
}

void OnLastResourceViewGone(const PageObjectDbase& record)
{
    ActivityLogService* log = ActivityLog();
    switch (record.GetKindCode()) {
    case kChannelKind:
        // A channel whose own last view went keeps its entries while a shown summary list contains
        // it.
        if (log != nullptr && !HeldByShownSummaryList(record.GetIndex()))
            log->RemoveChannelEntries(record.GetIndex());
        break;
    case kSummaryListKind:
        ForUnshownChannelsOf(record, [log](int channel) {
            if (log != nullptr)
                log->RemoveChannelEntries(channel);
        });
        break;
    case kAllMuteKind:
    case kRingKind:
    case kSupervisoryKind:
        // A button in state 0 is not latched, so there is no release to report.
        if (record.GetState() != 0) {
            // The kind picks the message: a latched button of kind 151 sends code 5 with an empty
            // body.
            const std::uint8_t code = record.GetKindCode() == kAllMuteKind ? kAllMuteReleased
                                      : record.GetKindCode() == kRingKind ? kRingReleased
                                                                          : kSupervisoryReleased;
            Msg(code, {}).Send();
        }
        break;
    default:
        break;
    }
}

void OnResourceViewMade(const PageObjectDbase& record)
{
    ActivityLogService* log = ActivityLog();
    if (record.GetKindCode() == kChannelKind) {
        // A count of 1 means this view is the first. With a second view, or a shown summary list
        // holding the channel, the entries were not removed, so nothing is restored.
        if (log != nullptr && record.GetViewCount() == 1 && !HeldByShownSummaryList(record.GetIndex()))
            log->RestoreChannelEntries(record.GetIndex());
        // Runs for every new channel view, not just the first.
        if (log != nullptr)
            log->RefreshLists();
    } else if (record.GetKindCode() == kSummaryListKind && record.GetViewCount() == 1) {
        // Only the list's first view brings entries back, and only for channels without their own
        // view, the counterpart of the removal above.
        ForUnshownChannelsOf(record, [log](int channel) {
            if (log != nullptr)
                log->RestoreChannelEntries(channel);
        });
    }
}

void SendResourceBitsets(const ResourceChangeFlags& flags)
{
    PagingService& paging = ConsoleServices::Paging();
    if (flags.channels) {
        PcZurChannelBitsetMsg().Send();
        // The dialog may not exist; the message to the electronics goes out either way.
        if (PageListDialogService* pageList = paging.PageList())
            pageList->RefreshEntries();
    }
    if (flags.alarms)
        PcZurAlarmBitsetMsg().Send();
    if (flags.callDirector) {
        CallDirMsg().Send();
        CallDirMsgToYem().Send();
    }
    if (flags.telephoneLines) {
        PcZurPhoneBitsetMsg().Send();
        if (SpeedDialDialogService* speedDial = paging.SpeedDial()) {
            speedDial->ValidateSelectedLine();
            speedDial->RefreshAllEntries();
        }
    }
    if (flags.intercom)
        PcZurIntercomBitsetMsg().Send();
    if (flags.multiSelect)
        PcZurMultiSelectBitsetMsg().Send();
    if (flags.fireAmps)
        PcZurFireAmpBitSetMsg().Send();
    if (flags.fireAmpMsel)
        PcZurFireAmpMSELBitSetMsg().Send();
}
