/*
 * Edits the audio box settings of one console at a time, in copies the view owns. LoadData takes
 * the copies, ShowConsole fills the controls from the selected record, and ReadControls writes the
 * controls back when the list leaves a console and again before logging or saving. While
 * m_bLoading is set, the handlers treat a change as the program's own and neither mark the console
 * modified nor touch its ports. For a live update LogChanges has to run before SendLiveUpdate,
 * because it fills m_changes, from which the regions to send are chosen.
 */
#include "zorm/editors/fview_cons_yem.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/check_grid.h"
#include "zorm/editors/common/console_list.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_pictures.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/installation_variant.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/resource_copy.h"
#include "zorm/editors/dlg_yem_relay_config.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/main_frame.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// The two group boxes and two labels that have ids of their own are looked up by LogChanges, which
// uses their captions as the names in the change log; rewording one here changes the log text too.
// The entry for the check grid only reserves its id and place, as the grid itself is made later by
// CreateGrid.
DialogTemplate Form315()
{
    DialogTemplate form;
    form.size = QSize(400, 262);
    form.controls = {
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select a console:"), QRect(7, 7, 80, 8)},
        {FViewConsYEM::IDC_CONSOLE_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 80, 237), true, true,
         [](QWidget* parent) { return new EntryListGrid(parent); }},
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("YEM Settings of the Selected Console"),
         QRect(95, 7, 298, 248)},
        {FViewConsYEM::IDC_PRESENCE_GROUP, DialogControlKind::GroupBox, QStringLiteral("YEM Presence"),
         QRect(103, 18, 130, 26)},
        {FViewConsYEM::IDC_NO_AUDIO_BOX, DialogControlKind::CheckBox, QStringLiteral("TVQ Without YEM"),
         QRect(111, 29, 100, 10)},
        {FViewConsYEM::IDC_CALL_DIRECTOR_GROUP, DialogControlKind::GroupBox, QStringLiteral("Call Director"),
         QRect(103, 48, 130, 62)},
        {FViewConsYEM::IDC_TYPE_LABEL, DialogControlKind::LText, QStringLiteral("Type:"), QRect(111, 61, 36, 8)},
        ComboControl(FViewConsYEM::IDC_TYPE, QRect(150, 59, 74, 12)),
        {FViewConsYEM::IDC_SWITCH_TO_SPEAKER, DialogControlKind::CheckBox, QStringLiteral("Switch Radio to Speaker"),
         QRect(111, 76, 110, 10)},
        {FViewConsYEM::IDC_INTERFACE_LABEL, DialogControlKind::LText, QStringLiteral("Interface:"),
         QRect(111, 93, 36, 8)},
        ComboControl(FViewConsYEM::IDC_INTERFACE, QRect(150, 91, 74, 12)),
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Relay Settings"), QRect(241, 18, 144, 92)},
        {FViewConsYEM::IDC_LOCAL_PTT, DialogControlKind::PushButton, QStringLiteral("Add Local PTT Relay"),
         QRect(255, 36, 116, 14)},
        {FViewConsYEM::IDC_SEL_ACTIVITY, DialogControlKind::PushButton, QStringLiteral("Add Sel Act Relay"),
         QRect(255, 60, 116, 14)},
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Click on any square to set recorder output options:"),
         QRect(103, 114, 282, 136)},
        {FViewConsYEM::IDC_CHECK_GRID, DialogControlKind::LText, QString(), QRect(111, 126, 150, 118)},
    };
    return form;
}

}  // namespace

FViewConsYEM::FViewConsYEM() : FViewGeneric("FViewConsYEM", IDD)
{
    BuildForm();
}

FViewConsYEM::~FViewConsYEM() = default;

