/*
 * Moves receiver cells between a free list and the ordered list of one channel interface, working
 * on the page's own cell table. LoadPage picks the channel and the kind of assignment, FillLists
 * rebuilds the index vectors and list widgets from the table, and the button handlers change the
 * table, refill and mark the view modified. Each vector runs parallel to its widget, so a row
 * number is also an index into the vector. SelectInterface has to come before Load, as it decides
 * which interface is judged. StorePage writes the share flag into the channel, while cell
 * assignments stay in the table.
 */
#include "zorm/editors/channel/dlg_rchan_gen_receiver.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/editors/channel/channel_page_helpers.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <string>

namespace {

using Page = DlgRChanGenReceiver;

// The entry carries the kind LText, but its factory creates a QListWidget, the type the
// constructor later looks up under this id.
DialogControl List(int id, const QRect& rect)
{
    return {id, DialogControlKind::LText, QString(), rect, true, true,
            [](QWidget* parent) { return new QListWidget(parent); }};
}

DialogTemplate Dialog103()
{
    using K = DialogControlKind;
    DialogTemplate form;
    form.id = Page::IDD;
    form.size = QSize(310, 215);
    form.controls = {
        {Page::IDC_GROUP, K::GroupBox, QStringLiteral("Receiver Cell Assignments"), QRect(7, 7, 296, 178)},
        {Page::IDC_AVAILABLE_LABEL, K::LText, QStringLiteral("Available cells"), QRect(15, 20, 100, 8)},
        List(Page::IDC_AVAILABLE, QRect(15, 30, 110, 145)),
        {Page::IDC_ASSIGN, K::PushButton, QStringLiteral("-->"), QRect(135, 60, 40, 14)},
        {Page::IDC_UNASSIGN, K::PushButton, QStringLiteral("<--"), QRect(135, 80, 40, 14)},
        {Page::IDC_UP, K::PushButton, QStringLiteral("Up"), QRect(135, 120, 40, 14)},
        {Page::IDC_DOWN, K::PushButton, QStringLiteral("Down"), QRect(135, 140, 40, 14)},
        {Page::IDC_ASSIGNED_LABEL, K::LText, QStringLiteral("Assigned cells"), QRect(185, 20, 100, 8)},
        List(Page::IDC_ASSIGNED, QRect(185, 30, 110, 145)),
        {Page::IDC_SHARE, K::CheckBox, QStringLiteral("Share Main && Alt Receiver Cell"), QRect(15, 192, 160, 10)},
    };
    return form;
}

// Items go in the order of `indices`, which keeps widget rows in step with the caller's vector. A
// `row` outside the new list, such as -1, selects nothing.
void Fill(QListWidget& list, const ReceiverCellTable& cells, const std::vector<int>& indices, int row)
{
    list.clear();
    for (const int index : indices) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(TrimmedName(cells[static_cast<std::uint32_t>(index)].m_strName.GetCString())));
        item->setData(Qt::UserRole, index);
        list.addItem(item);
    }
    if (row >= 0 && row < list.count())
        list.setCurrentRow(row);
}

// The row the selection moves to once the row at `row` left a list of `count` rows: the next,
// or the previous one when it was the last.
int RowAfterRemoval(int row, int count)
{
    // Of 5 rows, removing row 2 gives 2 (the old row 3) and removing row 4 gives 3. Removing the
    // only row gives -1, which Fill takes as no selection.
    return row < count - 1 ? row : count - 2;
}

}  // namespace

DlgRChanGenReceiver::DlgRChanGenReceiver(FViewRChanGen& view) : EditorPage(&view, kHelpTopic), m_view(view)
{
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    const DialogTemplate form = Dialog103();
    const DialogUnits units = BuildDialog(*this, form);
    setMinimumSize(units.Size(form.size));
    m_chkShare = FindControl<QCheckBox>(*this, IDC_SHARE);
    m_lstAvailable = FindControl<QListWidget>(*this, IDC_AVAILABLE);
    m_lstAssigned = FindControl<QListWidget>(*this, IDC_ASSIGNED);
    m_btnAssign = FindControl<QPushButton>(*this, IDC_ASSIGN);
    m_btnUnassign = FindControl<QPushButton>(*this, IDC_UNASSIGN);
    m_btnUp = FindControl<QPushButton>(*this, IDC_UP);
    m_btnDown = FindControl<QPushButton>(*this, IDC_DOWN);

    connect(m_btnAssign, &QPushButton::clicked, this, [this] { OnAssign(); });
    connect(m_btnUnassign, &QPushButton::clicked, this, [this] { OnUnassign(); });
    connect(m_btnUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_btnDown, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    // Uses clicked, which setChecked does not emit, so LoadPage and EnablePage can set the box
    // without reassigning cells or marking the view modified.
    connect(m_chkShare, &QCheckBox::clicked, this, [this] { OnShareClick(); });
    for (QListWidget* list : {m_lstAvailable, m_lstAssigned})
        connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });

    // Without a document m_pCells stays null; Usable is then false and the handlers return early
    // until SetCellTable supplies a table.
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        m_pCells = doc->GetReceiverCells(1);
}

