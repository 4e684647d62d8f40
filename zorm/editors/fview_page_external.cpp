/*
 * Shows one console's pager at a time and moves it between the record copies and the controls.
 * m_nRow picks the console. m_bNoPager tells whether the controls stand for a pager, so adding or
 * deleting only switches the controls until StoreControls writes the record. Leaving a row stores
 * the old console before the new one is shown; saving, logging and sending store the current one
 * too. LogChanges must run before SaveData, as both compare with the document's records, and
 * before SendLiveUpdate, which sends the operation it noted. m_bBusy keeps the view's own filling
 * from counting as an edit.
 */
#include "zorm/editors/fview_page_external.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/ext_pager_rules.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QApplication>
#include <QPushButton>

namespace {

using View = FViewPageExternal;

constexpr int kMinInputLevel = -60;
constexpr int kMaxInputLevel = 11;
constexpr int kDebounceUnit = 5;
// The record keeps the debounce time as a byte counting steps of 5 ms, so the longest time that
// fits is 255 * 5 = 1275 ms. The default of 10 ms is stored as 2.
constexpr int kMaxDebounce = 255 * kDebounceUnit;
constexpr int kDefaultDebounce = 10;
constexpr int kListWidth = 1400;
// The combo boxes take unsigned keys, so -2 becomes 4294967294 here. Read back into an int it is
// negative again, which no channel or frequency number is, and StoreControls takes it for no
// steering.
constexpr auto kSelectedKey = static_cast<std::uint32_t>(View::kSelected);

// The ids must match the ones BuildForm looks up, because the members it fills are used without a
// null test.
DialogTemplate Form333()
{
    DialogTemplate form;
    form.size = QSize(330, 170);
    std::vector<DialogControl>& c = form.controls;
    const auto label = [&c](int id, const QString& text, const QRect& rect) {
        c.push_back({id, DialogControlKind::LText, text, rect});
    };
    label(IDC_STATIC, QStringLiteral("Select a console:"), QRect(7, 7, 100, 8));
    c.push_back({View::IDC_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 100, 126), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add External Pager"),
                 QRect(7, 150, 100, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete External Pager"),
                 QRect(115, 150, 100, 14)});
    label(View::IDC_INPUT_LEVEL_LABEL, QStringLiteral("Input Level:"), QRect(120, 22, 80, 8));
    c.push_back(NumberEditControl(View::IDC_INPUT_LEVEL, QRect(205, 20, 28, 12)));
    c.push_back(SpinControl(View::IDC_INPUT_LEVEL_SPIN, QRect(233, 20, 10, 12)));
    label(IDC_STATIC, QStringLiteral("dBm"), QRect(247, 22, 20, 8));
    label(View::IDC_DEBOUNCE_LABEL, QStringLiteral("Opto Debounce Time:"), QRect(120, 42, 80, 8));
    c.push_back(NumberEditControl(View::IDC_DEBOUNCE, QRect(205, 40, 38, 12)));
    label(IDC_STATIC, QStringLiteral("ms"), QRect(247, 42, 20, 8));
    label(View::IDC_CHANNEL_LABEL, QStringLiteral("Channel Steering:"), QRect(120, 62, 80, 8));
    c.push_back(ComboControl(View::IDC_CHANNEL, QRect(205, 60, 100, 12), false));
    label(View::IDC_FREQUENCY_LABEL, QStringLiteral("Frequency Steering:"), QRect(120, 82, 80, 8));
    c.push_back(ComboControl(View::IDC_FREQUENCY, QRect(205, 80, 60, 12), false));
    return form;
}

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

}  // namespace

FViewPageExternal::FViewPageExternal() : FViewGeneric("FViewPageExternal", IDD)
{
    BuildForm();
}

FViewPageExternal::~FViewPageExternal() = default;

