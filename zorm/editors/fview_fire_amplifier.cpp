/*
 * Runs an edit form over working copies of the amplifier, timeslot and resource tables, with the
 * selected grid row naming the record in m_amps that the controls show. Selecting a row runs
 * ShowEntry and leaving it runs StoreControls, which also runs before saving and logging. Console,
 * shelf slot and circuit form a chain: OnConsoleChange fills the shelf and then calls
 * FillCircuits. m_bShowing and m_bRefill keep the program's own changes to the controls from
 * counting as the user's. For a live update LogChanges has to run before SendLiveUpdate, because
 * it sets the change code, timeslot flag and current index used there.
 */
#include "zorm/editors/fview_fire_amplifier.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/default_names.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/resource_copy.h"
#include "zorm/editors/cons_gen_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdio>
#include <functional>

namespace {

using View = FViewFireAmplifier;

// Row 0 is fixed and rows 1 to 3 hold peripheral positions 3 to 1, so row = kShelfRows - position
// and the same subtraction converts back.
constexpr int kShelfRows = 4;
// Kept in the view's current index as a 16-bit signed value, where it becomes -1; SendLiveUpdate
// casts it back to unsigned and gets 65535 again.
constexpr std::uint16_t kNoTimeslot = 0xFFFF;

// The shelf: a click on a slot as a call.
class AmplifierShelf : public ExCMSFlexGridShelf {
public:
    using ExCMSFlexGridShelf::ExCMSFlexGridShelf;
    // May stay empty; it is tested before each call.
    std::function<void()> onClick;

protected:
    // The base class handles the release first, because the callback reads the selected slot. Only
    // the left button counts as a click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ExCMSFlexGridShelf::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// Lays out the form as data. Entries with a lambda create their own widget class, and BuildForm
// looks the controls up by id and class, so the two have to agree.
DialogTemplate Form665()
{
    DialogTemplate form;
    form.size = QSize(380, 214);
    std::vector<DialogControl>& c = form.controls;
    const auto label = [&c](int id, const char* text, const QRect& rect) {
        c.push_back({id, DialogControlKind::LText, QString::fromUtf8(text), rect});
    };
    label(IDC_STATIC, "Select a fire amplifier:", QRect(7, 7, 100, 8));
    c.push_back({View::IDC_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 100, 170), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 193, 48, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(59, 193, 48, 14)});
    label(View::IDC_NAME_LABEL, "Name:", QRect(115, 22, 60, 8));
    c.push_back({View::IDC_NAME, DialogControlKind::Edit, QString(), QRect(180, 20, 80, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    label(View::IDC_ACCESS_LABEL, "Access:", QRect(115, 40, 60, 8));
    c.push_back(ComboControl(View::IDC_ACCESS, QRect(180, 38, 80, 12)));
    label(View::IDC_CONSOLE_LABEL, "Console:", QRect(115, 58, 60, 8));
    c.push_back(ComboControl(View::IDC_CONSOLE, QRect(180, 56, 80, 12)));
    label(1163, "Select a peripheral:", QRect(275, 7, 90, 8));
    c.push_back({View::IDC_SHELF, DialogControlKind::LText, QString(), QRect(275, 18, 95, 90), true, true,
                 [](QWidget* parent) { return new AmplifierShelf(parent); }});
    label(View::IDC_CIRCUIT_LABEL, "Circuit:", QRect(115, 76, 60, 8));
    c.push_back(ComboControl(View::IDC_CIRCUIT, QRect(180, 74, 40, 12)));
    label(View::IDC_RX_LABEL, "Rx Level:", QRect(115, 116, 60, 8));
    c.push_back(NumberEditControl(View::IDC_RX_LEVEL, QRect(180, 114, 30, 12)));
    c.push_back(SpinControl(View::IDC_RX_SPIN, QRect(210, 114, 10, 12)));
    label(IDC_STATIC, "dBm", QRect(224, 116, 20, 8));
    label(View::IDC_TX_LABEL, "Tx Level:", QRect(115, 134, 60, 8));
    c.push_back(NumberEditControl(View::IDC_TX_LEVEL, QRect(180, 132, 30, 12)));
    c.push_back(SpinControl(View::IDC_TX_SPIN, QRect(210, 132, 10, 12)));
    label(IDC_STATIC, "dBm", QRect(224, 134, 20, 8));
    label(View::IDC_HANGOVER_LABEL, "Hangover Delay:", QRect(115, 152, 60, 8));
    c.push_back(NumberEditControl(View::IDC_HANGOVER, QRect(180, 150, 40, 12)));
    label(IDC_STATIC, "ms", QRect(224, 152, 20, 8));
    label(View::IDC_THRESHOLD_LABEL, "Detect Threshold:", QRect(115, 170, 62, 8));
    c.push_back(ComboControl(View::IDC_THRESHOLD, QRect(180, 168, 40, 12)));
    return form;
}

// Looks the text up at each call, so nothing here keeps a copy of a string table entry.
std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// Returns the data value of the chosen item, not its place in the list, and -1 when nothing is
// chosen. Callers test for a negative result before they use it as a console, port, access or
// threshold.
int Selected(const ExCComboBox& combo)
{
    return combo.currentIndex() >= 0 ? combo.GetSelectedItem(true) : -1;
}

// "FireAmp" and the number n (1 to 128) of a default name; 0 for any other name.
int NameNumber(const std::string& name)
{
    // The default name is a printf format, so the part before the percent sign is the fixed
    // prefix; a text without one is taken whole.
    std::string prefix = Text(View::kDefaultNameId);
    prefix = prefix.substr(0, prefix.find('%'));
    return ExactDefaultNumber(TrimmedName(name), prefix, View::kMaxAmplifiers, DefaultNameBlanks::Trailing).value_or(0);
}

bool IsShareable(const DbFireAmp& amp)
{
    return amp.m_byAccess == DbFireAmp::kAccessShareable;
}

}  // namespace

FViewFireAmplifier::FViewFireAmplifier() : FViewGeneric("FViewFireAmplifier", IDD)
{
    BuildForm();
}

FViewFireAmplifier::~FViewFireAmplifier() = default;

// Creates the widgets from the template, keeps pointers to them and wires their signals. The lists
// and ranges are filled later by InitControls.
void FViewFireAmplifier::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form665();
    BuildFixedForm(content, form);
    auto* grid = FindControl<EntryListGrid>(content, IDC_LIST);
    m_grdList = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_cbAccess = FindControl<ExCComboBox>(content, IDC_ACCESS);
    m_cbConsole = FindControl<ExCComboBox>(content, IDC_CONSOLE);
    auto* shelf = FindControl<AmplifierShelf>(content, IDC_SHELF);
    m_shelf = shelf;
    m_cbCircuit = FindControl<ExCComboBox>(content, IDC_CIRCUIT);
    m_edRx = FindControl<ExCEditNum>(content, IDC_RX_LEVEL);
    m_edTx = FindControl<ExCEditNum>(content, IDC_TX_LEVEL);
    m_edHangover = FindControl<ExCEditNum>(content, IDC_HANGOVER);
    m_cbThreshold = FindControl<ExCComboBox>(content, IDC_THRESHOLD);
    m_spinRx = FindControl<CSpinButtonCtrl>(content, IDC_RX_SPIN);
    m_spinTx = FindControl<CSpinButtonCtrl>(content, IDC_TX_SPIN);
    // StoreControls writes to the record of the selected row, so the leave call has to come while
    // the old row is still selected, and the selection call after the new one is.
    grid->onLeaveCell = [this] { StoreControls(); };
    grid->onSelChange = [this] { ShowEntry(); };
    shelf->onClick = [this] { FillCircuits(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // QComboBox emits activated for a choice by the user and not for a selection made in code, so
    // ShowEntry has to call OnConsoleChange itself.
    connect(m_cbConsole, &QComboBox::activated, this, [this] { OnConsoleChange(); });
    for (ExCComboBox* combo : {m_cbCircuit, m_cbAccess, m_cbThreshold})
        connect(combo, &QComboBox::activated, this, [this] { MarkTouched(); });
    // QLineEdit emits textChanged for setText and clear too, which is why OnNameChange and
    // OnLevelChange return while m_bShowing is set.
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
    // The record is looked up at the time of the signal, so the comparison uses the row selected
    // then; with no record the change is ignored.
    connect(m_edRx, &QLineEdit::textChanged, this, [this] {
        if (const DbFireAmp* amp = SelectedRecord())
            OnLevelChange(m_edRx, amp->m_cRxLevel);
    });
    connect(m_edTx, &QLineEdit::textChanged, this, [this] {
        if (const DbFireAmp* amp = SelectedRecord())
            OnLevelChange(m_edTx, amp->m_cTxLevel);
    });
    connect(m_edHangover, &QLineEdit::textChanged, this, [this] {
        if (const DbFireAmp* amp = SelectedRecord())
            OnLevelChange(m_edHangover, amp->m_wHangover);
    });
    // Marks the entry as touched when the user leaves a field or presses Enter in it, even if the
    // value is the same as before.
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{m_edName, m_edRx, m_edTx, m_edHangover})
        connect(edit, &QLineEdit::editingFinished, this, [this] { MarkTouched(); });
}

void FViewFireAmplifier::InitControls()
{
    SetupSingleColumnList(*m_grdList, QStringLiteral("Fire Amplifier"), 1400);
    SetupNameEdit(*m_edName, DbFireAmp::kNameWidth);
    m_cbAccess->clear();
    m_cbAccess->InsertSorted(kShareableTextId, DbFireAmp::kAccessShareable);
    m_cbAccess->InsertSorted(kLocalTextId, DbFireAmp::kAccessLocal);
    m_shelf->PreSubclassWindow();
    // Slot 0 is a fixed label that cannot be chosen. OnConsoleChange and EnableDetails start at
    // row 1 and so leave it alone.
    m_shelf->SetSlot(0, QString::fromStdString(Text(kZurTextId)), 0, false);
    for (const auto& [edit, spin] : {std::pair{m_edRx, m_spinRx}, std::pair{m_edTx, m_spinTx}}) {
        // Edit and spin button share one range. Every value in it fits the signed 8-bit level
        // fields to which StoreControls casts.
        edit->SetRange(-60, 11);
        spin->SetBuddy(edit);
        spin->SetRange(-60, 11);
        spin->SetAccel(kEditorSpinAccels);
    }
    // The upper limit stays below 65535, so the cast to the 16-bit hangover field loses nothing.
    m_edHangover->SetRange(250, 30000);
    m_cbThreshold->clear();
    // Offers ten values, -32, -29 and so on up to -5. The item data is unsigned and Selected uses
    // -1 for no choice, so each value is shifted by 128: -32 is kept as 96 and -5 as 123.
    // ShowEntry and StoreControls apply the same shift.
    for (int value = -32; value <= -5; value += 3)
        m_cbThreshold->InsertSorted(QString::number(value), static_cast<std::uint32_t>(value + 128));
}

void FViewFireAmplifier::OnInitialUpdate()
{
    // The base class goes first; then the controls get their ranges and lists, since LoadData ends
    // by showing an entry in them.
    FViewGeneric::OnInitialUpdate();
    InitControls();
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
}

// Refreshes the working copies when reload is set, and then the list. The selection and the count
// are taken before the copies are replaced, so that the old and new state can be compared.
void FViewFireAmplifier::LoadData(bool reload)
{
    int index = SelectedAmplifier();
    const int before = static_cast<int>(m_amps.GetNumDefined());
    if (reload) {
        CZORMWinDoc* doc = ZormFrame::Doc();
        if (doc) {
            if (const auto amps = doc->GetFireAmps(1))
                m_amps = *amps;
            m_pConsoles = doc->GetConsoles(1);
            if (const auto timeslots = doc->GetNetAudioTs(1))
                m_timeslots = *timeslots;
        }
        m_pResources = TakeResourceCopy(doc, m_bOwnResources);
    }
    const int row = m_grdList->Row();
    // With a selected entry and an unchanged count it is enough to put the stored name back in the
    // row, which drops a name typed but not kept. A different count rebuilds the list: if a
    // deletion left 4 entries and the reload brings back 5, the missing row has to return.
    if (index >= 0 && static_cast<int>(m_amps.GetNumDefined()) == before && row >= m_grdList->FixedRows()) {
        m_grdList->SetTextMatrix(row, 0, QString::fromStdString(StoredName()));
    } else {
        FillList();
        if (index < 0)
            index = 0;
    }
    // An entry that is outside the table or no longer defined is not selected again.
    if (index >= 0 && static_cast<std::uint32_t>(index) < m_amps.GetNumOfObjs() &&
        m_amps[static_cast<std::uint32_t>(index)].m_bIsDefined) {
        // Selecting the row with m_bRefill set keeps the grid's callbacks from storing the old
        // control contents into a freshly loaded record. ShowEntry is then called once, after the
        // flag is down.
        FlagGuard refill(m_bRefill);
        SelectEntryRow(*m_grdList, index);
    }
    ShowEntry();
}

// Rebuilds the rows from the defined amplifiers and recomputes m_numbers from their names, so both
// always start from the same table.
void FViewFireAmplifier::FillList()
{
    ExCMSFlexGrid& grid = *m_grdList;
    grid.SetRows(grid.FixedRows());
    m_numbers = {};
    {
        // With m_bRefill set, StoreControls and ShowEntry return at once, so adding rows cannot
        // write stale control values into the records.
        FlagGuard refill(m_bRefill);
        FlagGuard showing(m_bShowing);
        for (std::uint32_t i = 0; i < m_amps.GetNumOfObjs() && i < kMaxAmplifiers; ++i) {
            if (!m_amps[i].m_bIsDefined)
                continue;
            const std::string name = TrimmedName(m_amps[i].m_strName.GetCString());
            AddEntryRow(grid, static_cast<int>(i), {QString::fromStdString(name)});
            SetNumberFlag(name, true);
        }
        if (!HasEntryRows(grid)) {
            EnableDetails(false, true);
            UpdateEntryListHighlight(grid);
        }
    }
    EnableEditing(true);
}

// Flags are counted from 0 and names from 1, so a default name numbered 5 uses flag 4. For other
// names NameNumber gives 0 and nothing changes.
void FViewFireAmplifier::SetNumberFlag(const std::string& name, bool used)
{
    const int number = NameNumber(name);
    if (number >= 1 && number <= kMaxAmplifiers)
        m_numbers[static_cast<std::size_t>(number - 1)] = used;
}

std::string FViewFireAmplifier::NextDefaultName(int start)
{
    // Searches from start to the end and then from 0 up to start. With start 5, flag 5 taken and
    // flag 6 free, the result is number 7. If all 128 are taken the name is empty.
    int chosen = -1;
    for (int i = start; i < kMaxAmplifiers && chosen < 0; ++i)
        if (!m_numbers[static_cast<std::size_t>(i)])
            chosen = i;
    for (int i = 0; i < start && chosen < 0; ++i)
        if (!m_numbers[static_cast<std::size_t>(i)])
            chosen = i;
    if (chosen < 0)
        return {};
    // The number is claimed here, so a second call gives a different name even before the first
    // one is stored.
    m_numbers[static_cast<std::size_t>(chosen)] = true;
    char name[32];
    std::snprintf(name, sizeof name, Text(kDefaultNameId).c_str(), chosen + 1);
    return name;
}

// Turns the selected row into an index into m_amps, or -1 if there is no entry or the index lies
// outside the table. The entry may still be undefined; SelectedRecord checks that.
int FViewFireAmplifier::SelectedAmplifier() const
{
    const int index = SelectedEntry(*m_grdList);
    return index >= 0 && index < kMaxAmplifiers && static_cast<std::uint32_t>(index) < m_amps.GetNumOfObjs() ? index
                                                                                                              : -1;
}

// Points into the working copy, so writing through the pointer edits m_amps and not the document.
// Null means no selection or an undefined entry, and callers have to test for it.
DbFireAmp* FViewFireAmplifier::SelectedRecord()
{
    const int index = SelectedAmplifier();
    return index >= 0 && m_amps[static_cast<std::uint32_t>(index)].m_bIsDefined ? &m_amps[static_cast<std::uint32_t>(index)]
                                                                                : nullptr;
}

// The name as last stored in the working copy, which can differ from the text now in the edit
// field or the grid row.
std::string FViewFireAmplifier::StoredName() const
{
    const int index = SelectedAmplifier();
    return index >= 0 ? TrimmedName(m_amps[static_cast<std::uint32_t>(index)].m_strName.GetCString()) : std::string();
}

// A local amplifier cannot become shareable while the timeslot table is full. One that is already
// shareable is never locked, so it can still be switched to local.
bool FViewFireAmplifier::AccessLocked(const DbFireAmp& amp) const
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    return !IsShareable(amp) && doc && doc->IsNetAudioTsFull(m_timeslots);
}

// Copies the selected record into the controls. The console comes before the shelf and the
// circuit, because their contents depend on it.
void FViewFireAmplifier::ShowEntry()
{
    if (m_bRefill)
        return;
    // Stays set through the nested OnConsoleChange and FillCircuits calls, which then select the
    // stored slot and circuit and do not mark the entry as modified.
    FlagGuard showing(m_bShowing);
    ExCMSFlexGrid& grid = *m_grdList;
    ReselectCurrentRow(grid);
    const DbFireAmp* amp = SelectedRecord();
    if (!amp)
        return;
    m_edName->setText(QString::fromStdString(TrimmedName(amp->m_strName.GetCString())));
    m_cbConsole->clear();
    for (std::uint32_t i = 0; m_pConsoles && i < m_pConsoles->GetNumOfObjs() && i < DbConsole::MAX_NUM_CONSOLES; ++i) {
        const DbConsole& console = (*m_pConsoles)[i];
        // Lists consoles with a free port, plus the amplifier's own console, whose ports may all
        // be in use, this amplifier's among them.
        if (console.m_bIsDefined && (m_pResources->HasFreeFireAmpPort(static_cast<int>(i)) || i == amp->m_byConsole))
            m_cbConsole->InsertSorted(QString::fromStdString(TrimmedName(console.m_strName.GetCString())), i);
    }
    m_cbConsole->SelectItem(amp->m_byConsole, true);
    OnConsoleChange();
    m_edTx->SetValue(amp->m_cTxLevel);
    m_edRx->SetValue(amp->m_cRxLevel);
    m_edHangover->SetValue(amp->m_wHangover);
    m_cbThreshold->SelectItem(static_cast<std::uint32_t>(amp->m_cDetectThreshold + 128), true);
    m_cbAccess->SelectItem(amp->m_byAccess, true);
    m_cbAccess->setEnabled(m_edName->isEnabled() && !AccessLocked(*amp));
}

// Fills the shelf for the chosen console and then the circuits. Called from ShowEntry it selects
// the stored position; after a choice by the user it selects the lowest position with a free port.
void FViewFireAmplifier::OnConsoleChange()
{
    const DbFireAmp* amp = SelectedRecord();
    const int console = Selected(*m_cbConsole);
    if (!amp || console < 0 || console >= DbConsole::MAX_NUM_CONSOLES || !m_pConsoles)
        return;
    const DbConsole& record = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
    int firstFree = -1;
    for (int position = 1; position < kShelfRows; ++position) {
        // Position 1 goes to row 3 and position 3 to row 1.
        const int row = kShelfRows - position;
        const DbPeripheral& peripheral = record.m_PeripheralAr[static_cast<std::uint32_t>(position)];
        if (peripheral.m_nType != DbPeripheral::kTypeVik) {
            m_shelf->SetSlot(row, QString(), -1, false);
            continue;
        }
        // The amplifier's own position stays enabled even with no free port left, since the port
        // it holds is counted as used.
        const bool free = m_pResources->HasFreeFireAmpPortOnVik(console, position);
        const bool own = console == amp->m_byConsole && position == amp->m_byPosition;
        m_shelf->SetSlot(row, QString::fromStdString(Text(peripheral.m_bDual == 1 ? kDualVikTextId : kVikTextId)), position,
                         free || own);
        if (free && firstFree < 0)
            firstFree = position;
    }
    if (m_bShowing) {
        if (amp->m_byPosition >= 1 && amp->m_byPosition < kShelfRows)
            m_shelf->SelectSlot(kShelfRows - amp->m_byPosition, true);
    } else if (firstFree > 0) {
        m_shelf->SelectSlot(kShelfRows - firstFree, true);
        MarkTouched();
    }
    FillCircuits();
}

// Fills the circuit list for the selected slot. Without a record, or with a slot that is out of
// range, unused or disabled, the list stays as it was.
void FViewFireAmplifier::FillCircuits()
{
    const DbFireAmp* amp = SelectedRecord();
    const int row = m_shelf->GetSelectedSlot();
    const int console = Selected(*m_cbConsole);
    if (!amp || row < 1 || row >= kShelfRows || !m_shelf->IsSlotUsed(row) || !m_shelf->IsSlotEnabled(row))
        return;
    const int position = kShelfRows - row;
    const bool own = console == amp->m_byConsole && position == amp->m_byPosition;
    m_cbCircuit->clear();
    // The amplifier's own port is reserved by itself, so it is added without asking the resource
    // model. Ports run from 0 to 11 and are shown as 1 to 12.
    if (own && amp->m_byCircuit < 12)
        m_cbCircuit->InsertSorted(QString::number(amp->m_byCircuit + 1), amp->m_byCircuit);
    int lowestFree = -1;
    for (int port = 0; port < 12; ++port) {
        if (!m_pResources->IsFireAmpPortAvailable(console, position, port))
            continue;
        // Keeps the own port, added above, from appearing twice.
        if (m_cbCircuit->FindItemData(static_cast<std::uint32_t>(port)) < 0)
            m_cbCircuit->InsertSorted(QString::number(port + 1), static_cast<std::uint32_t>(port));
        if (lowestFree < 0)
            lowestFree = port;
    }
    if (own && amp->m_byCircuit < 12) {
        // While an entry is being shown its stored circuit is selected. After an action by the
        // user a lower free port wins: with port 6 stored and ports 3 and 9 free, port 3 is
        // selected and shown as 4; with only 9 free, port 6 stays.
        const bool lower = !m_bShowing && lowestFree >= 0 && lowestFree < amp->m_byCircuit;
        m_cbCircuit->SelectItem(lower ? static_cast<std::uint32_t>(lowestFree) : amp->m_byCircuit, true);
    } else if (lowestFree >= 0) {
        m_cbCircuit->SelectItem(static_cast<std::uint32_t>(lowestFree), true);
    }
    // Counts as an edit only when the shelf has the focus, as after a click on it. OnConsoleChange
    // marks its own change.
    if (m_shelf->hasFocus() && !m_bShowing && !m_bRefill)
        MarkTouched();
}

// Ignores changes the program makes itself. The stored name is passed on, so the entry is
// identified by its name before the edit.
void FViewFireAmplifier::MarkTouched()
{
    if (m_bShowing || m_bRefill || !SelectedRecord())
        return;
    MarkModified(true, StoredName());
}

bool FViewFireAmplifier::IsNameValid() const
{
    if (!m_edName->IsValid())
        return false;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    // An empty name passes only while the field is disabled.
    if (name.empty())
        return !m_edName->isEnabled();
    const int row = m_grdList->Row();
    // Compares with the names in the grid, not in m_amps. The current row is left out because
    // OnNameChange copies the typed text into it, and it would match itself.
    for (int r = m_grdList->FixedRows(); r < m_grdList->Rows(); ++r)
        if (r != row && TrimmedName(m_grdList->TextMatrix(r, 0).toStdString()) == name)
            return false;
    return true;
}

bool FViewFireAmplifier::IsEntryValid() const
{
    return IsNameValid() && m_edTx->IsValid() && m_edRx->IsValid() && m_edHangover->IsValid();
}

void FViewFireAmplifier::OnNameChange()
{
    if (m_bShowing || SelectedAmplifier() < 0)
        return;
    // Only the first real difference marks the entry; typing the stored name again does not clear
    // the mark.
    if (!IsModified() && TrimmedName(m_edName->text().toStdString()) != StoredName())
        MarkModified(true, StoredName());
    const int row = m_grdList->Row();
    if (row >= m_grdList->FixedRows() && row < m_grdList->Rows())
        m_grdList->SetTextMatrix(row, 0, m_edName->text());
    // While the view is editable, only the field just changed can have become invalid, so checking
    // it is enough. Once that is off, another field may be the cause, so the whole entry has to
    // pass before it is set again. OnLevelChange follows the same rule.
    SetEditable(IsEditable() ? IsNameValid() : IsEntryValid());
}

void FViewFireAmplifier::OnLevelChange(ExCEditNum* edit, int stored)
{
    if (m_bShowing)
        return;
    if (!IsModified() && edit->GetValue() != stored)
        MarkModified(true, StoredName());
    SetEditable(IsEditable() ? edit->IsValid() : IsEntryValid());
}

// Writes the controls into the selected record and keeps the resource and timeslot copies in step
// with it. A part that is missing or invalid is skipped and keeps its stored value, so this can be
// called at any moment.
void FViewFireAmplifier::StoreControls()
{
    if (m_bRefill)
        return;
    DbFireAmp* amp = SelectedRecord();
    if (!amp)
        return;
    const int index = SelectedAmplifier();
    const int console = Selected(*m_cbConsole);
    const int row = m_shelf->GetSelectedSlot();
    const int port = Selected(*m_cbCircuit);
    // Rows 1, 2 and 3 give positions 3, 2 and 1; the fixed row 0 or no selection gives -1, and the
    // move below is then skipped.
    const int position = row >= 1 && row < kShelfRows ? kShelfRows - row : -1;
    // Console, position and circuit move together or not at all. An unchanged set touches nothing,
    // so repeated calls do not release and reserve the same port.
    if (console >= 0 && console < DbConsole::MAX_NUM_CONSOLES && position >= 1 && port >= 0 && port <= 11 &&
        (console != amp->m_byConsole || position != amp->m_byPosition || port != amp->m_byCircuit)) {
        // Uses the record's old values, so the release has to come before the three fields are
        // overwritten.
        m_pResources->ReleaseAudioPort(amp->m_byConsole, amp->m_byPosition, amp->m_byCircuit);
        m_pResources->ReserveAudioPort(console, position, port, kResourceFireAmplifier);
        amp->m_byConsole = static_cast<std::uint8_t>(console);
        amp->m_byPosition = static_cast<std::uint8_t>(position);
        amp->m_byCircuit = static_cast<std::uint8_t>(port);
    }
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int access = Selected(*m_cbAccess);
    // A timeslot is taken or given up only on a real change of access, so calling this again has
    // no further effect on m_timeslots.
    if (doc && access == DbFireAmp::kAccessShareable && !IsShareable(*amp)) {
        doc->AddNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_FIRE_AMP);
        amp->m_byAccess = DbFireAmp::kAccessShareable;
    } else if (doc && access == DbFireAmp::kAccessLocal && IsShareable(*amp)) {
        doc->RemoveNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_FIRE_AMP);
        amp->m_byAccess = DbFireAmp::kAccessLocal;
    }
    // Only a valid, unique name and valid values are stored, so that an emptied or repeated name
    // never reaches the database.
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (IsNameValid() && !name.empty() && name != StoredName()) {
        // StoredName reads the record, so the old number is freed before the new name is written.
        // Renaming a default name numbered 5 makes 5 available to NextDefaultName again.
        SetNumberFlag(StoredName(), false);
        SetNumberFlag(name, true);
        amp->m_strName = name;
    }
    // An emptied field leaves the stored value as it was.
    if (m_edTx->IsValid() && !m_edTx->text().isEmpty())
        amp->m_cTxLevel = static_cast<std::int8_t>(m_edTx->GetValue());
    if (m_edRx->IsValid() && !m_edRx->text().isEmpty())
        amp->m_cRxLevel = static_cast<std::int8_t>(m_edRx->GetValue());
    if (m_edHangover->IsValid() && !m_edHangover->text().isEmpty())
        amp->m_wHangover = static_cast<std::uint16_t>(m_edHangover->GetValue());
    // Reverses the shift made in InitControls: 96 becomes -32.
    if (const int threshold = Selected(*m_cbThreshold); threshold >= 0)
        amp->m_cDetectThreshold = static_cast<std::int8_t>(threshold - 128);
}

