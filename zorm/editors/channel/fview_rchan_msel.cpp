/*
 * Edits groups of radio channels through a check grid with one row per group, one column per
 * defined channel and a priority column in front. OnInitialUpdate takes the channels, groups and
 * labels from the document, BuildGrid fixes the columns, and LoadData sets the marks. From then on
 * the grid leads: a click changes marks first, then CopyGridToGroups rewrites the group records
 * from them, and SaveData passes those to the document. Two maps between columns and channels link
 * grid and records, so BuildGrid has to run before LoadData.
 */
#include "zorm/editors/channel/fview_rchan_msel.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/editors/common/check_grid.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/label_rules.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QEvent>

namespace {

using View = FViewRChanMSel;

// Row g takes its name from custom label 83 + g, so row 0 reads label 83 and row 15 reads label
// 98.
constexpr int kFirstGroupLabel = 83;

DialogTemplate Form664()
{
    DialogTemplate form;
    form.size = QSize(340, 200);
    form.controls = {
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Click to check or uncheck a square"), QRect(7, 7, 326, 186)},
        {View::IDC_CHECK_GRID, DialogControlKind::LText, QString(), QRect(14, 19, 312, 168)},
    };
    return form;
}

const DbChannel* DefinedChannel(const DbRArray<DbChannel>& channels, int number)
{
    // The number is tested against the fixed channel limit and against the array's real length,
    // because the two can differ. The pointer returned points into the array and is valid only as
    // long as the array is.
    if (number < 0 || number >= static_cast<int>(DbRadMSel::kNumChannels) ||
        static_cast<std::uint32_t>(number) >= channels.GetNumOfObjs())
        return nullptr;
    const DbChannel& channel = channels[static_cast<std::uint32_t>(number)];
    return channel.m_bIsDefined ? &channel : nullptr;
}

}  // namespace

FViewRChanMSel::FViewRChanMSel() : FViewGeneric("FViewRChanMSel", IDD)
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form664();
    BuildFixedForm(content, form);
    // Value initialisation leaves every entry 0, which is the priority column. Filling with -1
    // makes ColumnOf report no column for channels that never get one.
    m_channelColumns.fill(-1);
}

FViewRChanMSel::~FViewRChanMSel() = default;

void FViewRChanMSel::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    m_pChannels = doc->GetChannels(1);
    m_pGroups = doc->GetRadMSel(1);
    m_pLabels = doc->GetCustomLabels(1);
    m_grkCheckGrid = CreateCheckGrid(
        *ContentArea(), IDC_CHECK_GRID, *this, [this](int column, int row) { OnCellClick(column, row); }, m_noPicture);
    BuildGrid();
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
}

void FViewRChanMSel::BuildGrid()
{
    if (!m_grkCheckGrid || !m_pChannels)
        return;
    std::vector<int> channels;
    for (int number = 0; number < static_cast<int>(DbRadMSel::kNumChannels); ++number)
        if (DefinedChannel(*m_pChannels, number))
            channels.push_back(number);
    // With no defined channel m_columnChannels stays empty, and LoadData and CopyGridToGroups take
    // that as the sign that there is no grid to read or write.
    if (channels.empty())
        return;
    m_columnChannels.assign(1, -1);
    m_grkCheckGrid->InsertColumnLabel(0, QStringLiteral("HIGH PRIORITY"), false);
    for (int g = 0; g < kGroups; ++g) {
        const int index = kFirstGroupLabel + g;
        std::string name = DefaultLabelName(index);
        if (m_pLabels && static_cast<std::uint32_t>(index) < m_pLabels->GetNumOfObjs() &&
            (*m_pLabels)[static_cast<std::uint32_t>(index)].m_bUsed == 1)
            name = (*m_pLabels)[static_cast<std::uint32_t>(index)].m_strLabel.GetCString();
        m_grkCheckGrid->InsertRowLabel(g, QString::fromStdString(name), false);
    }
    // With channels 2, 5 and 9 defined, m_columnChannels becomes {-1, 2, 5, 9} and
    // m_channelColumns[5] becomes 2. The size is read before the push, so it is the index of the
    // column being added.
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const int number = channels[i];
        m_channelColumns[static_cast<std::size_t>(number)] = static_cast<int>(m_columnChannels.size());
        m_columnChannels.push_back(number);
        m_grkCheckGrid->InsertColumnLabel(
            -1, QString::fromStdString(TrimmedName((*m_pChannels)[static_cast<std::uint32_t>(number)].m_strName.GetCString())),
            i + 1 == channels.size());
    }
}