void FViewConsYEM::BuildForm()
{
    QWidget& content = *ContentArea();
    BuildFixedForm(content, Form315());
    auto* grid = FindControl<EntryListGrid>(content, IDC_CONSOLE_LIST);
    m_grdConsoles = grid;
    m_chkNoAudioBox = FindControl<QCheckBox>(content, IDC_NO_AUDIO_BOX);
    m_chkSwitch = FindControl<QCheckBox>(content, IDC_SWITCH_TO_SPEAKER);
    m_cbType = FindControl<ExCComboBox>(content, IDC_TYPE);
    m_cbInterface = FindControl<ExCComboBox>(content, IDC_INTERFACE);
    m_btnLocalPtt = FindControl<QPushButton>(content, IDC_LOCAL_PTT);
    m_btnSelActivity = FindControl<QPushButton>(content, IDC_SEL_ACTIVITY);
    // ReadControls stores into whichever console is selected when it runs, so it hangs on leaving
    // a cell, while the old console is still current; ShowConsole hangs on the change of selection
    // that follows. Swapped, the new console would be given the old one's settings.
    grid->onLeaveCell = [this] { ReadControls(); };
    grid->onSelChange = [this] { ShowConsole(); };
    connect(m_chkNoAudioBox, &QCheckBox::clicked, this, [this] { OnNoAudioBox(); });
    // The clicked signal comes from the user's action and not from setChecked, so filling the
    // control does not raise it. The new state stays in the check box until ReadControls runs.
    connect(m_chkSwitch, &QCheckBox::clicked, this, [this] {
        if (!m_bLoading)
            MarkConsoleModified();
    });
    connect(m_cbType, &QComboBox::activated, this, [this] { OnComboPicked(IDC_TYPE); });
    connect(m_cbInterface, &QComboBox::activated, this, [this] { OnComboPicked(IDC_INTERFACE); });
    connect(m_btnLocalPtt, &QPushButton::clicked, this, [this] { OnLocalPttRelay(); });
    connect(m_btnSelActivity, &QPushButton::clicked, this, [this] { OnSelActivityRelay(); });
}

// Runs from LoadData while m_bLoading is set, and needs m_pConsoles filled. Both combo lists are
// cleared first, so that a second run does not double their entries. The picture is loaded before
// CreateGrid, which hands it to the grid.
void FViewConsYEM::InitControls()
{
    SetupConsoleList(*m_grdConsoles);
    ListDefinedConsoles(*m_grdConsoles, *m_pConsoles);
    m_cbType->clear();
    m_cbType->InsertSorted(kCallDirNoneTextId, DbCallDir::kTypeNone);
    m_cbType->InsertSorted(kCallDirBasicTextId, DbCallDir::kTypeBasic);
    m_cbType->InsertSorted(kCallDirEnhancedTextId, DbCallDir::kTypeEnhanced);
    m_cbInterface->clear();
    m_cbInterface->InsertSorted(kInterface600OhmsTextId, DbCallDir::kInterface600Ohms);
    m_cbInterface->InsertSorted(kInterfaceHandsetTextId, DbCallDir::kInterfaceHandset);
    if (!LoadEditorBitmap(kRecorderBitmap, m_bmpRecorder))
        SYSERR_PRINT(4, "Assertion failure: %s", "m_bmpRecorder.LoadBitmap(IDB_RECORDER)");
    CreateGrid();
    EnableEditing(true);
}

// Makes the grid once and keeps it; later calls return at once, so labels are not added twice.
// Without a grid m_grkCheckGrid stays null, which is why its users test it. Rows are audio
// sources, with consecutive text ids from kRecorderSourceFirstId. Columns are recorder outputs,
// labelled from 1 but addressed from 0: the column labelled 2 is column 1 and belongs to
// m_RecorderAr[1].
void FViewConsYEM::CreateGrid()
{
    if (m_grkCheckGrid)
        return;
    ExDualGridCtrl* grid = CreateCheckGrid(
        *ContentArea(), IDC_CHECK_GRID, *this, [this](int column, int row) { OnCellClick(column, row); }, m_bmpRecorder);
    if (!grid)
        return;
    m_grkCheckGrid = grid;
    for (int source = 0; source < kRecorderSources; ++source)
        grid->InsertRowLabel(-1, Text(kRecorderSourceFirstId + static_cast<unsigned>(source)), false);
    for (int output = 1; output <= static_cast<int>(DbYEM::kNumRecorders); ++output)
        grid->InsertColumnLabel(-1, Text(kRecorderLabelId) + QString::number(output), output == 2);
}

void FViewConsYEM::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    // The flag has to be set for this call, since LoadData builds the lists and the grid only
    // under it. It also makes the ShowConsole at the end of LoadData return early, so the first
    // console is shown by the call below, once the flag is cleared.
    m_bLoading = true;
    LoadData(true);
    m_bLoading = false;
    ShowConsole();
    SetCaption(EditorCaption(ClassName()));
    m_btnSelActivity->setVisible(InstallationVariant() == 1);
}

int FViewConsYEM::SelectedConsole() const
{
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function that reads the list.
    return ::SelectedConsole(*m_grdConsoles);
}