// Adds an amplifier on the first free port. The port is looked for first, so that without one the
// table stays untouched.
void FViewFireAmplifier::OnAdd()
{
    int console = -1;
    int position = -1;
    int port = -1;
    if (!m_pResources->FirstFreeFireAmpPort(console, position, port))
        return;
    DbFireAmp fresh;
    fresh.m_bIsDefined = true;
    const int index = m_amps.GetNumDefined() < kMaxAmplifiers ? m_amps.Add(fresh) : -1;
    if (index < 0 || index >= kMaxAmplifiers)
        return;
    // The new row is not in the list yet, so this still stores the entry that was being edited.
    StoreControls();
    // The first amplifier has to enable the fields, which EnableDetails disabled for the empty
    // list.
    if (m_amps.GetNumDefined() == 1)
        EnableDetails(true, false);
    DbFireAmp& amp = m_amps[static_cast<std::uint32_t>(index)];
    amp.m_byConsole = static_cast<std::uint8_t>(console);
    amp.m_byPosition = static_cast<std::uint8_t>(position);
    amp.m_byCircuit = static_cast<std::uint8_t>(port);
    m_pResources->ReserveAudioPort(console, position, port, kResourceFireAmplifier);
    // Starting at the entry's index gives index 0 the number 1 if that is free, and otherwise the
    // next free one.
    amp.m_strName = NextDefaultName(index);
    CZORMWinDoc* doc = ZormFrame::Doc();
    // With a full timeslot table the new amplifier becomes local; otherwise it takes a timeslot in
    // the working copy.
    if (doc && doc->IsNetAudioTsFull(m_timeslots))
        amp.m_byAccess = DbFireAmp::kAccessLocal;
    else if (doc)
        doc->AddNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_FIRE_AMP);
    {
        // Adding the row must not trigger StoreControls, which would write the previous entry's
        // control values into the new record. ShowEntry follows once the flag is down, as it would
        // return at once before.
        FlagGuard refill(m_bRefill);
        AddEntryRow(*m_grdList, index, {QString::fromStdString(TrimmedName(amp.m_strName.GetCString()))});
        UpdateEntryListHighlight(*m_grdList);
    }
    ShowEntry();
    SetAdding(true);
    m_edName->selectAll();
    m_edName->setFocus();
}

