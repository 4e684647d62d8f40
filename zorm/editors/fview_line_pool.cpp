/*
 * Edits line pools on a working copy, m_pools, which LoadData takes from the document. The pool
 * grid drives the view: leaving a row stores the controls into the copy through StorePool, and
 * selecting one fills them through ShowSelectedPool. While controls are filled, m_bLoading is set
 * so that the handlers don't take the program's own changes for the user's. Each user change is
 * followed by a validity check that decides whether the view counts as editable. LogChanges
 * compares the selected pool with the document's record and then writes the copy back itself.
 */
#include "zorm/editors/fview_line_pool.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_pictures.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/line_pool_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <array>

namespace {

using View = FViewLinePool;

// A button drawn with one of four pictures: normal, pressed, focused and disabled.
class BitmapButton : public QPushButton {
public:
    BitmapButton(std::array<int, 4> ids, QWidget* parent) : QPushButton(parent)
    {
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (!LoadEditorBitmap(ids[i], m_images[i]))
                SYSERR_PRINT(4, "Assertion failure: %s", "LoadBitmaps");
    }

protected:
    // Disabled wins over pressed, and pressed over focused. The base class is not called, so only
    // the picture is painted, scaled to the button.
    void paintEvent(QPaintEvent*) override
    {
        const QImage& image = !isEnabled() ? m_images[3] : isDown() ? m_images[1] : hasFocus() ? m_images[2] : m_images[0];
        QPainter painter(this);
        painter.drawImage(rect(), image);
    }

private:
    std::array<QImage, 4> m_images;
};

DialogControl Bitmap(int id, std::array<int, 4> ids, const QRect& rect)
{
    return {id, DialogControlKind::PushButton, QString(), rect, true, true,
            [ids](QWidget* parent) { return new BitmapButton(ids, parent); }};
}

// A sorted list places items by their text. The member list is made unsorted, because its order is
// the pool's member order, which Up and Down change.
DialogControl List(int id, const QRect& rect, bool sorted)
{
    return {id, DialogControlKind::LText, QString(), rect, true, true, [sorted](QWidget* parent) {
                auto* list = new QListWidget(parent);
                list->setSortingEnabled(sorted);
                return list;
            }};
}

DialogTemplate Form362()
{
    DialogTemplate form;
    form.size = QSize(380, 206);
    std::vector<DialogControl>& c = form.controls;
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select a Line Pool:"), QRect(7, 7, 100, 8)});
    c.push_back({View::IDC_POOL_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 100, 162), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 185, 48, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(59, 185, 48, 14)});
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Settings of the Selected Line Pool"),
                 QRect(115, 7, 258, 192)});
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Name :"), QRect(123, 22, 30, 8)});
    c.push_back({View::IDC_NAME, DialogControlKind::Edit, QString(), QRect(155, 20, 90, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    c.push_back({View::IDC_EXCLUSIVE, DialogControlKind::CheckBox, QStringLiteral("Exclusive"), QRect(260, 21, 60, 10)});
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Available Phone Lines"), QRect(123, 40, 90, 8)});
    c.push_back(List(View::IDC_AVAILABLE, QRect(123, 50, 90, 142), true));
    c.push_back({View::IDC_TO_POOL, DialogControlKind::PushButton, QStringLiteral("->"), QRect(219, 110, 22, 14)});
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Pool Members"), QRect(247, 40, 90, 8)});
    c.push_back(List(View::IDC_MEMBERS, QRect(247, 50, 90, 142), false));
    c.push_back(Bitmap(View::IDC_UP, {651, 652, 654, 653}, QRect(343, 90, 16, 16)));
    c.push_back(Bitmap(View::IDC_DOWN, {659, 660, 650, 661}, QRect(343, 110, 16, 16)));
    c.push_back(Bitmap(View::IDC_REMOVE, {655, 657, 658, 656}, QRect(343, 130, 16, 16)));
    return form;
}

int ItemLine(const QListWidgetItem* item)
{
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

}  // namespace

FViewLinePool::FViewLinePool() : FViewGeneric("FViewLinePool", IDD)
{
    BuildForm();
}

FViewLinePool::~FViewLinePool() = default;

void FViewLinePool::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form362();
    BuildFixedForm(content, form);
    auto* grid = FindControl<EntryListGrid>(content, IDC_POOL_LIST);
    m_grdPools = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_chkExclusive = FindControl<QCheckBox>(content, IDC_EXCLUSIVE);
    m_lstAvailable = FindControl<QListWidget>(content, IDC_AVAILABLE);
    m_btnToPool = FindControl<QPushButton>(content, IDC_TO_POOL);
    m_lstMembers = FindControl<QListWidget>(content, IDC_MEMBERS);
    m_btnUp = FindControl<QPushButton>(content, IDC_UP);
    m_btnDown = FindControl<QPushButton>(content, IDC_DOWN);
    m_btnRemove = FindControl<QPushButton>(content, IDC_REMOVE);
    // StorePool writes to the pool of the current row, so it has to be called while the row being
    // left is still current.
    grid->onLeaveCell = [this] { StorePool(); };
    grid->onSelChange = [this] { ShowSelectedPool(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_btnToPool, &QPushButton::clicked, this, [this] { OnToPool(); });
    connect(m_btnRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_btnUp, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_btnDown, &QPushButton::clicked, this, [this] { OnMove(1); });
    // Qt does not send clicked for setChecked, so filling the box never reaches OnExclusive. It
    // does send textChanged for setText, which is why OnNameChange tests m_bLoading.
    connect(m_chkExclusive, &QCheckBox::clicked, this, [this] { OnExclusive(); });
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
    for (QListWidget* list : {m_lstAvailable, m_lstMembers})
        connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
}

void FViewLinePool::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    SetupSingleColumnList(*m_grdPools, QStringLiteral("Line Pool"), 1400);
    SetupNameEdit(*m_edName, DbLinePool::kNameWidth);
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
}

std::string FViewLinePool::Prefix() const
{
    return StringTable::Program().Get(kDefaultNameId);
}

void FViewLinePool::LoadData(bool reload)
{
    // With the flag set StorePool returns at once, so old control contents can't get into the new
    // copy while the grid is rebuilt.
    m_bLoading = true;
    // Read before RebuildGrid empties the rows, so that the same pool can be selected again if it
    // is still defined.
    const int remembered = SelectedPool();
    if (reload) {
        if (CZORMWinDoc* doc = ZormFrame::Doc()) {
            if (const auto pools = doc->GetLinePools(1))
                m_pools = *pools;
            m_pLines = doc->GetLines(1);
        }
        RebuildGrid();
    }
    if (HasEntryRows(*m_grdPools)) {
        if (remembered >= 0 && m_pools[static_cast<std::uint32_t>(remembered)].m_bIsDefined)
            SelectEntryRow(*m_grdPools, remembered);
        ShowSelectedPool();
    } else {
        UpdateEntryListHighlight(*m_grdPools);
    }
    m_wChangeBits = 0;
    m_bLoading = false;
}

// Only defined pools get a row, and each row carries its pool's index: with only pools 0 and 2
// defined there are two rows, carrying 0 and 2. A row number is therefore no pool index.
void FViewLinePool::RebuildGrid()
{
    ExCMSFlexGrid& grid = *m_grdPools;
    grid.SetRows(grid.FixedRows());
    for (std::uint32_t i = 0; i < m_pools.GetNumOfObjs() && i < DbLinePool::MAX_NUM_LINE_POOLS; ++i)
        if (m_pools[i].m_bIsDefined)
            AddEntryRow(grid, static_cast<int>(i), {QString::fromStdString(TrimmedName(m_pools[i].m_strName.GetCString()))});
    if (!HasEntryRows(grid)) {
        EnableDetails(false, true);
        UpdateEntryListHighlight(grid);
    }
    EnableEditing(true);
}

// Returns -1 if no pool is selected or the index lies outside the table or the pool limit. Any
// other result can be used to index m_pools.
int FViewLinePool::SelectedPool() const
{
    const int index = SelectedEntry(*m_grdPools);
    return index >= 0 && static_cast<std::uint32_t>(index) < m_pools.GetNumOfObjs() &&
                   index < static_cast<int>(DbLinePool::MAX_NUM_LINE_POOLS)
               ? index
               : -1;
}

bool FViewLinePool::AnyLineAllowsPools() const
{
    for (std::uint32_t i = 0; m_pLines && i < m_pLines->GetNumOfObjs(); ++i)
        if ((*m_pLines)[i].m_bIsDefined && (*m_pLines)[i].m_bAllowLinePool)
            return true;
    return false;
}

std::string FViewLinePool::LineName(int line) const
{
    if (!m_pLines || line < 0 || static_cast<std::uint32_t>(line) >= m_pLines->GetNumOfObjs())
        return {};
    return TrimmedName((*m_pLines)[static_cast<std::uint32_t>(line)].m_strName.GetCString());
}

void FViewLinePool::InsertAvailable(int line)
{
    auto* item = new QListWidgetItem(QString::fromStdString(LineName(line)));
    item->setData(Qt::UserRole, line);
    m_lstAvailable->addItem(item);
}

// Fills the controls from the working copy for the current row. Without a selection the lists are
// emptied and the box unchecked, while the name stays.
void FViewLinePool::ShowSelectedPool()
{
    ExCMSFlexGrid& grid = *m_grdPools;
    ReselectCurrentRow(grid);
    const int index = SelectedPool();
    {
        // The guard ends with this block, before IsPoolValid, which during loading only refreshes
        // the buttons and answers true.
        FlagGuard loading(m_bLoading);
        m_lstAvailable->clear();
        m_lstMembers->clear();
        for (QWidget* control : std::initializer_list<QWidget*>{m_lstAvailable, m_lstMembers, m_edName, m_btnUp,
                                                                 m_btnDown, m_btnRemove, m_chkExclusive})
            control->setEnabled(true);
        m_chkExclusive->setChecked(false);
        if (index >= 0) {
            const DbLinePool& pool = m_pools[static_cast<std::uint32_t>(index)];
            m_edName->setText(QString::fromStdString(TrimmedName(pool.m_strName.GetCString())));
            m_chkExclusive->setChecked(pool.m_bExclusive != 0);
            const std::vector<int> members = PoolMemberLines(pool);
            for (const int line : members) {
                auto* item = new QListWidgetItem(QString::fromStdString(LineName(line)));
                item->setData(Qt::UserRole, line);
                m_lstMembers->addItem(item);
            }
            if (m_lstMembers->count() > 0)
                m_lstMembers->setCurrentRow(0);
            for (std::uint32_t i = 0; m_pLines && i < m_pLines->GetNumOfObjs() && i < DbLine::MAX_NUM_LINES; ++i) {
                const DbLine& line = (*m_pLines)[i];
                if (line.m_bIsDefined && line.m_bAllowLinePool &&
                    std::find(members.begin(), members.end(), static_cast<int>(i)) == members.end())
                    InsertAvailable(static_cast<int>(i));
            }
            if (m_lstAvailable->count() > 0)
                m_lstAvailable->setCurrentRow(0);
        }
    }
    IsPoolValid();
}

// Copies the controls into the selected record. Does nothing while loading, when the controls may
// not belong to the current row.
void FViewLinePool::StorePool()
{
    const int index = SelectedPool();
    if (m_bLoading || index < 0)
        return;
    DbLinePool& pool = m_pools[static_cast<std::uint32_t>(index)];
    // OnDelete leaves the row selected and the controls filled; this test keeps them from being
    // written into the slot of the deleted pool.
    if (!pool.m_bIsDefined)
        return;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (name != TrimmedName(pool.m_strName.GetCString()))
        pool.m_strName = name;
    pool.m_bExclusive = m_chkExclusive->isChecked() ? 1 : 0;
    for (std::size_t k = 0; k < DbLinePool::kNumMembers; ++k) {
        const int line = k < static_cast<std::size_t>(m_lstMembers->count()) ? ItemLine(m_lstMembers->item(static_cast<int>(k))) : -1;
        pool.m_abyMembers[k] =
            line >= 0 && line < static_cast<int>(DbLine::MAX_NUM_LINES) ? static_cast<std::uint8_t>(line) : DbLinePool::kNoMember;
    }
}

// Adding needs a selected line and a free member slot. Up and Down stay enabled at the ends of the
// list, where OnMove ignores the step.
void FViewLinePool::UpdateButtons()
{
    const bool enabled = m_lstAvailable->isEnabled();
    m_btnToPool->setEnabled(enabled && m_lstAvailable->count() > 0 &&
                            m_lstMembers->count() < static_cast<int>(DbLinePool::kNumMembers) &&
                            m_lstAvailable->currentItem() != nullptr);
    const bool member = m_lstMembers->isEnabled() && m_lstMembers->count() > 0 && m_lstMembers->currentItem() != nullptr;
    for (QPushButton* button : {m_btnUp, m_btnDown, m_btnRemove})
        button->setEnabled(member);
}

// True also means there is nothing to judge: during loading, without a pool or a selection, or
// when no line allows pools. Otherwise the pool needs a member and a name that no other slot
// holds. The name comes from the edit, as the record may still have the old one.
bool FViewLinePool::IsPoolValid()
{
    UpdateButtons();
    const int index = SelectedPool();
    if (m_bLoading || !AnyLineAllowsPools() || m_pools.GetNumDefined() == 0 || index < 0)
        return true;
    UpdateEntryListHighlight(*m_grdPools);
    m_lstAvailable->setEnabled(true);
    m_lstMembers->setEnabled(true);
    // Enabling the lists changes what the buttons depend on, so they are worked out again.
    UpdateButtons();
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (m_lstMembers->count() == 0 || name.empty())
        return false;
    for (std::uint32_t i = 0; i < m_pools.GetNumOfObjs() && i < DbLinePool::MAX_NUM_LINE_POOLS; ++i)
        if (static_cast<int>(i) != index && TrimmedName(m_pools[i].m_strName.GetCString()) == name)
            return false;
    return true;
}

// Only the first change marks the view modified, under the name the record has at that moment.
// Validity is judged again each time, so removing the last member turns editable off.
void FViewLinePool::NoteMemberChange()
{
    const int index = SelectedPool();
    if (!m_bLoading && !IsModified() && index >= 0)
        MarkModified(true, TrimmedName(m_pools[static_cast<std::uint32_t>(index)].m_strName.GetCString()));
    SetEditable(IsPoolValid());
}

void FViewLinePool::OnToPool()
{
    const int row = m_lstAvailable->currentRow();
    if (row < 0 || m_lstMembers->count() >= static_cast<int>(DbLinePool::kNumMembers))
        return;
    // takeItem hands the item over to the caller, so it must either go into the other list or be
    // deleted.
    QListWidgetItem* item = m_lstAvailable->takeItem(row);
    const int line = ItemLine(item);
    if (line < 0 || line >= static_cast<int>(DbLine::MAX_NUM_LINES)) {
        delete item;
        return;
    }
    m_lstMembers->addItem(item);
    // Selects the item that moved into the gap, or the new last one: taking row 4 of 5 leaves four
    // items, so row 3 is chosen.
    if (m_lstAvailable->count() > 0)
        m_lstAvailable->setCurrentRow(std::min(row, m_lstAvailable->count() - 1));
    m_lstAvailable->setFocus();
    NoteMemberChange();
}

void FViewLinePool::OnRemove()
{
    const int row = m_lstMembers->currentRow();
    if (row < 0)
        return;
    QListWidgetItem* item = m_lstMembers->takeItem(row);
    m_lstAvailable->addItem(item);
    if (m_lstMembers->count() > 0)
        m_lstMembers->setCurrentRow(std::min(row, m_lstMembers->count() - 1));
    NoteMemberChange();
}

// A step out of the list is ignored. The target is right even though the item is taken out first:
// in A, B, C, moving A down inserts it at 1 and gives B, A, C.
void FViewLinePool::OnMove(int step)
{
    const int row = m_lstMembers->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_lstMembers->count())
        return;
    QListWidgetItem* item = m_lstMembers->takeItem(row);
    m_lstMembers->insertItem(target, item);
    m_lstMembers->setCurrentRow(target);
    NoteMemberChange();
}