int FViewRChanMSel::ColumnOf(int channel) const
{
    return channel >= 0 && channel < static_cast<int>(DbRadMSel::kNumChannels) ? m_channelColumns[static_cast<std::size_t>(channel)]
                                                                               : -1;
}

bool FViewRChanMSel::IsMarked(int column, int row) const
{
    // GetCell takes column then row, while SetCell in SetMark takes row then column. A cell that
    // GetCell can't read counts as unmarked.
    std::uint8_t mark = 0;
    return m_grkCheckGrid && m_grkCheckGrid->GetCell(column, row, mark) && mark == kDualGridCheckMark;
}

void FViewRChanMSel::SetMark(int column, int row, bool marked)
{
    if (m_grkCheckGrid && column >= 0)
        m_grkCheckGrid->SetCell(row, column, marked ? kDualGridCheckMark : 0, false);
}

int FViewRChanMSel::CountMembers(int row) const
{
    // Column 0 is the priority flag, not a member, so counting starts at 1.
    int count = 0;
    for (int column = 1; column < static_cast<int>(m_columnChannels.size()); ++column)
        if (IsMarked(column, row))
            ++count;
    return count;
}

void FViewRChanMSel::LoadData(bool reload)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!reload) {
        CopyGridToGroups();
        return;
    }
    if (doc) {
        m_pChannels = doc->GetChannels(1);
        m_pGroups = doc->GetRadMSel(1);
        m_pLabels = doc->GetCustomLabels(1);
    }
    if (!m_pGroups || !m_grkCheckGrid || m_columnChannels.empty())
        return;
    const int columns = static_cast<int>(m_columnChannels.size());
    for (int g = 0; g < kGroups && static_cast<std::uint32_t>(g) < m_pGroups->GetNumOfObjs(); ++g) {
        for (int column = 0; column < columns; ++column)
            SetMark(column, g, false);
        const DbRadMSel& group = (*m_pGroups)[static_cast<std::uint32_t>(g)];
        for (const std::uint8_t channel : group.m_abyChannels) {
            // A channel's column comes from its index, so two channels of one name keep their own.
            const int column = ColumnOf(channel);
            if (column < 1)
                continue;
            SetMark(column, g, true);
        }
        SetMark(0, g, group.m_bHighPriority == 1);
        // A mark stays only when the channel is in both the list and the member flags. A channel
        // listed in m_abyChannels whose flag is 0 loses its mark again here.
        for (int column = 1; column < columns; ++column) {
            const int channel = m_columnChannels[static_cast<std::size_t>(column)];
            if (IsMarked(column, g) && group.m_abyIsMember[static_cast<std::size_t>(channel)] == 0)
                SetMark(column, g, false);
        }
    }
    m_grkCheckGrid->Redraw();
}