// The pointer leads into m_pConsoles, so writing through it edits the view's copy and not the
// document. It must not be kept across a LoadData that replaces the table. Callers test it for
// null.
DbConsole* FViewConsYEM::SelectedRecord()
{
    return DefinedConsole(m_pConsoles.get(), SelectedConsole());
}

std::string FViewConsYEM::SelectedName() const
{
    return ConsoleName(m_pConsoles.get(), SelectedConsole());
}

void FViewConsYEM::MarkConsoleModified()
{
    MarkModified(true, SelectedName());
}

// With reload set, fresh copies replace the view's own and unsaved edits in them are lost; without
// it the present copies are shown again. The selected index is read before the list is refilled
// and then restored, except on the first load, which starts from -1.
void FViewConsYEM::LoadData(bool reload)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (reload && doc) {
        m_pConsoles = doc->GetConsoles(1);
        m_pResources = TakeResourceCopy(doc, m_bOwnResources);
        m_pTimeslots = doc->GetNetAudioTs(1);
    }
    if (!m_pConsoles)
        return;
    int console = SelectedConsole();
    if (m_bLoading) {
        InitControls();
        console = -1;
    }
    {
        // Restoring the selection can fire the list's handlers. With the flag set ReadControls
        // returns early, so stale control contents are not written into the fresh copies. The
        // block ends before ShowConsole, which would otherwise skip its work.
        FlagGuard guard(m_bLoading);
        RestoreConsoleSelection(*m_grdConsoles, *m_pConsoles, console);
    }
    ShowConsole();
}

// Fullness is judged on the view's own timeslot table, so slots taken by unsaved edits count. With
// a full table, a console of type Basic loses the Enhanced entry, while one already Enhanced keeps
// it because it needs no further slot. Once a slot is free, the entry is put back if it is
// missing.
void FViewConsYEM::OfferEnhanced(const DbConsole& console)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const bool full = doc && m_pTimeslots && doc->IsNetAudioTsFull(*m_pTimeslots);
    const bool present = m_cbType->FindItemData(DbCallDir::kTypeEnhanced) >= 0;
    if (full && console.m_YEM.m_CallDir.m_eType != DbCallDir::kTypeEnhanced) {
        if (present)
            m_cbType->DeleteItem(DbCallDir::kTypeEnhanced, true);
    } else if (!present) {
        m_cbType->InsertSorted(kCallDirEnhancedTextId, DbCallDir::kTypeEnhanced);
    }
}

// Fills the details from the selected record with m_bLoading set, so that OnNoAudioBox, called
// here to choose between ShowPresence and ShowAbsence, only displays: it checks no blockers, moves
// no ports and marks nothing modified.
void FViewConsYEM::ShowConsole()
{
    if (m_bLoading)
        return;
    FlagGuard guard(m_bLoading);
    ExCMSFlexGrid& grid = *m_grdConsoles;
    ReselectCurrentRow(grid);
    DbConsole* console = SelectedRecord();
    if (!console) {
        update();
        return;
    }
    CZORMWinDoc* doc = ZormFrame::Doc();
    const bool full = doc && m_pTimeslots && doc->IsNetAudioTsFull(*m_pTimeslots);
    if (console->m_YEM.m_bWithoutYEM) {
        m_chkNoAudioBox->setChecked(true);
        // Clearing the tick gives the console its box back and takes a network audio timeslot in
        // ReadControls. With the table full there is none to take, so the box stays ticked and
        // disabled.
        m_chkNoAudioBox->setEnabled(!full);
    } else {
        m_chkNoAudioBox->setChecked(false);
        m_chkNoAudioBox->setEnabled(true);
    }
    // Comes before OnNoAudioBox, since ShowPresence selects the stored type and an Enhanced
    // console needs that entry in the list.
    OfferEnhanced(*console);
    OnNoAudioBox();
    update();
}

