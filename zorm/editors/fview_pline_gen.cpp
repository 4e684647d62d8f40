/*
 * Edits phone lines through a grid of the defined ones and a panel of fields for the selected one.
 * LoadData takes the view's own copies of the line and timeslot tables from the document and
 * rebuilds the record of which console circuits are in use. Leaving a grid cell stores the
 * controls into the selected record, and a selection change fills them from the new one; two flags
 * keep those fills from counting as edits. SaveData writes both tables back to the document. For a
 * live update LogChanges has to run before SendLiveUpdate, since it compares the tables, writes
 * them back and leaves behind the timeslot and flags that decide what is sent.
 */
#include "zorm/editors/fview_pline_gen.h"

#include "support/message_box_codes.h"
#include "support/stdstringx.h"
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
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/cons_gen_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

namespace {

using View = FViewPLineGen;

// Goes through SetCurrentIndex as the int16_t -1 and comes back in SendLiveUpdate as 65535, where
// the comparison with Dbase::kTimeslots tells a real slot from none.
constexpr std::uint16_t kNoTimeslot = 0xFFFF;

// The creator lambdas decide the widget class, which has to agree with the type BuildForm asks
// FindControl for. Labels with an id of their own are needed beyond layout, because LogChanges
// names the changed field by that id.
DialogTemplate Form330()
{
    DialogTemplate form;
    form.size = QSize(300, 214);
    std::vector<DialogControl>& c = form.controls;
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select a phone line:"), QRect(7, 7, 100, 8)});
    c.push_back({View::IDC_LINE_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 100, 170), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 193, 48, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(59, 193, 48, 14)});
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Settings of the Selected Phone Line"),
                 QRect(115, 7, 178, 200)});
    // Sets the label two units lower than the field so that both share a centre line: for y 22 the
    // label covers 24 to 32 and the 12-unit field 22 to 34.
    const auto label = [&c](int id, const char* text, int y) {
        c.push_back({id, DialogControlKind::LText, QString::fromUtf8(text), QRect(123, y + 2, 80, 8)});
    };
    label(View::IDC_NAME_LABEL, "Name:", 22);
    c.push_back({View::IDC_NAME, DialogControlKind::Edit, QString(), QRect(205, 22, 60, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    c.push_back({View::IDC_ALLOW_LINE_POOL, DialogControlKind::CheckBox, QStringLiteral("Allow Line Pool"),
                 QRect(123, 40, 100, 10)});
    label(View::IDC_ACCESS_LABEL, "Access:", 56);
    c.push_back(ComboControl(View::IDC_ACCESS, QRect(205, 56, 80, 12)));
    c.push_back({View::IDC_PRIVATE, DialogControlKind::CheckBox, QStringLiteral("Private"), QRect(123, 74, 100, 10)});
    label(View::IDC_DIALING_MODE_LABEL, "Dialing Mode:", 90);
    c.push_back(ComboControl(View::IDC_DIALING_MODE, QRect(205, 90, 80, 12)));
    label(View::IDC_HOOK_FLASH_LABEL, "Hook Flash Duration:", 108);
    c.push_back(NumberEditControl(View::IDC_HOOK_FLASH, QRect(205, 108, 40, 12)));
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("ms"), QRect(249, 110, 14, 8)});
    label(View::IDC_CONSOLE_LABEL, "Console:", 126);
    c.push_back(ComboControl(View::IDC_CONSOLE, QRect(205, 126, 80, 12)));
    label(View::IDC_CIRCUIT_LABEL, "CO Circuit:", 144);
    c.push_back(ComboControl(View::IDC_CIRCUIT, QRect(205, 144, 80, 12)));
    label(View::IDC_INTERFACE_LABEL, "Interface:", 162);
    c.push_back(ComboControl(View::IDC_INTERFACE, QRect(205, 162, 80, 12)));
    return form;
}

// Every access value other than kAccessShareable counts as local throughout the view.
bool IsShareable(const DbLine& line)
{
    return line.m_byAccess == DbLine::kAccessShareable;
}

}  // namespace

FViewPLineGen::FViewPLineGen() : FViewGeneric("FViewPLineGen", IDD)
{
    BuildForm();
}

FViewPLineGen::~FViewPLineGen() = default;

