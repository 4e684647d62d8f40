/*
 * Shows the speed-dial lists, one list control per tab, and dials, edits, loads and saves their
 * entries. The rows themselves are the working store: each keeps its texts plus a packed button,
 * circuit type and circuit selection, which are read back for dialling, editing and saving.
 * Loading posts one message per tab and entry, and event() turns these into InsertTab and AddEntry
 * calls. m_current points at the shown tab, and most methods act on it. Buttons assigned to
 * entries are mirrored in m_buttonUsed and in the speed-dial records of SysResDb_G, which must
 * change together. Editing works only while LayoutReconfigMode_G is set; UpdateButtons brings the
 * controls in line after each change.
 */
#include "console/paging/speed_dial_dlg.h"

#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/popup_frame.h"
#include "console/link/msg.h"
#include "console/paging/manual_page_dlg.h"
#include "console/paging/paging_strings.h"
#include "console/paging/speed_dial_edit_dlgs.h"
#include "console/paging/speed_dial_rules.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/dialog_placement.h"
#include "console/shell/loading_config.h"
#include "console/shell/main_frame.h"
#include "console/views/telephone_object_view.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exclistctrl.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/programdialogs.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

// The live dialog for code outside the class: set at the end of the constructor, null again once
// that dialog is destroyed.
SpdDialDlg* pDlg_SpdDialDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;
using Dlg = SpdDialDlg;

// The type given to Msg for a dial request; the body comes from SpeedDialMessageBody.
constexpr std::uint8_t kSpeedDialMessage = 68;
// The redraw of a speed-dial button's state.
constexpr int kUpdateState = 3;
// The record state for a speed-dial button whose circuit cannot be used. RefreshEntry sets it and
// lifts it again, and leaves other states alone.
constexpr int kUnavailable = 1;
constexpr unsigned kLoadingText = 129;
constexpr unsigned kErrorCaption = 143;
// Marks a keypad position that has not been chosen yet. OpenKeypad compares against it, so it must
// be a point that no real window corner can have.
const QPoint kNoPosition(INT_MAX, INT_MAX);

QString QText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// The controls that only the layout mode shows, in the strip on the right.
constexpr int kEditingControls[] = {Dlg::IDC_TAB_INSERT,   Dlg::IDC_TAB_EDIT,     Dlg::IDC_TAB_DELETE,
                                    Dlg::IDC_ENTRY_INSERT, Dlg::IDC_ENTRY_EDIT,   Dlg::IDC_ENTRY_DELETE,
                                    Dlg::IDC_SAVE};
// The two group boxes need ids of their own, unlike the status box with IDC_STATIC, because the
// constructor looks them up to shift the editing strip.
constexpr int kTabGroup = 2001;
constexpr int kEntryGroup = 2002;