// Serves both the user's click and ShowConsole. On a click the ports in the view's resource tree
// are released or reserved at once, whereas m_bWithoutYEM and the timeslots follow only in
// ReadControls. A refused click puts the tick back and returns before the console is marked
// modified.
void FViewConsYEM::OnNoAudioBox()
{
    DbConsole* console = SelectedRecord();
    if (!console)
        return;
    const int index = SelectedConsole();
    if (!m_chkNoAudioBox->isChecked()) {
        if (!m_bLoading)
            ReleaseYemPorts(*m_pResources, index);
        ShowPresence();
    } else {
        CZORMWinDoc* doc = ZormFrame::Doc();
        const auto speakers = doc && !m_bLoading ? doc->GetSpeakers(1) : nullptr;
        // A console stored without its audio box is shown as it is; the user's click is checked.
        const YemBlockers blockers =
            m_bLoading ? YemBlockers{} : FindYemBlockers(*m_pResources, index, *console, speakers.get());
        if (!blockers.Any()) {
            if (!m_bLoading)
                ReserveYemPorts(*m_pResources, index);
            ShowAbsence();
        } else {
            ZormFrame::Services().ShowMessageBox(YemBlockersMessage(blockers), MB_OK | MB_ICONEXCLAMATION, IDOK);
            m_chkNoAudioBox->setChecked(false);
            ShowPresence();
            return;
        }
    }
    // When called from ShowConsole the flag must still be set here, after the nested guard in
    // ShowPresence or ShowAbsence has ended; otherwise merely selecting a console would mark it
    // modified.
    if (!m_bLoading)
        MarkConsoleModified();
    update();
}

// Takes its values from the record, not from what the controls held before. Clearing the tick
// again before ReadControls has run therefore brings back the stored call director and recorder
// marks.
void FViewConsYEM::ShowPresence()
{
    DbConsole* console = SelectedRecord();
    if (!console)
        return;
    FlagGuard guard(m_bLoading);
    RefreshRelayButton(DbYEMRelay::kFunctionLocalPtt);
    RefreshRelayButton(DbYEMRelay::kFunctionSelectedActivity);
    m_cbType->setEnabled(true);
    m_cbInterface->setEnabled(true);
    m_chkSwitch->setEnabled(true);
    if (m_grkCheckGrid)
        m_grkCheckGrid->EnableGrid(true);
    const DbCallDir& callDir = console->m_YEM.m_CallDir;
    m_cbType->SelectItem(static_cast<std::uint32_t>(callDir.m_eType), true);
    m_cbInterface->SelectItem(callDir.m_byInterface, true);
    m_chkSwitch->setChecked(callDir.m_bSwitchRadioToSpeaker != 0);
    if (!m_grkCheckGrid)
        return;
    // The second limit keeps the loop inside m_RecorderAr when it holds fewer entries than the
    // grid has columns. SetCell takes the row first, so the source comes before the output. Cells
    // are set without drawing, and one Redraw follows.
    for (std::uint32_t output = 0; output < DbYEM::kNumRecorders && output < console->m_YEM.m_RecorderAr.GetNumOfObjs();
         ++output)
        for (int source = 0; source < kRecorderSources; ++source)
            m_grkCheckGrid->SetCell(source, static_cast<int>(output),
                                    RecorderFlag(console->m_YEM.m_RecorderAr[output], source) == 1 ? kDualGridCheckMark
                                                                                                  : 0,
                                    false);
    m_grkCheckGrid->Redraw();
}

// Only the controls are emptied; the record keeps its settings until ReadControls stores the
// defaults over them. The cleared grid matters there, because ReadControls reads it for a console
// without a box as well and so turns its recorder flags off.
void FViewConsYEM::ShowAbsence()
{
    FlagGuard guard(m_bLoading);
    m_btnLocalPtt->setEnabled(false);
    m_btnSelActivity->setEnabled(false);
    m_cbType->setEnabled(false);
    m_cbInterface->setEnabled(false);
    m_chkSwitch->setEnabled(false);
    m_cbType->setCurrentIndex(-1);
    m_cbInterface->setCurrentIndex(-1);
    m_chkSwitch->setChecked(false);
    ClearGrid();
    if (m_grkCheckGrid)
        m_grkCheckGrid->EnableGrid(false);
}

void FViewConsYEM::ClearGrid()
{
    if (!m_grkCheckGrid)
        return;
    for (int output = 0; output < static_cast<int>(DbYEM::kNumRecorders); ++output)
        for (int source = 0; source < kRecorderSources; ++source)
            m_grkCheckGrid->SetCell(source, output, 0, false);
    m_grkCheckGrid->Redraw();
}