// Gives up the port, the timeslot and the default number while the record can still be read, and
// only then removes it. The grid row stays until OnEntityDeleted.
void FViewFireAmplifier::OnDelete()
{
    const int index = SelectedAmplifier();
    DbFireAmp* amp = SelectedRecord();
    if (!amp)
        return;
    m_pResources->ReleaseAudioPort(amp->m_byConsole, amp->m_byPosition, amp->m_byCircuit);
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (doc && IsShareable(*amp))
        doc->RemoveNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_FIRE_AMP);
    SetNumberFlag(StoredName(), false);
    m_amps.RemoveAt(static_cast<std::uint32_t>(index));
    SetDeleting(true);
}

// Removes the row of the deleted entry and shows the one then selected. After the last amplifier
// the list is emptied and the fields are cleared and disabled.
void FViewFireAmplifier::OnEntityDeleted()
{
    ExCMSFlexGrid& grid = *m_grdList;
    if (m_amps.GetNumDefined() == 0) {
        grid.SetRows(grid.FixedRows());
        UpdateEntryListHighlight(grid);
        EnableDetails(false, true);
        return;
    }
    RemoveEntryRow(grid, SelectedEntry(grid));
    ShowEntry();
}

void FViewFireAmplifier::EnableDetails(bool enable, bool clear)
{
    // An empty table has nothing to edit, so a request to enable turns into disabling and
    // clearing.
    if (enable && m_amps.GetNumDefined() == 0) {
        enable = false;
        clear = true;
    }
    for (QWidget* control : std::initializer_list<QWidget*>{m_spinRx, m_spinTx, m_edRx, m_edTx, m_edHangover, m_edName,
                                                             m_cbCircuit, m_cbThreshold, m_cbConsole, m_shelf})
        control->setEnabled(enable);
    const DbFireAmp* amp = SelectedRecord();
    // Access is handled apart from the other controls, because a full timeslot table can lock it
    // while they are enabled.
    m_cbAccess->setEnabled(enable && amp && !AccessLocked(*amp));
    if (clear) {
        // Clearing the edits emits textChanged, which must not count as a change by the user.
        FlagGuard showing(m_bShowing);
        for (QLineEdit* edit : std::initializer_list<QLineEdit*>{m_edName, m_edRx, m_edTx, m_edHangover})
            edit->clear();
        for (ExCComboBox* combo : {m_cbAccess, m_cbConsole, m_cbCircuit, m_cbThreshold})
            combo->setCurrentIndex(-1);
        for (int row = 1; row < kShelfRows; ++row) {
            m_shelf->SelectSlot(row, false);
            m_shelf->SetSlot(row, QString(), -1, false);
        }
    }
}