void FViewRChanMSel::OnCellClick(int column, int row)
{
    if (!m_grkCheckGrid || !m_pChannels || row < 0 || row >= kGroups || column < 0 ||
        column >= static_cast<int>(m_columnChannels.size()))
        return;
    const bool marked = IsMarked(column, row);
    // Counted before any change: it decides whether the row has room and whether the priority flag
    // may be switched, and later shows whether this click emptied the row.
    const int before = CountMembers(row);
    if (column == 0) {
        if (before > 0)
            SetMark(0, row, !marked);
    } else if (marked) {
        SetMark(column, row, false);
    } else if (before < kMaxMembers) {
        const int number = m_columnChannels[static_cast<std::size_t>(column)];
        const DbChannel& channel = (*m_pChannels)[static_cast<std::uint32_t>(number)];
        // Unmarks the channels the owner lists in m_abyIndirectTxChn. ColumnOf gives -1 for one
        // without a column, and SetMark ignores that.
        const auto clearLinked = [this, row](const DbChannel& owner) {
            for (const std::uint8_t linked : owner.m_abyIndirectTxChn)
                if (linked != DbChannel::kNoChannel)
                    SetMark(ColumnOf(linked), row, false);
        };
        // A mixed-mode channel points at another channel through m_byTxIndirectChn. If that one is
        // defined, both it and the channels it lists are cleared; otherwise a single-frequency
        // channel clears just its own list.
        const DbChannel* tx = channel.m_eMode == DbChannel::kModeMixed ? DefinedChannel(*m_pChannels, channel.m_byTxIndirectChn)
                                                                        : nullptr;
        if (tx) {
            SetMark(ColumnOf(channel.m_byTxIndirectChn), row, false);
            clearLinked(*tx);
        } else if (channel.IsSingleFrequency()) {
            SetMark(column, row, false);
            clearLinked(channel);
        }
        // Set last, because the clicked channel may itself be in the list just cleared.
        SetMark(column, row, true);
    }
    // A group that loses its last member loses its priority flag too, so a click can't leave the
    // flag on an empty row.
    if (before > 0 && CountMembers(row) == 0)
        SetMark(0, row, false);
    m_grkCheckGrid->Redraw();
    if (CopyGridToGroups())
        MarkModified(true, {});
}

bool FViewRChanMSel::CopyGridToGroups()
{
    if (!m_pGroups || !m_pChannels || m_columnChannels.empty())
        return false;
    bool changed = false;
    for (int g = 0; g < kGroups && static_cast<std::uint32_t>(g) < m_pGroups->GetNumOfObjs(); ++g) {
        DbRadMSel& group = (*m_pGroups)[static_cast<std::uint32_t>(g)];
        const auto before = group.m_abyChannels;
        group.m_abyChannels.fill(DbRadMSel::kNoChannel);
        for (int number = 0; number < static_cast<int>(DbRadMSel::kNumChannels); ++number) {
            // A channel that is not defined is no member, so no group names it.
            const std::uint8_t member = DefinedChannel(*m_pChannels, number) && IsMarked(ColumnOf(number), g) ? 1 : 0;
            std::uint8_t& flag = group.m_abyIsMember[static_cast<std::size_t>(number)];
            if (flag != member) {
                flag = member;
                changed = true;
            }
        }
        // Members are packed in rising channel order: flags on 7 and 3 give {3, 7} followed by
        // kNoChannel. The bound on filled keeps the write inside the array.
        std::size_t filled = 0;
        for (int number = 0; number < static_cast<int>(DbRadMSel::kNumChannels) && filled < DbRadMSel::kMaxChannels;
             ++number)
            if (group.m_abyIsMember[static_cast<std::size_t>(number)] == 1)
                group.m_abyChannels[filled++] = static_cast<std::uint8_t>(number);
        changed = changed || before != group.m_abyChannels;
        const std::uint8_t high = IsMarked(0, g) ? 1 : 0;
        if (group.m_bHighPriority != high) {
            group.m_bHighPriority = high;
            changed = true;
        }
    }
    return changed;
}

void FViewRChanMSel::SaveData()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pGroups)
        return;
    CopyGridToGroups();
    const auto stored = doc->GetRadMSel(1);
    if (!stored || !(*stored == *m_pGroups))
        doc->SetRadMSel(*m_pGroups);
}

void FViewRChanMSel::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pGroups)
        return;
    // The edits go into the document before the region is queued and sent. The region spans the
    // whole table, kNumGroups times the record size of this schema, whichever groups changed.
    SaveData();
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    LiveUpdateRegion region;
    region.kind = kRegionGroups;
    region.offset = static_cast<int>(DbRadMSel::GetImageOffset(schema, 0));
    region.length = static_cast<int>(DbRadMSel::GetSchemaSize(schema) * DbRadMSel::kNumGroups);
    QueueLiveUpdate(region);
    RebuildAndSend();
}

bool FViewRChanMSel::event(QEvent* event)
{
    // Esc closes the view in every mode.
    if (TakeEscapeToClose(*event, [this] { PostClose(); }))
        return true;
    return FViewGeneric::event(event);
}