// The selected activity button is used only in installation variant 1, the same test that decides
// its visibility in OnInitialUpdate. RelayButton works out from the record whether the button adds
// or edits a relay and whether it can be pressed.
void FViewConsYEM::RefreshRelayButton(int use)
{
    const bool localPtt = use == DbYEMRelay::kFunctionLocalPtt;
    if (!localPtt && InstallationVariant() != 1)
        return;
    DbConsole* console = SelectedRecord();
    QPushButton& button = localPtt ? *m_btnLocalPtt : *m_btnSelActivity;
    if (!console) {
        button.setEnabled(false);
        return;
    }
    const RelayButtonState state = RelayButton(console->m_YEM, use);
    const unsigned text = localPtt ? (state.edit ? kEditLocalPttTextId : kAddLocalPttTextId)
                                   : (state.edit ? kEditSelActTextId : kAddSelActTextId);
    button.setText(Text(text));
    button.setEnabled(state.enabled);
}

void FViewConsYEM::EnableDetails(bool enable, bool clear)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const bool full = doc && m_pTimeslots && doc->IsNetAudioTsFull(*m_pTimeslots);
    const bool noBox = m_chkNoAudioBox->isChecked();
    // A ticked box stays disabled while the timeslot table is full, even when the details are
    // being enabled, as ShowConsole does.
    m_chkNoAudioBox->setEnabled(noBox && full ? false : enable);
    // The details of a console without a box hold nothing to edit, so a plain enable must leave
    // them disabled as ShowAbsence set them.
    if (noBox && !clear && enable)
        return;
    if (enable) {
        RefreshRelayButton(DbYEMRelay::kFunctionLocalPtt);
        RefreshRelayButton(DbYEMRelay::kFunctionSelectedActivity);
    } else {
        m_btnLocalPtt->setEnabled(false);
        m_btnSelActivity->setEnabled(false);
    }
    m_cbType->setEnabled(enable);
    m_cbInterface->setEnabled(enable);
    m_chkSwitch->setEnabled(enable);
    if (m_grkCheckGrid)
        m_grkCheckGrid->EnableGrid(enable);
    if (!clear)
        return;
    // Clearing below changes controls without any user input, so the handlers must not take it for
    // an edit.
    FlagGuard guard(m_bLoading);
    if (!noBox)
        m_chkNoAudioBox->setChecked(false);
    m_chkSwitch->setChecked(false);
    m_cbType->setCurrentIndex(-1);
    m_cbInterface->setCurrentIndex(-1);
    ClearGrid();
}

// Before the list is disabled its selected row is scrolled into view, so that the user can still
// see which console is being edited.
void FViewConsYEM::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdConsoles;
    if (enable) {
        grid.setEnabled(true);
        return;
    }
    const int row = grid.Row();
    if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
        grid.SetTopRow(row);
    EnableControls({&grid}, false, {FindControl(*this, IDCANCEL), FindControl(*this, IDC_DISCARD_CHANGES), this});
}

// Flips the mark in the grid only; ReadControls carries it to the record. GetCell takes the column
// first and SetCell the row first, so the arguments change places between the two calls.
void FViewConsYEM::OnCellClick(int column, int row)
{
    if (m_bLoading || !m_grkCheckGrid)
        return;
    std::uint8_t mark = 0;
    if (!m_grkCheckGrid->GetCell(column, row, mark))
        return;
    m_grkCheckGrid->SetCell(row, column, mark == kDualGridCheckMark ? 0 : kDualGridCheckMark, true);
    MarkConsoleModified();
}

// Qt sends activated even when the user picks the entry already chosen, hence the comparison with
// the record: picking Basic for a console stored as Basic does not mark it modified.
void FViewConsYEM::OnComboPicked(int id)
{
    const DbConsole* console = SelectedRecord();
    if (m_bLoading || !console)
        return;
    ExCComboBox& combo = id == IDC_TYPE ? *m_cbType : *m_cbInterface;
    const int picked = combo.GetSelectedItem(true);
    const int stored = id == IDC_TYPE ? console->m_YEM.m_CallDir.m_eType : console->m_YEM.m_CallDir.m_byInterface;
    if (picked != stored)
        MarkConsoleModified();
}

void FViewConsYEM::OnLocalPttRelay()
{
    RunRelayDialog(DbYEMRelay::kFunctionLocalPtt);
}

void FViewConsYEM::OnSelActivityRelay()
{
    RunRelayDialog(DbYEMRelay::kFunctionSelectedActivity);
}

