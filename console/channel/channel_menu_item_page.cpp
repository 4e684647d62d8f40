/*
 * Shows one list row per channel site and lets the user tick the site's commands, choose what its
 * up and down buttons do, and copy both to another row. OnInitDialog makes the controls and one
 * working copy per row; it has to run before the handlers, which use the control pointers
 * unchecked. A selection change goes through RefreshSelection to FillCommands, which redraws from
 * the working copy, while the edit handlers write into that copy. The selected row is also kept in
 * the sheet, from where OnSetActive takes it up again. OnApply hands the copies to WriteMenuItems
 * and redraws the channels that changed.
 */
#include "console/channel/channel_menu_item_page.h"

#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "console/shell/manual_check_list_box.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/qtmessagetarget.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

using Kind = DialogControlKind;
using Page = ChannelMenuItemPage;
using namespace channel_menu_items;

constexpr unsigned kCopyFromText = 208; // "Copy from: %s"
constexpr std::uint8_t kChannelCommand = 42;
constexpr std::uint8_t kReconnectWithRadio = 20;
constexpr int kUpdateAll = 255;

const DialogTemplate& Template()
{
    // Built on the first call and kept for the program's lifetime, so the constructor can take the
    // caption from it before any control exists. The two lists carry their own factories, which
    // create the widget types that OnInitDialog looks up.
    static const DialogTemplate dialogTemplate = [] {
        const auto channels = [](QWidget* parent) -> QWidget* { return new QTreeWidget(parent); };
        const auto commands = [](QWidget* parent) -> QWidget* { return new ManualCCheckListBox(parent); };
        DialogTemplate t;
        t.id = Page::IDD;
        t.size = QSize(358, 325);
        t.caption = QStringLiteral("Controls");
        t.controls = {
            {Page::IDC_CHANNELS_GROUP, Kind::GroupBox, QStringLiteral("C&hannels"), QRect(7, 7, 344, 150)},
            {Page::IDC_CHANNEL_LIST, Kind::LText, QString(), QRect(14, 19, 330, 112), true, true, channels},
            {Page::IDC_COPY, Kind::PushButton, QStringLiteral("&Copy"), QRect(14, 136, 50, 14)},
            {Page::IDC_PASTE, Kind::PushButton, QStringLiteral("P&aste"), QRect(70, 136, 50, 14), true, false},
            {Page::IDC_COPY_FROM, Kind::LText, QStringLiteral("Copy from:"), QRect(128, 139, 216, 8), false},
            {Page::IDC_COMMANDS_GROUP, Kind::GroupBox, QStringLiteral("A&vailable commands"), QRect(7, 163, 210, 155)},
            {Page::IDC_COMMANDS, Kind::LText, QString(), QRect(14, 175, 196, 136), true, true, commands},
            {Page::IDC_UP_DOWN_GROUP, Kind::GroupBox, QStringLiteral("A&ssign up/down buttons to:"),
                QRect(224, 163, 127, 38)},
            {Page::IDC_UP_DOWN_MODE, Kind::ComboBox, QString(), QRect(231, 178, 113, 14)},
            {Page::IDC_MOBILE_GROUP, Kind::GroupBox, QStringLiteral("Mobile Channel"), QRect(224, 207, 127, 38)},
            {Page::IDC_RECONNECT, Kind::PushButton, QStringLiteral("&Reconnect With Radio"), QRect(231, 222, 113, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

} // namespace

ChannelMenuItemPage::ChannelMenuItemPage(ChannelConfigSheet& sheet)
    : ChannelConfigPage(Template().caption), m_sheet(sheet)
{
}

ChannelMenuItemPage::~ChannelMenuItemPage() = default;

void ChannelMenuItemPage::OnInitDialog()
{
    BuildDialog(*this, Template());
    m_list = FindControl<QTreeWidget>(*this, IDC_CHANNEL_LIST);
    m_commands = FindControl<ManualCCheckListBox>(*this, IDC_COMMANDS);
    m_modes = FindControl<QComboBox>(*this, IDC_UP_DOWN_MODE);
    m_copy = FindControl<QPushButton>(*this, IDC_COPY);
    m_paste = FindControl<QPushButton>(*this, IDC_PASTE);
    m_copyFrom = FindControl<QLabel>(*this, IDC_COPY_FROM);
    m_reconnect = FindControl<QPushButton>(*this, IDC_RECONNECT);

    // An index into these rows is the row number used throughout the page, so m_data must be
    // filled in the same order.
    const std::vector<ChannelListRow> rows = BuildChannelRows();
    m_data.clear();
    m_data.reserve(rows.size());
    for (const ChannelListRow& row : rows)
        m_data.push_back(ChannelMenuItemData::FromSite(*row.channel, row.site));
    {
        // Filling and selecting would emit selection changes; they are held back, and the single
        // RefreshSelection call at the end does the work once everything is connected.
        const QSignalBlocker quiet(m_list);
        FillChannelList(*m_list, rows);
        SelectRow(m_sheet.m_selectedRow);
    }

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &ChannelMenuItemPage::RefreshSelection);
    // Only the user's choice: the page's own settings of the list change nothing.
    connect(m_modes, &QComboBox::activated, this, &ChannelMenuItemPage::OnUpDownModeChanged);
    connect(m_copy, &QPushButton::clicked, this, &ChannelMenuItemPage::OnCopy);
    connect(m_paste, &QPushButton::clicked, this, &ChannelMenuItemPage::OnPaste);
    connect(m_reconnect, &QPushButton::clicked, this, &ChannelMenuItemPage::OnReconnectWithRadio);

    RefreshSelection();
    m_list->setFocus();
}

// The sheet's row may have changed since this page was last shown. The list's signals are blocked
// while the row is taken over, so that RefreshSelection runs once, with the final selection.
void ChannelMenuItemPage::OnSetActive()
{
    {
        const QSignalBlocker quiet(m_list);
        SelectRow(m_sheet.m_selectedRow);
    }
    RefreshSelection();
}

bool ChannelMenuItemPage::event(QEvent* event)
{
    // The command list reports a click as a posted message, with its control id in WParam and the
    // item's index in LParam. Returning true ends its handling here; other events go to the base
    // class.
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event);
        message && message->Id() == WM_USER_CHECKLIST_CLICK) {
        OnToggleCommand(static_cast<int>(message->WParam()), static_cast<int>(message->LParam()));
        return true;
    }
    return ChannelConfigPage::event(event);
}

const ChannelMenuItemData* ChannelMenuItemPage::Data(int row) const
{
    // Shares the range check of MutableData; the cast does no harm because the result is handed
    // out as const again.
    return const_cast<ChannelMenuItemPage*>(this)->MutableData(row);
}

ChannelMenuItemData* ChannelMenuItemPage::MutableData(int row)
{
    // Row -1, meaning no selection, gives null like an index past the end. The pointer refers into
    // m_data and is valid until that vector is refilled.
    return row >= 0 && row < static_cast<int>(m_data.size()) ? &m_data[static_cast<std::size_t>(row)] : nullptr;
}

QTreeWidgetItem* ChannelMenuItemPage::ItemOfRow(int row) const
{
    // Searches by the row number stored in the item, since an item's position in the list need not
    // equal its row. A negative row skips the loop and gives null.
    for (int at = 0; row >= 0 && at < m_list->topLevelItemCount(); ++at) {
        if (m_list->topLevelItem(at)->data(0, Qt::UserRole).toInt() == row)
            return m_list->topLevelItem(at);
    }
    return nullptr;
}

int ChannelMenuItemPage::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
}

