/*
 * Edits the general settings of the consoles on a working copy of the document's records. LoadData
 * fetches the copies, ShowConsole fills the controls from the selected console, and ReadControls
 * carries the controls back into its record before the selection moves or anything is saved.
 * Edits, adds and deletes change only these copies until LogChanges has compared them with a fresh
 * set from the document and SaveData has written them back; SendLiveUpdate then queues the regions
 * that changed. m_bLoading and m_bUpdating keep control changes made by the program from being
 * taken for the user's edits, and ShowConsole is where both are cleared.
 */
#include "zorm/editors/fview_cons_gen.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/excedit.h"
#include "zorm/dbase/db_call_dir.h"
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
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zur_tool_handlers.h"
#include "zorm/shell/main_frame.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/stdstringx.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <type_traits>
#include <utility>

namespace {

// Timeslot indexes at or above this bound are not queued by SendLiveUpdate, which also drops the
// 0xFFFF that stands for no second timeslot.
constexpr std::uint32_t kTimeslotLimit = Dbase::kTimeslots;
// The clock source while an external clock sets the time.
constexpr std::int32_t kExternalClockSource = 2;
// The call event logging host kind of a console.
constexpr std::int32_t kCallEventOnConsole = 3;
// The accelerations of the delay and gain spins: a step of 1, then 5 once held a second.

DialogTemplate Form309()
{
    DialogTemplate form;
    form.size = QSize(318, 196);
    // BuildForm looks the controls up by these ids, so an id changed here must change there too.
    // The console list is declared as LText, but its factory makes an EntryListGrid instead.
    form.controls = {
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select a console:"), QRect(7, 7, 100, 8)},
        {FViewConsGen::IDC_CONSOLE_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 110, 150), true, true,
         [](QWidget* parent) { return new EntryListGrid(parent); }},
        {FViewConsGen::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 174, 50, 14)},
        {FViewConsGen::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(67, 174, 50, 14)},
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Settings of the Selected Console"),
         QRect(125, 7, 186, 181)},
        {FViewConsGen::IDC_NAME_LABEL, DialogControlKind::LText, QStringLiteral("Name:"), QRect(133, 22, 100, 8)},
        {FViewConsGen::IDC_NAME, DialogControlKind::Edit, QString(), QRect(236, 20, 50, 12), true, true,
         [](QWidget* parent) { return new ExCEdit(parent); }},
        {FViewConsGen::IDC_CHIME_LABEL, DialogControlKind::LText, QStringLiteral("Console Chime ID:"),
         QRect(133, 40, 100, 8)},
        NumberEditControl(FViewConsGen::IDC_CHIME, QRect(236, 38, 30, 12)),
        SpinControl(FViewConsGen::IDC_CHIME_SPIN, QRect(266, 38, 10, 12)),
        {FViewConsGen::IDC_ALL_MUTE_LABEL, DialogControlKind::LText, QStringLiteral("All Mute Time-Out Delay:"),
         QRect(133, 58, 100, 8)},
        NumberEditControl(FViewConsGen::IDC_ALL_MUTE_DELAY, QRect(236, 56, 30, 12)),
        SpinControl(FViewConsGen::IDC_ALL_MUTE_SPIN, QRect(266, 56, 10, 12)),
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("sec"), QRect(280, 58, 20, 8)},
        {FViewConsGen::IDC_CO_LINE_LABEL, DialogControlKind::LText, QStringLiteral("CO Line Audio Gain:"),
         QRect(133, 76, 100, 8)},
        NumberEditControl(FViewConsGen::IDC_CO_LINE_GAIN, QRect(236, 74, 30, 12)),
        SpinControl(FViewConsGen::IDC_CO_LINE_SPIN, QRect(266, 74, 10, 12)),
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("dB"), QRect(280, 76, 20, 8)},
        {FViewConsGen::IDC_CALL_DIRECTOR_LABEL, DialogControlKind::LText,
         QStringLiteral("Patched Call Director Gain:"), QRect(133, 94, 100, 8)},
        NumberEditControl(FViewConsGen::IDC_CALL_DIRECTOR_GAIN, QRect(236, 92, 30, 12)),
        SpinControl(FViewConsGen::IDC_CALL_DIRECTOR_SPIN, QRect(266, 92, 10, 12)),
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("dB"), QRect(280, 94, 20, 8)},
        {FViewConsGen::IDC_EN_DIS_STATUS, DialogControlKind::CheckBox, QStringLiteral("En/Dis Status"),
         QRect(133, 112, 150, 10)},
        {FViewConsGen::IDC_DATE_TIME_SETUP, DialogControlKind::CheckBox, QStringLiteral("Date and Time Setup"),
         QRect(133, 126, 150, 10)},
        {FViewConsGen::IDC_CHANNEL_ACCESS, DialogControlKind::CheckBox, QStringLiteral("En/Dis Channel Access"),
         QRect(133, 140, 150, 10)},
        {FViewConsGen::IDC_OTHER_CONSOLES, DialogControlKind::CheckBox, QStringLiteral("En/Dis Other Consoles"),
         QRect(133, 154, 150, 10)},
        {FViewConsGen::IDC_AUDIBLE_ALL_MUTE, DialogControlKind::CheckBox, QStringLiteral("Audible All Mute Level"),
         QRect(133, 168, 150, 10)},
    };
    return form;
}