// Built once, on the first call, and shared by later dialogs. The tab bar and the list are entered
// as LText, but their factory functions supply the real widgets, which the constructor then finds
// by id with their true types.
const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        const auto tabs = [](QWidget* parent) -> QWidget* {
            auto* bar = new QTabBar(parent);
            bar->setExpanding(false);
            bar->setUsesScrollButtons(true);
            return bar;
        };
        const auto list = [](QWidget* parent) -> QWidget* { return new ExCListCtrl(parent); };
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(340, 200);
        t.caption = QStringLiteral("Speed Dial");
        t.controls = {
            {Dlg::IDC_TABS, Kind::LText, QString(), QRect(7, 6, 240, 14), true, true, tabs},
            {Dlg::IDC_LIST, Kind::LText, QString(), QRect(7, 20, 240, 122), true, true, list},
            {kTabGroup, Kind::GroupBox, QStringLiteral("Tab"), QRect(260, 4, 73, 64)},
            {Dlg::IDC_TAB_INSERT, Kind::PushButton, QStringLiteral("In&sert"), QRect(268, 15, 57, 14)},
            {Dlg::IDC_TAB_EDIT, Kind::PushButton, QStringLiteral("&Edit"), QRect(268, 32, 57, 14)},
            {Dlg::IDC_TAB_DELETE, Kind::PushButton, QStringLiteral("&Delete"), QRect(268, 49, 57, 14)},
            {kEntryGroup, Kind::GroupBox, QStringLiteral("Entry"), QRect(260, 74, 73, 64)},
            {Dlg::IDC_ENTRY_INSERT, Kind::PushButton, QStringLiteral("I&nsert"), QRect(268, 85, 57, 14)},
            {Dlg::IDC_ENTRY_EDIT, Kind::PushButton, QStringLiteral("Edi&t"), QRect(268, 102, 57, 14)},
            {Dlg::IDC_ENTRY_DELETE, Kind::PushButton, QStringLiteral("De&lete"), QRect(268, 119, 57, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Speed Dial Status"), QRect(7, 146, 240, 26)},
            {Dlg::IDC_STATUS, Kind::Edit, QString(), QRect(13, 156, 172, 12)},
            {Dlg::IDC_CLEAR, Kind::PushButton, QStringLiteral("Clea&r"), QRect(190, 156, 50, 12)},
            {Dlg::IDC_DIAL, Kind::PushButton, QStringLiteral("D&ial"), QRect(7, 179, 50, 14)},
            {Dlg::IDC_KEYPAD, Kind::PushButton, QStringLiteral("&Keypad"), QRect(62, 179, 50, 14)},
            {IDCANCEL, Kind::DefPushButton, QStringLiteral("&Close"), QRect(197, 179, 50, 14)},
            {Dlg::IDC_SAVE, Kind::PushButton, QStringLiteral("Sa&ve"), QRect(268, 179, 57, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

// Shared by the empty list and every tab's list, so they behave alike. Single selection of whole
// rows is what lets SelectedRow take the first selected item as the answer. List notifications go
// to the target and arrive in event() as WM_USER_LIST_NOTIFY.
void SetupList(ExCListCtrl& list, bool tooltips, platform::MessageTarget& target)
{
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setRootIsDecorated(false);
    list.EnableToolTips(tooltips);
    list.SetNotifyMessage(WM_USER_LIST_NOTIFY, &target);
}

// The headings go in the order of the column numbers used for the item texts: name, number,
// circuit, address, alias. Changing one order without the other would put texts under the wrong
// heading.
void CreateColumns(ExCListCtrl& list)
{
    using namespace paging_strings;
    for (const unsigned heading : {kNameColumn, kNumberColumn, kCircuitColumn, kAddressColumn, kAliasColumn})
        list.InsertColumn(list.GetColumnCount(), QText(heading));
}

// Widths are percentages of the list's width, so 30 in a list of 400 pixels gives 30 * 400 / 100 =
// 120 pixels. Multiplying before dividing keeps the integer division from losing the fraction too
// early.
void ApplyWidths(ExCListCtrl& list, const SpeedDialColumnWidths& widths, int width)
{
    for (int column = 0; column < list.GetColumnCount() && column < 5; ++column)
        list.setColumnWidth(column, widths[static_cast<std::size_t>(column)] * width / 100);
}

// The row before which a name goes in a list sorted by name.
int SortedRow(const ExCListCtrl& list, const QString& name)
{
    // Equal names are passed over too, so a new entry lands after those with the same name:
    // "Bravo" into Alpha, Bravo, Charlie gives row 2. The comparison is case-sensitive, which puts
    // "alpha" after "Bravo".
    int row = 0;
    while (row < list.GetItemCount() && QString::compare(list.GetItemText(row, Dlg::kName), name) <= 0)
        ++row;
    return row;
}

}  // namespace

// Builds the controls, moves the editing strip into place, connects the buttons and, outside the
// layout mode, cuts the strip off. The member pointers are filled first, since UpdateButtons and
// ShownList at the end depend on them.
SpdDialDlg::SpdDialDlg(QWidget* parent) : HelpDialog(kHelpTopic, parent), m_reader(&m_target)
{
    BuildDialog(*this, Template());
    m_tabBar = FindControl<QTabBar>(*this, IDC_TABS);
    m_emptyList = FindControl<ExCListCtrl>(*this, IDC_LIST);
    m_status = FindControl<QLineEdit>(*this, IDC_STATUS);
    m_close = FindControl<QPushButton>(*this, IDCANCEL);
    m_status->setReadOnly(true);
    SetupList(*m_emptyList, true, m_target);
    CreateColumns(*m_emptyList);
    // Taken before any resizing; each tab's list gets this same rectangle, so the lists lie on top
    // of one another and only the current one is to be visible.
    m_listRect = m_emptyList->geometry();

    // The editing strip is the dialog's last 135 pixels.
    const int stripLeft = width() - kEditingWidth;
    // The strip's controls move right together until both group boxes start at least 4 pixels
    // inside it. In a dialog 600 wide the strip starts at 465, so a group at 455 gives a shift of
    // 469 - 455 = 14. Starting from 0 means they never move left.
    int shift = 0;
    for (const int id : {kTabGroup, kEntryGroup})
        shift = std::max(shift, stripLeft + 4 - FindControl(*this, id)->x());
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int id = ControlId(*control);
        if (id == kTabGroup || id == kEntryGroup || std::find(std::begin(kEditingControls), std::end(kEditingControls), id) != std::end(kEditingControls))
            control->move(control->x() + shift, control->y());
    }

    // Runs when the user picks a tab; the dialog's own changes to the bar are made with its
    // signals blocked. The index is -1 when the bar has no tab left.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            ShowTab(index);
        UpdateButtons();
    });
    const auto button = [this](int id, auto handler) {
        connect(FindControl<QPushButton>(*this, id), &QPushButton::clicked, this, handler);
    };
    button(IDC_TAB_INSERT, &SpdDialDlg::OnInsertTab);
    button(IDC_TAB_EDIT, &SpdDialDlg::OnEditTab);
    button(IDC_TAB_DELETE, &SpdDialDlg::DeleteTab);
    button(IDC_ENTRY_INSERT, &SpdDialDlg::OnInsertEntry);
    button(IDC_ENTRY_EDIT, &SpdDialDlg::OnEditEntry);
    button(IDC_ENTRY_DELETE, &SpdDialDlg::DeleteEntry);
    button(IDC_DIAL, &SpdDialDlg::OnDial);
    button(IDC_KEYPAD, &SpdDialDlg::OpenKeypad);
    button(IDC_SAVE, [this] { SaveSpeedDialFile(); });
    button(IDC_CLEAR, [this] { m_status->clear(); });
    button(IDCANCEL, &SpdDialDlg::OnClose);

    m_buttonUsed.fill(0);
    // The strip is hidden by narrowing the dialog, not by hiding its controls. m_narrow remembers
    // this, so that AdjustForLayoutMode adds the width back exactly once.
    if (!LayoutReconfigMode_G) {
        resize(width() - kEditingWidth, height());
        m_narrow = true;
    }
    // No tab exists yet, so this sets the empty list's columns. It matters beyond looks: the first
    // ShowTab reads the widths back from that list and hands them to the tab.
    ApplyColumnWidths();
    pDlg_SpdDialDlg_G = this;
    UpdateButtons();
}

SpdDialDlg::~SpdDialDlg()
{
    // The keypad goes first, while this dialog's members still exist. Deleting a null pointer is
    // harmless when none is open.
    delete m_keypad.data();
    // Cleared only if it still refers to this dialog, so a dialog made later keeps its entry.
    if (pDlg_SpdDialDlg_G == this)
        pDlg_SpdDialDlg_G = nullptr;
}

CustomKeypadDialogLine* SpdDialDlg::Keypad() const
{
    return m_keypad.data();
}

QString SpdDialDlg::StatusText() const
{
    return m_status->text();
}

// The position of the current tab, or -1 when there is none.
int SpdDialDlg::CurrentTab() const
{
    return m_current ? m_current->index : -1;
}

// Null for a position outside the tabs; EntryAt and RefreshEntry rely on this as their range
// check.
ExCListCtrl* SpdDialDlg::TabList(int tab) const
{
    return tab >= 0 && tab < TabCount() ? m_tabs[static_cast<std::size_t>(tab)]->list : nullptr;
}

// The empty list stands in when there is no tab, so callers always have a list for hiding, showing
// and column widths.
ExCListCtrl* SpdDialDlg::ShownList() const
{
    return m_current ? m_current->list : m_emptyList;
}

// A row of the current tab's list, or -1 without a tab or a selection. A result of 0 or more
// therefore also proves that m_current is set, which the callers use.
int SpdDialDlg::SelectedRow() const
{
    if (!m_current)
        return -1;
    const QList<QTreeWidgetItem*> selected = m_current->list->selectedItems();
    return selected.isEmpty() ? -1 : m_current->list->indexOfTopLevelItem(selected.front());
}

// Makes the row both current and selected, and scrolls to it. Nothing happens when the list has no
// such row.
void SpdDialDlg::SelectRow(ExCListCtrl& list, int row)
{
    QTreeWidgetItem* item = list.Row(row);
    if (!item)
        return;
    list.setCurrentItem(item);
    item->setSelected(true);
    list.scrollToItem(item);
}

// Tabs.

void SpdDialDlg::Renumber()
{
    // Must follow each insertion into or removal from m_tabs, because the stored index is used as
    // the position in both m_tabs and the tab bar. Inserting after the first of two tabs gives the
    // new one index 1 and moves the old 1 to 2. Control ids count from 1.
    for (std::size_t position = 0; position < m_tabs.size(); ++position) {
        m_tabs[position]->index = static_cast<int>(position);
        SetControlId(*m_tabs[position]->list, static_cast<int>(position) + 1);
    }
}

// Places the tab right after the current one, or first when there is none, and shows it. Nothing
// happens at the limit of tabs. It leaves m_changed alone because loading uses it as well;
// OnInsertTab sets the flag itself.
void SpdDialDlg::InsertTab(const std::string& name)
{
    if (TabCount() >= kSpeedDialMaxTabs)
        return;
    const int position = m_current ? m_current->index + 1 : 0;
    auto tab = std::make_unique<CTabData>();
    tab->name = name;
    tab->list = new ExCListCtrl(this);
    tab->list->setGeometry(m_listRect);
    SetupList(*tab->list, CMiscVariables::m_bShowTooltips, m_target);
    CreateColumns(*tab->list);
    ApplyWidths(*tab->list, m_widths, m_listRect.width());
    tab->list->hide();
    connect(tab->list, &QTreeWidget::itemSelectionChanged, this, &SpdDialDlg::UpdateButtons);
    // A double click edits the entry in the layout mode and otherwise does nothing; it does not
    // dial.
    connect(tab->list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (LayoutReconfigMode_G)
            OnEditEntry();
    });
    // The tabs are held by pointer, so m_current stays valid when the container moves its
    // elements.
    m_tabs.insert(m_tabs.begin() + position, std::move(tab));
    Renumber();
    {
        // Inserting into an empty bar already changes its current tab. Blocking the signal leaves
        // the switch to the one ShowTab call below, after both the bar and m_tabs are complete.
        const QSignalBlocker quiet(m_tabBar);
        m_tabBar->insertTab(position, QString::fromStdString(name));
        m_tabBar->setCurrentIndex(position);
    }
    ShowTab(position);
}