void FViewPLineGen::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form330();
    BuildFixedForm(content, form);
    auto* grid = FindControl<EntryListGrid>(content, IDC_LINE_LIST);
    m_grdLines = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_chkAllowPool = FindControl<QCheckBox>(content, IDC_ALLOW_LINE_POOL);
    m_cbAccess = FindControl<ExCComboBox>(content, IDC_ACCESS);
    m_chkPrivate = FindControl<QCheckBox>(content, IDC_PRIVATE);
    m_cbDialing = FindControl<ExCComboBox>(content, IDC_DIALING_MODE);
    m_edHookFlash = FindControl<ExCEditNum>(content, IDC_HOOK_FLASH);
    m_cbConsole = FindControl<ExCComboBox>(content, IDC_CONSOLE);
    m_cbCircuit = FindControl<ExCComboBox>(content, IDC_CIRCUIT);
    m_cbInterface = FindControl<ExCComboBox>(content, IDC_INTERFACE);
    // StoreSelectedLine finds its record through the grid's current row, so this callback has to
    // come while the old row is still current; otherwise the old line's controls would be written
    // into the newly chosen record.
    grid->onLeaveCell = [this] { StoreSelectedLine(); };
    grid->onSelChange = [this] { ShowSelectedLine(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // textChanged also fires when code sets the text, so the handlers for the two edits must check
    // the fill flags themselves.
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
    connect(m_edHookFlash, &QLineEdit::textChanged, this, [this] { OnHookFlashChange(); });
    // activated and clicked come from user actions only; selecting an item or calling setChecked
    // in code does not reach the handlers below.
    connect(m_cbConsole, &QComboBox::activated, this, [this] { OnConsoleChange(); });
    connect(m_cbCircuit, &QComboBox::activated, this, [this] { OnCircuitChange(); });
    connect(m_cbAccess, &QComboBox::activated, this, [this] { OnAccessChange(); });
    for (ExCComboBox* combo : {m_cbDialing, m_cbInterface})
        connect(combo, &QComboBox::activated, this, [this] { MarkLineModified(); });
    connect(m_chkPrivate, &QCheckBox::clicked, this, [this] { MarkLineModified(); });
    connect(m_chkAllowPool, &QCheckBox::clicked, this, [this] { OnAllowLinePool(); });
}

void FViewPLineGen::InitControls()
{
    SetupSingleColumnList(*m_grdLines, QStringLiteral("Phone Line"), 1400);
    SetupNameEdit(*m_edName, DbLine::kNameWidth);
    // The field works in milliseconds while the record keeps tens of milliseconds in one byte: the
    // top value 2000 is stored as 200, which still fits. A limit above 2550 would overflow the
    // byte.
    m_edHookFlash->SetRange(0, 2000);
    m_edHookFlash->SetStep(10);
    m_cbAccess->clear();
    m_cbAccess->InsertSorted(kLocalTextId, kAccessKeyLocal);
    m_cbAccess->InsertSorted(kShareableTextId, kAccessKeyShareable);
    m_cbDialing->clear();
    m_cbDialing->InsertSorted(kDtmfTextId, DbLine::kDialingDtmf);
    m_cbDialing->InsertSorted(kPulseTextId, DbLine::kDialingPulse);
    m_cbInterface->clear();
    m_cbInterface->InsertSorted(kInterface600OhmsTextId, 0);
    // The list holds a single entry, so there is nothing to choose; EnableDetails keeps it
    // disabled as well.
    m_cbInterface->setEnabled(false);
}

// The combo lists must be filled before LoadData, because showing a line selects their items by
// key.
void FViewPLineGen::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    InitControls();
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
}

// Without reload the tables stay as they are and only the controls are refreshed. m_bLoading stays
// set past the end of the reload and is cleared by ShowSelectedLine, so that call must remain the
// last step.
void FViewPLineGen::LoadData(bool reload)
{
    m_bLoading = true;
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (reload && SYSERR_VERIFY(doc)) {
        m_pConsoles = doc->GetConsoles(1);
        m_pLines = doc->GetLines(1);
        if (const auto timeslots = doc->GetNetAudioTs(1))
            m_timeslots = *timeslots;
        // The circuits in use are counted again from nothing, since marks left from the previous
        // table would block circuits that are now free.
        m_circuits.FreeAll();
        m_poolMembers = {};
        if (const auto pools = doc->GetLinePools(1))
            m_poolMembers = PoolMembers(*pools);
        const int rows = m_grdLines->Rows() - m_grdLines->FixedRows();
        // RebuildGrid marks the circuits of the lines as it adds their rows. When the row count
        // already matches, the grid is kept and the branch below has to do that marking itself.
        if (m_pLines && static_cast<int>(m_pLines->GetNumDefined()) != rows) {
            RebuildGrid();
        } else if (m_pLines) {
            for (std::uint32_t i = 0; i < m_pLines->GetNumOfObjs(); ++i) {
                const DbLine& line = (*m_pLines)[i];
                if (line.m_bIsDefined)
                    m_circuits.Take(line.m_byConsole, line.m_byCircuit);
            }
            if (m_pLines->GetNumDefined() == 0)
                EnableDetails(false, true);
        }
    }
    // Runs while m_bLoading is still set, so a pending add or delete does not disable the Delete
    // button here.
    EnableEditing(true);
    ShowSelectedLine();
}