// Cuts trailing spaces only; leading ones stay. With "Desk  " the last other character is at 3, so
// the erase starts at 4. For text of nothing but spaces the search gives npos, npos + 1 wraps to
// 0, and the result is empty.
std::string TrimmedRight(const String& text)
{
    std::string name = text.GetCString();
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// The spin's value when its edit holds text and is enabled and the position is good.
std::optional<int> SpinValue(const ExCEditNum& edit, const CSpinButtonCtrl& spin)
{
    // An empty or disabled edit gives no value, so the caller leaves the stored field alone
    // instead of writing a number nobody entered.
    if (edit.text().isEmpty() || !edit.isEnabled())
        return std::nullopt;
    // The position sits in the low 16 bits, and anything set above them marks it as unusable. The
    // cast brings back the sign: a gain of -12 arrives as 0xFFF4, passes the check, and becomes
    // -12 again.
    const std::int32_t position = spin.GetPos();
    if ((position & 0xFFFF0000) != 0)
        return std::nullopt;
    return static_cast<std::int16_t>(position & 0xFFFF);
}

}  // namespace

// The controls are built here, so the member pointers are set before OnInitialUpdate calls
// InitControls and LoadData, which use them without a check.
FViewConsGen::FViewConsGen() : FViewGeneric("FViewConsGen", IDD)
{
    BuildForm();
}

FViewConsGen::~FViewConsGen() = default;

void FViewConsGen::BuildForm()
{
    QWidget& content = *ContentArea();
    BuildFixedForm(content, Form309());
    auto* grid = FindControl<EntryListGrid>(content, IDC_CONSOLE_LIST);
    m_grdConsoles = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_edChime = FindControl<ExCEditNum>(content, IDC_CHIME);
    m_edAllMute = FindControl<ExCEditNum>(content, IDC_ALL_MUTE_DELAY);
    m_edCOLineGain = FindControl<ExCEditNum>(content, IDC_CO_LINE_GAIN);
    m_edCallDirGain = FindControl<ExCEditNum>(content, IDC_CALL_DIRECTOR_GAIN);
    m_spinChime = FindControl<CSpinButtonCtrl>(content, IDC_CHIME_SPIN);
    m_spinAllMute = FindControl<CSpinButtonCtrl>(content, IDC_ALL_MUTE_SPIN);
    m_spinCOLineGain = FindControl<CSpinButtonCtrl>(content, IDC_CO_LINE_SPIN);
    m_spinCallDirGain = FindControl<CSpinButtonCtrl>(content, IDC_CALL_DIRECTOR_SPIN);
    m_chkEnDisStatus = FindControl<QCheckBox>(content, IDC_EN_DIS_STATUS);
    m_chkDateTime = FindControl<QCheckBox>(content, IDC_DATE_TIME_SETUP);
    m_chkOtherConsoles = FindControl<QCheckBox>(content, IDC_OTHER_CONSOLES);
    m_chkAudibleAllMute = FindControl<QCheckBox>(content, IDC_AUDIBLE_ALL_MUTE);
    m_chkChannelAccess = FindControl<QCheckBox>(content, IDC_CHANNEL_ACCESS);

    // ReadControls works on the grid's current row, so it depends on being called while the grid
    // still reports the row being left. ShowConsole then fills the controls for the new row.
    grid->onLeaveCell = [this] { ReadControls(); };
    grid->onSelChange = [this] { ShowConsole(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // textChanged is emitted for setText as well as for typing, which is why the handlers of the
    // edits test IsBusy before they mark the view modified.
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
    for (ExCEditNum* edit : {m_edChime, m_edAllMute, m_edCOLineGain, m_edCallDirGain})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnNumberChange(edit); });
    // clicked is emitted for the user's clicks but not for setChecked, so filling the boxes from a
    // record never counts as an edit.
    for (QCheckBox* box : {m_chkEnDisStatus, m_chkDateTime, m_chkOtherConsoles, m_chkAudibleAllMute, m_chkChannelAccess})
        connect(box, &QCheckBox::clicked, this, [this] { OnCheckBoxClicked(); });
}

void FViewConsGen::InitControls()
{
    ExCMSFlexGrid& grid = *m_grdConsoles;
    grid.SetCols(2);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetSelectionMode(CMSFlexGrid::kSelectionByRow);
    grid.SetTextMatrix(0, 0, QStringLiteral("Console"));
    grid.SetTextMatrix(0, 1, QStringLiteral("ID"));
    grid.SetColWidth(0, 1000);
    grid.SetColWidth(1, 500);
    grid.PreSubclassWindow();
    PrepareEntryList(grid);

    SetupNameEdit(*m_edName, DbConsole::kNameWidth);
    // The edit and its spin get the same range, so that a number the spin can reach is also one
    // the edit accepts.
    const auto bind = [](ExCEditNum& edit, CSpinButtonCtrl& spin, int min, int max, bool accelerate) {
        edit.SetRange(min, max);
        spin.SetBuddy(&edit);
        spin.SetRange(min, max);
        if (accelerate)
            spin.SetAccel(kEditorSpinAccels);
    };
    bind(*m_edChime, *m_spinChime, 0, 5, false);
    bind(*m_edAllMute, *m_spinAllMute, 0, 120, true);
    bind(*m_edCOLineGain, *m_spinCOLineGain, -12, 12, true);
    bind(*m_edCallDirGain, *m_spinCallDirGain, -12, 12, true);
}