// Switches lists while keeping the bar, the column widths and the selection in step. An index
// outside the tabs is ignored.
void SpdDialDlg::ShowTab(int index)
{
    if (index < 0 || index >= TabCount())
        return;
    // Must come before m_current changes, since the widths are read from the list shown until now.
    // This is how a column resized in one tab keeps its width in the next.
    SaveColumnWidths();
    ShownList()->hide();
    CTabData& tab = *m_tabs[static_cast<std::size_t>(index)];
    m_current = &tab;
    // When the call came from the bar, it already stands on this tab. For calls from the keyboard
    // or after a deletion the bar is moved silently, lest its signal lead back into this method.
    if (m_tabBar->currentIndex() != index) {
        const QSignalBlocker quiet(m_tabBar);
        m_tabBar->setCurrentIndex(index);
    }
    ApplyWidths(*tab.list, m_widths, m_listRect.width());
    tab.list->show();
    if (tab.list->GetItemCount() > 0) {
        tab.list->setFocus();
        // A tab keeps the row it had selected before; one without a selection gets its first row,
        // so that Dial has something to work on.
        const int row = SelectedRow();
        SelectRow(*tab.list, row >= 0 ? row : 0);
    }
    UpdateButtons();
}

void SpdDialDlg::RenameTab(const std::string& name)
{
    if (!m_current)
        return;
    m_current->name = name;
    m_tabBar->setTabText(m_current->index, QString::fromStdString(name));
    m_changed = true;
}