// Adds one row per defined record, carrying the record's table index, because undefined records
// leave gaps between row order and table order.
void FViewPLineGen::RebuildGrid()
{
    ExCMSFlexGrid& grid = *m_grdLines;
    grid.setUpdatesEnabled(false);
    const int remembered = grid.Row();
    grid.SetRows(grid.FixedRows());
    for (std::uint32_t i = 0; m_pLines && i < m_pLines->GetNumOfObjs(); ++i) {
        const DbLine& line = (*m_pLines)[i];
        if (!line.m_bIsDefined)
            continue;
        AddEntryRow(grid, static_cast<int>(i), {QString::fromStdString(TrimmedName(line.m_strName.GetCString()))});
        m_circuits.Take(line.m_byConsole, line.m_byCircuit);
    }
    if (HasEntryRows(grid)) {
        // Keeps the old selection where possible and otherwise moves it to the nearest entry row.
        // With one fixed row and three lines the grid has 4 rows, so a remembered row 5 becomes 3
        // and a remembered row 0 becomes 1.
        const int row = remembered < grid.FixedRows() ? grid.FixedRows()
                        : remembered >= grid.Rows()   ? grid.Rows() - 1
                                                      : remembered;
        grid.SelectRow(row);
    }
    UpdateEntryListHighlight(grid);
    // With no entry rows this disables the fields instead. With rows, clearing the enabled name
    // edit also blanks the current row's cell through OnNameChange, so ShowSelectedLine has to
    // follow to put the name back, as it does in LoadData.
    EnableDetails(true, true);
    grid.setUpdatesEnabled(true);
    grid.viewport()->update();
}

// Gives the index into the line table, not the grid row. It is -1 without a selection, without a
// table, or when the index lies outside the table or DbLine::MAX_NUM_LINES, so callers may index
// with any other result.
int FViewPLineGen::SelectedLine() const
{
    const int index = SelectedEntry(*m_grdLines);
    return index >= 0 && m_pLines && static_cast<std::uint32_t>(index) < m_pLines->GetNumOfObjs() &&
                   index < static_cast<int>(DbLine::MAX_NUM_LINES)
               ? index
               : -1;
}

// Points into m_pLines, so it must not be kept across a reload. The record can be undefined
// between OnDelete and the removal of its row, which is why callers also test m_bIsDefined.
DbLine* FViewPLineGen::SelectedRecord()
{
    const int line = SelectedLine();
    return line >= 0 ? &(*m_pLines)[static_cast<std::uint32_t>(line)] : nullptr;
}

// Reads the table rather than the edit, so a change is reported under the name the line had before
// the current typing.
std::string FViewPLineGen::StoredName() const
{
    const int line = SelectedLine();
    return line >= 0 ? TrimmedName((*m_pLines)[static_cast<std::uint32_t>(line)].m_strName.GetCString()) : std::string();
}

bool FViewPLineGen::IsPoolMember(int line) const
{
    return line >= 0 && line < static_cast<int>(DbLine::MAX_NUM_LINES) && m_poolMembers[static_cast<std::size_t>(line)];
}

void FViewPLineGen::RefusePoolMember()
{
    ZormFrame::Services().ShowMessageBox(FormatWithText(StringTable::Program().Get(kPoolMemberRefusalId), StoredName()),
                                         MB_OK | MB_ICONEXCLAMATION, IDOK);
}

void FViewPLineGen::MarkLineModified()
{
    if (m_bLoading || m_bFilling)
        return;
    MarkModified(true, StoredName());
}

// Decides whether Add is offered: a new line needs a console that can still take one, judged by
// the circuits currently marked as used.
bool FViewPLineGen::AnyConsoleMayTakeLine() const
{
    for (std::uint32_t i = 0; m_pConsoles && i < m_pConsoles->GetNumOfObjs() && i < kLineConsoles; ++i)
        if (ConsoleMayTakeLine((*m_pConsoles)[i], static_cast<int>(i), m_circuits))
            return true;
    return false;
}

void FViewPLineGen::FillConsoleList(const DbLine& line)
{
    m_cbConsole->clear();
    for (std::uint32_t i = 0; m_pConsoles && i < m_pConsoles->GetNumOfObjs() && i < kLineConsoles; ++i) {
        const DbConsole& console = (*m_pConsoles)[i];
        // The line's own circuit is marked as taken, so its console may be turned down as full. It
        // is listed anyway, or the line could not show the console it already uses.
        const bool own = console.m_bIsDefined && line.m_byConsole == i;
        if (ConsoleMayTakeLine(console, static_cast<int>(i), m_circuits) || own)
            m_cbConsole->InsertSorted(QString::fromStdString(TrimmedName(console.m_strName.GetCString())), i);
    }
}

