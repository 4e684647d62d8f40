/*
 * Edits a table of PA entries, each with a name, a level, an audio port on a console's VIK and at
 * most one relay on that same console. The view works on its own copy of the table: StoreControls
 * reads the controls into the entry, RebuildTree then works out what is still free, and the Fill
 * methods offer that plus whatever the shown entry holds itself. SaveData hands the table to the
 * document. LogChanges compares the copy with the document's table, so it has to run before
 * SaveData. Two flags, m_bLoading and m_bSelRefresh, keep changes made by code from counting as
 * user edits.
 */
#include "zorm/editors/fview_pa.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/console_list.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/dlg_csl_electronic_shelf.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/resource_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdio>

namespace {

using View = FViewPA;

// Signed copy of the table limit, so that it compares directly with the int indexes used here,
// where -1 means no entry.
constexpr int kMaxPAs = static_cast<int>(MAX_NUM_PA);
constexpr int kMinLevel = -60;
constexpr int kMaxLevel = 11;
constexpr int kVikPositions = 3;
// Ports and relays are numbered from 0 in the table and from 1 on screen: stored port 0 shows as
// "1" and stored port 11 as "12". The same holds for the relays of a module, stored as 0 to 5.
constexpr int kMaxPorts = 12;
constexpr int kModuleRelays = 6;
// Relay position written to an entry that has no relay. It lies outside the shelf positions 1 to
// 3.
constexpr std::uint8_t kNone = 255;

DialogTemplate Form335()
{
    DialogTemplate form;
    form.size = QSize(356, 160);
    std::vector<DialogControl>& c = form.controls;
    const auto label = [&c](int id, const char* text, const QRect& rect) {
        c.push_back({id, DialogControlKind::LText, QString::fromUtf8(text), rect});
    };
    label(IDC_STATIC, "Select a PA:", QRect(7, 7, 80, 8));
    c.push_back({View::IDC_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 80, 110), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 134, 38, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(49, 134, 38, 14)});
    label(IDC_STATIC, "Name:", QRect(97, 20, 50, 8));
    c.push_back({View::IDC_NAME, DialogControlKind::Edit, QString(), QRect(152, 18, 60, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    label(IDC_STATIC, "Output Level:", QRect(97, 38, 50, 8));
    c.push_back(NumberEditControl(View::IDC_LEVEL, QRect(152, 36, 28, 12)));
    c.push_back(SpinControl(View::IDC_LEVEL_SPIN, QRect(180, 36, 10, 12)));
    label(IDC_STATIC, "dBm", QRect(194, 38, 20, 8));
    // Left edges shared by the headings, the audio row and the relay row, so that each combo stays
    // under its heading when a column is moved.
    constexpr int kColumns[] = {130, 178, 226, 262, 298};
    label(IDC_STATIC, "Console", QRect(kColumns[0], 60, 44, 8));
    label(IDC_STATIC, "Peripheral", QRect(kColumns[1], 60, 44, 8));
    label(IDC_STATIC, "Position", QRect(kColumns[2], 60, 34, 8));
    label(IDC_STATIC, "Port", QRect(kColumns[3], 60, 30, 8));
    label(IDC_STATIC, "Relay Idle State", QRect(kColumns[4], 60, 54, 8));
    label(IDC_STATIC, "Audio", QRect(97, 74, 30, 8));
    c.push_back(ComboControl(View::IDC_AUDIO_CONSOLE, QRect(kColumns[0], 72, 44, 12)));
    c.push_back(ComboControl(View::IDC_AUDIO_PERIPHERAL, QRect(kColumns[1], 72, 44, 12)));
    c.push_back(ComboControl(View::IDC_AUDIO_POSITION, QRect(kColumns[2], 72, 32, 12)));
    c.push_back(ComboControl(View::IDC_AUDIO_PORT, QRect(kColumns[3], 72, 32, 12)));
    c.push_back(ComboControl(View::IDC_AUDIO_IDLE, QRect(kColumns[4], 72, 50, 12)));
    label(IDC_STATIC, "Relay", QRect(97, 92, 30, 8));
    c.push_back(ComboControl(View::IDC_RELAY_CONSOLE, QRect(kColumns[0], 90, 44, 12)));
    c.push_back(ComboControl(View::IDC_RELAY_PERIPHERAL, QRect(kColumns[1], 90, 44, 12)));
    c.push_back(ComboControl(View::IDC_RELAY_POSITION, QRect(kColumns[2], 90, 32, 12)));
    c.push_back(ComboControl(View::IDC_RELAY_PORT, QRect(kColumns[3], 90, 32, 12)));
    c.push_back(ComboControl(View::IDC_RELAY_IDLE, QRect(kColumns[4], 90, 50, 12)));
    c.push_back(
        {View::IDC_REMOVE_RELAY, DialogControlKind::PushButton, QStringLiteral("Remove Relay"), QRect(298, 108, 50, 14)});
    return form;
}

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// Gives the item data of the current item, or -1 when nothing is selected. Item data 0 is a real
// value (port 0, for example), so callers have to test for a negative result and not for zero.
int Selected(const ExCComboBox& combo)
{
    return combo.currentIndex() >= 0 ? combo.GetSelectedItem(true) : -1;
}

// Writes a module address in hexadecimal with an H behind it: 26 becomes "1AH". The text is for
// display only; the combo's item data carries the address itself.
QString ModuleText(int address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%XH", static_cast<unsigned>(address));
    return QString::fromLatin1(text);
}

// The relay flag has to be tested together with the kind, because StoreControls leaves kRelayZur
// as the kind of an entry without a relay. Testing the kind alone would report a ZUR relay for
// such an entry.
bool HasRelayOfKind(const DbPA& pa, int kind)
{
    return pa.m_bRelay != 0 && pa.m_nRelayPeriphKind == kind;
}

}  // namespace

FViewPA::FViewPA() : FViewGeneric("FViewPA", IDD)
{
    BuildForm();
}

FViewPA::~FViewPA() = default;

void FViewPA::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form335();
    BuildFixedForm(content, form);
    auto* grid = FindControl<EntryListGrid>(content, IDC_LIST);
    m_grdList = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_btnRemoveRelay = FindControl<QPushButton>(content, IDC_REMOVE_RELAY);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_edLevel = FindControl<ExCEditNum>(content, IDC_LEVEL);
    m_spinLevel = FindControl<CSpinButtonCtrl>(content, IDC_LEVEL_SPIN);
    m_cbAudioConsole = FindControl<ExCComboBox>(content, IDC_AUDIO_CONSOLE);
    m_cbAudioPeripheral = FindControl<ExCComboBox>(content, IDC_AUDIO_PERIPHERAL);
    m_cbAudioPosition = FindControl<ExCComboBox>(content, IDC_AUDIO_POSITION);
    m_cbAudioPort = FindControl<ExCComboBox>(content, IDC_AUDIO_PORT);
    m_cbAudioIdle = FindControl<ExCComboBox>(content, IDC_AUDIO_IDLE);
    m_cbRelayConsole = FindControl<ExCComboBox>(content, IDC_RELAY_CONSOLE);
    m_cbRelayPeripheral = FindControl<ExCComboBox>(content, IDC_RELAY_PERIPHERAL);
    m_cbRelayPosition = FindControl<ExCComboBox>(content, IDC_RELAY_POSITION);
    m_cbRelayPort = FindControl<ExCComboBox>(content, IDC_RELAY_PORT);
    m_cbRelayIdle = FindControl<ExCComboBox>(content, IDC_RELAY_IDLE);
    m_cbAudioIdle->setEnabled(false);
    // The position combo has no change handler. Mouse presses on it go through eventFilter, which
    // opens the shelf picker in place of the drop-down list.
    m_cbAudioPosition->installEventFilter(this);
    grid->onSelChange = [this] { OnListSelChange(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_btnRemoveRelay, &QPushButton::clicked, this, [this] { OnRemoveRelay(); });
    // QComboBox emits activated only when the user picks an item, so the Fill methods and
    // ShowEntry can change the combos without running these handlers. The two edits below use
    // textChanged, which also fires when code sets the text; their handlers therefore check the
    // loading and refresh flags.
    connect(m_cbAudioConsole, &QComboBox::activated, this, [this] { OnAudioConsoleChange(); });
    connect(m_cbAudioPort, &QComboBox::activated, this, [this] { OnAudioPortChange(); });
    connect(m_cbRelayPeripheral, &QComboBox::activated, this, [this] { OnRelayPeripheralChange(); });
    connect(m_cbRelayPosition, &QComboBox::activated, this, [this] { OnRelayPositionChange(); });
    connect(m_cbRelayPort, &QComboBox::activated, this, [this] { OnRelayPortChange(); });
    connect(m_cbRelayIdle, &QComboBox::activated, this, [this] { OnRelayIdleStateChange(); });
    connect(m_edName, &QLineEdit::textChanged, this, [this] {
        // The list's row shows the name as it is typed, also while an entry is being shown.
        if (IsDataRow(*m_grdList, m_nCurRow))
            m_grdList->SetTextMatrix(m_nCurRow, 0, m_edName->text());
        OnNameChange();
    });
    connect(m_edLevel, &QLineEdit::textChanged, this, [this] { OnLevelChange(); });
}

void FViewPA::InitControls()
{
    SetupSingleColumnList(*m_grdList, QStringLiteral("PA Name"), 1100);
    SetupNameEdit(*m_edName, DbPA::kNameWidth);
    // The edit and its spin button need the same limits, or the buttons could step to a level that
    // the edit rejects. The range of -60 to 11 also fits the signed 8-bit field in which
    // StoreControls keeps the level.
    m_edLevel->SetRange(kMinLevel, kMaxLevel);
    m_spinLevel->SetBuddy(m_edLevel);
    m_spinLevel->SetRange(kMinLevel, kMaxLevel);
    m_spinLevel->SetAccel(kEditorSpinAccels);
}

// The controls get their ranges, name width and list column before LoadData puts the first values
// into them.
void FViewPA::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    SetCaption(EditorCaption(ClassName()));
    InitControls();
    LoadData(true);
}

// Tables and the tree -----------------------------------------------------------------------------

void FViewPA::LoadData(bool reload)
{
    // Stays set until the end of the load, so that filling the controls does not mark the view as
    // modified. It also makes EnableEditing below ignore a pending add or delete.
    m_bLoading = true;
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (reload && doc) {
        // The value -1 stands for "no table yet" and differs from any real count. On a first load
        // with an empty table the comparison is 0 against -1, so the list is still built.
        const int before = m_pPAs ? static_cast<int>(m_pPAs->GetNumDefined()) : -1;
        m_pConsoles = doc->GetConsoles(1);
        m_pPAs = doc->GetPAs(1);
        m_pResources = doc->GetResourceModel();
        // The tree comes after both tables and the resource model, since it is computed from all
        // three, and before EnableEditing, which asks it whether a port is left for another entry.
        RebuildTree();
        const int now = m_pPAs ? static_cast<int>(m_pPAs->GetNumDefined()) : 0;
        if (now != before) {
            FillList();
        } else {
            // The same entries: their rows take the names as the table now holds them.
            for (int row = m_grdList->FixedRows(); row < m_grdList->Rows(); ++row)
                if (const int index = RowIndex(row); index >= 0)
                    m_grdList->SetTextMatrix(row, 0, QString::fromStdString(StoredName(index)));
        }
        if (now == 0)
            EnableDetails(false, true);
        EnableEditing(true);
    }
    // Shows the selected entry anew even when the list was kept, because its record may have come
    // from the document with other values.
    if (m_pPAs && m_pPAs->GetNumDefined() > 0 && SelectedIndex() >= 0)
        ShowEntry(SelectedIndex(), false);
    m_bLoading = false;
}

// Recomputes the free ports and relays from the view's own tables, not from the saved ones. Every
// change to an entry's place has to be followed by this call; otherwise the combos would go on
// offering places just taken and hide those just given up.
void FViewPA::RebuildTree()
{
    if (m_pPAs)
        m_tree.Rebuild(m_pConsoles.get(), *m_pPAs, m_pResources);
}

void FViewPA::FillList()
{
    m_nCurRow = ListDefinedEntries(*m_grdList, m_pPAs.get(), kMaxPAs, [this](int i) { return StoredName(i); });
}

int FViewPA::RowIndex(int row) const
{
    return ListedSlot(*m_grdList, row, m_pPAs.get(), kMaxPAs);
}

int FViewPA::SelectedIndex() const
{
    return RowIndex(m_nCurRow);
}

// Gives a pointer into the view's table, or null when the index has no slot. Callers write through
// it, and the change reaches the document only with SaveData. LoadData replaces the table, so the
// pointer must not be kept across a reload.
DbPA* FViewPA::Entry(int index)
{
    return TableSlot(m_pPAs.get(), index, kMaxPAs);
}

std::string FViewPA::StoredName(int index) const
{
    const DbPA* entry = TableSlot(m_pPAs.get(), index, kMaxPAs);
    return entry ? TrimmedName(entry->m_strName.GetCString()) : std::string();
}

std::string FViewPA::ConsoleName(int console) const
{
    return ::ConsoleName(m_pConsoles.get(), console);
}

// Showing and storing -----------------------------------------------------------------------------

void FViewPA::ShowEntry(int index, bool isNew)
{
    // Fills all controls from one entry, from the console down to the relay, because each list
    // depends on the choice before it. For a new entry it picks a free name and a free place; the
    // caller then has to run StoreControls to write these defaults into the record. The tree must
    // be up to date on entry.
    DbPA* entry = Entry(index);
    if (!entry || !m_pConsoles)
        return;
    m_bLoading = true;
    const bool existing = !isNew;
    for (ExCComboBox* combo : {m_cbAudioConsole, m_cbAudioPeripheral, m_cbAudioPosition, m_cbAudioPort, m_cbRelayConsole,
                               m_cbRelayPeripheral, m_cbRelayPosition, m_cbRelayPort, m_cbRelayIdle})
        combo->clear();
    if (existing) {
        m_edName->setText(QString::fromStdString(StoredName(index)));
    } else {
        m_edName->setText(QString::fromStdString(LowestFreeName("PA", DefinedEntryNames(*m_pPAs, MAX_NUM_PA))));
    }
    m_edLevel->SetDefaultValue(existing ? entry->m_cOutputLevel : 0, true);

    // A console is offered when it has a free port. The console of an existing entry is offered
    // too, since the entry may itself hold the last port there and its own place would otherwise
    // vanish from the list.
    for (int c = 0; c < DbConsole::MAX_NUM_CONSOLES && static_cast<std::uint32_t>(c) < m_pConsoles->GetNumOfObjs(); ++c)
        if ((*m_pConsoles)[static_cast<std::uint32_t>(c)].m_bIsDefined &&
            (m_tree.HasFreePort(c) || (existing && c == entry->m_byAudioConsole)))
            m_cbAudioConsole->InsertSorted(QString::fromStdString(ConsoleName(c)), static_cast<std::uint32_t>(c));
    if (m_cbAudioConsole->FindItemData(entry->m_byAudioConsole) >= 0)
        m_cbAudioConsole->SelectItem(entry->m_byAudioConsole, true);
    else if (m_cbAudioConsole->count() > 0)
        m_cbAudioConsole->setCurrentIndex(0);
    if (m_cbAudioConsole->count() > 0) {
        m_cbAudioPeripheral->InsertSorted(QStringLiteral("VIK"), 0);
        m_cbAudioPeripheral->setCurrentIndex(0);
    }
    const int console = Selected(*m_cbAudioConsole);

    if (existing) {
        // An entry placed at no position shows none; the shelf picker gives it one.
        if (entry->m_byAudioPosition >= 1 && entry->m_byAudioPosition <= kVikPositions)
            m_cbAudioPosition->InsertSorted(QString::number(entry->m_byAudioPosition), entry->m_byAudioPosition);
    } else {
        // A new entry may take any position that still has a free port, and the first listed one
        // is preselected. If position 1 is full and 2 and 3 are not, the list holds 2 and 3 and
        // starts at 2.
        for (int position = 1; position <= kVikPositions; ++position)
            if (m_tree.HasFreePort(console, position))
                m_cbAudioPosition->InsertSorted(QString::number(position), static_cast<std::uint32_t>(position));
    }
    if (m_cbAudioPosition->count() > 0)
        m_cbAudioPosition->setCurrentIndex(0);
    // FillPorts preselects the first port it lists, so the entry's own port has to be selected
    // after it.
    FillPorts(console, Selected(*m_cbAudioPosition), existing ? entry : nullptr);
    if (existing && m_cbAudioPort->FindItemData(entry->m_byAudioPort) >= 0)
        m_cbAudioPort->SelectItem(entry->m_byAudioPort, true);

    const bool ownZur = existing && HasRelayOfKind(*entry, kRelayZur);
    const bool ownModule = existing && HasRelayOfKind(*entry, kRelayIOModule);
    FillRelayPeripherals(console, existing ? entry : nullptr);
    // The relay combos are filled only for an entry that has a relay. Otherwise they stay empty
    // with no kind selected, which StoreControls reads as "no relay".
    if (ownZur || ownModule) {
        m_cbRelayConsole->InsertSorted(QString::fromStdString(ConsoleName(console)), static_cast<std::uint32_t>(console));
        m_cbRelayConsole->setCurrentIndex(0);
        m_cbRelayPeripheral->SelectItem(ownZur ? kRelayZur : kRelayIOModule, true);
        if (ownZur) {
            // A ZUR relay has no position to choose, so the combo gets one blank item with data 0.
            // StoreControls does not use that 0 but writes kShelfCentralPosition.
            m_cbRelayPosition->InsertSorted(QString(), 0);
            m_cbRelayPosition->setCurrentIndex(0);
            m_cbRelayPort->InsertSorted(QString::number(entry->m_byRelayPort + 1), entry->m_byRelayPort);
            m_cbRelayPort->setCurrentIndex(0);
        } else {
            const DbConsole& record = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
            for (std::uint32_t m = 0; m < record.m_OprModuleAr.GetNumOfObjs() && m < DbConsole::kNumOprModules; ++m) {
                const DbOprModule& module = record.m_OprModuleAr[m];
                // Lists the modules in use that have a relay left, and the entry's own module even
                // when all its relays are taken, so that the selection below finds it.
                if (module.m_bUsed == 1 &&
                    (m_tree.ModuleHasFreeRelay(console, module.m_byAddress) || module.m_byAddress == entry->m_byRelayPosition))
                    m_cbRelayPosition->InsertSorted(ModuleText(module.m_byAddress), module.m_byAddress);
            }
            m_cbRelayPosition->SelectItem(entry->m_byRelayPosition, true);
            FillModuleRelays(console, entry->m_byRelayPosition, entry);
            m_cbRelayPort->SelectItem(entry->m_byRelayPort, true);
        }
        FillIdleStates(entry->m_nRelayIdleState);
    }
    // Runs after the combos are filled, because it reads the selected console to decide whether
    // the relay combos can be used.
    EnableDetails(true, false);
    m_bLoading = false;
    // Showing an entry always ends a selection refresh, also when the level shown is the same.
    m_bSelRefresh = false;
}

// Offers the free ports of one VIK position. The tree counts the entry's own port as taken, so
// that port is added back when console, position and port all match `own`. Pass null when the
// entry moves to another place, where it holds nothing. If no port is free, the combo stays empty
// and StoreControls keeps the old port.
void FViewPA::FillPorts(int console, int position, const DbPA* own)
{
    m_cbAudioPort->clear();
    for (int port = 0; port < kMaxPorts; ++port) {
        const bool mine = own && own->m_byAudioConsole == console && own->m_byAudioPosition == position &&
                          own->m_byAudioPort == port;
        if (m_tree.IsPortFree(console, position, port) || mine)
            m_cbAudioPort->InsertSorted(QString::number(port + 1), static_cast<std::uint32_t>(port));
    }
    if (m_cbAudioPort->count() > 0)
        m_cbAudioPort->setCurrentIndex(0);
}

// Offers a relay kind when the console has a free relay of that kind, or when `own` already holds
// one there. The check on the audio console matters when the entry is being moved: its record
// still names the old console then, and its relay there must not count for the new one.
void FViewPA::FillRelayPeripherals(int console, const DbPA* own)
{
    m_cbRelayPeripheral->clear();
    const bool here = own && own->m_byAudioConsole == console;
    if (m_tree.HasFreeConsoleRelay(console) || (here && HasRelayOfKind(*own, kRelayZur)))
        m_cbRelayPeripheral->InsertSorted(QStringLiteral("ZUR"), kRelayZur);
    if (m_tree.HasFreeModuleRelay(console) || (here && HasRelayOfKind(*own, kRelayIOModule)))
        m_cbRelayPeripheral->InsertSorted(QStringLiteral("I/O Module"), kRelayIOModule);
    // Qt selects the first item put into an empty combo by itself. Taking the selection away again
    // leaves "no relay" as the state until the user picks a kind or ShowEntry selects the stored
    // one.
    m_cbRelayPeripheral->setCurrentIndex(-1);
}

// Offers the free relays of the module at `address`. A relay held by `own` is added back only if
// kind, console, module and number all agree: with relay 2 of module 20H stored, "3" is offered
// again for 20H but not for another module.
void FViewPA::FillModuleRelays(int console, int address, const DbPA* own)
{
    m_cbRelayPort->clear();
    for (int relay = 0; relay < kModuleRelays; ++relay) {
        const bool mine = own && HasRelayOfKind(*own, kRelayIOModule) && own->m_byAudioConsole == console &&
                          own->m_byRelayPosition == address && own->m_byRelayPort == relay;
        if (m_tree.IsModuleRelayFree(console, address, relay) || mine)
            m_cbRelayPort->InsertSorted(QString::number(relay + 1), static_cast<std::uint32_t>(relay));
    }
    if (m_cbRelayPort->count() > 0)
        m_cbRelayPort->setCurrentIndex(0);
}

void FViewPA::FillIdleStates(int selected)
{
    m_cbRelayIdle->clear();
    m_cbRelayIdle->InsertSorted(kOpenTextId, DbPA::kRelayOpen);
    m_cbRelayIdle->InsertSorted(kClosedTextId, DbPA::kRelayClosed);
    m_cbRelayIdle->SelectItem(static_cast<std::uint32_t>(selected), true);
}

// Copies the controls into the entry of `row`. It runs before each change of row as well as on
// save, so a control without a usable value leaves its field as it was. The exception is the
// relay, where an incomplete choice clears the stored one. An undefined entry is skipped, so a
// deleted record is not filled again from the controls still showing it.
void FViewPA::StoreControls(int row)
{
    const int index = RowIndex(row);
    DbPA* entry = Entry(index);
    if (!entry || !entry->m_bIsDefined)
        return;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    // An empty or duplicate name is not stored. The entry then keeps its last accepted name while
    // the edit still shows the typed text.
    if (!name.empty() && name != StoredName(index) && !IsDuplicateName(name, index))
        entry->m_strName = name;
    if (const int console = Selected(*m_cbAudioConsole); console >= 0)
        entry->m_byAudioConsole = static_cast<std::uint8_t>(console);
    if (const std::optional<int> level = StorableValue(*m_edLevel); level && !m_edLevel->text().isEmpty())
        entry->m_cOutputLevel = static_cast<std::int8_t>(*level);
    if (const int position = Selected(*m_cbAudioPosition); position >= 0)
        entry->m_byAudioPosition = static_cast<std::uint8_t>(position);
    if (const int port = Selected(*m_cbAudioPort); port >= 0)
        entry->m_byAudioPort = static_cast<std::uint8_t>(port);
    const int kind = Selected(*m_cbRelayPeripheral);
    const int relay = Selected(*m_cbRelayPort);
    const int idle = Selected(*m_cbRelayIdle);
    // The relay position is the fixed shelf position for a ZUR and the module address for an I/O
    // module.
    const int position = kind == kRelayZur ? kShelfCentralPosition : Selected(*m_cbRelayPosition);
    // A relay is kept only with every part of its place chosen, so that no relay without a
    // number or a module reaches the table.
    if ((kind == kRelayZur || kind == kRelayIOModule) && relay >= 0 && position >= 0) {
        entry->m_bRelay = 1;
        entry->m_nRelayPeriphKind = kind;
        entry->m_byRelayPosition = static_cast<std::uint8_t>(position);
        entry->m_byRelayPort = static_cast<std::uint8_t>(relay);
        entry->m_nRelayIdleState = idle >= 0 ? idle : DbPA::kRelayClosed;
    } else {
        // Sets every relay field to a fixed value, so that two entries without a relay do not
        // differ by leftovers of an earlier one.
        entry->m_bRelay = 0;
        entry->m_nRelayPeriphKind = kRelayZur;
        entry->m_byRelayPosition = kNone;
        entry->m_byRelayPort = 0;
        entry->m_nRelayIdleState = DbPA::kRelayOpen;
    }
}

// Brings the document's resource model in line with the view's table. Everything held for the PAs
// is released first and then taken again entry by entry; without the release, places given up
// since the last save would stay occupied.
void FViewPA::ReserveResources()
{
    if (!m_pResources || !m_pPAs)
        return;
    m_pResources->ReleaseUsage(kResourcePA);
    for (std::uint32_t i = 0; i < m_pPAs->GetNumOfObjs() && i < MAX_NUM_PA; ++i) {
        const DbPA& pa = (*m_pPAs)[i];
        if (!pa.m_bIsDefined)
            continue;
        m_pResources->ReserveAudioPort(pa.m_byAudioConsole, pa.m_byAudioPosition, pa.m_byAudioPort, kResourcePA);
        // A relay is reserved only if its position lies outside the VIK positions 1 to 3.
        if (pa.m_bRelay && (pa.m_byRelayPosition < 1 || pa.m_byRelayPosition > kVikPositions))
            m_pResources->ReserveRelay(pa.m_byAudioConsole, pa.m_nRelayPeriphKind, pa.m_byRelayPosition, pa.m_byRelayPort,
                                       kResourcePA);
    }
}

// Validity ----------------------------------------------------------------------------------------

bool FViewPA::IsDuplicateName(const std::string& name, int index) const
{
    return IsNameTakenByOther(m_pPAs.get(), kMaxPAs, index, name, [this](int i) { return StoredName(i); });
}

bool FViewPA::IsNameValid() const
{
    return m_edName->IsValid() && !IsDuplicateName(TrimmedName(m_edName->text().toStdString()), SelectedIndex());
}

bool FViewPA::IsLevelValid() const
{
    return m_edLevel->IsValid();
}

// Marks the view modified on the first keystroke and keeps its editable state in step with the
// input. One bad value is enough to turn that state off, but both name and level must be valid to
// turn it on again: correcting a duplicate name does not help while the level is still out of
// range.
void FViewPA::OnNameChange()
{
    if (!m_edName->isEnabled() || SelectedIndex() < 0 || m_bLoading || m_bSelRefresh)
        return;
    m_grdList->SetTopRow(m_nCurRow);
    // The name passed on is the stored one, not the typed text, since the entry has not been
    // renamed yet.
    if (!IsModified())
        MarkModified(true, StoredName(SelectedIndex()));
    if (IsEditable() && !IsNameValid())
        SetEditable(false);
    else if (!IsEditable() && IsNameValid() && IsLevelValid())
        SetEditable(true);
}

// Follows the same rule as OnNameChange for the level. It also ends a selection refresh, which can
// happen in the middle of ShowEntry when the new level is set; from there on m_bLoading alone
// keeps the remaining changes from counting as edits.
void FViewPA::OnLevelChange()
{
    if (m_edLevel->isEnabled() && !m_bLoading && !m_bSelRefresh) {
        if (!IsModified())
            MarkModified(true, StoredName(SelectedIndex()));
        if (IsEditable() && !IsLevelValid())
            SetEditable(false);
        else if (!IsEditable() && IsNameValid() && IsLevelValid())
            SetEditable(true);
    }
    m_bSelRefresh = false;
}

// Enabling ----------------------------------------------------------------------------------------

void FViewPA::EnableDetails(bool enable, bool clear)
{
    // Without an entry in the list there is nothing to edit, so a request to enable is turned into
    // disabling.
    if (!HasEntryRows(*m_grdList))
        enable = false;
    for (QWidget* control : std::initializer_list<QWidget*>{m_edName, m_edLevel, m_spinLevel, m_cbAudioConsole,
                                                             m_cbAudioPeripheral, m_cbAudioPosition, m_cbAudioPort})
        control->setEnabled(enable);
    // The relay sits on the console of the audio port, so its console is shown but cannot be
    // chosen separately.
    m_cbRelayConsole->setEnabled(false);
    m_cbAudioIdle->setEnabled(false);
    const DbPA* entry = enable ? Entry(SelectedIndex()) : nullptr;
    const int console = Selected(*m_cbAudioConsole);
    const bool hasRelay = entry && entry->m_bRelay != 0;
    // The kind can be chosen if the console has a free relay or the entry already has one. The
    // other relay controls need an existing relay, and the position combo also needs it to be on
    // an I/O module, as a ZUR has no position to pick.
    m_cbRelayPeripheral->setEnabled(entry && (m_tree.HasFreeConsoleRelay(console) || m_tree.HasFreeModuleRelay(console) ||
                                              hasRelay));
    m_cbRelayPort->setEnabled(hasRelay);
    m_cbRelayIdle->setEnabled(hasRelay);
    m_btnRemoveRelay->setEnabled(hasRelay);
    m_cbRelayPosition->setEnabled(hasRelay && entry->m_nRelayPeriphKind == kRelayIOModule);
    if (clear) {
        // Clearing the edits fires textChanged; with the loading flag up, the handlers do not take
        // this for user input.
        FlagGuard loading(m_bLoading);
        m_edName->clear();
        m_edLevel->clear();
        for (ExCComboBox* combo : {m_cbAudioConsole, m_cbAudioPeripheral, m_cbAudioPosition, m_cbAudioPort, m_cbRelayConsole,
                                   m_cbRelayPeripheral, m_cbRelayPosition, m_cbRelayPort, m_cbRelayIdle})
            combo->clear();
    }
}

void FViewPA::EnableEditing(bool enable)
{
    // Qt moves the focus away from a widget that gets disabled. The focused widget is noted first
    // so that the focus can be restored once the buttons and the list have their new state.
    QWidget* focused = QApplication::focusWidget();
    if (!m_pPAs) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_grdList, m_btnAdd, m_btnDelete})
            control->setEnabled(false);
        RestoreViewFocus(*this, focused);
        return;
    }
    const int defined = static_cast<int>(m_pPAs->GetNumDefined());
    // In live mode an add or delete has to be finished before another entry can be deleted. During
    // a load the check is off, because the table has just been replaced.
    const bool pending = g_bLiveUpdateMode && !m_bLoading && (IsAdding() || IsDeleting());
    m_btnDelete->setEnabled(defined > 0 && !pending);
    // Each PA needs an audio port, so a free slot in the table is not enough: Add is also disabled
    // when no console has a port left.
    m_btnAdd->setEnabled(enable && defined < kMaxPAs && m_tree.AnyFreePort());
    if (!enable)
        ScrollRowIntoView(*m_grdList, m_nCurRow);
    m_grdList->setEnabled(enable);
    RestoreViewFocus(*this, focused);
}