// Only an empty tab can be deleted, so no entry count, button flag or speed-dial record needs
// cleaning up here.
void SpdDialDlg::DeleteTab()
{
    if (!m_current || m_current->list->GetItemCount() > 0)
        return;
    const int position = m_current->index;
    delete m_current->list;
    // Cleared before the erase, which destroys the object it points at. From here ShownList gives
    // the empty list until ShowTab picks another tab.
    m_current = nullptr;
    m_tabs.erase(m_tabs.begin() + position);
    Renumber();
    {
        const QSignalBlocker quiet(m_tabBar);
        m_tabBar->removeTab(position);
    }
    m_changed = true;
    if (m_tabs.empty()) {
        m_emptyList->show();
        ApplyColumnWidths();
    } else {
        // Shows the tab that moved into the gap, or the new last one: after deleting position 2 of
        // three tabs, min(2, 1) shows position 1.
        ShowTab(std::min(position, TabCount() - 1));
    }
    UpdateButtons();
}

// Empties the dialog but leaves the speed-dial records in SysResDb_G alone; LoadSpeedDialList
// removes those itself. Bar signals are blocked so that no tab is shown halfway through.
void SpdDialDlg::RemoveAllTabs()
{
    {
        const QSignalBlocker quiet(m_tabBar);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
    }
    for (const auto& tab : m_tabs)
        delete tab->list;
    m_tabs.clear();
    m_current = nullptr;
    m_entryCount = 0;
    m_buttonUsed.fill(0);
    m_emptyList->show();
}

// Entries.

void SpdDialDlg::SetSpeedDialButton(int button, const std::string& alias)
{
    if (button < 0 || button >= kSpeedDialButtons)
        return;
    if (!alias.empty()) {
        SysResDb_G.SetSpeedDialRecord(button, alias);
        m_buttonUsed[static_cast<std::size_t>(button)] = 1;
    } else {
        SysResDb_G.RemoveSpeedDialRecord(button);
        m_buttonUsed[static_cast<std::size_t>(button)] = 0;
    }
}

// Adds a row to the current tab in name order, updates the button's record, then selects the row.
// It does not set m_changed, since loading also comes through here; the editing methods do that.
void SpdDialDlg::AddEntry(const SpeedDialEntry& entry)
{
    if (!m_current)
        return;
    ExCListCtrl& list = *m_current->list;
    const QString name = QString::fromStdString(entry.name);
    const int row = list.InsertItem(SortedRow(list, name), name);
    if (row < 0)
        return;
    // An entry without a button keeps no alias.
    const bool hasButton = entry.button >= 0 && entry.button < kSpeedDialButtons;
    const std::string alias = hasButton ? entry.alias : std::string();
    SetSpeedDialButton(entry.button, alias);
    // A valid button without an alias counts as no button: SetSpeedDialButton has just removed its
    // record, and the row stores -1.
    const int button = alias.empty() ? -1 : entry.button;
    // Must be stored before RefreshEntry below, which reads the button and circuit back from it to
    // set the colours and the record's state.
    list.SetItemData(row, PackSpeedDialItemData(button, entry.circuitType, entry.circuitSelection));
    list.SetItemText(row, kNumber, QString::fromStdString(entry.number));
    list.SetItemText(row, kCircuit, QString::fromStdString(SpeedDialCircuitText(entry.circuitType, entry.circuitSelection)));
    list.SetItemText(row, kAddress, QString::fromStdString(entry.address));
    list.SetItemText(row, kAlias, QString::fromStdString(alias));
    list.clearSelection();
    SelectRow(list, row);
    RefreshEntry(m_current->index, row);
    ++m_entryCount;
    UpdateButtons();
}

// Rebuilds an entry from the row's texts and packed data, the reverse of AddEntry. A bad tab or
// row gives a default entry with an empty number, which DialEntry then refuses.
SpeedDialEntry SpdDialDlg::EntryAt(int tab, int row) const
{
    SpeedDialEntry entry;
    const ExCListCtrl* list = TabList(tab);
    if (!list || row < 0 || row >= list->GetItemCount())
        return entry;
    entry.used = 1;
    entry.name = list->GetItemText(row, kName).toStdString();
    entry.number = list->GetItemText(row, kNumber).toStdString();
    entry.address = list->GetItemText(row, kAddress).toStdString();
    entry.alias = list->GetItemText(row, kAlias).toStdString();
    const SpeedDialItemData data = UnpackSpeedDialItemData(static_cast<std::uint32_t>(list->GetItemData(row)));
    entry.button = data.button;
    entry.circuitType = data.circuitType;
    entry.circuitSelection = data.circuitSelection;
    return entry;
}