void FViewLinePool::OnExclusive()
{
    const int index = SelectedPool();
    if (index >= 0)
        m_pools[static_cast<std::uint32_t>(index)].m_bExclusive = m_chkExclusive->isChecked() ? 1 : 0;
    NoteMemberChange();
}

// Shows the name in the grid as it is typed. Text set while loading or with the edit disabled is
// no user change and is passed over.
void FViewLinePool::OnNameChange()
{
    if (m_bLoading || !m_edName->isEnabled())
        return;
    const int row = m_grdPools->Row();
    if (row >= m_grdPools->FixedRows() && row < m_grdPools->Rows())
        m_grdPools->SetTextMatrix(row, 0, m_edName->text());
    NoteMemberChange();
    // A rename sets both the bit of OnAdd and the bit of OnDelete, while a pool being added keeps
    // 0x0001 alone. Member and exclusive changes set no bit.
    if (!IsAdding())
        m_wChangeBits |= 0x0003;
}

// Stores the pool shown so far before opening a new one. At the pool limit nothing is added and
// only the focus moves to the name.
void FViewLinePool::OnAdd()
{
    StorePool();
    DbLinePool pool;
    pool.m_bIsDefined = true;
    const int index = m_pools.GetNumDefined() < DbLinePool::MAX_NUM_LINE_POOLS ? m_pools.Add(pool) : -1;
    if (index >= 0 && index < static_cast<int>(DbLinePool::MAX_NUM_LINE_POOLS)) {
        {
            FlagGuard loading(m_bLoading);
            DbLinePool& added = m_pools[static_cast<std::uint32_t>(index)];
            // The name is emptied before a default is looked for, so the new record can't stand in
            // the way of its own name. Without a default the bare prefix is used.
            added.m_strName = "";
            const std::string name = DefaultPoolName(m_pools, Prefix()).value_or(Prefix());
            added.m_strName = name;
            AddEntryRow(*m_grdPools, index, {QString::fromStdString(name)});
        }
        ShowSelectedPool();
        SetAdding(true);
        SetEditable(IsPoolValid());
        m_wChangeBits |= 0x0001;
    }
    m_edName->setFocus();
}