// Handlers ----------------------------------------------------------------------------------------

void FViewPA::OnAdd()
{
    if (RowIndex(m_nCurRow) >= 0) {
        StoreControls(m_nCurRow);
        RebuildTree();
    }
    m_bLoading = true;
    m_bSelRefresh = true;
    ExCMSFlexGrid& grid = *m_grdList;
    const int row = grid.Rows();
    grid.SetRows(row + 1);
    // The row has no table slot until Add returns one; -1 keeps it from being taken for the row of
    // another entry.
    grid.SetRowData(row, -1);
    m_edName->clear();
    m_nCurRow = row;
    grid.SetRow(row);
    grid.SelectRow(row);
    DbPA fresh;
    // Has to be set before the record is added, as StoreControls ignores undefined entries and
    // would drop the defaults.
    fresh.m_bIsDefined = true;
    const int index = m_pPAs && m_pPAs->GetNumDefined() < MAX_NUM_PA ? m_pPAs->Add(fresh) : -1;
    if (index < 0 || index >= kMaxPAs) {
        m_bLoading = false;
        return;
    }
    grid.SetRowData(row, index);
    UpdateEntryListHighlight(grid);
    grid.SetTopRow(row);
    // With `isNew` set, the record's own place is not looked up; the controls get a free name and
    // a level of 0, and StoreControls then writes them to the record.
    ShowEntry(index, true);
    StoreControls(row);
    RebuildTree();
    SetAdding(true);
    m_edName->selectAll();
    m_edName->setFocus();
}

