/*
 * Runs a triangular check grid in which each cell stands for a pair of channels. OpenPairs fetches
 * the channels, lays out the grid and records where each channel sits; BuildLists then makes
 * change lists from a pair table and can mark their cells. A click opens a modal dialog on those
 * lists, Clear All empties the grid and leaves the lists to the derived class, and
 * QueuePairRegions turns changed entries into live update regions.
 */
#include "zorm/editors/channel/fview_rchan_pairs.h"

#include "support/syserrx.h"
#include "zorm/editors/common/check_grid.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_pictures.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QEvent>

FViewRChanPairs::FViewRChanPairs(const char* className, int formId, int kind, int legendBitmap)
    : FViewGeneric(className, formId), m_nKind(kind), m_nLegendBitmap(legendBitmap)
{
    // 0 is a real grid position, so -1 marks a channel that isn't in the grid.
    m_channelPosition.fill(-1);
}

FViewRChanPairs::~FViewRChanPairs() = default;

void FViewRChanPairs::OpenPairs(const std::function<std::vector<int>(const DbRArray<DbChannel>&)>& members,
                                const std::function<bool(int, int)>& disabled)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    m_pChannels = doc->GetChannels(1);
    if (!LoadEditorBitmap(m_nLegendBitmap, m_legend))
        SYSERR_PRINT(4, "Assertion failure: %s", "LoadEditorBitmap(legend)");
    m_grkCheckGrid = CreateCheckGrid(
        *ContentArea(), IDC_CHECK_GRID, *this, [this](int column, int row) { OnCellClick(column, row); }, m_legend);
    if (!m_grkCheckGrid || !m_pChannels)
        return;
    m_gridChannels = members(*m_pChannels);
    const int count = static_cast<int>(m_gridChannels.size());
    for (int position = 0; position < count; ++position) {
        // Channel numbers from members index both the channel array and m_channelPosition without
        // a check, so the callback must return valid ones.
        const int channel = m_gridChannels[static_cast<std::size_t>(position)];
        m_channelPosition[static_cast<std::size_t>(channel)] = position;
        m_grkCheckGrid->AddLabel(QString::fromStdString(CheckGridLabel((*m_pChannels)[static_cast<std::uint32_t>(channel)].m_strName)),
                                 -1, position == count - 1);
        // Each channel is paired with those placed before it. For channels {4, 9, 12}, position 2
        // asks about (12, 4) and (12, 9) and may disable cells (0, 2) and (1, 2). An empty
        // disabled callback skips the loop.
        for (int earlier = 0; disabled && earlier < position; ++earlier)
            if (disabled(channel, m_gridChannels[static_cast<std::size_t>(earlier)]))
                m_grkCheckGrid->DisableCell(earlier, position);
    }
}

void FViewRChanPairs::BuildLists(const DbRadXList& table, bool show)
{
    m_pLists = std::make_unique<RChanXMuteXBusy>();
    m_pLists->Build(table);
    if (!show || !m_grkCheckGrid)
        return;
    const int count = static_cast<int>(m_gridChannels.size());
    // Every cell of the triangle is cleared without a redraw before marks are set, since the old
    // marks belong to the previous lists.
    for (int row = 1; row < count; ++row)
        for (int column = 0; column < row; ++column)
            m_grkCheckGrid->SetCell(row, column, 0, false);
    for (const auto& [first, second] : m_pLists->MarkedChannelPairs()) {
        // m_channelPosition has kChannels entries, so a larger second end can't be looked up and
        // gets no mark.
        if (second >= RChanXMuteXBusy::kChannels)
            continue;
        const int column = m_channelPosition[static_cast<std::size_t>(first)];
        const int row = m_channelPosition[static_cast<std::size_t>(second)];
        if (column >= 0 && row >= 0)
            m_grkCheckGrid->SetCell(row, column, kDualGridCheckMark, false);
    }
    m_grkCheckGrid->Redraw();
}

void FViewRChanPairs::SetCellMark(int column, int row, bool marked)
{
    if (m_grkCheckGrid)
        m_grkCheckGrid->SetCell(row, column, marked ? kDualGridCheckMark : 0, true);
}

void FViewRChanPairs::OnCellClick(int column, int row)
{
    std::uint8_t mark = 0;
    // Only cells with the column below the row stand for a pair; the others, and disabled ones,
    // open nothing.
    if (!m_grkCheckGrid || !m_pLists || !m_pChannels || column >= row || !m_grkCheckGrid->GetCell(column, row, mark) ||
        m_grkCheckGrid->IsCellDisabled(column, row))
        return;
    const int count = static_cast<int>(m_gridChannels.size());
    if (row >= count)
        return;
    // The dialog borrows the lists and channels this view owns, so neither may be replaced while
    // it is open.
    DlgRChanFreq dialog(m_nKind, this, this, m_pLists.get(), *m_pChannels, column, row,
                        m_gridChannels[static_cast<std::size_t>(column)], m_gridChannels[static_cast<std::size_t>(row)]);
    dialog.DoModal();
}

void FViewRChanPairs::OnClearAll()
{
    if (!m_grkCheckGrid || !m_pLists)
        return;
    bool marked = false;
    const int count = static_cast<int>(m_gridChannels.size());
    for (int row = 1; row < count; ++row)
        for (int column = 0; column < row; ++column) {
            std::uint8_t mark = 0;
            if (m_grkCheckGrid->GetCell(column, row, mark) && mark == kDualGridCheckMark) {
                m_grkCheckGrid->SetCell(row, column, 0, false);
                marked = true;
            }
        }
    m_grkCheckGrid->Redraw();
    // The lists are cleared even when no cell was marked, but the view counts as modified only if
    // a mark was removed.
    ClearLists();
    if (marked)
        MarkModified(true, {});
}

void FViewRChanPairs::QueuePairRegions(std::uint32_t tableOffset, int added, int removed, int limit,
                                       const std::function<std::uint16_t(int, int, const XBusyEntry&)>& index,
                                       const std::function<std::uint16_t(int, int, const XBusyEntry&)>& sub)
{
    if (!m_pLists)
        return;
    int queued = 0;
    m_pLists->ForEach([&](int channel, int frequency, XBusyEntry& entry) {
        if (limit >= 0 && queued >= limit)
            return false;
        // Entries without a table slot or without a pending change are skipped and don't count
        // towards the limit.
        if ((entry.state != XBusyEntry::kAdded && entry.state != XBusyEntry::kRemoved) ||
            entry.tableIndex == XBusyEntry::kNoIndex)
            return true;
        LiveUpdateRegion region;
        region.kind = entry.state == XBusyEntry::kAdded ? added : removed;
        region.index = index(channel, frequency, entry);
        region.sub = sub(channel, frequency, entry);
        // Each table slot is 4 bytes: slot 5 of a table at offset 100 gives offset 120.
        region.offset = static_cast<int>(tableOffset + 4u * entry.tableIndex);
        region.length = 4;
        QueueLiveUpdate(region);
        ++queued;
        return true;
    });
}

bool FViewRChanPairs::event(QEvent* event)
{
    // Esc closes the view in every mode.
    if (TakeEscapeToClose(*event, [this] { PostClose(); }))
        return true;
    return FViewGeneric::event(event);
}