// Takes the record out of the working copy only. The grid row has to stay until OnEntityDeleted,
// because LogChanges and SendLiveUpdate find the record through the selected row.
void FViewLinePool::OnDelete()
{
    const int index = SelectedPool();
    if (index < 0)
        return;
    m_pools.RemoveAt(static_cast<std::uint32_t>(index));
    SetDeleting(true);
    m_wChangeBits |= 0x0002;
}

void FViewLinePool::OnEntityDeleted()
{
    ExCMSFlexGrid& grid = *m_grdPools;
    if (m_pools.GetNumDefined() == 0) {
        grid.SetRows(grid.FixedRows());
        UpdateEntryListHighlight(grid);
        EnableDetails(false, true);
        return;
    }
    RemoveEntryRow(grid, SelectedEntry(grid));
    ShowSelectedPool();
}

// Without a defined pool the arguments are overruled, and the details are disabled and emptied.
// Clearing alone keeps the name, which is removed only if the controls are disabled too.
void FViewLinePool::EnableDetails(bool enable, bool clear)
{
    if (m_pools.GetNumDefined() == 0) {
        enable = false;
        clear = true;
    }
    m_btnDelete->setEnabled(enable);
    for (QWidget* control : std::initializer_list<QWidget*>{m_lstAvailable, m_lstMembers, m_edName, m_chkExclusive})
        control->setEnabled(enable);
    if (enable)
        UpdateButtons();
    else
        for (QPushButton* button : {m_btnToPool, m_btnUp, m_btnDown, m_btnRemove})
            button->setEnabled(false);
    if (clear) {
        FlagGuard loading(m_bLoading);
        m_lstAvailable->clear();
        m_lstMembers->clear();
        m_chkExclusive->setChecked(false);
        if (!enable)
            m_edName->clear();
    }
}