DlgRChanGenReceiver::~DlgRChanGenReceiver() = default;

// Takes a copy and does not refill: the lists and their vectors describe the former table until
// the next FillLists.
void DlgRChanGenReceiver::SetCellTable(const ReceiverCellTable& cells)
{
    m_pCells = std::make_unique<ReceiverCellTable>(cells);
}

const DbChnInterface* DlgRChanGenReceiver::Face() const
{
    const DbChannel* channel = m_view.CurrentChannel();
    if (!channel)
        return nullptr;
    return m_bMain ? &channel->m_MainInterface : &channel->m_AltInterface;
}

// Also false without a current channel or a cell table, so a caller that got true may dereference
// m_pCells.
bool DlgRChanGenReceiver::Usable() const
{
    const DbChnInterface* face = Face();
    return face && m_pCells && face->m_eSignalingMethod != kMethodVexa;
}

// Tests both interfaces, the shown one included. One Vexa interface is enough to lock the share
// box on the alternate page.
bool DlgRChanGenReceiver::OtherIsVexa() const
{
    const DbChannel* channel = m_view.CurrentChannel();
    return channel && (channel->m_MainInterface.m_eSignalingMethod == kMethodVexa ||
                       channel->m_AltInterface.m_eSignalingMethod == kMethodVexa);
}

QWidget* DlgRChanGenReceiver::EntryControl()
{
    return m_chkShare;
}

void DlgRChanGenReceiver::ClearLists()
{
    m_available.clear();
    m_assigned.clear();
    m_lstAvailable->clear();
    m_lstAssigned->clear();
}

void DlgRChanGenReceiver::EnableLists(bool enable)
{
    QWidget* cancel = FindControl(m_view, IDCANCEL);
    EnableControls({m_lstAvailable, m_lstAssigned, FindControl(*this, IDC_AVAILABLE_LABEL),
                    FindControl(*this, IDC_ASSIGNED_LABEL)},
                   enable, {cancel, &m_view});
    // Enabling the lists does not switch the four buttons on outright, since each depends on the
    // selection and the cell count. Disabling does switch them all off.
    if (enable)
        UpdateButtons();
    else
        EnableControls({m_btnAssign, m_btnUnassign, m_btnUp, m_btnDown}, false, {cancel, &m_view});
}

// The row arguments are the selections wanted after the refill. Handlers have to work them out
// beforehand, because Fill clears the widgets and with them the current rows.
void DlgRChanGenReceiver::FillLists(int availableRow, int assignedRow)
{
    if (!m_pCells || m_nChannel < 0) {
        ClearLists();
        return;
    }
    m_available = FreeCells(*m_pCells);
    m_assigned = AssignedCells(*m_pCells, m_nChannel, m_nKind);
    Fill(*m_lstAvailable, *m_pCells, m_available, availableRow);
    Fill(*m_lstAssigned, *m_pCells, m_assigned, assignedRow);
    // Needed besides the currentRowChanged connection: that signal stays silent when the current
    // row is the same, yet the number of assigned cells may have changed.
    UpdateButtons();
}

void DlgRChanGenReceiver::LoadPage(int channel)
{
    m_nChannel = channel;
    const DbChannel* working = m_view.CurrentChannel();
    const bool usable = Usable();
    ClearLists();
    EnableLists(usable);
    m_chkShare->setEnabled(usable);
    // StorePage compares this box with the channel's flag, so it has to mirror the flag even on an
    // unusable page; a stale box would be stored as a change.
    m_chkShare->setChecked(working && working->m_bShareReceiverCell != 0);
    if (!usable || !working)
        return;
    const bool shares = working->m_bShareReceiverCell != 0;
    if (m_bMain) {
        m_chkShare->setEnabled(false);
        m_nKind = shares ? DbReceiverCell::ASSIGNED_BOTH : DbReceiverCell::ASSIGNED_MAIN;
    } else {
        m_chkShare->setEnabled(!OtherIsVexa());
        m_nKind = DbReceiverCell::ASSIGNED_ALTERNATE;
        if (shares) {
            // A shared list is edited on the main interface, where the kind is ASSIGNED_BOTH. The
            // alternate page shows empty, disabled lists and leaves just the share box to work
            // with.
            EnableLists(false);
            return;
        }
    }
    FillLists(-1, -1);
}