void FViewPageExternal::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form333();
    BuildFixedForm(content, form);
    m_grdList = FindControl<EntryListGrid>(content, IDC_LIST);
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edInputLevel = FindControl<ExCEditNum>(content, IDC_INPUT_LEVEL);
    m_spinInputLevel = FindControl<CSpinButtonCtrl>(content, IDC_INPUT_LEVEL_SPIN);
    m_edDebounce = FindControl<ExCEditNum>(content, IDC_DEBOUNCE);
    m_cbChannel = FindControl<ExCComboBox>(content, IDC_CHANNEL);
    m_cbFrequency = FindControl<ExCComboBox>(content, IDC_FREQUENCY);
    // QComboBox::activated comes only from the user's choice, while textChanged also follows text
    // set by the program. ShowConsole and EnableDetails therefore raise m_bBusy while they fill or
    // clear the edits; otherwise just showing a console would mark it modified.
    m_grdList->onSelChange = [this] { OnConsoleSelect(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAddPager(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDeletePager(); });
    connect(m_cbChannel, &QComboBox::activated, this, [this] { OnChannelChange(); });
    connect(m_cbFrequency, &QComboBox::activated, this, [this] { OnFieldChange(); });
    for (ExCEditNum* edit : {m_edInputLevel, m_edDebounce})
        connect(edit, &QLineEdit::textChanged, this, [this] { OnFieldChange(); });
}

// Replaces both tables, which drops edits not yet saved. Without a document the earlier copies
// stay, or null pointers if none were taken yet.
void FViewPageExternal::TakeCopies()
{
    if (CZORMWinDoc* doc = ZormFrame::Doc()) {
        m_pConsoles = doc->GetConsoles(1);
        m_pChannels = doc->GetChannels(1);
    }
}

void FViewPageExternal::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    SetCaption(EditorCaption(ClassName()));
    // The copies come before the list, which is filled from them. m_bBusy is up from construction
    // until the end of this method, so none of the steps between counts as an edit.
    TakeCopies();
    m_edInputLevel->SetRange(kMinInputLevel, kMaxInputLevel);
    m_spinInputLevel->SetBuddy(m_edInputLevel);
    m_spinInputLevel->SetRange(kMinInputLevel, kMaxInputLevel);
    m_spinInputLevel->SetAccel(kEditorSpinAccels);
    m_edDebounce->SetStep(kDebounceUnit);
    m_edDebounce->SetRange(0, kMaxDebounce);
    SetupSingleColumnList(*m_grdList, QStringLiteral("Console"), kListWidth);
    for (std::uint32_t i = 0; m_pConsoles && i < m_pConsoles->GetNumOfObjs() &&
                              i < static_cast<std::uint32_t>(DbConsole::MAX_NUM_CONSOLES);
         ++i) {
        const DbConsole& console = (*m_pConsoles)[i];
        // The row carries the console's table index, because consoles left out make rows and
        // indexes differ. With only consoles 0 and 2 listed, the second entry holds 2, and
        // CurrentConsole returns 2 for it.
        if (console.m_bIsDefined && !console.m_YEM.m_bWithoutYEM)
            AddEntryRow(*m_grdList, static_cast<int>(i), {QString::fromStdString(ConsoleName(static_cast<int>(i)))});
    }
    if (HasEntryRows(*m_grdList)) {
        m_nRow = m_grdList->FixedRows();
        m_grdList->SelectRow(m_nRow);
        const int console = CurrentConsole();
        m_bNoPager = !(*m_pConsoles)[static_cast<std::uint32_t>(console)].m_ExtPager.m_bPresent;
        ShowConsole(console, false);
    } else {
        // No console qualifies. m_bNoPager then keeps EnableDetails from enabling anything, and
        // EnableEditing disables the list and both buttons.
        m_nRow = 0;
        m_bNoPager = true;
        EnableDetails(false, true);
    }
    UpdateEntryListHighlight(*m_grdList);
    MarkModified(false, std::string());
    m_bBusy = false;
    EnableEditing(true);
}

void FViewPageExternal::LoadData(bool reload)
{
    if (!reload)
        return;
    // Fresh copies replace the edited ones, and the console of the current row is shown again from
    // them, under m_bBusy so that the refilling is not taken for an edit.
    TakeCopies();
    FlagGuard busy(m_bBusy);
    ShowConsole(CurrentConsole(), false);
    MarkModified(false, std::string());
}

// Turns the current row into a table index. The row is checked against the grid and the index
// against the table, so a result of 0 or more has a record in m_pConsoles that can be read without
// another test, as SendLiveUpdate does.
int FViewPageExternal::CurrentConsole() const
{
    if (m_nRow < m_grdList->FixedRows() || m_nRow >= m_grdList->Rows())
        return -1;
    const int console = m_grdList->RowData(m_nRow);
    return TableSlot(m_pConsoles.get(), console, DbConsole::MAX_NUM_CONSOLES) ? console : -1;
}