// Offers the free circuits of the console, shown from 1 but keyed from 0. With keepLine the line's
// own circuit is offered and preferred although it is marked as taken: a line on circuit 1 sees
// "2" selected. Without keepLine the first free circuit is chosen. An invalid console leaves the
// list empty.
void FViewPLineGen::FillCircuitList(DbLine& line, int console, bool keepLine)
{
    m_cbCircuit->clear();
    if (console < 0 || console >= kLineConsoles)
        return;
    for (int circuit = 0; circuit < kCircuitsPerConsole; ++circuit) {
        const bool own = keepLine && line.m_byConsole == console && line.m_byCircuit == circuit;
        if (m_circuits.IsFree(console, circuit) || own)
            m_cbCircuit->InsertSorted(QString::number(circuit + 1), static_cast<std::uint32_t>(circuit));
    }
    if (keepLine && m_cbCircuit->FindItemData(line.m_byCircuit) >= 0)
        m_cbCircuit->SelectItem(line.m_byCircuit, true);
    else if (m_cbCircuit->count() > 0)
        m_cbCircuit->setCurrentIndex(0);
    // The displayed choice is reserved at once, before it is stored in the record. A caller that
    // moves the line must therefore free the old circuit itself, or both stay occupied.
    if (m_cbCircuit->currentIndex() >= 0)
        m_circuits.Take(console, m_cbCircuit->GetSelectedItem(true));
}

// Fills the controls from the selected record, and also adjusts the record where its values cannot
// be shown: a local line loses its private flag, and a console or circuit that is not on offer is
// replaced by the one selected. These changes go to the view's copy only.
void FViewPLineGen::ShowSelectedLine()
{
    ExCMSFlexGrid& grid = *m_grdLines;
    ReselectCurrentRow(grid);
    m_bFilling = true;
    if (DbLine* line = SelectedRecord(); line && line->m_bIsDefined) {
        const bool local = !IsShareable(*line);
        m_edName->setMaxLength(DbLine::kNameWidth);
        m_edName->setText(QString::fromStdString(TrimmedName(line->m_strName.GetCString())));
        m_chkAllowPool->setChecked(line->m_bAllowLinePool != 0);
        m_cbAccess->SelectItem(local ? kAccessKeyLocal : kAccessKeyShareable, true);
        if (local) {
            CZORMWinDoc* doc = ZormFrame::Doc();
            // Becoming shareable takes a timeslot, so a local line cannot change its access while
            // the table is full. A shareable line already has its slot and may always change.
            m_cbAccess->setEnabled(!(doc && doc->IsNetAudioTsFull(m_timeslots)));
            m_chkPrivate->setEnabled(false);
            line->m_bPrivate = 0;
        } else {
            m_cbAccess->setEnabled(true);
            m_chkPrivate->setEnabled(true);
        }
        m_chkPrivate->setChecked(line->m_bPrivate != 0);
        m_cbDialing->SelectItem(line->m_byDialingMode, true);
        // The record counts in tens of milliseconds: 25 is shown as 250.
        m_edHookFlash->SetValue(line->m_byHookFlash * 10);
        FillConsoleList(*line);
        if (m_cbConsole->FindItemData(line->m_byConsole) >= 0) {
            m_cbConsole->SelectItem(line->m_byConsole, true);
        } else if (m_cbConsole->count() > 0) {
            m_cbConsole->setCurrentIndex(0);
            line->m_byConsole = static_cast<std::uint8_t>(m_cbConsole->GetSelectedItem(true));
        }
        // Must follow the console choice above, because the circuits are those of the console now
        // in the record.
        FillCircuitList(*line, line->m_byConsole, true);
        if (m_cbCircuit->currentIndex() >= 0)
            line->m_byCircuit = static_cast<std::uint8_t>(m_cbCircuit->GetSelectedItem(true));
        m_cbInterface->SelectItem(static_cast<std::uint32_t>(line->m_nInterface), true);
    }
    // Both flags are dropped even when no line is selected, which is what ends the loading state
    // begun in LoadData.
    m_bFilling = false;
    m_bLoading = false;
}

// Without a table only the edit's own check applies. Otherwise the trimmed name must not be empty
// or match another defined line; the selected index is passed so that the line does not clash with
// itself.
bool FViewPLineGen::IsNameValid() const
{
    if (!m_edName->IsValid())
        return false;
    if (!m_pLines)
        return true;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (name.empty())
        return false;
    return !IsNameDuplicate(name, DefinedNames(*m_pLines, &DbLine::m_strName, SelectedLine()));
}