void FViewConsGen::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    InitControls();
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
}

// Gives the index of the console in m_pConsoles, not its row in the grid, or -1 when nothing
// usable is selected. Callers test for a negative result before they index the array.
int FViewConsGen::SelectedConsole() const
{
    const int index = SelectedEntry(*m_grdConsoles);
    return index >= 0 && index < DbConsole::MAX_NUM_CONSOLES ? index : -1;
}

// With reload set, drops the working copies and takes new ones from the document, which discards
// pending edits. Without it, only the controls are filled again from the present copies.
// m_bLoading is raised here and lowered by ShowConsole at the end, or directly when there is no
// document.
void FViewConsGen::LoadData(bool reload)
{
    m_bLoading = true;
    if (reload) {
        CZORMWinDoc* doc = ZormFrame::Doc();
        if (!SYSERR_VERIFY(doc)) {
            m_bLoading = false;
            return;
        }
        // The list is rebuilt only when the number of defined consoles differs. On the first load
        // the -1 can't equal any count, so the list is filled even when no console is defined.
        const int before = m_pConsoles ? static_cast<int>(m_pConsoles->GetNumDefined()) : -1;
        m_pConsoles = doc->GetConsoles(1);
        m_pTimeslots = doc->GetNetAudioTs(1);
        // An empty Dbase takes the place of a missing one, so later code finds a record to work
        // on.
        m_pDbase = doc->GetAppDbase();
        if (!m_pDbase)
            m_pDbase = std::make_unique<Dbase>();
        m_pResources = TakeResourceCopy(doc, m_bOwnResources);
        // These flags describe resets made in the old copies, so they must not outlive them;
        // otherwise a later delete would queue regions that it hadn't changed.
        m_bXMuteChanged = m_bClockSyncChanged = m_bSysFeatureChanged = m_bCallEventChanged = false;
        if (static_cast<int>(m_pConsoles->GetNumDefined()) != before)
            FillConsoleList();
        EnableEditing(true);
    }
    ShowConsole();
}

// Rebuilds the rows from the defined consoles and keeps the selection near where it was. It ends
// with the detail controls cleared, so ShowConsole has to run afterwards, as it does in LoadData.
void FViewConsGen::FillConsoleList()
{
    ExCMSFlexGrid& grid = *m_grdConsoles;
    grid.setUpdatesEnabled(false);
    const int remembered = grid.Row();
    {
        FlagGuard loading(m_bLoading);
        grid.SetRows(grid.FixedRows());
        // Undefined slots are skipped, so row and console index can differ; each row therefore
        // carries its index. With consoles 0 and 3 defined, rows 1 and 2 hold 0 and 3.
        for (std::uint32_t i = 0; i < m_pConsoles->GetNumOfObjs(); ++i) {
            const DbConsole& console = (*m_pConsoles)[i];
            if (console.m_bIsDefined)
                AddEntryRow(grid, static_cast<int>(i),
                            {QString::fromStdString(TrimmedRight(console.m_strName)), QString::number(i)});
        }
        if (HasEntryRows(grid)) {
            // Clamps the old row to the new list. With one fixed row and three consoles there are
            // 4 rows: an old row of 0 becomes 1, 5 becomes 3, and 2 stays.
            const int row = remembered < grid.FixedRows() ? grid.FixedRows()
                            : remembered >= grid.Rows()   ? grid.Rows() - 1
                                                          : remembered;
            grid.SelectRow(row);
        }
    }
    EnableDetails(true, true);
    grid.setUpdatesEnabled(true);
    grid.viewport()->update();
}

// Fills the controls from the selected console's record. With no selection the controls keep what
// they show, but the buttons are still brought up to date and the flags cleared.
void FViewConsGen::ShowConsole()
{
    ExCMSFlexGrid& grid = *m_grdConsoles;
    ReselectCurrentRow(grid);
    // Raised before the first setText, because filling the edits triggers their change handlers,
    // which would otherwise mark the view modified.
    m_bUpdating = true;
    const int selected = SelectedConsole();
    if (selected >= 0 && m_pConsoles) {
        const DbConsole& console = (*m_pConsoles)[static_cast<std::uint32_t>(selected)];
        m_edName->setMaxLength(DbConsole::kNameWidth);
        m_edName->setText(QString::fromStdString(TrimmedName(console.m_strName.GetCString())));
        m_edChime->SetValue(console.m_byChimeId);
        m_edAllMute->SetValue(console.m_byAllMuteTimeOut);
        m_edCOLineGain->SetValue(console.m_cCOLineGain);
        m_edCallDirGain->SetValue(console.m_cPatchedCDGain);
        m_chkDateTime->setChecked(console.m_bDateTimeSetup);
        m_chkEnDisStatus->setChecked(console.m_bStatusEnDis);
        m_chkOtherConsoles->setChecked(console.m_bOtherCslsEnDis);
        m_chkChannelAccess->setChecked(console.m_bChnAccessEnDis);
        // The box shows the opposite of the stored flag: ticked means m_bSilentAllMute is false.
        // ReadControls and LogFieldChanges invert it in the same way.
        m_chkAudibleAllMute->setChecked(!console.m_bSilentAllMute);
    }
    update();
    // Whether Delete is offered depends on which console is selected, so the buttons are worked
    // out again after each change of selection.
    EnableEditing(true);
    // LoadData and OnAdd raise m_bLoading and count on this line to lower it. Leaving it set would
    // make ReadControls return at once and lose the user's edits.
    m_bLoading = false;
    m_bUpdating = false;
}

