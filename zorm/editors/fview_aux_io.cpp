/*
 * Edits the auxiliary I/O entries, each of which ties together one output record with relays and
 * up to two input records with optos. LoadData takes the tables from the document, a row change in
 * the list commits the old entry and shows the new one, and SaveData commits once more and hands
 * the tables back. While m_bBusy is set, the handlers ignore changes that the code itself makes to
 * the controls. m_pResources tracks which hardware is free, so a type change or a delete has to
 * release an entry's relays, optos and address before its records go.
 */
#include "zorm/editors/fview_aux_io.h"

#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/resource_copy.h"
#include "zorm/editors/cons_gen_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// These limits are tested along with the table sizes before a stored slot number is used as an
// index, so a record with a bad number reads as having no output or input.
constexpr int kOutputs = static_cast<int>(MAX_NUM_AUX_OUTPUTS);
constexpr int kInputs = static_cast<int>(MAX_NUM_AUX_INPUTS);
// Bounds the console key read from the first relay row before SetUpType passes it on to
// EnableRelayRows.
constexpr int kConsoles = 36;
// Bounds both the scan in FindChannelUser and the later use of m_nChannelUser as an index into the
// channel table.
constexpr int kChannels = 128;
// The auxiliary I/O index of a record that names none.
constexpr std::uint16_t kNoAuxIndex = 0xFFFF;
// The program's message box: one OK button and the warning icon.
constexpr unsigned kWarningBox = 2;

// Lays out the form in dialog units. A repeated control gets its column's base id plus the row
// number, and BuildForm finds the controls with the same sum, so each base id needs a run of free
// ids after it.
DialogTemplate Form334()
{
    DialogTemplate form;
    form.size = QSize(512, 262);
    form.controls = {
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select an auxiliary I/O:"), QRect(7, 7, 100, 8)},
        {FViewAuxIO::IDC_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 80, 218), true, true,
         [](QWidget* parent) { return new EntryListGrid(parent); }},
        {FViewAuxIO::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 242, 38, 14)},
        {FViewAuxIO::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(49, 242, 38, 14)},
        {FViewAuxIO::IDC_NAME_LABEL, DialogControlKind::LText, QStringLiteral("I/O Name:"), QRect(95, 9, 40, 8)},
        {FViewAuxIO::IDC_NAME, DialogControlKind::Edit, QString(), QRect(137, 7, 50, 12), true, true,
         [](QWidget* parent) { return new ExCEdit(parent); }},
        {FViewAuxIO::IDC_TYPE_LABEL, DialogControlKind::LText, QStringLiteral("Type:"), QRect(197, 9, 22, 8)},
        ComboControl(FViewAuxIO::IDC_TYPE, QRect(221, 7, 30, 12)),
        {FViewAuxIO::IDC_SAFETY, DialogControlKind::CheckBox, QStringLiteral("Safety Button"), QRect(95, 26, 70, 10)},
        {FViewAuxIO::IDC_OUTPUT_MODE_LABEL, DialogControlKind::LText, QStringLiteral("Output Mode:"),
         QRect(197, 27, 50, 8)},
        ComboControl(FViewAuxIO::IDC_OUTPUT_MODE, QRect(249, 25, 70, 12)),
    };
    const QString relayColumns[] = {QStringLiteral("Console"), QStringLiteral("Peripheral"), QStringLiteral("Position"),
                                    QStringLiteral("Port"), QStringLiteral("Idle State")};
    const int relayX[] = {137, 207, 267, 312, 352};
    const int relayW[] = {68, 58, 43, 38, 50};
    for (int c = 0; c < 5; ++c)
        form.controls.push_back({FViewAuxIO::IDC_RELAY_COLUMN_LABEL + c, DialogControlKind::LText, relayColumns[c],
                                 QRect(relayX[c], 44, relayW[c], 8)});
    // Must stay in the order of relayColumns, relayX and relayW, because one column number indexes
    // them all.
    const int relayIds[] = {FViewAuxIO::IDC_RELAY_CONSOLE, FViewAuxIO::IDC_RELAY_PERIPHERAL,
                            FViewAuxIO::IDC_RELAY_POSITION, FViewAuxIO::IDC_RELAY_PORT, FViewAuxIO::IDC_RELAY_IDLE};
    for (int r = 0; r < FViewAuxIO::kRelayRows; ++r) {
        // Rows are 15 units apart: relay row 0 sits at y 54 and row 1 at 69, with the label two
        // units lower to line up with the text in the lists.
        const int y = 54 + r * 15;
        form.controls.push_back({FViewAuxIO::IDC_RELAY_LABEL + r, DialogControlKind::LText,
                                 QStringLiteral("Relay #%1").arg(r + 1), QRect(95, y + 2, 40, 8)});
        for (int c = 0; c < 5; ++c)
            form.controls.push_back(ComboControl(relayIds[c] + r, QRect(relayX[c], y, relayW[c], 12)));
    }
    const QString optoColumns[] = {QStringLiteral("Console"), QStringLiteral("Peripheral"), QStringLiteral("Position"),
                                   QStringLiteral("Port"), QStringLiteral("Detect State"), QStringLiteral("Debounce"),
                                   QStringLiteral("Alarm")};
    const int optoX[] = {137, 207, 267, 312, 352, 405, 440};
    const int optoW[] = {68, 58, 43, 38, 50, 32, 68};
    for (int c = 0; c < 7; ++c)
        form.controls.push_back({FViewAuxIO::IDC_OPTO_COLUMN_LABEL + c, DialogControlKind::LText, optoColumns[c],
                                 QRect(optoX[c], 178, optoW[c], 8)});
    for (int r = 0; r < FViewAuxIO::kOptoRows; ++r) {
        const int y = 188 + r * 15;
        form.controls.push_back({FViewAuxIO::IDC_OPTO_LABEL + r, DialogControlKind::LText,
                                 QStringLiteral("Opto #%1").arg(r + 1), QRect(95, y + 2, 40, 8)});
        // The opto row is written out column by column because the debounce column is a number
        // edit among combo boxes.
        form.controls.push_back(ComboControl(FViewAuxIO::IDC_OPTO_CONSOLE + r, QRect(optoX[0], y, optoW[0], 12)));
        form.controls.push_back(ComboControl(FViewAuxIO::IDC_OPTO_PERIPHERAL + r, QRect(optoX[1], y, optoW[1], 12)));
        form.controls.push_back(ComboControl(FViewAuxIO::IDC_OPTO_POSITION + r, QRect(optoX[2], y, optoW[2], 12)));
        form.controls.push_back(ComboControl(FViewAuxIO::IDC_OPTO_PORT + r, QRect(optoX[3], y, optoW[3], 12)));
        form.controls.push_back(ComboControl(FViewAuxIO::IDC_OPTO_DETECT + r, QRect(optoX[4], y, optoW[4], 12)));
        form.controls.push_back(NumberEditControl(FViewAuxIO::IDC_OPTO_DEBOUNCE + r, QRect(optoX[5], y, optoW[5], 12)));
        form.controls.push_back(ComboControl(FViewAuxIO::IDC_OPTO_ALARM + r, QRect(optoX[6], y, optoW[6], 12)));
    }
    return form;
}