// Points into the view's own copy, so writes through it stay out of the document until SaveData.
// TakeCopies replaces the table, so the pointer must not be kept across a reload.
DbExtPager* FViewPageExternal::CurrentPager()
{
    DbConsole* console = TableSlot(m_pConsoles.get(), CurrentConsole(), DbConsole::MAX_NUM_CONSOLES);
    return console ? &console->m_ExtPager : nullptr;
}

std::string FViewPageExternal::ConsoleName(int console) const
{
    const DbConsole* entry = TableSlot(m_pConsoles.get(), console, DbConsole::MAX_NUM_CONSOLES);
    return entry ? TrimmedName(entry->m_strName.GetCString()) : std::string();
}

std::string FViewPageExternal::ChannelName(int channel) const
{
    const DbChannel* entry = TableSlot(m_pChannels.get(), channel, static_cast<int>(DbChannel::MAX_NUM_CHANNELS));
    return entry ? TrimmedName(entry->m_strName.GetCString()) : std::string();
}

// Showing ----------------------------------------------------------------------------------------

void FViewPageExternal::ShowConsole(int console, bool adding)
{
    const DbConsole* entry = TableSlot(m_pConsoles.get(), console, DbConsole::MAX_NUM_CONSOLES);
    const bool present = entry && entry->m_ExtPager.m_bPresent;
    // Everything is cleared first, so a console without a pager ends with empty, disabled
    // controls. The edits are not enabled again by the filling below; OnConsoleSelect and
    // OnAddPager call EnableDetails(true, false) afterwards for that.
    EnableDetails(false, true);
    if (!adding && !present) {
        m_bNoPager = true;
        return;
    }
    m_bNoPager = false;
    // When adding, pager is null even though the console has a record, and each control then gets
    // its default: input level 0, debounce 10 ms and no steering.
    const DbExtPager* pager = adding || !entry ? nullptr : &entry->m_ExtPager;
    FlagGuard busy(m_bBusy);
    m_edInputLevel->SetDefaultValue(pager ? pager->m_cInputLevel : 0, true);
    m_spinInputLevel->SetPos(pager ? pager->m_cInputLevel : 0);
    m_edDebounce->SetDefaultValue(pager ? kDebounceUnit * pager->m_byDebounce : kDefaultDebounce, true);
    m_cbChannel->clear();
    m_cbChannel->InsertSorted(Text(kSelectedTextId), kSelectedKey);
    if (m_pChannels)
        for (const int channel : SteerableChannels(*m_pChannels, console))
            m_cbChannel->InsertSorted(QString::fromStdString(ChannelName(channel)), static_cast<std::uint32_t>(channel));
    m_cbChannel->setCurrentIndex(0);
    if (pager && pager->m_bChnSteering) {
        // A stored channel that is no longer among the steerable ones is not found. The box then
        // stays on its first entry, and the frequency is not restored below either, because the
        // chosen channel differs from the stored one.
        const int index = m_cbChannel->FindItemData(pager->m_byChannel);
        if (index >= 0)
            m_cbChannel->setCurrentIndex(index);
    }
    // The frequencies depend on the chosen channel, so the list is filled after the channel is set
    // and before the stored frequency is looked up in it.
    FillFrequencies();
    if (pager && pager->m_bChnSteering && pager->m_bFreqSteering &&
        m_cbChannel->GetSelectedItem(true) == pager->m_byChannel) {
        const int index = m_cbFrequency->FindItemData(pager->m_byFrequency);
        m_cbFrequency->setCurrentIndex(index >= 0 ? index : 0);
    }
}

// Asks about the channel chosen on the screen, not the stored one, so the answer follows the
// user's choice before anything is stored.
bool FViewPageExternal::FrequencySteeringAvailable() const
{
    return m_pChannels && FrequencySteeringOf(*m_pChannels, m_cbChannel->GetSelectedItem(true)).available;
}