// Copies the controls into the record of the current row. Once past the first check it leaves
// m_bUpdating set on return; ShowConsole clears it, and a caller that doesn't go on to ShowConsole
// has to see to it, as ApplyLiveEnableStatus does.
void FViewConsGen::ReadControls()
{
    if (m_bLoading || !m_pConsoles)
        return;
    m_bUpdating = true;
    const int row = m_grdConsoles->Row();
    if (row < m_grdConsoles->FixedRows() || row >= m_grdConsoles->Rows())
        return;
    const int index = m_grdConsoles->RowData(row);
    if (index < 0 || index >= DbConsole::MAX_NUM_CONSOLES)
        return;
    DbConsole& console = (*m_pConsoles)[static_cast<std::uint32_t>(index)];
    // After OnDelete the row of the deleted console is still in the list. This check keeps the old
    // control values from being written into its emptied slot.
    if (!console.m_bIsDefined)
        return;

    // OnNameChange mirrors the typed name into this cell. The record takes it only when it isn't
    // empty, differs from the stored name and isn't a duplicate; otherwise the record keeps its
    // old name.
    const QString cell = m_grdConsoles->TextMatrix(row, 0);
    const std::string name = TrimmedName(cell.toStdString());
    if (!IsConsoleNameDuplicate(m_edName->text().toStdString(), *m_pConsoles, index) &&
        name != TrimmedName(console.m_strName.GetCString()) && !name.empty())
        console.m_strName = name;
    else
        m_edName->setText(cell);

    // Stores the low byte of the spin's value, and only if it differs. A gain of -12 is masked to
    // 0xF4, which the cast to a signed eight-bit field turns back into -12. An edit that gives no
    // value leaves the field as it was.
    const auto take = [](const ExCEditNum& edit, const CSpinButtonCtrl& spin, auto& field) {
        const std::optional<int> value = SpinValue(edit, spin);
        using Field = std::remove_reference_t<decltype(field)>;
        if (value && static_cast<Field>(*value & 0xFF) != field)
            field = static_cast<Field>(*value & 0xFF);
    };
    take(*m_edChime, *m_spinChime, console.m_byChimeId);
    take(*m_edAllMute, *m_spinAllMute, console.m_byAllMuteTimeOut);
    take(*m_edCOLineGain, *m_spinCOLineGain, console.m_cCOLineGain);
    take(*m_edCallDirGain, *m_spinCallDirGain, console.m_cPatchedCDGain);

    // EnableDetails disables this box while an external clock sets the time. The stored setting is
    // then kept, whatever the box shows.
    if (m_chkDateTime->isEnabled())
        console.m_bDateTimeSetup = m_chkDateTime->isChecked();
    console.m_bStatusEnDis = m_chkEnDisStatus->isChecked();
    console.m_bOtherCslsEnDis = m_chkOtherConsoles->isChecked();
    console.m_bChnAccessEnDis = m_chkChannelAccess->isChecked();
    console.m_bSilentAllMute = !m_chkAudibleAllMute->isChecked();
}

bool FViewConsGen::IsNameValid() const
{
    if (!m_edName->IsValid())
        return false;
    // While data is being loaded the name in the edit may not belong to the selected console yet,
    // so the duplicate check is skipped and the name passes.
    if (m_bLoading || !m_pConsoles)
        return true;
    return !IsConsoleNameDuplicate(m_edName->text().toStdString(), *m_pConsoles, SelectedConsole());
}

bool FViewConsGen::AreControlsValid() const
{
    return m_edChime->IsValid() && m_edAllMute->IsValid() && m_edCOLineGain->IsValid() &&
           m_edCallDirGain->IsValid() && IsNameValid();
}

void FViewConsGen::OnNameChange()
{
    // The cell is updated before the busy check on purpose: when ShowConsole puts a name into the
    // edit, the selected row follows, even if the list itself wasn't rebuilt.
    const int row = m_grdConsoles->Row();
    if (row >= m_grdConsoles->FixedRows() && row < m_grdConsoles->Rows())
        m_grdConsoles->SetTextMatrix(row, 0, m_edName->text());
    if (IsBusy())
        return;
    // The first edit marks the view modified under the stored name. The record still holds it at
    // this point, since typing reaches the record only through ReadControls.
    const int selected = SelectedConsole();
    if (!IsModified() && selected >= 0)
        MarkModified(true, TrimmedName((*m_pConsoles)[static_cast<std::uint32_t>(selected)].m_strName.GetCString()));
    // While all is valid, only the field just changed can spoil it, so checking that one is
    // enough. Once something is invalid, every field must be checked: correcting a duplicate name
    // mustn't enable the view while the chime edit is still out of range.
    SetEditable(IsEditable() ? IsNameValid() : AreControlsValid());
}