// Moves the controls into the selected record of the view's table and keeps the timeslot table in
// step with the access. Does nothing while loading or when the record is no longer defined, so a
// deleted line cannot take its circuit back.
void FViewPLineGen::StoreSelectedLine()
{
    if (m_bLoading)
        return;
    DbLine* line = SelectedRecord();
    if (!line || !line->m_bIsDefined)
        return;
    const int index = SelectedLine();
    const int row = m_grdLines->Row();
    if (row >= m_grdLines->FixedRows() && row < m_grdLines->Rows()) {
        // The cell holds the typed name because OnNameChange copies each change into it. An empty
        // or duplicate name is not stored, so the record keeps its last usable one.
        const std::string cell = TrimmedName(m_grdLines->TextMatrix(row, 0).toStdString());
        if (!cell.empty() && !IsNameDuplicate(cell, DefinedNames(*m_pLines, &DbLine::m_strName, index)) &&
            cell != TrimmedName(line->m_strName.GetCString()))
            line->m_strName = cell;
    }
    line->m_bPrivate = m_chkPrivate->isChecked() ? 1 : 0;
    line->m_bAllowLinePool = m_chkAllowPool->isChecked() ? 1 : 0;
    if (m_cbDialing->currentIndex() >= 0)
        line->m_byDialingMode = static_cast<std::uint8_t>(m_cbDialing->GetSelectedItem(true));
    // Whole tens only: 255 ms would be stored as 25 and shown again as 250. An empty or invalid
    // entry leaves the old value.
    if (!m_edHookFlash->text().isEmpty() && m_edHookFlash->IsValid())
        line->m_byHookFlash = static_cast<std::uint8_t>(m_edHookFlash->GetValue() / 10);
    if (m_cbInterface->currentIndex() >= 0)
        line->m_nInterface = m_cbInterface->GetSelectedItem(true);
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (m_cbAccess->currentIndex() >= 0 && doc) {
        const bool local = m_cbAccess->GetSelectedItem(true) == static_cast<int>(kAccessKeyLocal);
        // Slots are claimed or released only when the record and the list disagree, so storing the
        // same line repeatedly does not claim a second slot. The record must therefore keep its
        // old access until this point.
        if (local && IsShareable(*line)) {
            line->m_byAccess = DbLine::kAccessLocal;
            doc->RemoveNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_LINE);
        } else if (!local && !IsShareable(*line)) {
            line->m_byAccess = DbLine::kAccessShareable;
            doc->AddNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_LINE);
        }
    }
    if (m_cbConsole->currentIndex() >= 0) {
        const int console = m_cbConsole->GetSelectedItem(true);
        if (console >= 0 && console < kLineConsoles) {
            // Overwrites the old console without freeing its circuit; the change handlers free it
            // first, while the record still names it.
            line->m_byConsole = static_cast<std::uint8_t>(console);
            if (m_cbCircuit->currentIndex() >= 0) {
                const int circuit = m_cbCircuit->GetSelectedItem(true);
                if (circuit == 0 || circuit == 1) {
                    line->m_byCircuit = static_cast<std::uint8_t>(circuit);
                    m_circuits.Take(console, circuit);
                }
            }
        }
    }
}

// The order matters: the old circuit is freed while the record still holds it, the new list then
// reserves its first free circuit, and the store writes both. A line moving from console 2,
// circuit 1 to console 5 frees (2, 1) and gets the first free circuit of 5.
void FViewPLineGen::OnConsoleChange()
{
    DbLine* line = SelectedRecord();
    if (!line || m_cbConsole->currentIndex() < 0)
        return;
    const int console = m_cbConsole->GetSelectedItem(true);
    if (line->m_byConsole < kLineConsoles && line->m_byConsole != console) {
        m_circuits.Free(line->m_byConsole, line->m_byCircuit);
        FillCircuitList(*line, console, false);
    }
    MarkLineModified();
    StoreSelectedLine();
}

void FViewPLineGen::OnCircuitChange()
{
    DbLine* line = SelectedRecord();
    if (!line || m_cbCircuit->currentIndex() < 0 || m_cbConsole->currentIndex() < 0)
        return;
    const int console = m_cbConsole->GetSelectedItem(true);
    const int circuit = m_cbCircuit->GetSelectedItem(true);
    if (circuit != line->m_byCircuit) {
        // The console in the list matches the record here, because OnConsoleChange stores a new
        // console straight away; only the circuit differs.
        m_circuits.Free(console, line->m_byCircuit);
        m_circuits.Take(console, circuit);
    }
    MarkLineModified();
    StoreSelectedLine();
}

// Changes the controls only. The record and its timeslot follow in StoreSelectedLine, which needs
// to see the old access to notice the change.
void FViewPLineGen::OnAccessChange()
{
    const bool local = m_cbAccess->GetSelectedItem(true) == static_cast<int>(kAccessKeyLocal);
    m_chkPrivate->setEnabled(!local);
    if (local)
        m_chkPrivate->setChecked(false);
    MarkLineModified();
}

// A line that belongs to a line pool must keep this permission. The box has already toggled when
// clicked arrives, so a refusal has to check it again.
void FViewPLineGen::OnAllowLinePool()
{
    if (IsPoolMember(SelectedLine())) {
        RefusePoolMember();
        m_chkAllowPool->setChecked(true);
        return;
    }
    MarkLineModified();
}

void FViewPLineGen::OnNameChange()
{
    // EnableDetails disables the edit before clearing it when there is nothing to show; without
    // this test the clearing would blank the current row's cell.
    if (!m_edName->isEnabled())
        return;
    const int row = m_grdLines->Row();
    // Runs during fills too, which keeps the cell equal to the edit and gives StoreSelectedLine
    // its name.
    if (row >= m_grdLines->FixedRows() && row < m_grdLines->Rows())
        m_grdLines->SetTextMatrix(row, 0, m_edName->text());
    if (m_bLoading || m_bFilling)
        return;
    if (row >= m_grdLines->FixedRows() && row < m_grdLines->Rows() && !m_grdLines->RowIsVisible(row))
        m_grdLines->SetTopRow(row);
    if (!IsModified())
        MarkModified(true, StoredName());
    // While the view is editable the other field is known to be valid, so checking the name is
    // enough. Once it is not, both must be valid again: correcting the name does not help while
    // the hook flash is still wrong.
    SetEditable(IsEditable() ? IsNameValid() : IsNameValid() && m_edHookFlash->IsValid());
}