void FViewPA::OnDelete()
{
    m_bSelRefresh = true;
    const int index = SelectedIndex();
    DbPA* entry = Entry(index);
    if (!entry)
        return;
    // In live mode the name goes back to the one in the document, so an unsent rename is not left
    // in the edit and the list row.
    if (g_bLiveUpdateMode) {
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            if (const auto stored = doc->GetPAs(1); stored && static_cast<std::uint32_t>(index) < stored->GetNumOfObjs())
                m_edName->setText(QString::fromStdString(
                    TrimmedName((*stored)[static_cast<std::uint32_t>(index)].m_strName.GetCString())));
        OnNameChange();
    }
    m_pPAs->RemoveAt(static_cast<std::uint32_t>(index));
    // Gives the port and relay of the removed entry back, so that they are offered to the others
    // and Add can become available again.
    RebuildTree();
    SetDeleting(true);
}

// Takes the deleted entry's row out of the list and shows the entry of the row that is then
// current. After the last entry only the heading rows are left, the details are cleared and
// disabled, and Add is enabled again if a port is free.
void FViewPA::OnEntityDeleted()
{
    ExCMSFlexGrid& grid = *m_grdList;
    if (m_pPAs && m_pPAs->GetNumDefined() > 0) {
        RemoveEntryRow(grid, RowIndex(m_nCurRow));
        m_nCurRow = grid.Row();
        ShowEntry(SelectedIndex(), false);
    } else {
        grid.SetRows(grid.FixedRows());
        m_nCurRow = 0;
        UpdateEntryListHighlight(grid);
        EnableDetails(false, true);
        EnableEditing(true);
    }
}