void FViewFireAmplifier::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdList;
    // Read before anything is disabled, because Qt takes the focus away from a widget that is
    // disabled. RestoreViewFocus gets the earlier one at the end.
    QWidget* focused = QApplication::focusWidget();
    grid.setEnabled(enable);
    // Adding needs both a free port on some console and room below the limit of 128 entries.
    m_btnAdd->setEnabled(enable && m_pResources && m_pResources->AnyConsoleHasFireAmpPort() &&
                         static_cast<int>(m_amps.GetNumDefined()) < kMaxAmplifiers);
    m_btnDelete->setEnabled(enable && m_amps.GetNumDefined() > 0);
    if (!enable) {
        // The user cannot scroll a disabled list, so the selected row is brought into view.
        const int row = grid.Row();
        if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
            grid.SetTopRow(row);
    }
    RestoreViewFocus(*this, focused);
}

// Takes over pending edits and then writes the tables to the document, but only if the view is
// marked as modified. The resource tree is written only if m_bOwnResources is set.
void FViewFireAmplifier::SaveData()
{
    StoreControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !IsModified())
        return;
    doc->SetFireAmps(m_amps);
    if (m_bOwnResources && m_pResources)
        doc->SetResourceInfo(*m_pResources);
    doc->SetNetAudioTs(m_timeslots);
}