// Rebuilds the list for the channel now chosen. Frequencies are numbered from 1, and the number is
// both text and key: a count of 3 adds 1, 2 and 3 to the no-steering entry. When the channel
// offers none, only that entry remains and the box is disabled.
void FViewPageExternal::FillFrequencies()
{
    m_cbFrequency->setEnabled(true);
    m_cbFrequency->clear();
    m_cbFrequency->InsertSorted(Text(kSelectedTextId), kSelectedKey);
    const FrequencySteering steering =
        m_pChannels ? FrequencySteeringOf(*m_pChannels, m_cbChannel->GetSelectedItem(true)) : FrequencySteering{};
    if (steering.available)
        for (int n = 1; n <= steering.count; ++n)
            m_cbFrequency->InsertSorted(QString::number(n), static_cast<std::uint32_t>(n));
    else
        m_cbFrequency->setEnabled(false);
    m_cbFrequency->setCurrentIndex(0);
}

// Storing and validity ----------------------------------------------------------------------------

void FViewPageExternal::StoreControls()
{
    // The record is found through m_nRow, so this must run while m_nRow still names the console
    // whose values are in the controls.
    DbExtPager* pager = CurrentPager();
    if (!pager)
        return;
    // A removed pager is reset in full, so its old values do not linger in the record. The flag is
    // cleared after SetDefaults, so the pager reads as absent whatever SetDefaults puts there.
    if (m_bNoPager) {
        pager->SetDefaults();
        pager->m_bPresent = false;
        return;
    }
    pager->m_bPresent = true;
    // An edit without a storable value leaves the record's number as it was. The casts rely on the
    // ranges set in OnInitialUpdate: -60 to 11 fits a signed byte, and 1275 / 5 = 255 is the most
    // an unsigned byte holds.
    if (const std::optional<int> level = StorableValue(*m_edInputLevel))
        pager->m_cInputLevel = static_cast<std::int8_t>(*level);
    if (const std::optional<int> debounce = StorableValue(*m_edDebounce))
        pager->m_byDebounce = static_cast<std::uint8_t>(*debounce / kDebounceUnit);
    const int channel = m_cbChannel->GetSelectedItem(true);
    // The no-steering key fails this range test. The channel is then stored as 255 instead of
    // being left alone, so a former channel number cannot make two unsteered pagers look
    // different.
    const bool steered = channel >= 0 && channel < static_cast<int>(DbChannel::MAX_NUM_CHANNELS);
    pager->m_bChnSteering = steered;
    pager->m_byChannel = steered ? static_cast<std::uint8_t>(channel) : 255;
    const int frequency = m_cbFrequency->GetSelectedItem(true);
    // A frequency counts only with a steered channel that offers frequencies. Otherwise 0 is
    // stored, which lies below the first real number, 1.
    const bool onFrequency = steered && frequency >= 1 && frequency <= 255 && FrequencySteeringAvailable();
    pager->m_bFreqSteering = onFrequency;
    pager->m_byFrequency = onFrequency ? static_cast<std::uint8_t>(frequency) : 0;
}

// Covers the two number edits only; the keys of the combo boxes are range-checked in
// StoreControls.
bool FViewPageExternal::AreFieldsValid() const
{
    return m_edInputLevel->IsValid() && m_edDebounce->IsValid();
}

// Handlers ----------------------------------------------------------------------------------------

void FViewPageExternal::OnConsoleSelect()
{
    // A notice for the row already shown is dropped, so it cannot reload the controls over values
    // still being typed.
    const int row = m_grdList->Row();
    if (row == m_nRow || row < m_grdList->FixedRows() || row >= m_grdList->Rows())
        return;
    {
        // The order matters, since StoreControls writes to the console of m_nRow. Going from row 1
        // to row 3, the controls are stored for row 1, then m_nRow becomes 3 and that console is
        // shown. m_nRow is set before SelectRow, so another notice for the same row ends at the
        // test above.
        FlagGuard busy(m_bBusy);
        StoreControls();
        m_nRow = row;
        m_grdList->SelectRow(row);
        ShowConsole(CurrentConsole(), false);
        MarkModified(false, std::string());
    }
    // ShowConsole leaves the details disabled and sets m_bNoPager for the new console. Both calls
    // read that flag, so they come after it.
    EnableDetails(true, false);
    EnableEditing(true);
}