void SpdDialDlg::DeleteEntry()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    ExCListCtrl& list = *m_current->list;
    // Read before the row is deleted, as the row is the only place here that tells which button
    // the entry holds.
    const SpeedDialItemData data = UnpackSpeedDialItemData(static_cast<std::uint32_t>(list.GetItemData(row)));
    if (data.button >= 0 && data.button < kSpeedDialButtons && m_buttonUsed[static_cast<std::size_t>(data.button)]) {
        SysResDb_G.RemoveSpeedDialRecord(data.button);
        m_buttonUsed[static_cast<std::size_t>(data.button)] = 0;
    }
    list.DeleteItem(row);
    --m_entryCount;
    m_changed = true;
    // The selection stays at the same row, now the next entry, or moves to the new last one:
    // deleting row 4 of five entries selects min(4, 3) = 3.
    if (list.GetItemCount() > 0)
        SelectRow(list, std::min(row, list.GetItemCount() - 1));
    UpdateButtons();
}

// Brings the row's circuit text, its colours and the state of its button's record in line with
// whether the circuit can be used now. A bad tab or row is ignored.
void SpdDialDlg::RefreshEntry(int tab, int row)
{
    ExCListCtrl* list = TabList(tab);
    if (!list || row < 0 || row >= list->GetItemCount())
        return;
    const SpeedDialItemData data = UnpackSpeedDialItemData(static_cast<std::uint32_t>(list->GetItemData(row)));
    const bool available = IsSpeedDialCircuitAvailable(data.circuitType, data.circuitSelection);
    list->SetItemText(row, kCircuit, QString::fromStdString(SpeedDialCircuitText(data.circuitType, data.circuitSelection)));
    // The background is more than decoration: UpdateButtons enables Dial only for a row with the
    // normal background, so these colours also decide whether the entry can be dialled.
    if (available) {
        list->ResetItemColors(row);
    } else {
        // The inactive border's and the grey text's colours.
        list->SetItemBkColor(row, SystemColor(QPalette::Window));
        list->SetItemTextColor(row, ToColorRef(QApplication::palette().color(QPalette::Disabled, QPalette::Text)));
    }
    PageObjectDbase* record = data.button >= 0 ? SysResDb_G.FindRecord(KIND_SPEED_DIAL, data.button) : nullptr;
    if (!record)
        return;
    // Only the unavailable state is lifted back to 0; another state the record may have is kept.
    // The shell is told to redraw only if the state really changed, which spares redraws when
    // every entry is refreshed.
    const int before = record->GetState();
    if (!available)
        record->SetState(kUnavailable);
    else if (before == kUnavailable)
        record->SetState(0);
    if (record->GetState() != before)
        ConsoleServices::Shell().UpdatePageObjects(data.button, KIND_SPEED_DIAL, kUpdateState, -1);
}

void SpdDialDlg::RefreshAllEntries()
{
    for (int tab = TabCount() - 1; tab >= 0; --tab)
        for (int row = 0; row < TabList(tab)->GetItemCount(); ++row)
            RefreshEntry(tab, row);
    UpdateButtons();
}

// Searches the tabs in order and gives the first match: the row as the result, the tab through the
// reference. Without a match both are -1.
int SpdDialDlg::FindEntryByButton(int button, int& tab) const
{
    tab = -1;
    for (int index = 0; index < TabCount(); ++index) {
        const ExCListCtrl& list = *TabList(index);
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (UnpackSpeedDialItemData(static_cast<std::uint32_t>(list.GetItemData(row))).button == button) {
                tab = index;
                return row;
            }
        }
    }
    return -1;
}

// Sends the dial request and marks the dialog as dialling. Nothing is sent for an empty number or
// when no message body could be formed. It does not test m_dialing itself; OnDial does.
void SpdDialDlg::DialEntry(int row, int tab)
{
    const SpeedDialEntry entry = EntryAt(tab, row);
    if (entry.number.empty())
        return;
    const std::vector<std::uint8_t> body =
        SpeedDialMessageBody(entry.circuitType, entry.circuitSelection, entry.number);
    if (body.empty())
        return;
    Msg(kSpeedDialMessage, body).Send();
    m_dialing = true;
    m_status->clear();
    UpdateButtons();
}

void SpdDialDlg::OnDial()
{
    const int row = SelectedRow();
    if (row >= 0 && !m_dialing)
        DialEntry(row, m_current->index);
}

// Passing false ends the state that DialEntry began; until then, or until ResetSettings, the Dial
// button stays disabled.
void SpdDialDlg::SetDialing(bool dialing)
{
    m_dialing = dialing;
    UpdateButtons();
}

void SpdDialDlg::ShowStatusText(unsigned stringId)
{
    m_status->setText(QText(stringId));
}

// The editors.

void SpdDialDlg::OnInsertTab()
{
    if (!LayoutReconfigMode_G || TabCount() >= kSpeedDialMaxTabs)
        return;
    SpdDialTabDlg editor(true, {}, this);
    if (editor.DoModal() != IDOK)
        return;
    InsertTab(editor.Title());
    m_changed = true;
    UpdateButtons();
}

void SpdDialDlg::OnEditTab()
{
    if (!LayoutReconfigMode_G || !m_current)
        return;
    SpdDialTabDlg editor(false, m_current->name, this);
    if (editor.DoModal() == IDOK)
        RenameTab(editor.Title());
    UpdateButtons();
}

// The open entry editor's target, or null when that dialog is not open, as the cast of a null
// pointer is null.
platform::MessageTarget* SpdDialDlg::EditEntryDialogTarget()
{
    auto* editor = qobject_cast<SpdDialEntryDlg*>(GetProgramDialog(ProgramDialog::SpdDialEntryDlg));
    return editor ? &editor->Target() : nullptr;
}