void ChannelMenuItemPage::SelectRow(int row)
{
    QTreeWidgetItem* item = ItemOfRow(row);
    // Row -1 or a row without an item leaves nothing selected, which SelectedRow then reports as
    // -1.
    if (!item) {
        m_list->clearSelection();
        return;
    }
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

// Stores the selection in the sheet and enables the controls to match it. Without a row the
// commands and modes listed last stay visible but disabled, because they are cleared only when
// another row is filled in.
void ChannelMenuItemPage::RefreshSelection()
{
    const int row = SelectedRow();
    m_sheet.m_selectedRow = row;
    const ChannelMenuItemData* data = Data(row);
    m_modes->setEnabled(data != nullptr);
    m_copy->setEnabled(data != nullptr);
    m_commands->setEnabled(data != nullptr);
    if (data) {
        FillCommands(row);
    } else {
        m_paste->setEnabled(false);
        m_copyFrom->setVisible(false);
    }
    m_reconnect->setEnabled(data && CanReconnectWithRadio(*data));
}

void ChannelMenuItemPage::FillCommands(int row)
{
    const ChannelMenuItemData* data = Data(row);
    if (!data || !data->m_pChannel)
        return;
    m_commands->clear();
    const std::vector<CommandItem> commands = GetCommandItems(*data->m_pChannel, data->m_siteIndex, m_sheet.Aliases());
    // Unsigned, so that the bit tests don't involve the sign bit. On an analog site a mask of 0x12
    // ticks the frequency (0x2) and site select (0x10) commands, if they are listed.
    const auto mask = static_cast<std::uint32_t>(data->m_commandMask);
    for (const CommandItem& command : commands) {
        const int index = m_commands->AddString(QString::fromStdString(command.text));
        m_commands->SetItemData(index, command.bit);
        m_commands->SetCheck(
            index, (mask & command.bit) != 0 ? ManualCCheckListBox::kChecked : ManualCCheckListBox::kUnchecked);
    }
    // Must follow GetCommandItems: several modes are offered only when their command is in that
    // list.
    FillUpDownModes(*data, commands);
    if (const int shown = m_modes->findData(data->m_upDownMode); shown >= 0) {
        m_modes->setCurrentIndex(shown);
    } else {
        // A mode the site cannot use falls back to the first, as if the user had chosen it.
        m_modes->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the handler is called by hand to store the
        // mode. If this row is the copy source, the handler cancels the copy and fills the row
        // again; that second pass finds the stored mode and ends.
        OnUpDownModeChanged(0);
    }
    // Set last, because the fallback above may just have cancelled the copy.
    m_paste->setEnabled(m_copyPending);
    m_copyFrom->setVisible(m_copyPending);
}

void ChannelMenuItemPage::FillUpDownModes(const ChannelMenuItemData& data, const std::vector<CommandItem>& commands)
{
    // Clearing and refilling emits no activated signal, so the row's stored mode is untouched. The
    // caller has already checked that the channel is not null.
    m_modes->clear();
    for (const UpDownModeItem& mode : GetUpDownModes(*data.m_pChannel, data.m_siteIndex, commands))
        m_modes->addItem(QString::fromStdString(mode.text), mode.value);
}

void ChannelMenuItemPage::CancelCopy()
{
    // Changes the state only; the paste button and the "Copy from" text follow at the next
    // FillCommands.
    m_copyPending = false;
    m_copySource = INT_MAX;
}

void ChannelMenuItemPage::OnToggleCommand(int controlId, int index)
{
    const int row = SelectedRow();
    ChannelMenuItemData* data = MutableData(row);
    if (controlId != IDC_COMMANDS || !data || index < 0 || index >= m_commands->count())
        return;
    // Has to be asked before CancelCopy resets the answer. A paste reads the source row as it is
    // at that moment, not a snapshot, so editing the source ends the copy.
    const bool cancelled = IsCopySource(row);
    if (cancelled)
        CancelCopy();
    const bool ticked = m_commands->GetCheck(index) != ManualCCheckListBox::kUnchecked;
    m_commands->SetCheck(index, ticked ? ManualCCheckListBox::kUnchecked : ManualCCheckListBox::kChecked);
    const auto bit = static_cast<std::uint32_t>(m_commands->GetItemData(index));
    const auto mask = static_cast<std::uint32_t>(data->m_commandMask);
    // With mask 0x12, a click on the ticked item of bit 0x10 leaves 0x2; a second click brings
    // back 0x12.
    data->m_commandMask = static_cast<int>(ticked ? mask & ~bit : mask | bit);
    if (cancelled)
        FillCommands(row);
}

void ChannelMenuItemPage::OnUpDownModeChanged(int index)
{
    const int row = SelectedRow();
    ChannelMenuItemData* data = MutableData(row);
    if (!data || index < 0 || index >= m_modes->count())
        return;
    // Stored before any FillCommands, which selects the mode it finds in the working copy.
    data->m_upDownMode = m_modes->itemData(index).toInt();
    if (IsCopySource(row)) {
        CancelCopy();
        FillCommands(row);
    }
}

void ChannelMenuItemPage::OnCopy()
{
    const int row = SelectedRow();
    if (!Data(row))
        return;
    // Remembers just the row number; the settings are read from that row when pasting.
    m_copySource = row;
    m_copyPending = true;
    m_paste->setEnabled(true);
    const std::string rowText = ItemOfRow(row)->text(0).toStdString();
    m_copyFrom->setText(QString::fromStdString(FormatWithText(StringTable::Program().Get(kCopyFromText), rowText)));
    m_copyFrom->setVisible(true);
}

void ChannelMenuItemPage::OnPaste()
{
    const int row = SelectedRow();
    if (!m_copyPending || row < 0 || row == m_copySource)
        return;
    const ChannelMenuItemData* destination = Data(row);
    const ChannelMenuItemData* source = Data(m_copySource);
    if (!destination || !source || !destination->m_pChannel || !source->m_pChannel)
        return;
    // No result means the two sites are of different kinds and nothing can be pasted. A result
    // that loses settings needs the user's consent, and a No leaves the destination unchanged.
    const std::optional<PasteCheck> check = CheckPaste(*destination, *source);
    if (!check) {
        m_sheet.ShowCopyRefused();
        return;
    }
    if (check->LosesSettings() && m_sheet.AskPasteAnyway() == IDNO)
        return;
    ApplyPaste(row, *source, check->incompatibleBits);
}

void ChannelMenuItemPage::ApplyPaste(int row, const ChannelMenuItemData& source, std::uint32_t incompatibleBits)
{
    ChannelMenuItemData* destination = MutableData(row);
    if (!destination)
        return;
    PasteSettings(*destination, source, incompatibleBits);
    // A mode the destination cannot use becomes 0 here. The copy stays pending for further rows.
    FillCommands(row);
}

void ChannelMenuItemPage::OnReconnectWithRadio()
{
    const int row = SelectedRow();
    m_sheet.m_selectedRow = row;
    const ChannelMenuItemData* data = Data(row);
    if (data) {
        m_modes->setEnabled(true);
        m_copy->setEnabled(true);
        m_commands->setEnabled(true);
    }
    // Asked again on the click, since the channel record may have changed after the button was
    // enabled.
    if (!data || !CanReconnectWithRadio(*data)) {
        m_reconnect->setEnabled(false);
        return;
    }
    const auto channel = static_cast<std::uint8_t>(data->m_pChannel->GetIndex());
    // The payload is the sub-command, the channel index and the site index, one byte each: site 1
    // of channel 3 sends {20, 3, 1}.
    Msg(kChannelCommand, std::vector<std::uint8_t>{kReconnectWithRadio, channel, data->m_siteIndex}).Send();
}

bool ChannelMenuItemPage::OnMobileLinkNotice(std::int32_t* record)
{
    // The caller keeps the record when this returns false. Past this point it is freed with
    // delete[], so it must come from new[] and hold at least three values.
    if (!record || record[0] != 0)
        return false;
    // The notice names a site but no channel: it concerns the selected row when that row is a
    // mobile radio site of that index.
    const ChannelMenuItemData* data = m_list ? Data(SelectedRow()) : nullptr;
    if (data && data->m_pChannel && data->m_siteIndex == record[1]
        && data->m_pChannel->GetSiteInterfaceType(data->m_siteIndex) == INTERFACE_MOBILE)
        m_reconnect->setEnabled(record[2] != 0);
    delete[] record;
    return true;
}

void ChannelMenuItemPage::OnApply(bool /*closing*/)
{
    // The dialog may never have been built, in which case there are no working copies to write.
    if (!m_list || m_list->topLevelItemCount() == 0)
        return;
    for (const ChannelMenuItemData& row : m_data) {
        // False for a row that is unchanged or can't be written. True implies a non-null channel,
        // which the redraw below relies on.
        if (!WriteMenuItems(row))
            continue;
        if (pDocument_G)
            pDocument_G->SetConfigurationModified(true);
        ConsoleServices::Shell().UpdatePageObjects(row.m_pChannel->GetIndex(), KIND_CHANNEL, kUpdateAll);
    }
}