// Disabling the grid can take the focus from it, so the focused widget is noted first and restored
// at the end. Add also needs a free pool slot and a line that allows pools.
void FViewLinePool::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdPools;
    QWidget* focused = QApplication::focusWidget();
    grid.setEnabled(enable);
    m_btnAdd->setEnabled(enable && AnyLineAllowsPools() && m_pools.GetNumDefined() < DbLinePool::MAX_NUM_LINE_POOLS);
    if (enable)
        return;
    const int row = grid.Row();
    if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
        grid.SetTopRow(row);
    RestoreViewFocus(*this, focused);
}

void FViewLinePool::SaveData()
{
    StorePool();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (doc && IsModified())
        doc->SetLinePools(m_pools);
}

// Returns 0 if nothing could be compared, 1 if the selected pool is unchanged and 2 if it differs.
// With a document open the copy is written back in every case, but after the comparison, which
// needs the old record.
int FViewLinePool::LogChanges()
{
    StorePool();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return 0;
    int result = 0;
    const std::unique_ptr<DbEArray<DbLinePool>> stored = doc->GetLinePools(1);
    const int index = SelectedPool();
    if (stored && Log() && index >= 0 && static_cast<std::uint32_t>(index) < stored->GetNumOfObjs()) {
        result = 1;
        const DbLinePool& before = (*stored)[static_cast<std::uint32_t>(index)];
        const DbLinePool& after = m_pools[static_cast<std::uint32_t>(index)];
        const std::string newName = TrimmedName(after.m_strName.GetCString());
        // A pool that starts or stops being defined is logged as a whole, without its single
        // changes.
        if (before.m_bIsDefined != after.m_bIsDefined) {
            result = 2;
            if (IsAdding())
                LogEntityAdded(newName);
            else if (IsDeleting())
                LogEntityDeleted(TrimmedName(before.m_strName.GetCString()));
            else
                LogInvalidConfiguration();
        } else if (after.m_bIsDefined) {
            const std::vector<PoolChange> changes = ComparePools(before, after);
            if (!changes.empty())
                result = 2;
            for (const PoolChange& change : changes) {
                switch (change.kind) {
                case PoolChangeKind::Name:
                    LogChange(TrimmedName(before.m_strName.GetCString()), newName);
                    break;
                case PoolChangeKind::Exclusive:
                    LogChange(newName + " - " + GetDlgItemLabel(IDC_EXCLUSIVE), std::to_string(after.m_bExclusive));
                    break;
                case PoolChangeKind::MemberRemoved:
                    LogPartRemoved(LineName(change.oldLine));
                    break;
                case PoolChangeKind::MemberAdded:
                    LogPartAdded(LineName(change.newLine));
                    break;
                case PoolChangeKind::MemberReplaced:
                    // If pool Sales has line L1 replaced by L2, the two texts are "[Sales] - L1"
                    // and "L2".
                    LogChange("[" + newName + "] - " + LineName(change.oldLine), LineName(change.newLine));
                    break;
                }
            }
        }
    }
    doc->SetLinePools(m_pools);
    return result;
}

// The record's offset depends on the schema as well as the pool index, so RecordRegion gets a
// function to work it out. If QueueLiveUpdate returns 0, the transfer is ended instead of sent.
void FViewLinePool::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedPool();
    if (!doc || index < 0)
        return;
    const auto pool = static_cast<std::uint32_t>(index);
    const LiveUpdateRegion region = RecordRegion(kRegionLinePool, static_cast<std::uint16_t>(index), m_wChangeBits,
                                                 m_pools[pool], [pool](std::uint32_t schema) {
                                                     return DbLinePool::GetSchemaOffset(schema, pool);
                                                 });
    if (QueueLiveUpdate(region) != 0)
        RebuildAndSend();
    else
        doc->EndTransfer();
}

bool FViewLinePool::event(QEvent* event)
{
    // Esc closes the view in every mode.
    if (TakeEscapeToClose(*event, [this] { PostClose(); }))
        return true;
    return FViewGeneric::event(event);
}