void SpdDialDlg::OnInsertEntry()
{
    // Two limits apply: the entries in this tab and those in all tabs together, which m_entryCount
    // tracks.
    if (!LayoutReconfigMode_G || !m_current || m_current->list->GetItemCount() >= kSpeedDialMaxTabEntries ||
        m_entryCount >= kSpeedDialMaxEntries)
        return;
    SpeedDialEntry entry;
    entry.circuitSelection = 255;
    // The editor gets a function rather than a number, so a free button is looked up when it asks
    // for one. The modal editor ends before this method does, so the captured pointer stays valid.
    SpdDialEntryDlg editor(true, entry, [this] { return FindFreeButton(); }, this);
    if (editor.DoModal() != IDOK)
        return;
    AddEntry(editor.Entry());
    m_changed = true;
}

// An edit is a deletion followed by AddEntry, because a changed name may belong in another row and
// a changed button needs another record.
void SpdDialDlg::OnEditEntry()
{
    const int row = SelectedRow();
    if (!LayoutReconfigMode_G || row < 0)
        return;
    const SpeedDialEntry old = EntryAt(m_current->index, row);
    SpdDialEntryDlg editor(false, old, [this] { return FindFreeButton(); }, this);
    if (editor.DoModal() != IDOK)
        return;
    const SpeedDialEntry changed = editor.Entry();
    // The button the entry gave up goes with its record.
    if (old.button >= 0 && old.button < kSpeedDialButtons && changed.button != old.button)
        SetSpeedDialButton(old.button, {});
    else if (old.button >= 0 && changed.alias.empty())
        SetSpeedDialButton(old.button, {});
    m_current->list->DeleteItem(row);
    // Balances the increment in AddEntry, so that an edit leaves the total unchanged.
    --m_entryCount;
    AddEntry(changed);
    m_changed = true;
}

bool SpdDialDlg::IsButtonUsed(int button) const
{
    return button >= 0 && button < kSpeedDialButtons && m_buttonUsed[static_cast<std::size_t>(button)] != 0;
}

// The lowest button without an entry, or -1 when all are taken. With 0, 1 and 3 in use it gives 2.
int SpdDialDlg::FindFreeButton() const
{
    for (int button = 0; button < kSpeedDialButtons; ++button)
        if (!m_buttonUsed[static_cast<std::size_t>(button)])
            return button;
    return -1;
}

// The buttons and the layout mode.

void SpdDialDlg::UpdateButtons()
{
    const bool layout = LayoutReconfigMode_G;
    const int row = SelectedRow();
    bool dialable = false;
    if (row >= 0 && !m_dialing) {
        COLORREF background = 0;
        // An entry is dialable if its row has the normal background, that is, if RefreshEntry last
        // found its circuit available. Dialling does not depend on the layout mode.
        dialable = m_current->list->GetItemBkColor(row, background) && background == SystemRowColors().background;
    }
    const std::pair<int, bool> states[] = {
        {IDC_TAB_EDIT, m_current && layout},
        {IDC_TAB_DELETE, m_current && m_current->list->GetItemCount() == 0 && layout},
        {IDC_TAB_INSERT, layout && TabCount() < kSpeedDialMaxTabs},
        {IDC_ENTRY_EDIT, row >= 0 && layout},
        {IDC_ENTRY_DELETE, row >= 0 && layout},
        {IDC_DIAL, dialable},
        {IDC_ENTRY_INSERT, m_current && m_current->list->GetItemCount() < kSpeedDialMaxTabEntries &&
                               m_entryCount < kSpeedDialMaxEntries && layout},
        {IDC_SAVE, layout},
        {IDC_KEYPAD, UsableKeypadLine(m_keypadLine) >= 0},
    };
    for (const auto& [id, enabled] : states) {
        QWidget* control = FindControl(*this, id);
        // Controls already in the right state are skipped, so the focus moves only when one is
        // really being disabled.
        if (!control || control->isEnabled() == enabled)
            continue;
        // Close takes the focus before its holder is disabled, since a disabled widget cannot keep
        // it. It also does so when no widget in the program has the focus.
        if (!enabled && (control->hasFocus() || !QApplication::focusWidget()))
            m_close->setFocus();
        control->setEnabled(enabled);
    }
}

// m_narrow tells which width the dialog has now, so repeated calls in the same mode do not add or
// remove the strip twice.
void SpdDialDlg::AdjustForLayoutMode()
{
    if (LayoutReconfigMode_G && m_narrow) {
        resize(width() + kEditingWidth, height());
        m_narrow = false;
        CentreOnOwner(*this);
    } else if (!LayoutReconfigMode_G && !m_narrow) {
        resize(width() - kEditingWidth, height());
        m_narrow = true;
        CentreOnOwner(*this);
    }
    UpdateButtons();
    if (pMainFrame_G)
        pMainFrame_G->update();
}

void SpdDialDlg::BringIntoView()
{
    // The width is settled first, so that the move into the work area uses the final size.
    AdjustForLayoutMode();
    CManualPageDlg::MoveIntoWorkArea(*this);
    UpdateButtons();
    raise();
}

void SpdDialDlg::ShowDialog(bool show)
{
    CManualPageDlg::ShowDialog(*this, show);
    UpdateButtons();
}