// Works out the enabled state anew but does not refill the lists. `clear` is applied last and wins
// over `enable` for the lists, which end up empty and disabled.
void DlgRChanGenReceiver::EnablePage(bool enable, bool clear)
{
    const DbChannel* working = m_view.CurrentChannel();
    const bool usable = working && Usable();
    if (!usable || !enable) {
        EnableLists(false);
        m_chkShare->setEnabled(false);
    } else if (m_bMain) {
        m_chkShare->setEnabled(false);
        EnableLists(true);
    } else {
        m_chkShare->setEnabled(!OtherIsVexa());
        EnableLists(working->m_bShareReceiverCell == 0);
    }
    if (clear) {
        m_chkShare->setChecked(false);
        ClearLists();
        EnableLists(false);
    }
}

void DlgRChanGenReceiver::UpdateButtons()
{
    // Asks for the state relative to the page, so a disabled parent of the page does not count as
    // disabled lists.
    const bool lists = m_lstAssigned->isEnabledTo(this);
    const int available = m_lstAvailable->currentRow();
    const int assigned = m_lstAssigned->currentRow();
    const int count = m_lstAssigned->count();
    QWidget* cancel = FindControl(m_view, IDCANCEL);
    const std::vector<QWidget*> fallbacks{cancel, &m_view};
    EnableControls({m_btnAssign}, lists && m_lstAvailable->count() > 0 && available >= 0 && count < kMaxAssignedCells,
                   fallbacks);
    EnableControls({m_btnUnassign}, lists && assigned >= 0, fallbacks);
    // With 3 assigned cells, row 0 can go down, row 1 both ways and row 2 up. A single cell can go
    // neither way.
    EnableControls({m_btnUp}, lists && count >= 2 && assigned > 0, fallbacks);
    EnableControls({m_btnDown}, lists && count >= 2 && assigned >= 0 && assigned < count - 1, fallbacks);
}

void DlgRChanGenReceiver::MarkModified()
{
    MarkChannelModified(m_view);
}

void DlgRChanGenReceiver::OnAssign()
{
    const int row = m_lstAvailable->currentRow();
    if (!m_pCells || row < 0 || static_cast<std::size_t>(row) >= m_available.size() ||
        static_cast<int>(m_assigned.size()) >= kMaxAssignedCells)
        return;
    AssignCell(*m_pCells, m_assigned, m_available[static_cast<std::size_t>(row)], m_nKind, m_nChannel);
    // m_available still holds the list from before the assignment, so its size is the count
    // RowAfterRemoval expects.
    FillLists(RowAfterRemoval(row, static_cast<int>(m_available.size())), m_lstAssigned->currentRow());
    MarkModified();
}

void DlgRChanGenReceiver::OnUnassign()
{
    const int row = m_lstAssigned->currentRow();
    if (!m_pCells || row < 0 || static_cast<std::size_t>(row) >= m_assigned.size())
        return;
    const int cell = m_assigned[static_cast<std::size_t>(row)];
    FreeAssignedCell(*m_pCells, m_assigned, static_cast<std::size_t>(row));
    const std::vector<int> available = FreeCells(*m_pCells);
    // Selects the freed cell in the available list, so it can be assigned again at once. If it is
    // not found, the position equals the list's size and Fill selects nothing.
    const auto at = std::find(available.begin(), available.end(), cell);
    // The cell has already left m_assigned here; the 1 restores the count from before the removal.
    FillLists(static_cast<int>(at - available.begin()), RowAfterRemoval(row, static_cast<int>(m_assigned.size()) + 1));
    MarkModified();
}

void DlgRChanGenReceiver::OnMoveUp()
{
    const int row = m_lstAssigned->currentRow();
    if (!m_pCells || row < 1 || static_cast<std::size_t>(row) >= m_assigned.size())
        return;
    // The rule takes the upper row of the pair: moving row 3 up passes 2, and so does moving row 2
    // down in OnMoveDown. The selection follows the moved cell.
    SwapAssignedCells(*m_pCells, m_assigned, static_cast<std::size_t>(row - 1));
    FillLists(m_lstAvailable->currentRow(), row - 1);
    MarkModified();
}