void FViewConsGen::OnNumberChange(ExCEditNum* edit)
{
    if (IsBusy())
        return;
    const int selected = SelectedConsole();
    if (!IsModified() && selected >= 0)
        MarkModified(true, TrimmedName((*m_pConsoles)[static_cast<std::uint32_t>(selected)].m_strName.GetCString()));
    SetEditable(IsEditable() ? edit->IsValid() : AreControlsValid());
}

// A box can't hold an invalid value, so unlike the edits it has no effect on SetEditable.
void FViewConsGen::OnCheckBoxClicked()
{
    if (IsBusy())
        return;
    const int selected = SelectedConsole();
    if (!IsModified() && selected >= 0)
        MarkModified(true, TrimmedName((*m_pConsoles)[static_cast<std::uint32_t>(selected)].m_strName.GetCString()));
}

void FViewConsGen::OnAdd()
{
    // Saves the pending edits of the console shown so far, before the controls are filled for the
    // new one.
    ReadControls();
    m_bUpdating = true;
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!m_pConsoles || !m_pTimeslots || !SYSERR_VERIFY(doc)) {
        m_bUpdating = false;
        return;
    }
    DbConsole console;
    console.m_bIsDefined = true;
    // An index outside the console range means there is no place for another console, and the add
    // ends before timeslots or resources are touched.
    const int index = m_pConsoles->Add(console);
    if (index < 0 || index >= DbConsole::MAX_NUM_CONSOLES) {
        m_bUpdating = false;
        return;
    }
    // Keeps ReadControls from running when the new row changes the selection; it would write the
    // old console's control values into the new record. ShowConsole lowers the flag.
    m_bLoading = true;
    doc->AddNetAudioTs(*m_pTimeslots, index, DbNetAudioTs::OWNER_CONSOLE);
    m_pResources->AddConsole(index);

    // The default name is worked out from the names already listed, so this must come before the
    // new row is added.
    const std::string name = DefaultConsoleName(EntryListTexts(*m_grdConsoles, 0));
    (*m_pConsoles)[static_cast<std::uint32_t>(index)].m_strName = name;
    AddEntryRow(*m_grdConsoles, index, {QString::fromStdString(name), QString::number(index)});
    ShowConsole();
    m_edName->selectAll();
    m_edName->setFocus();
    SetAdding(true);
    update();
}

// No is the default button, so pressing Enter without reading keeps the setting and stops the
// delete.
bool FViewConsGen::AskReset(unsigned questionId, const std::string& name)
{
    const std::string text = FormatWithText(StringTable::Program().Get(questionId), name);
    return ZormFrame::Services().ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO) == IDYES;
}

// Changes the working copies only. The row stays in the list until OnEntityDeleted, so
// SelectedConsole still gives the deleted console's index when LogChanges and SendLiveUpdate need
// it.
void FViewConsGen::OnDelete()
{
    const int selected = SelectedConsole();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (selected < 0 || !m_pConsoles || !m_pDbase || !m_pTimeslots || !SYSERR_VERIFY(doc))
        return;
    DbConsole& console = (*m_pConsoles)[static_cast<std::uint32_t>(selected)];
    const std::string name = TrimmedName(console.m_strName.GetCString());
    DbStatistic& statistic = m_pDbase->m_Statistic;
    DbClockSync& clock = m_pDbase->m_ClockSync;
    const bool callEventHere = statistic.m_nHostKind == kCallEventOnConsole && statistic.m_byHostCsl == selected;
    const bool clockHere = clock.m_bExternal != 0 && clock.m_byHostCsl == selected;

    // Both questions come first; their resets are applied only when the delete goes on, so that
    // a console that stays keeps what names it.
    bool proceed = true;
    if (callEventHere && !AskReset(kCallEventResetQuestionId, name))
        proceed = false;
    // This question is asked even if the first was answered with No; either No stops the delete.
    // CanDeleteConsole is consulted only when both have passed.
    if (clockHere && !AskReset(kClockResetQuestionId, name))
        proceed = false;
    if (!proceed || !m_pResources->CanDeleteConsole(selected))
        return;

    if (callEventHere) {
        statistic.m_nHostKind = 0;
        statistic.m_byHostCsl = 0;
        m_bCallEventChanged = true;
    }
    if (clockHere) {
        clock.m_bExternal = 0;
        clock.m_byHostCsl = 0;
        m_pDbase->m_SysFeature.m_nClockSource = 0;
        m_bClockSyncChanged = true;
        m_bSysFeatureChanged = true;
    }
    // The timeslots must be released before RemoveAt, because the record still has to tell which
    // ones the console holds: its own unless m_bWithoutYEM is set, and a second one for an
    // enhanced call director.
    if (!console.m_YEM.m_bWithoutYEM)
        doc->RemoveNetAudioTs(*m_pTimeslots, selected, DbNetAudioTs::OWNER_CONSOLE);
    if (console.m_YEM.m_CallDir.m_eType == DbCallDir::kTypeEnhanced)
        doc->RemoveNetAudioTs(*m_pTimeslots, selected, DbNetAudioTs::OWNER_CALL_DIRECTOR);
    ClearConsoleCrossMute(m_pDbase->m_CslXMute, selected);
    m_bXMuteChanged = true;
    m_pConsoles->RemoveAt(static_cast<std::uint32_t>(selected));
    SetDeleting(true);
}