void FViewPLineGen::OnHookFlashChange()
{
    if (m_bLoading || m_bFilling || !m_edHookFlash->isEnabled()) {
        m_bFilling = false;
        return;
    }
    if (!IsModified())
        MarkModified(true, StoredName());
    // The mirror of the rule in OnNameChange: the name is checked as well only when the view is
    // not editable at present.
    SetEditable(IsEditable() ? m_edHookFlash->IsValid() : IsNameValid() && m_edHookFlash->IsValid());
}

// Stores the current line first, then creates a defined record, its timeslot and its row, and
// shows it. ShowSelectedLine also gives the new record its console and circuit. If the table
// returns no usable index, no row or timeslot is added.
void FViewPLineGen::OnAdd()
{
    StoreSelectedLine();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!m_pLines)
        return;
    int index = -1;
    {
        FlagGuard loading(m_bLoading);
        FlagGuard filling(m_bFilling);
        DbLine line;
        line.m_bIsDefined = true;
        index = m_pLines->Add(line);
        if (index < 0 || index >= static_cast<int>(DbLine::MAX_NUM_LINES))
            return;
        DbLine& added = (*m_pLines)[static_cast<std::uint32_t>(index)];
        // The name is formed against the texts in the grid, so names typed but not yet stored are
        // taken into account.
        const std::string name =
            DefaultLineName(StringTable::Program().Get(kDefaultNameId), EntryListTexts(*m_grdLines, 0));
        added.m_strName = name;
        if (doc) {
            // With no timeslot left the line has to start as local; otherwise it keeps the default
            // access of DbLine and a slot is claimed for its index.
            if (doc->IsNetAudioTsFull(m_timeslots))
                added.m_byAccess = DbLine::kAccessLocal;
            else
                doc->AddNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_LINE);
        }
        AddEntryRow(*m_grdLines, index, {QString::fromStdString(name)});
        UpdateEntryListHighlight(*m_grdLines);
        ShowSelectedLine();
    }
    SetAdding(true);
    m_edName->selectAll();
    m_edName->setFocus();
    // Comes after the guarded block because StoreSelectedLine returns at once while m_bLoading is
    // set.
    StoreSelectedLine();
}

// A pool member is refused before anything is released. The circuit and timeslot are given back
// while the record is still intact, since its access decides whether there is a slot to release.
void FViewPLineGen::OnDelete()
{
    DbLine* line = SelectedRecord();
    const int index = SelectedLine();
    if (!line || !line->m_bIsDefined)
        return;
    if (IsPoolMember(index)) {
        RefusePoolMember();
        return;
    }
    FlagGuard filling(m_bFilling);
    if (m_cbConsole->currentIndex() >= 0 && m_cbCircuit->currentIndex() >= 0)
        m_circuits.Free(m_cbConsole->GetSelectedItem(true), m_cbCircuit->GetSelectedItem(true));
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (doc && IsShareable(*line))
        doc->RemoveNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_LINE);
    // In live mode the name field, and through OnNameChange the cell, return to the name the
    // document holds, which is also the one LogChanges logs for the deletion.
    if (g_bLiveUpdateMode && doc) {
        if (const auto stored = doc->GetLines(1))
            m_edName->setText(
                QString::fromStdString(TrimmedName((*stored)[static_cast<std::uint32_t>(index)].m_strName.GetCString())));
    }
    // Only the record goes; its row stays until OnEntityDeleted, so SelectedLine still yields the
    // index that LogChanges and SendLiveUpdate need.
    m_pLines->RemoveAt(static_cast<std::uint32_t>(index));
    SetDeleting(true);
}

// Removing the last line goes through RebuildGrid, which empties and disables the fields.
// Otherwise the one row is removed and the line that is now current is shown.
void FViewPLineGen::OnEntityDeleted()
{
    ExCMSFlexGrid& grid = *m_grdLines;
    if (m_pLines && m_pLines->GetNumDefined() == 0) {
        RebuildGrid();
        EnableEditing(true);
        return;
    }
    RemoveEntryRow(grid, SelectedEntry(grid));
    ShowSelectedLine();
}

