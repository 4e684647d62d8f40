// What the editors of the signalling plan tables share: the plan names ("Default" for plan 0, a
// kind's word and the number for the others), the list of plans on the entry grid with "Default"
// first, the selected plan, and whether a channel's interfaces name a plan (the second interface
// only while the channel works with two). User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/live_region.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CZORMWinDoc;
class ExCMSFlexGrid;

inline constexpr unsigned kPlanDefaultNameId = 284;

// "Default" for plan 0; the text of `wordId` followed by the index as " %2d" for the others.
std::string PlanName(int index, unsigned wordId);
// The grid as a plan list: one column under `title`.
void SetupPlanList(ExCMSFlexGrid& grid, const QString& title);
// The plan index of the selected row when it lies below `count`; -1 otherwise.
int SelectedPlanIndex(const ExCMSFlexGrid& grid, std::uint32_t count);
// Whether a defined channel names the plan in the interface field `field`.
bool IsPlanInUse(const DbRArray<DbChannel>& channels, int plan, std::uint8_t DbChnInterface::*field);
// Queues a plan's region: the first one queued rebuilds the image and sends it, a later one ends
// the document's transfer.
void SendPlanRegion(CZORMWinDoc& doc, const LiveUpdateRegion& region);

// Lists "Default" and then, unless `othersOnlyWithTwo` and fewer than two plans are defined, each
// defined plan 1 and up by its name.
template <class Plan>
void FillPlanList(ExCMSFlexGrid& grid, const DbRArray<Plan>& plans, std::uint32_t count, bool othersOnlyWithTwo,
                  const std::function<std::string(int)>& name)
{
    grid.SetRows(grid.FixedRows());
    AddEntryRow(grid, 0, {QString::fromStdString(name(0))});
    if (othersOnlyWithTwo && plans.GetNumDefined() < 2)
        return;
    for (std::uint32_t i = 1; i < count && i < plans.GetNumOfObjs(); ++i)
        if (plans[i].m_bIsDefined)
            AddEntryRow(grid, static_cast<int>(i), {QString::fromStdString(name(static_cast<int>(i)))});
}

// The live update of plan `index` (a valid slot of `plans`) with the fields of `changeMask`.
template <class Plan>
void SendPlanLiveUpdate(CZORMWinDoc& doc, RegionKind kind, const DbRArray<Plan>& plans, int index,
                        std::uint16_t changeMask)
{
    const auto plan = static_cast<std::uint32_t>(index);
    SendPlanRegion(doc, RecordRegion(kind, static_cast<std::uint16_t>(index), changeMask, plans[plan],
                                     [plan](std::uint32_t schema) { return Plan::GetSchemaOffset(schema, plan); }));
}
