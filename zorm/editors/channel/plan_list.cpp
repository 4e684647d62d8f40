/*
 * Names plans, reads the selected one, scans the channels for a plan in use and passes a plan's
 * region to the live update queue. The functions keep no state of their own; callers supply the
 * grid, the tables and the document.
 */
#include "zorm/editors/channel/plan_list.h"

#include "support/string_table.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/live_update.h"

#include <cstdio>

std::string PlanName(int index, unsigned wordId)
{
    if (index == 0)
        return StringTable::Program().Get(kPlanDefaultNameId);
    char number[16];
    // The width of two adds padding after the leading space: 5 gives two spaces and "5", 12 gives
    // one space and "12".
    std::snprintf(number, sizeof number, " %2d", index);
    return StringTable::Program().Get(wordId) + number;
}

void SetupPlanList(ExCMSFlexGrid& grid, const QString& title)
{
    SetupSingleColumnList(grid, title, 1400);
}

int SelectedPlanIndex(const ExCMSFlexGrid& grid, std::uint32_t count)
{
    const int index = SelectedEntry(grid);
    return index >= 0 && static_cast<std::uint32_t>(index) < count ? index : -1;
}

bool IsPlanInUse(const DbRArray<DbChannel>& channels, int plan, std::uint8_t DbChnInterface::*field)
{
    for (std::uint32_t i = 0; i < channels.GetNumOfObjs(); ++i) {
        const DbChannel& channel = channels[i];
        if (!channel.m_bIsDefined)
            continue;
        // The alternate interface counts only in the matching standby mode, so a plan number left
        // there otherwise does not block the plan.
        if (channel.m_MainInterface.*field == plan ||
            (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface && channel.m_AltInterface.*field == plan))
            return true;
    }
    return false;
}

void SendPlanRegion(CZORMWinDoc& doc, const LiveUpdateRegion& region)
{
    if (QueueLiveUpdate(region) == 1)
        RebuildAndSend();
    else
        doc.EndTransfer(true);
}