// Without entry rows the request to enable is overridden. Access and Private follow the record and
// not just the flag, by the same rules as in ShowSelectedLine.
void FViewPLineGen::EnableDetails(bool enable, bool clear)
{
    if (!HasEntryRows(*m_grdLines))
        enable = false;
    for (QWidget* control : std::initializer_list<QWidget*>{m_edName, m_cbDialing, m_chkAllowPool, m_edHookFlash,
                                                             m_cbConsole, m_cbCircuit})
        control->setEnabled(enable);
    m_cbInterface->setEnabled(false);
    const DbLine* line = SelectedRecord();
    if (enable && line && line->m_bIsDefined) {
        const bool local = !IsShareable(*line);
        CZORMWinDoc* doc = ZormFrame::Doc();
        m_cbAccess->setEnabled(!local || !(doc && doc->IsNetAudioTsFull(m_timeslots)));
        m_chkPrivate->setEnabled(!local);
    } else {
        m_cbAccess->setEnabled(false);
        m_chkPrivate->setEnabled(false);
    }
    if (clear) {
        // Clearing the edits emits textChanged, which would otherwise mark the view as modified.
        FlagGuard filling(m_bFilling);
        m_edName->clear();
        m_edHookFlash->clear();
        m_chkPrivate->setChecked(false);
        m_chkAllowPool->setChecked(false);
        for (ExCComboBox* combo : {m_cbAccess, m_cbDialing, m_cbInterface})
            combo->setCurrentIndex(-1);
        m_cbConsole->clear();
        m_cbCircuit->clear();
    }
}

void FViewPLineGen::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdLines;
    // Remembered before any control is disabled, because Qt moves the focus away from a disabled
    // widget; RestoreViewFocus gets it at the end.
    QWidget* focused = QApplication::focusWidget();
    if (!m_pLines) {
        for (QWidget* control : std::initializer_list<QWidget*>{&grid, m_btnAdd, m_btnDelete})
            control->setEnabled(false);
        return;
    }
    if (!enable) {
        // A disabled list cannot be scrolled by the user, so the selected row is brought into view
        // first.
        const int row = grid.Row();
        if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
            grid.SetTopRow(row);
    }
    const std::uint32_t defined = m_pLines->GetNumDefined();
    grid.setEnabled(enable);
    m_btnAdd->setEnabled(enable && defined < DbLine::MAX_NUM_LINES && AnyConsoleMayTakeLine());
    // Delete does not depend on enable, so a line with invalid fields can still be removed. Only a
    // pending add or delete in live mode blocks it.
    bool canDelete = defined > 0;
    if (!m_bLoading && g_bLiveUpdateMode && (IsAdding() || IsDeleting()))
        canDelete = false;
    m_btnDelete->setEnabled(canDelete);
    RestoreViewFocus(*this, focused);
}

// The store comes first because the selected line's controls may not have reached the table yet.
// Both tables are written together so that timeslot owners match the access of the lines.
void FViewPLineGen::SaveData()
{
    StoreSelectedLine();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !IsModified() || !m_pLines)
        return;
    doc->SetLines(*m_pLines);
    doc->SetNetAudioTs(m_timeslots);
}