// The reverse of ApplyWidths: 150 pixels in a list of 400 gives 15000 / 400 = 37 percent. The list
// width is taken as at least 1 to avoid dividing by zero, and the result is capped at 255 to fit
// its byte.
void SpdDialDlg::SaveColumnWidths()
{
    const ExCListCtrl* list = ShownList();
    const int width = std::max(1, m_listRect.width());
    for (int column = 0; column < 5 && column < list->GetColumnCount(); ++column)
        m_widths[static_cast<std::size_t>(column)] =
            static_cast<std::uint8_t>(std::min(255, list->columnWidth(column) * 100 / width));
}

void SpdDialDlg::ApplyColumnWidths()
{
    ApplyWidths(*ShownList(), m_widths, m_listRect.width());
}

// Loading, saving and logout.

void SpdDialDlg::LoadSpeedDialList()
{
    if (isVisible())
        hide();
    // The old tabs and records must go before parsing, as the messages that follow add to whatever
    // is there.
    RemoveAllTabs();
    SysResDb_G.RemoveAllSpeedDialRecords();
    m_keypadPos = kNoPosition;
    m_changed = false;
    m_loadResult = m_reader.Load(SpeedDialFilePath());
    if (m_loadResult == 0) {
        if (!GetProgramDialog(ProgramDialog::LoadingConfig)) {
            QWidget* parent = GetTopProgramDialog();
            if (!parent)
                parent = pMainFrame_G;
            // The progress dialog runs the parse through its callback, and exec returns only when
            // it is finished, so the result can be tested below.
            LoadingConfig loading(kLoadingText, [this] { m_loadResult = m_reader.ParseList(); }, parent);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            loading.exec();
            QApplication::restoreOverrideCursor();
        } else {
            // Another load is on the screen: read the file here, lest the lists look empty and a
            // later save write an empty list over them.
            m_loadResult = m_reader.ParseList();
        }
        // The announcements of every tab and entry, before anything looks at the lists.
        QCoreApplication::sendPostedEvents(this);
    }
    m_loaded = m_loadResult == 0;
    if (m_loaded) {
        // Gives each tab with entries a selected row in advance. ShowTab keeps an existing
        // selection, so this row is the one seen when the tab is first opened.
        for (const auto& tab : m_tabs)
            if (tab->list->GetItemCount() > 0)
                SelectRow(*tab->list, 0);
    } else {
        ReportFailedLoad();
    }
    if (!m_tabs.empty())
        ShowTab(0);
    UpdateButtons();
}

void SpdDialDlg::ReportFailedLoad()
{
    if (!pMainFrame_G || !pMainFrame_G->IsLoggingOut())
        return;
    // The file stays as it is: an empty list written now would replace what could not be read.
    MessageBoxDlg* box = CreateMessageBoxFromId(paging_strings::kSpeedDialSaveFailed, QText(kErrorCaption),
                                                MBD_OK | MBD_ICONERROR);
    box->DoModal();
    DeleteMessageBox(box);
}

// Writes the tabs and entries from the lists as they stand. Returns false when no list could be
// started, outside the layout mode, or when the file could not be written.
bool SpdDialDlg::SaveSpeedDialFile()
{
    XMLSpeedDialList writer;
    if (!writer.NewList())
        return false;
    for (int tab = 0; tab < TabCount(); ++tab) {
        // The tab element comes first, and the entries added after it belong to it.
        writer.AddTabElement(m_tabs[static_cast<std::size_t>(tab)]->name);
        for (int row = 0; row < TabList(tab)->GetItemCount(); ++row)
            writer.AddEntryElement(EntryAt(tab, row));
    }
    if (!LayoutReconfigMode_G)
        return false;
    // m_changed is cleared only after a successful write, so after a failure the next close tries
    // again.
    if (writer.SaveList(SpeedDialFilePath())) {
        m_changed = false;
        return true;
    }
    MessageBoxDlg* box = CreateMessageBoxFromId(paging_strings::kSpeedDialSaveFailed, QText(kErrorCaption),
                                                MBD_OK | MBD_ICONERROR, 0, this);
    box->DoModal();
    DeleteMessageBox(box);
    return false;
}

void SpdDialDlg::ResetSettings()
{
    m_widths = kDefaultWidths;
    m_dialing = false;
    m_loaded = false;
    m_entryCount = 0;
}

// Saves, then returns the dialog to its empty state. Saving must come first, because it reads the
// lists that RemoveAllTabs deletes.
void SpdDialDlg::ClearAll()
{
    // A file that could not be read is never written over from here.
    if (m_loaded || m_changed)
        SaveSpeedDialFile();
    // Clearing m_loaded, along with m_changed below, keeps a later close from writing the now
    // empty list over the file.
    ResetSettings();
    m_changed = false;
    m_status->clear();
    RemoveAllTabs();
    // Comes after RemoveAllTabs so that the default widths reach the empty list, from which the
    // next ShowTab reads them back.
    ApplyColumnWidths();
    hide();
    UpdateButtons();
}

// Closing saves if the list was loaded or changed, then only hides the dialog, which keeps its
// tabs for the next showing.
void SpdDialDlg::OnClose()
{
    if (m_loaded || m_changed)
        SaveSpeedDialFile();
    hide();
    UpdateButtons();
}

// Dismissal through reject() takes the same path as the Close button, rather than the base class's
// ending of the dialog.
void SpdDialDlg::reject()
{
    OnClose();
}

void SpdDialDlg::closeEvent(QCloseEvent* event)
{
    // Refuses Qt's own closing; the window is hidden instead, and its lists stay.
    event->ignore();
    hide();
    UpdateButtons();
}