void DlgRChanGenReceiver::OnMoveDown()
{
    const int row = m_lstAssigned->currentRow();
    if (!m_pCells || row < 0 || static_cast<std::size_t>(row) + 1 >= m_assigned.size())
        return;
    SwapAssignedCells(*m_pCells, m_assigned, static_cast<std::size_t>(row));
    FillLists(m_lstAvailable->currentRow(), row + 1);
    MarkModified();
}

void DlgRChanGenReceiver::OnShareClick()
{
    if (!m_pCells || m_nChannel < 0)
        return;
    const bool share = m_chkShare->isChecked();
    // The table changes at once, while the channel's own flag waits for StorePage. m_nKind needs
    // no update, because the box is enabled on the alternate interface alone.
    ApplyCellSharing(*m_pCells, m_nChannel, share);
    if (share) {
        ClearLists();
        EnableLists(false);
    } else if (Usable()) {
        EnableLists(true);
        FillLists(-1, -1);
    }
    MarkModified();
}

// False means that the share flag is unchanged, not that the page is: moved cells stay in m_pCells
// and are found by HasCellChanges.
bool DlgRChanGenReceiver::StorePage(DbChannel& channel)
{
    if (!m_view.IsModified())
        return false;
    const std::uint8_t share = m_chkShare->isChecked() ? 1 : 0;
    if (share == channel.m_bShareReceiverCell)
        return false;
    channel.m_bShareReceiverCell = share;
    return true;
}

bool DlgRChanGenReceiver::HasCellChanges() const
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pCells)
        return false;
    const auto stored = doc->GetReceiverCells(1);
    return stored && ::HasCellChanges(*stored, *m_pCells);
}

// Returns 0 for an index outside either table, as the two tables may differ in size.
int DlgRChanGenReceiver::GetCellChangeSub(int cell, const ReceiverCellTable& document, const ReceiverCellTable& page)
{
    if (cell < 0 || static_cast<std::uint32_t>(cell) >= document.GetNumOfObjs() ||
        static_cast<std::uint32_t>(cell) >= page.GetNumOfObjs())
        return 0;
    const auto at = static_cast<std::uint32_t>(cell);
    return CellChangeSub(document[at].m_byAssignment, page[at].m_byAssignment);
}

// The result covers the share flag alone. Changed cells are reported through
// SetReceiverCellsChanged and do not make it true.
bool DlgRChanGenReceiver::ComparePage(const DbChannel& working, const DbChannel& stored)
{
    const bool adding = m_view.IsAdding();
    bool result = false;
    if (working != stored && working.m_bShareReceiverCell != stored.m_bShareReceiverCell) {
        result = true;
        m_view.Markers().channelChanged = true;
        if (!adding) {
            // In a Qt button text "&&" stands for one ampersand; the log gets the text as the user
            // sees it.
            QString label = m_chkShare->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
            m_view.LogChange(TrimmedName(label.toStdString()), std::to_string(working.m_bShareReceiverCell));
        }
    }
    if (HasCellChanges()) {
        m_view.SetReceiverCellsChanged();
        if (!adding)
            LogPartModified(PageLabel(*this, IDC_GROUP));
    }
    return result;
}

void DlgRChanGenReceiver::ReleaseChannelCells(int channel)
{
    DbChannel* working = m_view.CurrentChannel();
    if (!m_pCells || !working || channel < 0)
        return;
    // Read before the flag is cleared, because the release rule below needs to know whether the
    // cells were shared.
    const bool share = working->m_bShareReceiverCell != 0;
    working->m_bShareReceiverCell = 0;
    if (m_view.IsMainInterfaceCurrent() && working->m_eStandbyMode != DbChannel::kStandbyAltInterface)
        // The whole channel goes: none of its cells may stay with it.
        FreeAllChannelCells(*m_pCells, channel);
    else
        ::ReleaseChannelCells(*m_pCells, channel, share, m_view.IsMainInterfaceCurrent());
    m_chkShare->setChecked(false);
    if (channel == m_nChannel && Usable())
        FillLists(-1, -1);
}

void DlgRChanGenReceiver::ApplyMethodStore(const MethodStoreSteps& steps, const DbChnInterface& /*face*/)
{
    if (steps.clearReceiverCells)
        ReleaseChannelCells(m_view.SelectedChannel());
}