void FViewPageExternal::OnAddPager()
{
    const int console = CurrentConsole();
    if (console < 0)
        return;
    if (!m_grdList->RowIsVisible(m_nRow))
        m_grdList->SetTopRow(m_nRow);
    m_grdList->SelectRow(m_nRow);
    // Only the controls get the new pager's defaults here. The record stays as it is until the
    // next StoreControls.
    ShowConsole(console, true);
    EnableDetails(true, false);
    m_edInputLevel->setFocus();
    m_edInputLevel->selectAll();
    SetAdding(true);
    SetEditable(AreFieldsValid());
}

void FViewPageExternal::OnDeletePager()
{
    if (CurrentConsole() < 0)
        return;
    if (!m_grdList->RowIsVisible(m_nRow))
        m_grdList->SetTopRow(m_nRow);
    // The record is not touched yet: with this flag set, the next StoreControls resets it and
    // marks the pager absent.
    m_bNoPager = true;
    EnableDetails(false, true);
    m_grdList->setFocus();
    SetDeleting(true);
    // Clearing the edits fires OnFieldChange, which sets the editable state from AreFieldsValid
    // even while m_bBusy is up. Setting it last here lets the deletion stand whatever the empty
    // edits gave.
    SetEditable(true);
}

void FViewPageExternal::OnChannelChange()
{
    FillFrequencies();
    const DbExtPager* pager = CurrentPager();
    // Going back to the stored channel also brings back its stored frequency. The record still
    // holds it, because a choice in the lists is not written at once.
    if (pager && pager->m_bChnSteering && pager->m_bFreqSteering && m_cbChannel->GetSelectedItem(true) == pager->m_byChannel) {
        const int index = m_cbFrequency->FindItemData(pager->m_byFrequency);
        if (index >= 0)
            m_cbFrequency->setCurrentIndex(index);
    }
    OnFieldChange();
}

void FViewPageExternal::OnFieldChange()
{
    // While the view is busy the change is not marked, but the editable state still follows the
    // values just filled in.
    if (!m_bBusy)
        MarkModified(true, ConsoleName(CurrentConsole()));
    SetEditable(AreFieldsValid());
}

// Enabling ----------------------------------------------------------------------------------------

void FViewPageExternal::EnableDetails(bool enable, bool clear)
{
    // m_bNoPager overrules enable, so a caller can ask for enabled details without checking for a
    // pager first.
    if (!enable || m_bNoPager) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_spinInputLevel, m_edInputLevel, m_edDebounce,
                                                                 m_cbChannel, m_cbFrequency})
            control->setEnabled(false);
    } else {
        for (QWidget* control : std::initializer_list<QWidget*>{m_spinInputLevel, m_edInputLevel, m_edDebounce, m_cbChannel})
            control->setEnabled(true);
        m_cbFrequency->setEnabled(FrequencySteeringAvailable());
    }
    if (clear) {
        FlagGuard busy(m_bBusy);
        m_edInputLevel->clear();
        m_edDebounce->clear();
        m_cbChannel->clear();
        m_cbFrequency->clear();
    }
}

void FViewPageExternal::EnableEditing(bool enable)
{
    // Noted before anything is disabled, because Qt takes the focus away from a widget that gets
    // disabled.
    QWidget* focused = QApplication::focusWidget();
    if (!HasEntryRows(*m_grdList)) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_grdList, m_btnAdd, m_btnDelete})
            control->setEnabled(false);
    } else if (enable) {
        // A console has at most one pager, so just one of the two buttons is enabled at a time.
        m_btnAdd->setEnabled(m_bNoPager);
        m_btnDelete->setEnabled(!m_bNoPager);
        m_grdList->setEnabled(true);
    } else {
        const int row = m_grdList->Row();
        if (row >= m_grdList->FixedRows() && row < m_grdList->Rows() && !m_grdList->RowIsVisible(row))
            m_grdList->SetTopRow(row);
        for (QWidget* control : std::initializer_list<QWidget*>{m_grdList, m_btnAdd, m_btnDelete})
            control->setEnabled(false);
    }
    RestoreViewFocus(*this, focused);
}

// Save, log and send ------------------------------------------------------------------------------