// With other consoles left, the row goes and ShowConsole fills the controls for the row then
// selected. After the last one only the header remains, so the controls are cleared and disabled
// instead.
void FViewConsGen::OnEntityDeleted()
{
    ExCMSFlexGrid& grid = *m_grdConsoles;
    const int rows = grid.Rows() - grid.FixedRows();
    if (rows > 1) {
        RemoveEntryRow(grid, SelectedEntry(grid));
        update();
        ShowConsole();
    } else if (rows == 1) {
        grid.SetRows(grid.FixedRows());
        UpdateEntryListHighlight(grid);
        EnableDetails(false, true);
    }
}

// Enables or disables the detail controls and can clear them as well. An empty list overrides
// enable, so nothing can be typed without a console to take it.
void FViewConsGen::EnableDetails(bool enable, bool clear)
{
    if (!HasEntryRows(*m_grdConsoles))
        enable = false;
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_chkAudibleAllMute, m_chkChannelAccess, m_chkOtherConsoles, m_chkEnDisStatus, m_edChime, m_spinChime,
             m_edAllMute, m_spinAllMute, m_edCOLineGain, m_spinCOLineGain, m_edCallDirGain, m_spinCallDirGain, m_edName})
        control->setEnabled(enable);
    if (m_pDbase)
        m_chkDateTime->setEnabled(enable && m_pDbase->m_SysFeature.m_nClockSource != kExternalClockSource);
    if (clear) {
        // The flag keeps the clearing from counting as an edit. OnNameChange still copies the
        // emptied name into the selected row, so when a row is selected ShowConsole must follow to
        // put the name back.
        FlagGuard updating(m_bUpdating);
        for (QLineEdit* edit : std::initializer_list<QLineEdit*>{m_edName, m_edChime, m_edAllMute, m_edCOLineGain,
                                                                 m_edCallDirGain})
            edit->clear();
        for (QCheckBox* box : {m_chkAudibleAllMute, m_chkDateTime, m_chkChannelAccess, m_chkOtherConsoles})
            box->setChecked(false);
    }
}

// Switches the list with its Add and Delete buttons. Enabling doesn't offer both buttons outright:
// the number of consoles, free timeslots, the selection and the master console decide.
void FViewConsGen::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdConsoles;
    QWidget* cancel = FindControl(*this, IDCANCEL);
    QWidget* discard = FindControl(*this, IDC_DISCARD_CHANGES);
    const std::vector<QWidget*> fallbacks{cancel, discard, this};
    if (enable) {
        const int defined = m_pConsoles ? static_cast<int>(m_pConsoles->GetNumDefined()) : 0;
        CZORMWinDoc* doc = ZormFrame::Doc();
        // Without a document or timeslots the table counts as full, as no timeslot could be given
        // to a new console.
        const bool full = doc && m_pTimeslots ? doc->IsNetAudioTsFull(*m_pTimeslots) : true;
        EnableControls({m_btnAdd}, CanOfferAdd(defined, full), fallbacks);
        EnableControls({m_btnDelete}, CanOfferDelete(defined, SelectedConsole(), g_nMasterConsole), fallbacks);
        grid.setEnabled(true);
        return;
    }
    // The list can't be used once it is disabled, so the current row is scrolled into view first.
    const int row = grid.Row();
    if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
        grid.SetTopRow(row);
    EnableControls({&grid, m_btnAdd, m_btnDelete}, false, fallbacks);
}

// Logs each field in which the view's record differs from the document's and tells whether there
// was one. It takes the new values partly from the controls, so they must still show the same
// console.
bool FViewConsGen::LogFieldChanges(const DbConsole& view, const DbConsole& app)
{
    bool changed = false;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (TrimmedName(view.m_strName.GetCString()) != TrimmedName(app.m_strName.GetCString())) {
        LogTextChange(IDC_NAME_LABEL, name);
        // A new name also affects other views, so OnLiveUpdateResult closes the status views when
        // this is set.
        m_bEntityChanged = true;
        changed = true;
    }
    if (view.m_byChimeId != app.m_byChimeId) {
        LogIntChange(IDC_CHIME_LABEL, view.m_byChimeId);
        changed = true;
    }
    if (view.m_byAllMuteTimeOut != app.m_byAllMuteTimeOut) {
        LogTextChange(IDC_ALL_MUTE_LABEL, m_edAllMute->text().toStdString());
        changed = true;
    }
    if (view.m_cCOLineGain != app.m_cCOLineGain) {
        LogTextChange(IDC_CO_LINE_LABEL, m_edCOLineGain->text().toStdString());
        changed = true;
    }
    if (view.m_cPatchedCDGain != app.m_cPatchedCDGain) {
        LogTextChange(IDC_CALL_DIRECTOR_LABEL, m_edCallDirGain->text().toStdString());
        changed = true;
    }
    const auto logBox = [this, &changed](const QCheckBox& box, bool value) {
        LogChange(box.text().toStdString(), std::to_string(value ? 1 : 0));
        changed = true;
    };
    if (view.m_bStatusEnDis != app.m_bStatusEnDis) {
        logBox(*m_chkEnDisStatus, view.m_bStatusEnDis);
        // SendLiveUpdate passes this flag to ConsoleRegionSub, so a change of the enable state can
        // be told from other edits when the region is made.
        m_bStatusChanged = true;
    }
    if (view.m_bDateTimeSetup != app.m_bDateTimeSetup)
        logBox(*m_chkDateTime, view.m_bDateTimeSetup);
    if (view.m_bOtherCslsEnDis != app.m_bOtherCslsEnDis)
        logBox(*m_chkOtherConsoles, view.m_bOtherCslsEnDis);
    if (view.m_bSilentAllMute != app.m_bSilentAllMute)
        logBox(*m_chkAudibleAllMute, !view.m_bSilentAllMute);
    if (view.m_bChnAccessEnDis != app.m_bChnAccessEnDis)
        logBox(*m_chkChannelAccess, view.m_bChnAccessEnDis);
    return changed;
}