void FViewConsYEM::RunRelayDialog(int use)
{
    if (!SelectedRecord())
        return;
    int result = 0;
    if (use == DbYEMRelay::kFunctionLocalPtt) {
        DlgYEMLocalPttRelayConfig dialog(this);
        result = dialog.DoModal();
    } else {
        DlgYEMSelActivityRelayConfig dialog(this);
        result = dialog.DoModal();
    }
    const int other = use == DbYEMRelay::kFunctionLocalPtt ? DbYEMRelay::kFunctionSelectedActivity
                                                           : DbYEMRelay::kFunctionLocalPtt;
    if (result == QDialog::Accepted)
        RefreshRelayButton(use);
    // The other button is refreshed even after a cancelled dialog, while the dialog's own button
    // is refreshed only when it was accepted.
    RefreshRelayButton(other);
}

// Brings the selected record and the timeslot table in line with the controls. A second call
// without new input changes nothing: each timeslot is added or removed only when the control
// differs from the record, and by then they agree. That lets LogChanges and SaveData both call it.
void FViewConsYEM::ReadControls()
{
    DbConsole* console = SelectedRecord();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (m_bLoading || !console)
        return;
    const int index = SelectedConsole();
    DbYEM& yem = console->m_YEM;
    // These defaults are what a console without an audio box gets stored. They also stand in for a
    // type or interface the lists do not return as a known value, for example when nothing is
    // selected.
    DbCallDir callDir;
    callDir.m_eType = DbCallDir::kTypeNone;
    callDir.m_bSwitchRadioToSpeaker = 1;
    callDir.m_byInterface = DbCallDir::kInterface600Ohms;
    const bool noBox = m_chkNoAudioBox->isChecked();
    if (noBox != yem.m_bWithoutYEM) {
        yem.m_bWithoutYEM = noBox;
        if (doc && m_pTimeslots) {
            if (noBox)
                doc->RemoveNetAudioTs(*m_pTimeslots, index, DbNetAudioTs::OWNER_CONSOLE);
            else
                doc->AddNetAudioTs(*m_pTimeslots, index, DbNetAudioTs::OWNER_CONSOLE);
        }
    }
    if (!noBox) {
        const int type = m_cbType->GetSelectedItem(true);
        const int iface = m_cbInterface->GetSelectedItem(true);
        if (type >= DbCallDir::kTypeNone && type <= DbCallDir::kTypeEnhanced)
            callDir.m_eType = type;
        if (iface == DbCallDir::kInterface600Ohms || iface == DbCallDir::kInterfaceHandset)
            callDir.m_byInterface = static_cast<std::uint8_t>(iface);
        callDir.m_bSwitchRadioToSpeaker = m_chkSwitch->isChecked() ? 1 : 0;
    }
    // Has to come before m_CallDir is overwritten, as the old type tells whether a slot is held.
    // Ticking the box for an Enhanced console gives up two slots: the console's own above, and the
    // call director's here, because callDir has fallen back to None.
    if (doc && m_pTimeslots) {
        if (callDir.m_eType == DbCallDir::kTypeEnhanced && yem.m_CallDir.m_eType != DbCallDir::kTypeEnhanced)
            doc->AddNetAudioTs(*m_pTimeslots, index, DbNetAudioTs::OWNER_CALL_DIRECTOR);
        else if (callDir.m_eType != DbCallDir::kTypeEnhanced && yem.m_CallDir.m_eType == DbCallDir::kTypeEnhanced)
            doc->RemoveNetAudioTs(*m_pTimeslots, index, DbNetAudioTs::OWNER_CALL_DIRECTOR);
    }
    yem.m_CallDir = callDir;
    if (!m_grkCheckGrid)
        return;
    for (std::uint32_t output = 0; output < DbYEM::kNumRecorders && output < yem.m_RecorderAr.GetNumOfObjs(); ++output)
        for (int source = 0; source < kRecorderSources; ++source) {
            std::uint8_t mark = 0;
            m_grkCheckGrid->GetCell(static_cast<int>(output), source, mark);
            DbYEMRecorder& recorder = yem.m_RecorderAr[output];
            if (mark == kDualGridCheckMark && RecorderFlag(recorder, source) == 0)
                SetRecorderFlag(recorder, source, 1);
            else if (mark != kDualGridCheckMark && RecorderFlag(recorder, source) != 0)
                SetRecorderFlag(recorder, source, 0);
        }
}

