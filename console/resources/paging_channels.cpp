/*
 * Decides whether a radio channel may carry a page by testing its record together with the record
 * of summary list 0.
 */
#include "console/resources/paging_channels.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"

namespace {

constexpr int kReceiveOnly = 1;

}  // namespace

bool IsChannelUsableForPaging(int channel)
{
    // The unchecked casts hold because the database finds a record only when its list and kind
    // code agree, which fixes its class.
    const auto* summary = static_cast<const SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
    const auto* record = static_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
    if (!summary || !record || !record->CanControl())
        return false;
    const bool shown =
        record->GetViewCount() > 0 || (summary->GetViewCount() > 0 && summary->ContainsChannel(channel));
    const int type = record->CurrentInterface().m_interfaceType;
    return shown && type != INTERFACE_MOBILE && type != INTERFACE_TRUNKED_DIGITAL &&
           record->m_transmitterMode != kReceiveOnly;
}