void FViewPA::OnListSelChange()
{
    // At this point m_nCurRow still names the row being left and the controls still hold its
    // values, so they must be stored before m_nCurRow changes. Done the other way round, the old
    // values would land in the newly selected entry.
    StoreControls(m_nCurRow);
    RebuildTree();
    const int row = m_grdList->Row();
    if (row != m_nCurRow && RowIndex(row) >= 0) {
        m_nCurRow = row;
        m_bSelRefresh = true;
        ShowEntry(RowIndex(row), false);
    }
}

// Common end of the handlers that move an audio port or a relay. The modified mark comes first,
// because it passes on the stored name and StoreControls may rename the entry. The rebuild comes
// last, so that the tree sees the new place.
void FViewPA::LocationChanged()
{
    if (!m_bLoading && !m_bSelRefresh)
        MarkModified(true, StoredName(SelectedIndex()));
    StoreControls(m_nCurRow);
    RebuildTree();
}

void FViewPA::OnAudioConsoleChange()
{
    const DbPA* entry = Entry(SelectedIndex());
    const int console = Selected(*m_cbAudioConsole);
    // The record keeps the old console until LocationChanged stores the new one, so this
    // comparison tells a real change from picking the same console again.
    if (!entry || console < 0 || console == entry->m_byAudioConsole)
        return;
    for (int position = 1; position <= kVikPositions; ++position)
        if (m_tree.HasFreePort(console, position)) {
            m_cbAudioPosition->clear();
            m_cbAudioPosition->InsertSorted(QString::number(position), static_cast<std::uint32_t>(position));
            m_cbAudioPosition->setCurrentIndex(0);
        }
    FillPorts(console, Selected(*m_cbAudioPosition), nullptr);
    // A relay cannot stay on the old console when the audio port moves. With its combos emptied,
    // the StoreControls call in LocationChanged removes it from the entry, and the user can choose
    // a new one from what the new console offers.
    for (ExCComboBox* combo : {m_cbRelayConsole, m_cbRelayPeripheral, m_cbRelayPosition, m_cbRelayPort, m_cbRelayIdle}) {
        combo->clear();
        combo->setEnabled(false);
    }
    m_btnRemoveRelay->setEnabled(false);
    FillRelayPeripherals(console, entry);
    m_cbRelayPeripheral->setEnabled(m_cbRelayPeripheral->count() > 0);
    LocationChanged();
}