// Compares the entry with the document, logs each difference and prepares the state for
// SendLiveUpdate. Returns 0 if there is nothing to compare, 1 if the entry is unchanged and 2 if
// it was changed, added or deleted.
int FViewFireAmplifier::LogChanges()
{
    StoreControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedAmplifier();
    if (!doc || index < 0)
        return 0;
    const std::unique_ptr<DbFireAmp> stored = doc->GetFireAmp(index);
    const std::unique_ptr<DbEArray<DbNetAudioTs>> docTimeslots = doc->GetNetAudioTs(1);
    if (!stored || !docTimeslots)
        return 0;
    const DbFireAmp& amp = m_amps[static_cast<std::uint32_t>(index)];
    if (amp.m_bIsDefined == stored->m_bIsDefined && amp == *stored) {
        m_timeslots = *docTimeslots;
        return 1;
    }
    m_timeslotFlag = 0;
    m_changeCode = kNoChange;
    SetCurrentIndex(static_cast<std::int16_t>(kNoTimeslot));
    // Finds the amplifier's timeslot in a given table. The document's table shows the state before
    // the edit and m_timeslots the state after it, so a timeslot given up is looked up in the
    // first and a new one in the second.
    const auto timeslotOf = [&doc, index](const DbEArray<DbNetAudioTs>& table) {
        const int t = doc->FindNetAudioTs(table, index, DbNetAudioTs::OWNER_FIRE_AMP);
        return static_cast<std::int16_t>(t < 0 ? kNoTimeslot : t);
    };
    if (IsDeleting()) {
        LogEntityDeleted(TrimmedName(stored->m_strName.GetCString()));
        m_changeCode = kDeleted;
        if (IsShareable(*stored)) {
            // Flag 1 stands for a timeslot given up and flag 2 for one taken; 0 means that access
            // did not change.
            m_timeslotFlag = 1;
            SetCurrentIndex(timeslotOf(*docTimeslots));
        }
        return 2;
    }
    if (IsAdding()) {
        LogEntityAdded(TrimmedName(amp.m_strName.GetCString()));
        m_changeCode = kAdded;
        if (IsShareable(amp)) {
            m_timeslotFlag = 2;
            SetCurrentIndex(timeslotOf(m_timeslots));
        }
        return 2;
    }
    const auto text = [](const QComboBox& combo) { return combo.currentText().toStdString(); };
    // Later checks overwrite the code of earlier ones, so the order sets the priority: a changed
    // name and hangover give kHangover, and a new circuit as well gives kMoved.
    if (TrimmedName(amp.m_strName.GetCString()) != TrimmedName(stored->m_strName.GetCString())) {
        LogTextChange(IDC_NAME_LABEL, TrimmedName(amp.m_strName.GetCString()));
        m_changeCode = kChanged;
    }
    if (amp.m_cRxLevel != stored->m_cRxLevel) {
        LogTextChange(IDC_RX_LABEL, m_edRx->text().toStdString());
        m_changeCode = kChanged;
    }
    if (amp.m_cTxLevel != stored->m_cTxLevel) {
        LogTextChange(IDC_TX_LABEL, m_edTx->text().toStdString());
        m_changeCode = kChanged;
    }
    if (amp.m_cDetectThreshold != stored->m_cDetectThreshold) {
        LogTextChange(IDC_THRESHOLD_LABEL, text(*m_cbThreshold));
        m_changeCode = kChanged;
    }
    if (amp.m_wHangover != stored->m_wHangover) {
        LogTextChange(IDC_HANGOVER_LABEL, m_edHangover->text().toStdString());
        m_changeCode = kHangover;
    }
    if (amp.m_byConsole != stored->m_byConsole) {
        LogTextChange(IDC_CONSOLE_LABEL, text(*m_cbConsole));
        m_changeCode = kMoved;
        SetCurrentIndex(IsShareable(amp) ? timeslotOf(m_timeslots) : static_cast<std::int16_t>(kNoTimeslot));
    }
    if (amp.m_byPosition != stored->m_byPosition) {
        LogChange(Text(kPeripheralTextId), std::to_string(amp.m_byPosition));
        m_changeCode = kMoved;
    }
    if (amp.m_byCircuit != stored->m_byCircuit) {
        LogTextChange(IDC_CIRCUIT_LABEL, text(*m_cbCircuit));
        m_changeCode = kMoved;
    }
    if (amp.m_byAccess != stored->m_byAccess) {
        LogTextChange(IDC_ACCESS_LABEL, text(*m_cbAccess));
        m_changeCode = kMoved;
        // Becoming shareable needs the new timeslot from the working copy, becoming local the old
        // one from the document.
        if (IsShareable(amp)) {
            m_timeslotFlag = 2;
            SetCurrentIndex(timeslotOf(m_timeslots));
        } else {
            m_timeslotFlag = 1;
            SetCurrentIndex(timeslotOf(*docTimeslots));
        }
    }
    // Without a change of access the document's timeslots are restored. This drops what is left of
    // switching access and back again, which could have put the amplifier in another timeslot.
    if (m_timeslotFlag == 0)
        m_timeslots = *docTimeslots;
    return 2;
}