// Compares the selected line with the document's record. Returns 0 when there is nothing to
// compare, 1 when the line is unchanged or undefined in both, and 2 after logging the differences
// and writing the table to the document.
int FViewPLineGen::LogChanges()
{
    StoreSelectedLine();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedLine();
    if (!doc || !m_pLines || !Log() || index < 0)
        return 0;
    const std::unique_ptr<DbRArray<DbLine>> appLines = doc->GetLines(1);
    if (!appLines)
        return 0;
    const DbLine& view = (*m_pLines)[static_cast<std::uint32_t>(index)];
    const DbLine& app = (*appLines)[static_cast<std::uint32_t>(index)];
    // Reset before the comparison, since SendLiveUpdate takes its decisions from these two flags.
    m_bMajorChange = false;
    m_bReroute = false;
    if (view.m_bIsDefined != app.m_bIsDefined) {
        if (IsAdding())
            LogEntityAdded(TrimmedName(view.m_strName.GetCString()));
        else if (IsDeleting())
            LogEntityDeleted(TrimmedName(app.m_strName.GetCString()));
        else
            LogInvalidConfiguration();
    } else {
        if (!view.m_bIsDefined)
            return 1;
        const LineComparison comparison = CompareLines(app, view);
        if (comparison.fields.empty())
            return 1;
        m_bMajorChange = comparison.major;
        m_bReroute = comparison.reroute;
        // Console, access, interface and dialing mode are stored as keys; the combos still show
        // the selected line, so their text serves as the readable value.
        const auto text = [](const QComboBox& combo) { return combo.currentText().toStdString(); };
        for (const LineField field : comparison.fields) {
            switch (field) {
            case LineField::Console:
                LogTextChange(IDC_CONSOLE_LABEL, text(*m_cbConsole));
                break;
            case LineField::Circuit:
                LogIntChange(IDC_CIRCUIT_LABEL, view.m_byCircuit + 1);
                break;
            case LineField::Access:
                LogTextChange(IDC_ACCESS_LABEL, text(*m_cbAccess));
                break;
            case LineField::Private:
                LogIntChange(IDC_PRIVATE, view.m_bPrivate);
                break;
            case LineField::Interface:
                LogTextChange(IDC_INTERFACE_LABEL, text(*m_cbInterface));
                break;
            case LineField::DialingMode:
                LogTextChange(IDC_DIALING_MODE_LABEL, text(*m_cbDialing));
                break;
            case LineField::Name:
                LogTextChange(IDC_NAME_LABEL, TrimmedName(view.m_strName.GetCString()));
                break;
            case LineField::HookFlash:
                LogIntChange(IDC_HOOK_FLASH_LABEL, view.m_byHookFlash * 10);
                break;
            case LineField::AllowLinePool:
                LogIntChange(IDC_ALLOW_LINE_POOL, view.m_bAllowLinePool);
                break;
            }
        }
    }
    const std::unique_ptr<DbEArray<DbNetAudioTs>> appTimeslots = doc->GetNetAudioTs(1);
    // If the line neither appeared, disappeared nor changed access, this edit concerns no slot
    // ownership, so the view takes over the document's current timeslot table.
    const bool accessSame = view.m_byAccess == app.m_byAccess;
    if (view.m_bIsDefined == app.m_bIsDefined && accessSame && appTimeslots)
        m_timeslots = *appTimeslots;
    int timeslot = -1;
    const bool adding = view.m_bIsDefined && !app.m_bIsDefined;
    const bool deleting = !view.m_bIsDefined && app.m_bIsDefined;
    const bool becameShareable = view.m_bIsDefined && app.m_bIsDefined && IsShareable(view) && !IsShareable(app);
    const bool becameLocal = view.m_bIsDefined && app.m_bIsDefined && !IsShareable(view) && IsShareable(app);
    // A newly claimed slot exists only in the view's table, whereas a released one is found only
    // in the document's, as the view has already dropped it. For a reroute the line's slot is
    // looked up in the document's table.
    if ((adding && IsShareable(view)) || becameShareable)
        timeslot = doc->FindNetAudioTs(m_timeslots, index, DbNetAudioTs::OWNER_LINE);
    else if (appTimeslots && (m_bReroute || (deleting && IsShareable(app)) || becameLocal))
        timeslot = doc->FindNetAudioTs(*appTimeslots, index, DbNetAudioTs::OWNER_LINE);
    SetCurrentIndex(static_cast<std::int16_t>(timeslot < 0 ? kNoTimeslot : timeslot));
    if (timeslot >= 0)
        doc->SetNetAudioTs(m_timeslots);
    doc->SetLines(*m_pLines);
    return 2;
}

// Sends what LogChanges found: the line record and, where one is involved, its timeslot. A slot
// with code 2 is queued ahead of the line and one with code 1 after it; a reroute queues the slot
// both times.
void FViewPLineGen::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedLine();
    if (!doc || index < 0) {
        m_bMajorChange = m_bReroute = false;
        return;
    }
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    const DbLine& line = (*m_pLines)[static_cast<std::uint32_t>(index)];
    // Deleting and adding take precedence over the major flag, which matters only for a line that
    // existed before and still does.
    const std::uint16_t lineSub = IsDeleting() ? 2 : IsAdding() ? 3 : m_bMajorChange ? 1 : 0;
    const auto timeslot = static_cast<std::uint16_t>(GetCurrentIndex());
    const bool hasTimeslot = timeslot < Dbase::kTimeslots;
    std::uint16_t timeslotSub = 0;
    if (hasTimeslot) {
        // Code 1 covers a line that no longer holds the slot, being deleted, undefined or local; a
        // defined shareable line gets code 2.
        if ((IsDeleting() && IsShareable(line)) || !IsShareable(line) || !line.m_bIsDefined)
            timeslotSub = 1;
        else
            timeslotSub = 2;
    }
    if (hasTimeslot && (timeslotSub == 2 || m_bReroute))
        QueueLiveUpdate(TimeslotRegion(timeslot, 2, schema));
    const LiveUpdateRegion lineRegion = RecordRegion(kRegionPhoneLine, static_cast<std::uint16_t>(index), lineSub, line,
                                                     [index](std::uint32_t s) {
                                                         return DbLine().GetImageOffset(s, static_cast<std::uint32_t>(index));
                                                     });
    // The rest is queued and sent only if the line record was accepted; a result of 0 ends the
    // transfer instead.
    if (QueueLiveUpdate(lineRegion) != 0) {
        if (hasTimeslot && (timeslotSub == 1 || m_bReroute))
            QueueLiveUpdate(TimeslotRegion(timeslot, 1, schema));
        RebuildAndSend();
    } else {
        doc->EndTransfer();
    }
    // Cleared so that the next update does not inherit them.
    m_bMajorChange = false;
    m_bReroute = false;
}

// Only the result 1 refreshes the statistics lines; every result is then passed on to the base
// class, whose return value is kept.
int FViewPLineGen::OnLiveUpdateResult(std::uintptr_t success)
{
    if (success == 1) {
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            doc->RefreshStatisticsLines(true);
    }
    return FViewGeneric::OnLiveUpdateResult(success);
}