void FViewPA::OnAudioPortChange()
{
    const DbPA* entry = Entry(SelectedIndex());
    if (!entry || Selected(*m_cbAudioPort) == entry->m_byAudioPort)
        return;
    LocationChanged();
}

// Sets up a whole relay as soon as a kind is picked: the first module with a free relay, its first
// listed relay, and idle state closed. LocationChanged then stores it at once. Picking the kind
// the entry already has changes nothing, so its module and number are kept.
void FViewPA::OnRelayPeripheralChange()
{
    const DbPA* entry = Entry(SelectedIndex());
    const int kind = Selected(*m_cbRelayPeripheral);
    const int console = Selected(*m_cbAudioConsole);
    if (!entry || kind < 0 || HasRelayOfKind(*entry, kind))
        return;
    m_btnRemoveRelay->setEnabled(true);
    m_cbRelayConsole->clear();
    m_cbRelayConsole->InsertSorted(QString::fromStdString(ConsoleName(console)), static_cast<std::uint32_t>(console));
    m_cbRelayConsole->setCurrentIndex(0);
    m_cbRelayPosition->clear();
    m_cbRelayPort->clear();
    if (kind == kRelayZur) {
        m_cbRelayPosition->setEnabled(false);
        m_cbRelayPosition->InsertSorted(QString(), 0);
        m_cbRelayPosition->setCurrentIndex(0);
        if (m_tree.HasFreeConsoleRelay(console)) {
            m_cbRelayPort->setEnabled(true);
            // One relay is offered for a ZUR, shown as "1" and stored as 0.
            m_cbRelayPort->InsertSorted(QStringLiteral("1"), 0);
            m_cbRelayPort->setCurrentIndex(0);
        }
    } else {
        m_cbRelayPosition->setEnabled(true);
        const DbConsole& record = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
        for (std::uint32_t m = 0; m < record.m_OprModuleAr.GetNumOfObjs() && m < DbConsole::kNumOprModules; ++m) {
            const DbOprModule& module = record.m_OprModuleAr[m];
            if (module.m_bUsed == 1 && m_tree.ModuleHasFreeRelay(console, module.m_byAddress))
                m_cbRelayPosition->InsertSorted(ModuleText(module.m_byAddress), module.m_byAddress);
        }
        if (m_cbRelayPosition->count() > 0)
            m_cbRelayPosition->setCurrentIndex(0);
        m_cbRelayPort->setEnabled(true);
        FillModuleRelays(console, Selected(*m_cbRelayPosition), nullptr);
    }
    m_cbRelayIdle->setEnabled(true);
    FillIdleStates(DbPA::kRelayClosed);
    LocationChanged();
}