void FViewPageExternal::SaveData()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pConsoles)
        return;
    if (CurrentConsole() >= 0)
        StoreControls();
    // The comparison uses a fresh copy from the document. Only pagers that differ are written, and
    // only the pager part of the console, so the rest of its record is left alone.
    const std::unique_ptr<DbRArray<DbConsole>> stored = doc->GetConsoles(1);
    for (int row = m_grdList->FixedRows(); row < m_grdList->Rows(); ++row) {
        const int console = m_grdList->RowData(row);
        const DbConsole* mine = TableSlot(m_pConsoles.get(), console, DbConsole::MAX_NUM_CONSOLES);
        const DbConsole* theirs = TableSlot(stored.get(), console, DbConsole::MAX_NUM_CONSOLES);
        if (mine && theirs && mine->m_ExtPager != theirs->m_ExtPager)
            doc->SetConsoleExtPager(console, mine->m_ExtPager);
    }
}

int FViewPageExternal::LogChanges()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pConsoles)
        return 0;
    // The result is 1 when no pager differs and 2 when at least one does; 0 was returned above
    // when there was nothing to compare.
    int result = 1;
    const std::unique_ptr<DbRArray<DbConsole>> stored = doc->GetConsoles(1);
    if (CurrentConsole() >= 0)
        StoreControls();
    for (int console = 0; stored && console < DbConsole::MAX_NUM_CONSOLES; ++console) {
        const DbConsole* mine = TableSlot(m_pConsoles.get(), console, DbConsole::MAX_NUM_CONSOLES);
        const DbConsole* theirs = TableSlot(stored.get(), console, DbConsole::MAX_NUM_CONSOLES);
        if (!mine || !theirs || mine->m_ExtPager == theirs->m_ExtPager)
            continue;
        result = 2;
        const DbExtPager& before = theirs->m_ExtPager;
        const DbExtPager& after = mine->m_ExtPager;
        const std::string entity = "External Pager on " + TrimmedName(mine->m_strName.GetCString());
        if (before.m_bPresent != after.m_bPresent) {
            // An added or removed pager gets a single line, without its fields.
            m_nOperation = after.m_bPresent ? kOperationAdded : kOperationRemoved;
            if (after.m_bPresent)
                LogEntityAdded(entity);
            else
                LogEntityDeleted(entity);
            continue;
        }
        m_nOperation = kOperationChanged;
        const auto frequencyLine = [&] {
            if (after.m_bFreqSteering)
                LogIntChange(IDC_FREQUENCY_LABEL, after.m_byFrequency);
            else
                LogTextChange(IDC_FREQUENCY_LABEL, Text(kSelectedTextId).toStdString());
        };
        // A new channel logs the frequency too, even if its number is the same, since frequency 2
        // of another channel is a different one. The else branch covers a change of frequency
        // alone, so the line appears once.
        if (before.m_bChnSteering != after.m_bChnSteering || before.m_byChannel != after.m_byChannel) {
            frequencyLine();
            LogTextChange(IDC_CHANNEL_LABEL,
                          after.m_bChnSteering ? ChannelName(after.m_byChannel) : Text(kSelectedTextId).toStdString());
        } else if (before.m_bFreqSteering != after.m_bFreqSteering || before.m_byFrequency != after.m_byFrequency) {
            frequencyLine();
        }
        // Logged in milliseconds, as the edit shows it: a stored 4 appears as 20.
        if (before.m_byDebounce != after.m_byDebounce)
            LogIntChange(IDC_DEBOUNCE_LABEL, kDebounceUnit * after.m_byDebounce);
        if (before.m_cInputLevel != after.m_cInputLevel)
            LogIntChange(IDC_INPUT_LEVEL_LABEL, after.m_cInputLevel);
    }
    return result;
}

void FViewPageExternal::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int console = CurrentConsole();
    if (!doc || console < 0)
        return;
    // Saving first puts the pager into the document before its region is queued, and also stores
    // the controls, so the record read below is up to date.
    SaveData();
    const LiveUpdateRegion region =
        RecordRegion(kRegionExtPager, static_cast<std::uint16_t>(console), static_cast<std::uint16_t>(m_nOperation),
                     (*m_pConsoles)[static_cast<std::uint32_t>(console)].m_ExtPager,
                     [console](std::uint32_t schema) { return DbExtPager::GetSchemaOffset(console, schema); });
    if (QueueLiveUpdate(region) != 0)
        RebuildAndSend();
    else
        doc->EndTransfer();
}