// The line keypad.

QPoint& SpdDialDlg::KeypadPosition()
{
    return CMiscVariables::m_bUniquePhoneDlgLocation ? LinePhoneKeypadPos_G : m_keypadPos;
}

// Checks the keypad's line again and keeps a usable one. With none left, an open keypad is asked
// to close by a posted message, so it still exists when this returns.
void SpdDialDlg::ValidateSelectedLine()
{
    m_keypadLine = UsableKeypadLine(m_keypadLine);
    if (m_keypadLine < 0 && m_keypad)
        QtMessageTarget::PostTo(m_keypad, WM_CLOSE, 0, 0);
    UpdateButtons();
}

// One keypad at a time. Nothing opens without a usable line, because the lookup or the cast then
// gives null.
void SpdDialDlg::OpenKeypad()
{
    if (m_keypad)
        return;
    m_keypadLine = UsableKeypadLine(m_keypadLine);
    auto* line = dynamic_cast<TelephoneObjectDbase*>(FindResourceRecord(KIND_TELEPHONE, m_keypadLine));
    if (!line)
        return;
    const QRect window = frameGeometry();
    QPoint& position = KeypadPosition();
    bool first = false;
    if (position == kNoPosition) {
        // Without a remembered position the keypad goes beside the dialog. QRect::right() is the
        // last column inside, so a frame at 100 that is 400 wide gives 499, and the keypad starts
        // at 500. As a reference, this also stores the position.
        position = QPoint(window.right() + 1, window.top());
        first = true;
    }
    auto* keypad = new CustomKeypadDialogLine(line, position, window, first, this);
    // m_keypad is set only for a keypad that was really created; a failed one is deleted, and the
    // next click can try again.
    if (keypad->Create(this))
        m_keypad = keypad;
    else
        delete keypad;
}

void SpdDialDlg::RefreshLineKeypad()
{
    if (m_keypad)
        m_keypad->LineKeys().UpdateLineKeyImages();
}

void SpdDialDlg::RefreshLineKeypadName()
{
    if (m_keypad)
        m_keypad->ShowDialedDigits();
}

// Messages and keys.

bool SpdDialDlg::event(QEvent* event)
{
    const PostedMessageEvent* message = PostedMessageEvent::From(event);
    if (!message)
        return HelpDialog::event(event);
    switch (message->Id()) {
    case WM_USER_SPDDIAL_TAB: {
        const auto slot = static_cast<std::size_t>(message->WParam());
        if (slot < SpeedDialTable_G.tabs.size() && SpeedDialTable_G.tabs[slot].used) {
            // Each tab goes after the last, whichever one is current.
            m_current = m_tabs.empty() ? nullptr : m_tabs.back().get();
            InsertTab(SpeedDialTable_G.tabs[slot].name);
        }
        return true;
    }
    case WM_USER_SPDDIAL_ENTRY: {
        // The same index picks the tab here and in the table, so the tabs must have been announced
        // before their entries and in the table's order.
        const auto tab = static_cast<std::size_t>(message->WParam());
        const auto slot = static_cast<std::size_t>(message->LParam());
        const SpeedDialEntry* entry = tab < m_tabs.size() ? SpeedDialTable_G.tabs[tab].Entry(slot) : nullptr;
        if (entry && entry->used) {
            m_current = m_tabs[tab].get();
            AddEntry(*entry);
        }
        return true;
    }
    case WM_USER_LIST_NOTIFY:
        UpdateButtons();
        return true;
    case WM_USER_POPUP_CLOSED: {
        // Deleting the keypad also clears the guarded pointer, which lets OpenKeypad make a new
        // one.
        delete m_keypad.data();
        const auto position = static_cast<std::uint32_t>(message->LParam());
        // The low half is x and the high half y, each signed so that positions left of or above
        // the main screen survive: 0xFFF60064 gives x = 100 and y = -10. The corner is kept for
        // the next opening.
        const QPoint corner(static_cast<std::int16_t>(position & 0xFFFF), static_cast<std::int16_t>(position >> 16));
        KeypadPosition() = corner;
        if (!qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
            setFocus();
        UpdateButtons();
        return true;
    }
    case WM_USER_LIVE_UPDATE_ADDED:
    case WM_USER_LIVE_UPDATE_DELETED:
    case WM_USER_LIVE_UPDATE_CHANGED:
        // A change in the configuration may make any circuit available or unavailable, so all tabs
        // are checked, not just the shown one.
        RefreshAllEntries();
        return true;
    default:
        return HelpDialog::event(event);
    }
}

void SpdDialDlg::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    int step = 0;
    // Ctrl+Tab and Ctrl+Page Down go forward, Ctrl+Shift+Tab and Ctrl+Page Up back. Qt may report
    // Shift+Tab as Key_Backtab, hence the two forms below.
    if (control && ((event->key() == Qt::Key_Tab && !shift) || event->key() == Qt::Key_PageDown))
        step = 1;
    else if (control && (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && shift) ||
                         event->key() == Qt::Key_PageUp))
        step = -1;
    if (step != 0 && m_current) {
        const int next = m_current->index + step;
        // There is no wrapping round: at the first or last tab the key does nothing, but it is
        // still consumed. Without any tab it goes on to HelpDialog.
        if (next >= 0 && next < TabCount())
            ShowTab(next);
        return;
    }
    HelpDialog::keyPressEvent(event);
}