void FViewPA::OnRelayPositionChange()
{
    const DbPA* entry = Entry(SelectedIndex());
    const int position = Selected(*m_cbRelayPosition);
    // Compares with the stored address only if the entry has a relay; without one, the address
    // field holds a filler value.
    if (!entry || (entry->m_bRelay && position == entry->m_byRelayPosition))
        return;
    if (Selected(*m_cbRelayPeripheral) == kRelayIOModule) {
        FillModuleRelays(Selected(*m_cbAudioConsole), position, entry);
        // Another relay starts from the closed idle state and does not take over the setting of
        // the previous one. OnRelayPortChange does the same.
        FillIdleStates(DbPA::kRelayClosed);
    }
    LocationChanged();
}

void FViewPA::OnRelayPortChange()
{
    const DbPA* entry = Entry(SelectedIndex());
    if (!entry || (entry->m_bRelay && Selected(*m_cbRelayPort) == entry->m_byRelayPort))
        return;
    if (Selected(*m_cbRelayPeripheral) == kRelayIOModule)
        FillIdleStates(DbPA::kRelayClosed);
    LocationChanged();
}

// The idle state takes up no port or relay, so the tree needs no rebuild. The value itself reaches
// the entry with the next StoreControls call, for example in LogChanges or SaveData.
void FViewPA::OnRelayIdleStateChange()
{
    if (!m_bLoading && !m_bSelRefresh && SelectedIndex() >= 0)
        MarkModified(true, StoredName(SelectedIndex()));
}