// For a text that is empty or all spaces, find_last_not_of returns npos, and adding 1 wraps it to
// 0, so the whole text is erased. With "IO 3  " the last kept position is 3 and erasing starts at
// 4.
std::string TrimRight(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

// Registers the texts this editor looks up by id. The default name pattern is used twice, to
// format new names and to recognise existing ones, so a change to it affects both.
void LoadAuxIOStrings()
{
    StringTable::Program().Set({
        {FViewAuxIO::kNoneTextId, "None"},
        {FViewAuxIO::kZurTextId, "ZUR"},
        {FViewAuxIO::kIOModuleTextId, "I/O Module"},
        {FViewAuxIO::kYemTextId, "YEM"},
        {FViewAuxIO::kOpenTextId, "Open"},
        {FViewAuxIO::kClosedTextId, "Closed"},
        {FViewAuxIO::kNoCurrentTextId, "No Current"},
        {FViewAuxIO::kCurrentTextId, "Current"},
        {FViewAuxIO::kNonLatchingTextId, "Non Latching"},
        {FViewAuxIO::kLatchingTextId, "Latching"},
        {FViewAuxIO::kDefaultNameId, "IO %i"},
        {FViewAuxIO::kOnChannelDeleteId, "Cannot delete this Auxiliary IO because:\n- It is configured on a Channel"},
        {FViewAuxIO::kOnChannelTypeId,
         "Cannot change to this type for this Auxiliary because:\n- It is configured on a Channel"},
    });
}

// Only the widgets are built here; the grid, the lists and the data wait for OnInitialUpdate.
FViewAuxIO::FViewAuxIO() : FViewGeneric("FViewAuxIO", IDD)
{
    BuildForm();
}

FViewAuxIO::~FViewAuxIO() = default;

void FViewAuxIO::BuildForm()
{
    QWidget& content = *ContentArea();
    BuildFixedForm(content, Form334());
    auto* grid = FindControl<EntryListGrid>(content, IDC_LIST);
    m_grdList = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_cbType = FindControl<ExCComboBox>(content, IDC_TYPE);
    m_chkSafety = FindControl<QCheckBox>(content, IDC_SAFETY);
    m_cbOutputMode = FindControl<ExCComboBox>(content, IDC_OUTPUT_MODE);
    // The braces fill the row by member order, and the combo pointers share one type, so two
    // swapped lines would still compile and connect the wrong columns.
    for (int r = 0; r < kRelayRows; ++r)
        m_relays[static_cast<std::size_t>(r)] = {FindControl<ExCComboBox>(content, IDC_RELAY_CONSOLE + r),
                                                 FindControl<ExCComboBox>(content, IDC_RELAY_PERIPHERAL + r),
                                                 FindControl<ExCComboBox>(content, IDC_RELAY_POSITION + r),
                                                 FindControl<ExCComboBox>(content, IDC_RELAY_PORT + r),
                                                 FindControl<ExCComboBox>(content, IDC_RELAY_IDLE + r)};
    for (int r = 0; r < kOptoRows; ++r)
        m_optos[static_cast<std::size_t>(r)] = {FindControl<ExCComboBox>(content, IDC_OPTO_CONSOLE + r),
                                                FindControl<ExCComboBox>(content, IDC_OPTO_PERIPHERAL + r),
                                                FindControl<ExCComboBox>(content, IDC_OPTO_POSITION + r),
                                                FindControl<ExCComboBox>(content, IDC_OPTO_PORT + r),
                                                FindControl<ExCComboBox>(content, IDC_OPTO_DETECT + r),
                                                FindControl<ExCEditNum>(content, IDC_OPTO_DEBOUNCE + r),
                                                FindControl<ExCComboBox>(content, IDC_OPTO_ALARM + r)};

    // CommitCurrentEntry stores into whichever row the grid reports as selected, so it belongs to
    // leaving the cell, before the selection moves. Showing the new entry belongs to the change
    // that follows.
    grid->onLeaveCell = [this] { CommitCurrentEntry(); };
    grid->onSelChange = [this] { ShowSelectedEntry(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // textChanged also fires when the code sets the text, which is why OnNameChange has to test
    // m_bBusy. The activated and clicked signals used below come from the user's actions only.
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
    connect(m_cbType, &QComboBox::activated, this, [this] { OnTypeChange(); });
    connect(m_chkSafety, &QCheckBox::clicked, this, [this] { OnSafetyClicked(); });
    connect(m_cbOutputMode, &QComboBox::activated, this, [this] { OnOutputModeChange(); });
    ConnectRows();
}

// Prepares the one-column grid with its fixed heading row and the lists whose contents do not
// depend on an entry. It has to run before LoadData, which adds rows and selects keys.
void FViewAuxIO::InitControls()
{
    ExCMSFlexGrid& grid = *m_grdList;
    grid.SetCols(1);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetSelectionMode(CMSFlexGrid::kSelectionByRow);
    grid.SetTextMatrix(0, 0, QStringLiteral("I/O Name"));
    grid.SetColWidth(0, 1100);
    grid.PreSubclassWindow();
    PrepareEntryList(grid);

    SetupNameEdit(*m_edName, DbOutput::kNameWidth);
    // Both lists are ordered by their numeric key, not by their text, so the order does not change
    // with the wording.
    m_cbType->SetSortByData(true);
    m_cbOutputMode->SetSortByData(true);
    m_cbOutputMode->clear();
    m_cbOutputMode->InsertSorted(kNonLatchingTextId, DbOutput::kNonLatching);
    m_cbOutputMode->InsertSorted(kLatchingTextId, DbOutput::kLatching);
    InitRows();
}

void FViewAuxIO::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    InitControls();
    // Keeps the row changes made during the load from committing or showing anything. LoadData
    // clears the flag itself once the list is ready.
    m_bBusy = true;
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
}

// Records ----------------------------------------------------------------------------------------

AuxIOInfo* FViewAuxIO::Entry(int index) const
{
    // An index of -1, meaning no selection, gives null here, so callers can pass SelectedEntry
    // straight in. Only the range is tested; whether the entry is defined is left to the caller.
    if (!m_pEntries || index < 0 || static_cast<std::uint32_t>(index) >= m_pEntries->GetNumOfObjs())
        return nullptr;
    return &(*m_pEntries)[static_cast<std::uint32_t>(index)];
}

// Returns an entry index, not a row number. The two differ as soon as FillList skips an undefined
// entry, since each row carries the index of its entry.
int FViewAuxIO::SelectedEntry() const
{
    const int index = ::SelectedEntry(*m_grdList);
    return Entry(index) ? index : -1;
}

AuxIOInfo* FViewAuxIO::SelectedRecord() const
{
    return Entry(SelectedEntry());
}

// Null stands for an entry without an output, which the callers treat as having no relays. The
// record may still be undefined, so StampRecords tests that itself.
DbOutput* FViewAuxIO::OutputOf(const AuxIOInfo& entry) const
{
    if (!m_pOutputs || entry.m_nOutput < 0 || entry.m_nOutput >= kOutputs ||
        static_cast<std::uint32_t>(entry.m_nOutput) >= m_pOutputs->GetNumOfObjs())
        return nullptr;
    return &(*m_pOutputs)[static_cast<std::uint32_t>(entry.m_nOutput)];
}

// Returns a reference so that RemoveRecords can reset the slot inside the entry. Row 0 is the
// first input and any other row the second.
std::int32_t& FViewAuxIO::InputSlot(AuxIOInfo& entry, int row) const
{
    return row == 0 ? entry.m_nInput1 : entry.m_nInput2;
}

DbInput* FViewAuxIO::InputOf(const AuxIOInfo& entry, int row) const
{
    const int slot = row == 0 ? entry.m_nInput1 : entry.m_nInput2;
    if (!m_pInputs || slot < 0 || slot >= kInputs || static_cast<std::uint32_t>(slot) >= m_pInputs->GetNumOfObjs())
        return nullptr;
    return &(*m_pInputs)[static_cast<std::uint32_t>(slot)];
}

DbOutput* FViewAuxIO::CurrentOutput() const
{
    const AuxIOInfo* entry = SelectedRecord();
    return entry ? OutputOf(*entry) : nullptr;
}

DbInput* FViewAuxIO::CurrentInput(int row) const
{
    const AuxIOInfo* entry = SelectedRecord();
    return entry ? InputOf(*entry, row) : nullptr;
}

// Returns the first defined channel that uses the entry's output in either of its two auxiliary
// slots, or -1. Channels refer to the output slot, not to the entry index: with m_nOutput 5, a
// channel 12 whose second slot is in use and holds 5 gives 12.
int FViewAuxIO::FindChannelUser(const AuxIOInfo& entry) const
{
    if (!m_pChannels || entry.m_nOutput < 0 || entry.m_nOutput >= kOutputs)
        return -1;
    for (std::uint32_t c = 0; c < m_pChannels->GetNumOfObjs() && c < static_cast<std::uint32_t>(kChannels); ++c) {
        const DbChannel& channel = (*m_pChannels)[c];
        if (!channel.m_bIsDefined)
            continue;
        // An index counts only with its used flag set, so a leftover number in an unused slot does
        // not block a delete.
        if ((channel.m_bAuxIO1Used && channel.m_wAuxIO1Index == entry.m_nOutput) ||
            (channel.m_bAuxIO2Used && channel.m_wAuxIO2Index == entry.m_nOutput))
            return static_cast<int>(c);
    }
    return -1;
}

// Gives -1 when nothing is selected or the key is out of range. CommitCurrentEntry and
// OnTypeChange then leave the entry alone.
int FViewAuxIO::SelectedType() const
{
    const int type = m_cbType->GetSelectedItem(true);
    return type >= 0 && type < kAuxIOTypes ? type : -1;
}

// Derived from the pattern that MakeDefaultName formats with, so that m_defaults can tell numbered
// default names from names the user typed.
std::string FViewAuxIO::DefaultPrefix() const
{
    return AuxDefaultPrefix(ZormString(kDefaultNameId));
}

void FViewAuxIO::MarkEntryModified()
{
    // Reports the stored name, which stays the old one until the entry is committed, even if the
    // name edit already shows another.
    const AuxIOInfo* entry = SelectedRecord();
    MarkModified(true, entry ? entry->m_strName : std::string());
}

// Loading and showing ----------------------------------------------------------------------------

void FViewAuxIO::LoadData(bool reload)
{
    // Remembered because the flag is cleared further down, while the choice of row after a refill
    // still depends on how the load was entered.
    const bool wasBusy = m_bBusy;
    int before = -1;
    if (reload) {
        CZORMWinDoc* doc = ZormFrame::Doc();
        if (!SYSERR_VERIFY(doc))
            return;
        // Counted before the tables are replaced, to be compared with the new count. On a first
        // load it is -1, which no count can equal, so the list is filled.
        before = m_pEntries ? static_cast<int>(m_pEntries->GetNumDefined()) : -1;
        m_pConsoles = doc->GetConsoles(1);
        m_pInputs = doc->GetInputs(1);
        m_pOutputs = doc->GetOutputs(1);
        m_pChannels = doc->GetChannels(1);
        m_pEntries = doc->GetAuxIOInfos(1);
        // m_bOwnResources, passed along here, decides in SaveData whether the resource table is
        // written back.
        m_pResources = TakeResourceCopy(doc, m_bOwnResources);
    } else if (m_pEntries) {
        // Without a reload both counts come from the same table, so the list is refilled only when
        // no defined entry is selected.
        before = static_cast<int>(m_pEntries->GetNumDefined());
    }
    const int defined = m_pEntries ? static_cast<int>(m_pEntries->GetNumDefined()) : 0;
    const AuxIOInfo* selected = SelectedRecord();
    // Read before FillList, which moves the selection to the last row.
    int toSelect = SelectedEntry();
    // With the same number of entries and the selected one still defined, only its own row text is
    // refreshed and the list stays as it is. Going from 3 entries to 4 refills it.
    if (selected && selected->m_bIsDefined && defined == before) {
        const int row = m_grdList->Row();
        m_grdList->SetTextMatrix(row, 0, QString::fromStdString(TrimRight(selected->m_strName)));
    } else {
        FillList();
        // A load entered with the busy flag set, over a table that already had entries, goes to
        // the first row instead of back to the earlier selection.
        if (wasBusy && before > 0 && HasEntryRows(*m_grdList))
            toSelect = m_grdList->RowData(m_grdList->FixedRows());
    }
    {
        // Selecting the row must not trigger a commit, since the controls may still hold the
        // values from before the load.
        FlagGuard busy(m_bBusy);
        const AuxIOInfo* entry = Entry(toSelect);
        if (entry && entry->m_bIsDefined)
            SelectEntryRow(*m_grdList, toSelect);
    }
    // Cleared outright and not restored, because OnInitialUpdate enters with the flag set and
    // ShowSelectedEntry would return at once.
    m_bBusy = false;
    ShowSelectedEntry();
}

// Rebuilds the rows and the set of default names in use from the defined entries. Both are
// refilled in the same pass, so a name loaded from the document is known before MakeDefaultName
// next picks a number.
void FViewAuxIO::FillList()
{
    ExCMSFlexGrid& grid = *m_grdList;
    grid.SetRows(grid.FixedRows());
    m_defaults.Clear();
    const std::string prefix = DefaultPrefix();
    for (std::uint32_t i = 0; m_pEntries && i < m_pEntries->GetNumOfObjs(); ++i) {
        const AuxIOInfo& entry = (*m_pEntries)[i];
        if (!entry.m_bIsDefined)
            continue;
        // The entry index is stored with the row; undefined entries get no row, so the row
        // position alone could not identify the entry.
        grid.AddRow(static_cast<std::int32_t>(i), {QString::fromStdString(entry.m_strName)});
        m_defaults.Use(entry.m_strName, prefix);
    }
    // Leaves the last entry selected, or empties and disables the details when there is none.
    // LoadData may select another row afterwards.
    if (HasEntryRows(grid))
        grid.SelectRow(grid.Rows() - 1);
    else
        EnableDetails(false, true);
    UpdateEntryListHighlight(grid);
    EnableEditing(true);
}

// Offers the types that the hardware could serve: what is free in the system plus what this entry
// holds, as a type change releases that first. With one free opto and one input in the entry, the
// count passed on is 2. It needs m_pResources, so a load must have come first.
void FViewAuxIO::FillTypeList(int index)
{
    m_cbType->clear();
    m_cbType->setEnabled(true);
    const AuxIOInfo* entry = Entry(index);
    bool relay = m_pResources->AnyFreeIORelay();
    int optos = m_pResources->CountFreeOptosInSystem();
    if (entry) {
        if (const DbOutput* output = OutputOf(*entry))
            for (std::uint32_t r = 0; r < DbOutput::kNumRelays; ++r)
                relay = relay || output->m_AddrAr[r].m_bUsed;
        for (int row = 0; row < kOptoRows; ++row)
            if (InputOf(*entry, row))
                ++optos;
    }
    for (int type : OfferedAuxTypes(relay, optos))
        m_cbType->InsertSorted(QString::fromStdString(AuxTypeLetter(type)), static_cast<std::uint32_t>(type));
}

void FViewAuxIO::ShowSelectedEntry()
{
    if (m_bBusy)
        return;
    // Filling the controls raises their change signals; the flag keeps them from being taken for
    // edits by the user.
    FlagGuard busy(m_bBusy);
    const int index = SelectedEntry();
    AuxIOInfo* entry = Entry(index);
    if (!entry || !entry->m_bIsDefined)
        return;
    const int row = m_grdList->Row();
    if (!m_grdList->RowIsVisible(row))
        m_grdList->SetTopRow(row);
    m_edName->SetDefaultText(QString::fromStdString(TrimmedName(entry->m_strName)), true);
    // Every row is disabled and cleared first, so nothing from the previously shown entry remains
    // in rows this one does not use.
    for (int r = 0; r < kRelayRows; ++r)
        EnableRelayRow(r, false, true);
    for (int r = 0; r < kOptoRows; ++r)
        EnableOptoRow(r, false, true);
    FillTypeList(index);
    // The stored type may be missing from the offered ones; it is added so that the list can still
    // show it, and a later commit does not find the selection empty.
    if (entry->m_byType < kAuxIOTypes && m_cbType->FindItemData(entry->m_byType) < 0)
        m_cbType->InsertSorted(QString::fromStdString(AuxTypeLetter(entry->m_byType)), entry->m_byType);
    m_cbType->SelectItem(entry->m_byType, true);

    DbOutput* output = OutputOf(*entry);
    if (!output) {
        m_cbOutputMode->setEnabled(false);
        m_cbOutputMode->setCurrentIndex(-1);
        m_chkSafety->setEnabled(false);
        m_chkSafety->setChecked(false);
    } else {
        bool anyRelay = false;
        // Output mode and safety button belong to the relays, so they are enabled and filled only
        // if at least one relay of the output is in use.
        for (std::uint32_t r = 0; r < DbOutput::kNumRelays; ++r)
            anyRelay = anyRelay || output->m_AddrAr[r].m_bUsed;
        m_cbOutputMode->setEnabled(anyRelay);
        m_chkSafety->setEnabled(anyRelay);
        if (anyRelay) {
            m_cbOutputMode->SelectItem(static_cast<std::uint32_t>(output->m_nOutputMode), true);
            m_chkSafety->setChecked(output->m_bSafetyButton != 0);
        } else {
            m_cbOutputMode->setCurrentIndex(-1);
            m_chkSafety->setChecked(false);
        }
        // Decides which rows are open for the output's console before ShowRelayRow puts the stored
        // values into them.
        EnableRelayRows(index, output->m_byConsole);
        for (int r = 0; r < kRelayRows; ++r)
            ShowRelayRow(r, *entry);
    }
    // Types 0 and 1 are looked up among the channels, while higher types have opto rows to show
    // and get -1. OnDelete and OnTypeChange rely on this value, so it has to belong to the entry
    // on screen.
    if (entry->m_byType > 1) {
        for (int r = 0; r < kOptoRows; ++r)
            ShowOptoRow(r, *entry);
        m_nChannelUser = -1;
    } else {
        m_nChannelUser = FindChannelUser(*entry);
    }
}

// Names ------------------------------------------------------------------------------------------

std::string FViewAuxIO::MakeDefaultName(int index)
{
    // An empty result means no number was available. A number that is found is registered at once,
    // so that the next added entry cannot receive the same name.
    const std::optional<int> number = m_defaults.Next(index);
    if (!number)
        return std::string();
    const std::string name = AuxDefaultName(ZormString(kDefaultNameId), *number);
    m_defaults.Use(name, DefaultPrefix());
    return name;
}

// A name must pass the edit's own check and differ from the names of the other defined entries.
// The selected entry is skipped, or its own unchanged name would count as a duplicate.
bool FViewAuxIO::IsNameValid() const
{
    if (!m_edName->IsValid())
        return false;
    if (!m_pEntries)
        return true;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    const int selected = SelectedEntry();
    for (std::uint32_t i = 0; i < m_pEntries->GetNumOfObjs(); ++i) {
        const AuxIOInfo& entry = (*m_pEntries)[i];
        if (entry.m_bIsDefined && static_cast<int>(i) != selected && TrimmedName(entry.m_strName) == name)
            return false;
    }
    return true;
}

bool FViewAuxIO::AreEditsValid() const
{
    return IsNameValid() && m_optos[0].debounce->IsValid() && m_optos[1].debounce->IsValid();
}

void FViewAuxIO::OnNameChange()
{
    if (m_bBusy)
        return;
    const AuxIOInfo* entry = SelectedRecord();
    const int row = m_grdList->Row();
    // The list row follows the typing, while the record keeps its old name until
    // CommitCurrentEntry.
    if (entry && row >= m_grdList->FixedRows() && row < m_grdList->Rows())
        m_grdList->SetTextMatrix(row, 0, QString::fromStdString(TrimmedName(m_edName->text().toStdString())));
    if (entry && entry->m_bIsDefined && m_edName->text().toStdString() != entry->m_strName)
        MarkModified(true, entry->m_strName);
    // While editing is open, only the name can have become wrong here. Once it is blocked, the
    // debounce edits are tested too, or correcting the name would open editing with a bad debounce
    // value still on screen.
    SetEditable(IsEditable() ? IsNameValid() : AreEditsValid());
}

void FViewAuxIO::OnSafetyClicked()
{
    const DbOutput* output = CurrentOutput();
    if (m_bBusy || !output)
        return;
    // Only a difference from the record marks the entry, and nothing is written to the output
    // here.
    if (m_chkSafety->isChecked() != (output->m_bSafetyButton != 0))
        MarkEntryModified();
}

void FViewAuxIO::OnOutputModeChange()
{
    const DbOutput* output = CurrentOutput();
    if (m_bBusy || !output)
        return;
    if (m_cbOutputMode->GetSelectedItem(true) != output->m_nOutputMode)
        MarkEntryModified();
}

// Storing ----------------------------------------------------------------------------------------

void FViewAuxIO::CommitCurrentEntry()
{
    // While the flag is set the controls can be half filled or belong to another entry, so storing
    // them would damage the selected record.
    if (m_bBusy)
        return;
    AuxIOInfo* entry = SelectedRecord();
    const int type = SelectedType();
    if (!entry || !entry->m_bIsDefined || type < 0)
        return;
    // An invalid name leaves the old one in place, but the type and the rows below are still
    // stored.
    if (IsNameValid()) {
        const std::string prefix = DefaultPrefix();
        // The old name is freed before the new one is registered: renaming "IO 3" to "Door" makes
        // 3 available again, and an unchanged name ends up registered as before.
        m_defaults.Free(entry->m_strName, prefix);
        entry->m_strName = TrimmedName(m_edName->text().toStdString());
        m_defaults.Use(entry->m_strName, prefix);
    }
    entry->m_byType = static_cast<std::uint8_t>(type);
    for (int r = 0; r < kRelayRows; ++r)
        CommitRelayRow(r);
    for (int r = 0; r < kOptoRows; ++r)
        CommitOptoRow(r);
    // Comes after the name, the type and the rows, so that the records receive the entry's final
    // values.
    StampRecords(SelectedEntry(), *entry);
}

void FViewAuxIO::StampRecords(int index, const AuxIOInfo& entry)
{
    // The entry itself is never stored: a load rebuilds it from its output and inputs. So they
    // carry its index, name and type whatever their rows hold, or a rename of an output without
    // a complete relay row would be shown, logged and sent, and lost with the next load. A
    // record that names another entry is left to that entry.
    const auto ours = [index](std::uint16_t aux) { return aux == index || aux == kNoAuxIndex; };
    // For entry 4, a record holding 4 or 0xFFFF is stamped and one holding 7 is left alone. The
    // 16-bit number is widened to 65535 for the comparison, so it does not match an index of -1.
    if (DbOutput* output = OutputOf(entry); output && output->m_bIsDefined && ours(output->m_wAuxIndex)) {
        output->m_wAuxIndex = static_cast<std::uint16_t>(index);
        output->m_strOutputName = entry.m_strName;
        output->m_byType = entry.m_byType;
    }
    for (int r = 0; r < kOptoRows; ++r) {
        DbInput* input = InputOf(entry, r);
        if (!input || !input->m_bIsDefined || !ours(input->m_wAuxIndex))
            continue;
        input->m_wAuxIndex = static_cast<std::uint16_t>(index);
        input->m_strName = entry.m_strName;
        input->m_byType = entry.m_byType;
    }
}

void FViewAuxIO::SaveData()
{
    // The entry on screen has not left its grid cell yet, so its edits are stored before the
    // tables are handed over.
    CommitCurrentEntry();
    CZORMWinDoc* doc = ZormFrame::Doc();
    // The tables refer to each other by slot number, so they are written together or not at all.
    if (!IsModified() || !doc || !m_pEntries || !m_pInputs || !m_pOutputs || !m_pConsoles || !m_pChannels)
        return;
    doc->SetInputs(*m_pInputs);
    doc->SetOutputs(*m_pOutputs);
    doc->SetConsoles(*m_pConsoles);
    doc->SetChannels(*m_pChannels);
    doc->SetAuxIOInfos(*m_pEntries);
    if (m_bOwnResources)
        doc->SetResourceInfo(*m_pResources);
}

// Enabling ---------------------------------------------------------------------------------------

void FViewAuxIO::EnableDetails(bool enable, bool clear)
{
    // Enabling makes no sense without a defined entry, so the request turns into disabling and
    // clearing.
    if (enable && (!m_pEntries || m_pEntries->GetNumDefined() == 0)) {
        enable = false;
        clear = true;
    }
    m_edName->setEnabled(enable);
    m_cbType->setEnabled(enable);
    const AuxIOInfo* entry = SelectedRecord();
    if (enable && entry && entry->m_bIsDefined) {
        if (const DbOutput* output = OutputOf(*entry)) {
            EnableRelayRows(SelectedEntry(), output->m_byConsole);
            m_chkSafety->setEnabled(true);
            m_cbOutputMode->setEnabled(true);
        }
        // A row opens only where the entry has an input record for it.
        for (int r = 0; r < kOptoRows; ++r)
            EnableOptoRow(r, InputOf(*entry, r) != nullptr, clear);
    } else if (!enable) {
        for (int r = 0; r < kRelayRows; ++r)
            EnableRelayRow(r, false, clear);
        for (int r = 0; r < kOptoRows; ++r)
            EnableOptoRow(r, false, clear);
        m_chkSafety->setEnabled(false);
        m_cbOutputMode->setEnabled(false);
    }
    if (clear) {
        m_edName->SetDefaultText(QString(), true);
        m_cbType->setCurrentIndex(-1);
        m_cbOutputMode->setCurrentIndex(-1);
        m_chkSafety->setChecked(false);
    }
}

// Sets Add and Delete from the current resources and entry count, so it has to be called again
// after either changes. The list itself stays enabled even when editing is blocked.
void FViewAuxIO::EnableEditing(bool enable)
{
    QWidget* cancel = FindControl(*this, IDCANCEL);
    QWidget* discard = FindControl(*this, IDC_DISCARD_CHANGES);
    const std::vector<QWidget*> fallbacks{cancel, discard, this};
    // A new entry needs a free address and also at least one free relay or opto to put behind it.
    const bool add = enable && m_pResources && m_pResources->HasFreeIOAddress() &&
                     (m_pResources->AnyFreeIORelay() || m_pResources->AnyFreeIOOpto());
    const bool remove = enable && m_pEntries && m_pEntries->GetNumDefined() > 0;
    // When editing is blocked, a selected row that has scrolled out of sight is brought back to
    // the top of the list.
    if (!enable) {
        const int row = m_grdList->Row();
        if (row >= m_grdList->FixedRows() && row < m_grdList->Rows() && !m_grdList->RowIsVisible(row))
            m_grdList->SetTopRow(row);
    }
    EnableControls({m_grdList}, true, fallbacks);
    EnableControls({m_btnAdd}, add, fallbacks);
    EnableControls({m_btnDelete}, remove, fallbacks);
}

// Types ------------------------------------------------------------------------------------------

void FViewAuxIO::SetUpType(int index, int type)
{
    // Gives an entry new hardware and records for a type. The entry must hold none by then: OnAdd
    // passes a new one, and OnTypeChange releases and removes the old ones first.
    AuxIOInfo* entry = Entry(index);
    if (!entry)
        return;
    // A negative type means the first one offered, which is how OnAdd starts an entry. With no
    // type on offer it returns before setting up any row.
    if (type < 0) {
        FillTypeList(index);
        if (m_cbType->count() == 0)
            return;
        m_cbType->setCurrentIndex(0);
        type = static_cast<int>(m_cbType->Key(0));
        entry->m_byType = static_cast<std::uint8_t>(type);
    }
    m_chkSafety->setChecked(false);
    for (int r = 0; r < kOptoRows; ++r)
        EnableOptoRow(r, false, true);
    for (int r = 0; r < AuxTypeOptoCount(type); ++r)
        SetUpOpto(index, -1, r, AuxTypeHasAlarm(type));
    if (AuxTypeHasRelays(type)) {
        // The first relay is set up before the others because its console decides which further
        // rows are enabled.
        SetUpRelay(index, -1, 0);
        m_cbOutputMode->setEnabled(true);
        m_cbOutputMode->SelectItem(DbOutput::kNonLatching, true);
        m_chkSafety->setEnabled(true);
        const int console = m_relays[0].console->GetSelectedItem(true);
        if (console >= 0 && console < kConsoles) {
            EnableRelayRows(index, console);
            // Starts at 1 to keep the relay just assigned. The other enabled rows get their
            // console lists but start at none, so they claim no hardware.
            for (int r = 1; r < kRelayRows; ++r) {
                ExCComboBox& list = *m_relays[static_cast<std::size_t>(r)].console;
                if (!list.isEnabled())
                    continue;
                FillRelayConsoles(r);
                list.SelectItem(kNoneKey, true);
            }
        }
    } else {
        m_cbOutputMode->setEnabled(false);
        m_cbOutputMode->setCurrentIndex(-1);
        m_chkSafety->setEnabled(false);
        for (int r = 0; r < kRelayRows; ++r)
            EnableRelayRow(r, false, true);
    }
}

// Returns the relays, optos and address to m_pResources. It reaches the records through the
// entry's slots, so it has to run before RemoveRecords resets them.
void FViewAuxIO::ReleaseHardware(AuxIOInfo& entry)
{
    if (const DbOutput* output = OutputOf(entry))
        for (int r = 0; r < kRelayRows; ++r)
            ReleaseRelay(*output, r);
    for (int r = 0; r < kOptoRows; ++r)
        if (const DbInput* input = InputOf(entry, r))
            ReleaseOpto(*input);
    m_pResources->FreeIOAddress();
}

void FViewAuxIO::RemoveRecords(AuxIOInfo& entry)
{
    for (int r = 0; r < kOptoRows; ++r) {
        // A reference into the entry, so the assignment below clears the entry's own slot number.
        std::int32_t& slot = InputSlot(entry, r);
        if (slot >= 0 && slot < kInputs)
            m_pInputs->RemoveAt(static_cast<std::uint32_t>(slot));
        slot = AuxIOInfo::kNoInput;
    }
    if (entry.m_nOutput >= 0 && entry.m_nOutput < kOutputs)
        m_pOutputs->RemoveAt(static_cast<std::uint32_t>(entry.m_nOutput));
    entry.m_nOutput = AuxIOInfo::kNoOutput;
}

void FViewAuxIO::OnTypeChange()
{
    if (m_bBusy)
        return;
    const int index = SelectedEntry();
    AuxIOInfo* entry = Entry(index);
    const int type = SelectedType();
    if (!entry || !entry->m_bIsDefined || type < 0 || type == entry->m_byType)
        return;
    const int oldType = entry->m_byType;
    // The channel output that follows the entry's output: 1 the first, 2 the second.
    int channelOutput = 0;
    // Remembers which of the channel's two slots points to this output, because the output is
    // about to be removed and may be recreated under another number.
    if (oldType <= 1 && OutputOf(*entry) && m_nChannelUser >= 0 && m_nChannelUser < kChannels) {
        DbChannel& channel = (*m_pChannels)[static_cast<std::uint32_t>(m_nChannelUser)];
        if (channel.m_bIsDefined) {
            if (channel.m_bAuxIO1Used && channel.m_wAuxIO1Index == entry->m_nOutput)
                channelOutput = 1;
            else if (channel.m_bAuxIO2Used && channel.m_wAuxIO2Index == entry->m_nOutput)
                channelOutput = 2;
            // A channel can keep its link only to types 0 and 1. Any other choice is refused
            // before anything is released, and the list goes back to the old type with the flag
            // set.
            if (channelOutput != 0 && type > 1) {
                FlagGuard busy(m_bBusy);
                m_cbType->SelectItem(static_cast<std::uint32_t>(oldType), true);
                ZormFrame::Services().ShowMessageBoxFromId(kOnChannelTypeId, kWarningBox, IDOK);
                return;
            }
            if (channelOutput == 1)
                channel.m_bAuxIO1Typed = static_cast<std::uint8_t>(type);
            else if (channelOutput == 2)
                channel.m_bAuxIO2Typed = static_cast<std::uint8_t>(type);
        }
    }
    ReleaseHardware(*entry);
    // Takes back the address that ReleaseHardware has just freed, since the entry lives on and
    // only its relays and optos change.
    m_pResources->UseIOAddress();
    RemoveRecords(*entry);
    {
        FlagGuard busy(m_bBusy);
        for (int r = 0; r < kRelayRows; ++r)
            EnableRelayRow(r, false, true);
        for (int r = 0; r < kOptoRows; ++r)
            EnableOptoRow(r, false, true);
        // SetUpType stores the type itself only when it had to choose one, so a given type is set
        // here.
        entry->m_byType = static_cast<std::uint8_t>(type);
        SetUpType(index, type);
    }
    // Points the channel to the new output slot. If the output moved from slot 3 to slot 5, the
    // channel's index changes from 3 to 5.
    if (channelOutput != 0 && entry->m_nOutput >= 0 && entry->m_nOutput < kOutputs) {
        DbChannel& channel = (*m_pChannels)[static_cast<std::uint32_t>(m_nChannelUser)];
        (channelOutput == 1 ? channel.m_wAuxIO1Index : channel.m_wAuxIO2Index) =
            static_cast<std::uint16_t>(entry->m_nOutput);
    }
    // Has to stand outside the guarded block, because CommitCurrentEntry does nothing while the
    // flag is set.
    CommitCurrentEntry();
    MarkEntryModified();
}

// Add and delete ---------------------------------------------------------------------------------

void FViewAuxIO::OnAdd()
{
    if (!m_pEntries)
        return;
    AuxIOInfo added;
    // Adding to the table comes first, so that a negative result leaves the address count, the
    // list and the names untouched.
    const int index = m_pEntries->Add(added);
    if (index < 0)
        return;
    // The previous entry is still selected here; its edits would be lost once the controls are
    // filled for the new one.
    CommitCurrentEntry();
    m_pResources->UseIOAddress();
    {
        // Keeps the selection change from committing the half-built entry, so ShowSelectedEntry is
        // called explicitly after the block.
        FlagGuard busy(m_bBusy);
        AuxIOInfo& entry = *Entry(index);
        entry.m_strName = MakeDefaultName(index);
        m_edName->setEnabled(true);
        m_edName->SetDefaultText(QString::fromStdString(entry.m_strName), true);
        AddEntryRow(*m_grdList, index, {QString::fromStdString(entry.m_strName)});
        m_grdList->SelectRow(index, true);
        SetUpType(index, -1);
    }
    SetAdding(true);
    ShowSelectedEntry();
    // The first entry makes Delete available (live, editing waits for the Send Update).
    if (!g_bLiveUpdateMode)
        EnableEditing(IsEditable());
    // The default name is selected so that typing replaces it.
    m_edName->selectAll();
    m_edName->setFocus();
}

void FViewAuxIO::OnDelete()
{
    const int index = SelectedEntry();
    AuxIOInfo* entry = Entry(index);
    if (!entry || !entry->m_bIsDefined)
        return;
    // Relies on the value ShowSelectedEntry found for the entry on screen; an output in use by a
    // channel stops the delete before anything is released.
    if (m_nChannelUser >= 0 && m_nChannelUser < kChannels) {
        ZormFrame::Services().ShowMessageBoxFromId(kOnChannelDeleteId, kWarningBox, IDOK);
        return;
    }
    // Each step uses data that a later one removes: the hardware is found through the records, and
    // the name is read from the entry before RemoveAt.
    ReleaseHardware(*entry);
    m_defaults.Free(entry->m_strName, DefaultPrefix());
    RemoveRecords(*entry);
    m_pEntries->RemoveAt(static_cast<std::uint32_t>(index));
    // The list row is still there at this point; OnEntityDeleted takes it out.
    SetDeleting(true);
}

void FViewAuxIO::OnEntityDeleted()
{
    // With the last entry gone, the details are cleared and editing is enabled again, so that Add
    // follows the hardware just released.
    if (!m_pEntries || m_pEntries->GetNumDefined() == 0) {
        m_grdList->SetRows(m_grdList->FixedRows());
        UpdateEntryListHighlight(*m_grdList);
        EnableDetails(false, true);
        EnableEditing(true);
        return;
    }
    // The global function gives the index stored with the row without asking whether the table
    // still reaches that far, which suits an entry that is already removed.
    const int index = ::SelectedEntry(*m_grdList);
    {
        // Removing the row moves the selection, and without the flag the deleted entry's values
        // could be committed into the entry that becomes selected.
        FlagGuard busy(m_bBusy);
        RemoveEntryRow(*m_grdList, index);
    }
    ShowSelectedEntry();
    EnableEditing(true);
}