// Returns 0 when there is nothing to compare, 1 when no change is to be passed on, and 2 when the
// document's record has been updated. It also stores the timeslot indexes that SendLiveUpdate
// uses.
int FViewConsGen::LogChanges()
{
    m_bEntityChanged = false;
    m_wSecondTimeslot = 0xFFFF;
    ReadControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return 0;
    const std::unique_ptr<DbRArray<DbConsole>> appConsoles = doc->GetConsoles(1);
    const int selected = SelectedConsole();
    if (!m_pConsoles || !appConsoles || !Log() || selected < 0)
        return 0;
    const std::unique_ptr<DbEArray<DbNetAudioTs>> appTimeslots = doc->GetNetAudioTs(1);
    if (!appTimeslots)
        return 1;

    const auto index = static_cast<std::uint32_t>(selected);
    const DbConsole& view = (*m_pConsoles)[index];
    const DbConsole& app = (*appConsoles)[index];
    int result = 1;
    if (view.m_bIsDefined != app.m_bIsDefined) {
        result = 2;
        if (view.m_bIsDefined) {
            // A new console's timeslot exists only in the view's copy, so it is looked up there.
            // For a deleted console it is the reverse: OnDelete has already released it in the
            // view's copy, and only the document's copy still has it.
            SetCurrentIndex(static_cast<std::int16_t>(
                doc->FindNetAudioTs(*m_pTimeslots, selected, DbNetAudioTs::OWNER_CONSOLE)));
            LogEntityAdded(TrimmedName(view.m_strName.GetCString()));
        } else {
            if (view.m_ExtPager.m_bPresent)
                result = 1;
            SetCurrentIndex(static_cast<std::int16_t>(
                doc->FindNetAudioTs(*appTimeslots, selected, DbNetAudioTs::OWNER_CONSOLE)));
            if (app.m_YEM.m_CallDir.m_eType == DbCallDir::kTypeEnhanced) {
                const int second = doc->FindNetAudioTs(*appTimeslots, selected, DbNetAudioTs::OWNER_CALL_DIRECTOR);
                // A failed search gives a negative index, which becomes 0xFFFF so that
                // SendLiveUpdate skips the second timeslot.
                m_wSecondTimeslot = second < 0 ? 0xFFFF : static_cast<std::uint16_t>(second);
            }
            LogEntityDeleted(TrimmedName(app.m_strName.GetCString()));
        }
        m_bEntityChanged = true;
    } else if (view.m_bIsDefined && LogFieldChanges(view, app)) {
        result = 2;
    }
    if (result == 2) {
        // A change of fields doesn't touch the timeslots, so the view takes over the document's
        // current ones; SaveData would otherwise write back an older copy. An add hands its new
        // table to the document here, while the table of a delete follows in SaveData.
        if (view.m_bIsDefined == app.m_bIsDefined)
            *m_pTimeslots = *appTimeslots;
        if (view.m_bIsDefined && !app.m_bIsDefined)
            doc->SetNetAudioTs(*m_pTimeslots);
        doc->SetConsole(selected, view, 1);
    }
    return result;
}

void FViewConsGen::SaveData()
{
    ReadControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!IsModified() || !SYSERR_VERIFY(doc) || !m_pConsoles || !m_pDbase)
        return;
    doc->SetConsoles(*m_pConsoles);
    doc->SetClockSync(m_pDbase->m_ClockSync);
    doc->SetSysFeature(m_pDbase->m_SysFeature);
    doc->SetStatistic(m_pDbase->m_Statistic);
    if (m_pTimeslots)
        doc->SetNetAudioTs(*m_pTimeslots);
    // The resource table is written back only if the view has a copy of its own, as reported by
    // TakeResourceCopy.
    if (m_bOwnResources && m_pResources)
        doc->SetResourceInfo(*m_pResources);
    doc->SetCslXMute(m_pDbase->m_CslXMute);
}