void FViewPA::OnRemoveRelay()
{
    const DbPA* entry = Entry(SelectedIndex());
    if (!entry)
        return;
    // Empty combos are how StoreControls is told to drop the relay; no separate removal of the
    // record's fields is needed.
    for (ExCComboBox* combo : {m_cbRelayConsole, m_cbRelayPeripheral, m_cbRelayPosition, m_cbRelayPort, m_cbRelayIdle})
        combo->clear();
    // The entry's relay goes first, so that its place is offered again.
    StoreControls(m_nCurRow);
    RebuildTree();
    FillRelayPeripherals(Selected(*m_cbAudioConsole), nullptr);
    if (!m_bLoading && !m_bSelRefresh)
        MarkModified(true, StoredName(SelectedIndex()));
    // The entry has no relay now, so this disables the relay's remaining controls and the remove
    // button. The kind combo stays usable if the console has a free relay.
    EnableDetails(true, false);
}

bool FViewPA::eventFilter(QObject* watched, QEvent* event)
{
    // Consumes left presses and double clicks, so that the combo does not open its own list, which
    // for an existing entry holds no more than its current position. Other events go on to the
    // base class.
    if (watched == m_cbAudioPosition &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        return OpenShelfPicker();
    }
    return FViewGeneric::eventFilter(watched, event);
}

// Lets the user pick the VIK position on a picture of the console's shelf. It returns true even
// when nothing can be picked, so that the click does not reach the combo.
bool FViewPA::OpenShelfPicker()
{
    const int console = Selected(*m_cbAudioConsole);
    if (console < 0 || console >= DbConsole::MAX_NUM_CONSOLES || !m_pConsoles || !m_cbAudioPosition->isEnabled())
        return true;
    const int before = Selected(*m_cbAudioPosition);
    const QPoint corner = m_cbAudioPosition->mapToGlobal(QPoint(0, 0));
    DlgCslElectronicShelf picker(corner.x(), corner.y(), this);
    const DbConsole& record = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
    for (int position = 1; position <= kVikPositions; ++position) {
        // Position 1 goes to row 4, position 2 to row 3 and position 3 to row 2; row 1 is left for
        // the ZUR, which cannot be picked.
        const int row = 5 - position;
        if (const DbPeripheral* vik = VikAt(record, position))
            picker.AddSlot(row, vik->m_bDual == 1 ? QStringLiteral("Dual VIK") : QStringLiteral("VIK"), position,
                           m_tree.HasFreePort(console, position) || position == before);
        else
            picker.AddSlot(row, QStringLiteral(" "), -1, false);
    }
    picker.AddSlot(1, QStringLiteral("ZUR"), -1, false);
    picker.SetInitialSlot(before);
    picker.DoModal();
    const int chosen = picker.ChosenSlot();
    // Closing the dialog without a choice or with the current position leaves the port alone. For
    // another position the ports are listed with no own port, since the entry holds none there
    // yet.
    if (chosen >= 1 && chosen <= kVikPositions && (before < 0 || chosen != before)) {
        m_cbAudioPosition->clear();
        m_cbAudioPosition->InsertSorted(QString::number(chosen), static_cast<std::uint32_t>(chosen));
        m_cbAudioPosition->setCurrentIndex(0);
        FillPorts(console, chosen, nullptr);
        LocationChanged();
    }
    return true;
}