// Returns 0 when there is nothing to compare with, 1 when the console equals the document's and 2
// when differences were logged. The results of the previous run are reset first, so an early
// return leaves no old changes for SendLiveUpdate.
int FViewConsYEM::LogChanges()
{
    m_changes = {};
    m_bPresenceChanged = false;
    ReadControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int selected = SelectedConsole();
    const DbConsole* view = SelectedRecord();
    if (!doc || !view || !m_pTimeslots)
        return 0;
    const std::unique_ptr<DbConsole> app = doc->GetConsole(selected);
    std::unique_ptr<DbEArray<DbNetAudioTs>> appTimeslots = doc->GetNetAudioTs(1);
    if (!app || !appTimeslots)
        return 0;
    if (view->m_YEM == app->m_YEM)
        return 1;
    YemTimeslots timeslots;
    // The owner's entry is looked up in the document's table and in the view's, so CompareYem can
    // tell a slot gained from one given up.
    timeslots.appBox = doc->FindNetAudioTs(*appTimeslots, selected, DbNetAudioTs::OWNER_CONSOLE);
    timeslots.appCallDir = doc->FindNetAudioTs(*appTimeslots, selected, DbNetAudioTs::OWNER_CALL_DIRECTOR);
    timeslots.viewBox = doc->FindNetAudioTs(*m_pTimeslots, selected, DbNetAudioTs::OWNER_CONSOLE);
    timeslots.viewCallDir = doc->FindNetAudioTs(*m_pTimeslots, selected, DbNetAudioTs::OWNER_CALL_DIRECTOR);
    YemLabels labels;
    labels.presence = GetDlgItemLabel(IDC_PRESENCE_GROUP);
    labels.switchToSpeaker = GetDlgItemLabel(IDC_SWITCH_TO_SPEAKER);
    labels.callDirector = GetDlgItemLabel(IDC_CALL_DIRECTOR_GROUP);
    labels.interfaceLabel = GetDlgItemLabel(IDC_INTERFACE_LABEL);
    labels.typeLabel = GetDlgItemLabel(IDC_TYPE_LABEL);
    m_changes = CompareYem(view->m_YEM, app->m_YEM, timeslots, labels);
    m_bPresenceChanged = m_changes.presenceChanged;
    for (const YemLogLine& line : m_changes.lines) {
        if (line.kind == YemLogLine::kAdded)
            LogPartAdded(line.label);
        else if (line.kind == YemLogLine::kRemoved)
            LogPartRemoved(line.label);
        else
            LogChange(line.label, line.value);
    }
    // This console's edit touched no timeslot entry, so the view takes over the document's fresh
    // table, and a later save does not write an older copy over it.
    if (!m_changes.entry1.Set() && !m_changes.entry2.Set())
        m_pTimeslots = std::move(appTimeslots);
    return 2;
}

void FViewConsYEM::SaveData()
{
    ReadControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!IsModified() || !SYSERR_VERIFY(doc) || !m_pConsoles)
        return;
    // The whole console table is written, not just the selected record, so edits to consoles
    // visited earlier are stored too. The resource tree goes back only if m_bOwnResources is set.
    doc->SetConsoles(*m_pConsoles);
    if (m_bOwnResources && m_pResources)
        doc->SetResourceInfo(*m_pResources);
    if (m_pTimeslots)
        doc->SetNetAudioTs(*m_pTimeslots);
}

void FViewConsYEM::SendLiveUpdate()
{
    const int selected = SelectedConsole();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!IsModified() || selected < 0 || !doc) {
        LogLiveUpdateNotInitialised();
        return;
    }
    // The document is updated first. The regions are then taken from the saved record and the
    // m_changes of the last LogChanges, queued one by one and sent together by RebuildAndSend.
    SaveData();
    const DbConsole* console = SelectedRecord();
    if (!console)
        return;
    if (m_changes.entry1.Set() && m_pTimeslots)
        doc->SetNetAudioTs(*m_pTimeslots);
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    for (const LiveUpdateRegion& region : YemRegions(selected, console->m_YEM, m_changes, schema))
        QueueLiveUpdate(region);
    RebuildAndSend();
}

int FViewConsYEM::OnLiveUpdateResult(std::uintptr_t success)
{
    if (success == 1 && m_bPresenceChanged) {
        if (auto* frame = dynamic_cast<CMainFrame*>(&ZormFrame::Services()))
            frame->CloseStatusViews(false);
    }
    // Cleared after a failure as well, so that a later result does not close the status views on
    // account of this change.
    m_bPresenceChanged = false;
    return FViewGeneric::OnLiveUpdateResult(success);
}