// Saves first, then queues the regions that belong to the change. An add queues the timeslot
// before the console that uses it, and a delete queues the console before its timeslots. A plain
// edit queues the console alone.
void FViewConsGen::SendLiveUpdate()
{
    const int selected = SelectedConsole();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (selected < 0 || !doc || !m_pConsoles)
        return;
    SaveData();
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    const DbConsole& console = (*m_pConsoles)[static_cast<std::uint32_t>(selected)];
    const bool deleting = IsDeleting();
    const bool adding = IsAdding();
    const LiveUpdateRegion consoleRegion =
        ConsoleRegion(console, selected, ConsoleRegionSub(deleting, adding, m_bStatusChanged, console.m_bStatusEnDis),
                      schema);
    if (deleting || adding) {
        if (NetworkStatus* status = doc->GetNetworkStatus())
            status->ResetEntry(selected);
    }
    // LogChanges set this index, and a failed search left it negative. With -1 the timeslot region
    // is skipped, but the console region is still queued.
    const int current = GetCurrentIndex();
    const bool hasTimeslot = current >= 0 && static_cast<std::uint32_t>(current) < kTimeslotLimit;
    const std::uint16_t timeslotSub = deleting ? 1 : 2;

    bool consoleQueued = false;
    if (adding) {
        if (hasTimeslot)
            QueueLiveUpdate(TimeslotRegion(current, timeslotSub, schema));
        consoleQueued = QueueLiveUpdate(consoleRegion) != 0;
    } else {
        consoleQueued = QueueLiveUpdate(consoleRegion) != 0;
        if (consoleQueued && deleting) {
            if (hasTimeslot)
                QueueLiveUpdate(TimeslotRegion(current, timeslotSub, schema));
            if (m_wSecondTimeslot < kTimeslotLimit)
                QueueLiveUpdate(TimeslotRegion(m_wSecondTimeslot, timeslotSub, schema));
        }
    }
    if (deleting) {
        // Each flag is cleared as it is read, so a reset made by one delete is queued once and not
        // again by the next.
        if (std::exchange(m_bXMuteChanged, false))
            QueueLiveUpdate(RecordRegion(kRegionConsoleXMute, 0, 0, m_pDbase->m_CslXMute, DbCslXMute::GetSchemaOffset));
        if (std::exchange(m_bClockSyncChanged, false))
            QueueLiveUpdate(RecordRegion(kRegionClockSync, 0, 0, m_pDbase->m_ClockSync, [this](std::uint32_t s) {
                return m_pDbase->m_ClockSync.GetImageOffset(s, 0);
            }));
        if (std::exchange(m_bSysFeatureChanged, false))
            QueueLiveUpdate(
                RecordRegion(kRegionSysFeature, 0, 0, m_pDbase->m_SysFeature, DbSysFeature::GetSchemaOffset));
        if (std::exchange(m_bCallEventChanged, false))
            QueueLiveUpdate(
                RecordRegion(kRegionCallEventLogging, 1, 0, m_pDbase->m_Statistic, DbStatistic::GetSchemaOffset));
    }
    // The console region decides for the whole transfer: if it couldn't be queued, the transfer is
    // ended and nothing is sent.
    if (consoleQueued)
        RebuildAndSend();
    else
        doc->EndTransfer(true);
    m_bStatusChanged = false;
}

int FViewConsGen::OnLiveUpdateResult(std::uintptr_t success)
{
    // Only the value 1 counts as success. The status views are closed only if a console was added,
    // deleted or renamed, while m_bEntityChanged is reset whatever the result.
    if (success == 1) {
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            doc->RefreshStatisticsConsoles(true);
        if (m_bEntityChanged) {
            if (auto* frame = dynamic_cast<CMainFrame*>(&ZormFrame::Services()))
                frame->CloseStatusViews(true);
        }
    }
    m_bEntityChanged = false;
    return FViewGeneric::OnLiveUpdateResult(success);
}

void FViewConsGen::ApplyLiveEnableStatus(int console, int enabled)
{
    if (console < 0 || console >= DbConsole::MAX_NUM_CONSOLES || !m_pConsoles)
        return;
    const bool selected = console == SelectedConsole();
    if (selected) {
        // The pending edits are read first because ReadControls also stores the En/Dis box. Run
        // after the new state was written, it would overwrite that state with the old tick.
        ReadControls();
        m_bUpdating = false;
    }
    (*m_pConsoles)[static_cast<std::uint32_t>(console)].m_bStatusEnDis = enabled != 0;
    // For a console that isn't selected the record alone is enough; ShowConsole shows the new
    // state when it is selected. The message appears only if the box the user is looking at
    // changes.
    if (!selected)
        return;
    m_chkEnDisStatus->setChecked(enabled != 0);
    update();
    ZormFrame::Services().ShowMessageBoxFromId(kEnableChangedLiveId, MB_OK | MB_ICONINFORMATION, IDOK,
                                               kEnableNoticeSeconds);
}

bool FViewConsGen::event(QEvent* event)
{
    // Takes the posted enable status message, with the console index in WParam and the state in
    // LParam, and leaves other events to the base class.
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event);
        message && message->Id() == WM_APP_CONSOLE_ENABLE_STATUS) {
        ApplyLiveEnableStatus(static_cast<int>(message->WParam()), static_cast<int>(message->LParam()));
        return true;
    }
    return FViewGeneric::event(event);
}