// Saving, logging and sending ---------------------------------------------------------------------

void FViewPA::SaveData()
{
    // Runs before the check for modifications, so the view's table is up to date even if nothing
    // is handed to the document.
    StoreControls(m_nCurRow);
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pPAs || !IsModified())
        return;
    doc->SetPAs(*m_pPAs);
    // Follows SetPAs, so that the resource model matches the table the document now has.
    ReserveResources();
}

// Compares the selected entry with the document's record and logs each difference. The result is 0
// if there is nothing to compare, 1 if nothing changed and 2 if something was logged. It also sets
// m_bLocationChanged, which SendLiveUpdate reads afterwards.
int FViewPA::LogChanges()
{
    StoreControls(m_nCurRow);
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedIndex();
    if (!doc || !m_pPAs || !Log() || index < 0)
        return 0;
    const std::unique_ptr<DbRArray<DbPA>> stored = doc->GetPAs(1);
    if (!stored || static_cast<std::uint32_t>(index) >= stored->GetNumOfObjs())
        return 0;
    const DbPA& now = (*m_pPAs)[static_cast<std::uint32_t>(index)];
    const DbPA& was = (*stored)[static_cast<std::uint32_t>(index)];
    // One side being undefined means an add or a delete. The name then comes from the side that is
    // defined, and the single fields are not compared.
    if (now.m_bIsDefined != was.m_bIsDefined) {
        if (IsAdding())
            LogEntityAdded(TrimmedName(now.m_strName.GetCString()));
        else if (IsDeleting())
            LogEntityDeleted(TrimmedName(was.m_strName.GetCString()));
        else
            LogInvalidConfiguration();
        return 2;
    }
    if (!now.m_bIsDefined)
        return 1;
    int result = 1;
    const auto log = [this, &result](unsigned label, const std::string& value, bool location) {
        LogChange(Text(label), value);
        result = 2;
        if (location)
            m_bLocationChanged = true;
    };
    // Both names are trimmed, so a difference in surrounding blanks alone is not logged as a
    // rename.
    if (TrimmedName(now.m_strName.GetCString()) != TrimmedName(was.m_strName.GetCString()))
        log(kNameLabelId, TrimmedName(now.m_strName.GetCString()), false);
    if (now.m_cOutputLevel != was.m_cOutputLevel)
        log(kOutputLevelLabelId, std::to_string(now.m_cOutputLevel), false);
    // The combo text can be used as the new value because StoreControls has just written the same
    // selection to the entry.
    if (now.m_byAudioConsole != was.m_byAudioConsole)
        log(kAudioConsoleLabelId, m_cbAudioConsole->currentText().toStdString(), true);
    if (now.m_byAudioPosition != was.m_byAudioPosition)
        log(kAudioPositionLabelId, std::to_string(now.m_byAudioPosition), true);
    if (now.m_byAudioPort != was.m_byAudioPort)
        log(kAudioPortLabelId, std::to_string(now.m_byAudioPort), true);
    // Adding or removing a relay is logged as one change. The relay's single fields are compared
    // only if both records have one, because the values of an entry without a relay are fillers.
    if ((now.m_bRelay != 0) != (was.m_bRelay != 0)) {
        if (now.m_bRelay)
            LogPartAdded(Text(kPaRelayLabelId));
        else
            LogPartRemoved(Text(kPaRelayLabelId));
        result = 2;
        m_bLocationChanged = true;
    } else if (now.m_bRelay) {
        if (now.m_nRelayPeriphKind != was.m_nRelayPeriphKind)
            log(kRelayPeripheralLabelId, m_cbRelayPeripheral->currentText().toStdString(), true);
        if (now.m_byRelayPosition != was.m_byRelayPosition)
            log(kRelayPositionLabelId, std::to_string(now.m_byRelayPosition), true);
        if (now.m_byRelayPort != was.m_byRelayPort)
            log(kRelayPortLabelId, std::to_string(now.m_byRelayPort), true);
        if (now.m_nRelayIdleState != was.m_nRelayIdleState)
            log(kRelayIdleLabelId, m_cbRelayIdle->currentText().toStdString(), true);
    }
    return result;
}

void FViewPA::SendLiveUpdate()
{
    const int index = SelectedIndex();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (doc && index >= 0 && index < kMaxPAs) {
        // The table goes to the document first, so that the document holds the new state when the
        // update is queued.
        SaveData();
        // Tells the kind of change: 0 for an add, 1 for a delete, 2 for a moved port or a changed
        // relay, 3 for name or level alone. The order of the tests matters: a new entry also
        // differs in its place but is still sent as 0.
        const std::uint16_t sub = IsAdding() ? 0 : IsDeleting() ? 1 : m_bLocationChanged ? 2 : 3;
        const LiveUpdateRegion region =
            RecordRegion(kRegionPAOutput, static_cast<std::uint16_t>(index), sub, (*m_pPAs)[static_cast<std::uint32_t>(index)],
                         [index](std::uint32_t schema) { return DbPA::GetSchemaOffset(schema, index); });
        // A result other than 0 leads to RebuildAndSend; with 0 the transfer is ended here.
        if (QueueLiveUpdate(region) != 0)
            RebuildAndSend();
        else
            doc->EndTransfer(true);
    }
    // Cleared even if nothing was sent, so that a later change of name or level is not reported as
    // a move.
    m_bLocationChanged = false;
}