void FViewFireAmplifier::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedAmplifier();
    if (!doc || index < 0)
        return;
    // Saving comes first, so the document holds the new values before any region is queued.
    SaveData();
    if (m_changeCode == kNoChange) {
        LogLiveUpdateNotInitialised();
        return;
    }
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    const LiveUpdateRegion amplifier =
        RecordRegion(kRegionFireAmplifier, static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(m_changeCode),
                     m_amps[static_cast<std::uint32_t>(index)],
                     [index](std::uint32_t s) { return DbFireAmp::GetSchemaOffset(s, index); });
    // The cast turns -1, no timeslot, into 65535. An index beyond the table clears the flag, so
    // the last branch sends the amplifier alone.
    const auto t = static_cast<std::uint16_t>(GetCurrentIndex());
    if (t >= Dbase::kTimeslots)
        m_timeslotFlag = 0;
    // The order keeps a timeslot from being sent for an amplifier that is not there: on giving it
    // up the amplifier goes first, on taking one the timeslot does. With flag 0 and a valid index,
    // as after a shareable amplifier changes console, the amplifier goes between the two timeslot
    // updates.
    if (m_timeslotFlag == 1) {
        QueueLiveUpdate(amplifier);
        QueueLiveUpdate(TimeslotRegion(t, 1, schema));
    } else if (m_timeslotFlag == 2) {
        QueueLiveUpdate(TimeslotRegion(t, 2, schema));
        QueueLiveUpdate(amplifier);
    } else if (t < Dbase::kTimeslots) {
        QueueLiveUpdate(TimeslotRegion(t, 1, schema));
        QueueLiveUpdate(amplifier);
        QueueLiveUpdate(TimeslotRegion(t, 2, schema));
    } else {
        QueueLiveUpdate(amplifier);
    }
    RebuildAndSend();
}
