/*
 * Edits one page format record through tabbed pages: a shared base ties number edits to record
 * fields, and the four pages add their layout, lists and check boxes. Load takes the view's
 * selected format through ShownFormat into the controls; Store compares the usable controls with
 * that format, lets the page add its own through StoreExtra, and hands the record back to the view
 * if something differs. LogChanges compares the view's entry with the document's in live update
 * mode. m_bLoading is shared by these steps and keeps values set by code from counting as user
 * edits. Each constructor builds its controls, binds them, and calls InitDialog last.
 */
#include "zorm/editors/dlg_page_format_pages.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/fview_page_format.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/generic_view_state.h"
#include "zorm/shell/core/live_mode.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The rows of a page: a label, its control and a unit beside it.
struct PageRows {
    std::vector<DialogControl> controls;
    // Top of the current row in dialog units. Edit and Check move it down by 16; Label, Unit and
    // Combo leave it, so a caller can put more on the same row and must then add the 16 itself.
    int y = 6;

    // The text is 8 units high beside controls of 12, so starting it 2 lower centres it on the
    // row.
    void Label(int id, const char* text) { controls.push_back({id, DialogControlKind::LText, QString::fromUtf8(text), QRect(6, y + 2, 90, 8)}); }
    void Unit(int id, const char* text)
    {
        controls.push_back({id, DialogControlKind::LText, QString::fromUtf8(text), QRect(144, y + 2, 24, 8)});
    }
    void Edit(int labelId, const char* label, int id, int unitId, const char* unit)
    {
        Label(labelId, label);
        controls.push_back(NumberEditControl(id, QRect(100, y, 40, 12)));
        Unit(unitId, unit);
        y += 16;
    }
    void Combo(int labelId, const char* label, int id, int width)
    {
        Label(labelId, label);
        controls.push_back(ComboControl(id, QRect(100, y, width, 12), false));
    }
    void Check(int id, const char* text)
    {
        controls.push_back({id, DialogControlKind::CheckBox, QString::fromUtf8(text), QRect(6, y, 130, 10)});
        y += 16;
    }
    DialogTemplate Template() const
    {
        DialogTemplate form;
        // One size for all pages, enough for six edit rows: they start at 6, 22, 38, 54, 70 and
        // 86, and the last ends at 98 of the 104 units.
        form.size = QSize(206, 104);
        form.controls = controls;
        return form;
    }
};

void Build(QWidget& page, const PageRows& rows)
{
    const DialogTemplate form = rows.Template();
    const DialogUnits units = BuildDialog(page, form);
    page.setFixedSize(units.Size(form.size));
}

std::string Text(const ExCComboBox& list)
{
    return TrimmedName(list.currentText().toStdString());
}

}  // namespace

// What every page does ---------------------------------------------------------------------------

DlgPageFormatPage::DlgPageFormatPage(FViewPageFormat* view, ExCTabCtrl* tabs)
    : EditorPage(view, FViewPageFormat::kHelpTopic, tabs), m_pFVPgFrmt(view), m_tabs(tabs)
{
}

// Pairs an edit with a record field, which is what ShowEdits and Store loop over. Binding also
// watches the edit, so m_watched holds the bound edits plus those a page reads and writes by
// itself, such as the Quorvex multiplier.
void DlgPageFormatPage::Bind(PageField field, ExCEditNum* edit)
{
    m_edits.emplace_back(field, edit);
    Watch(edit);
}

void DlgPageFormatPage::Watch(ExCEditNum* edit)
{
    m_watched.push_back(edit);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnEditChange(*edit); });
}

// Called at the end of each page's constructor and not from the base's, because Load needs the
// page's own controls to exist. A negative type means there is no format to show: the controls are
// disabled and their contents left as they are.
void DlgPageFormatPage::InitDialog(int type)
{
    FlagGuard loading(m_bLoading);
    if (!SYSERR_CHECK(m_pFVPgFrmt != nullptr))
        return;
    if (type >= 0)
        Load(type);
    else
        EnableDetails(false, false);
}

// Gives the record to display, owned by the caller. When the type asked for differs from the
// entry's, the defaults go into this object alone; the view's entry changes later, if Store finds
// a difference and hands it back.
std::unique_ptr<DbPageFormat> DlgPageFormatPage::ShownFormat(int type) const
{
    if (!SYSERR_CHECK(m_pFVPgFrmt != nullptr))
        return nullptr;
    std::unique_ptr<DbPageFormat> format = m_pFVPgFrmt->GetSelectedPageFormat();
    if (!SYSERR_CHECK(format != nullptr))
        return nullptr;
    // Another type shows the values that type starts with.
    if (format->m_nType != type)
        ApplyTypeDefaults(*format, type);
    return format;
}

void DlgPageFormatPage::ShowEdits(const DbPageFormat& format, int type)
{
    for (const auto& [field, edit] : m_edits) {
        const FieldRange range = PageFieldRange(type, field);
        edit->SetRange(range.min, range.max);
        // A field the type lacks shows 0 without a read of the record. Store applies the same
        // HasField test, so that 0 is not written back.
        edit->SetDefaultValue(HasField(type, field) ? ReadField(format, type, field) : 0, true);
    }
}

void DlgPageFormatPage::ShowControl(QWidget& control, bool show)
{
    control.setVisible(show);
}

void DlgPageFormatPage::ShowWithLabels(QWidget& control, std::initializer_list<int> labels, bool show)
{
    ShowControl(control, show);
    // BuildDialog's controls are looked up by their id as object name, among direct children only;
    // an id that is not found is passed over. Several units share IDC_STATIC and could not be told
    // apart this way, so the units of rows that can be hidden have ids of their own.
    for (const int id : labels)
        if (QWidget* label = findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly))
            label->setVisible(show);
}

bool DlgPageFormatPage::Store(int type)
{
    if (!SYSERR_CHECK(m_pFVPgFrmt != nullptr))
        return false;
    std::unique_ptr<DbPageFormat> format = m_pFVPgFrmt->GetSelectedPageFormat();
    if (!SYSERR_CHECK(format != nullptr))
        return false;
    bool changed = false;
    for (const auto& [field, edit] : m_edits) {
        // An edit that is hidden, disabled, invalid or empty leaves the record's value as it was.
        // isHidden looks at the edit's own state, not its parents', so edits on a tab that is not
        // in front are still stored.
        if (edit->isHidden() || !edit->isEnabled() || !edit->IsValid() || edit->text().isEmpty() || !HasField(type, field))
            continue;
        const int value = edit->GetValue();
        if (ReadField(*format, type, field) != value) {
            WriteField(*format, type, field, value);
            changed = true;
        }
    }
    // StoreExtra stands left of the || so that it runs even when an edit has already changed; the
    // other way round, short-circuiting would drop the page's lists and check boxes.
    changed = StoreExtra(*format, type) || changed;
    if (changed)
        m_pFVPgFrmt->SetSelectedPageFormat(*format);
    return changed;
}

void DlgPageFormatPage::EnableDetails(bool enable, bool clear)
{
    // Clearing an edit emits textChanged, which would reach OnEditChange and mark the entry
    // modified without the guard.
    FlagGuard loading(m_bLoading);
    for (ExCEditNum* edit : m_watched) {
        edit->setEnabled(enable);
        if (clear)
            edit->clear();
    }
}

// Asks the watched edits, hidden and disabled ones included; a page with none counts as valid.
bool DlgPageFormatPage::IsValid() const
{
    return std::all_of(m_watched.begin(), m_watched.end(), [](const ExCEditNum* edit) { return edit->IsValid(); });
}

// A row's name comes from its text control, while a check box names itself by its own text. Both
// are read as shown now, so texts that change with the type or call kind appear in the change log
// in their current wording. Other controls give an empty name.
std::string DlgPageFormatPage::Label(int id) const
{
    const QWidget* control = findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return FieldLabel(label->text().toStdString());
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return FieldLabel(button->text().toStdString());
    return {};
}

void DlgPageFormatPage::OnEditChange(const ExCEditNum& edit)
{
    FViewPageFormat* view = m_pFVPgFrmt;
    if (!view || m_bLoading || view->IsShowing() || view->IsBusy())
        return;
    view->MarkModified(true, view->SelectedRowName());
    // While the view is editable the other fields are known to be good, so this edit alone
    // decides. Once it is off, the view's fields are all asked: with two bad edits, correcting the
    // first leaves it off until the second is corrected too.
    view->SetEditable(view->IsEditable() ? edit.IsValid() : view->AreFieldsValid());
}

// The counterpart of OnEditChange for lists and check boxes. A choice does not turn editing off;
// it only asks for a fresh check when editing is already off.
void DlgPageFormatPage::OnChoiceChange()
{
    FViewPageFormat* view = m_pFVPgFrmt;
    if (!view || m_bLoading || view->IsShowing() || view->IsBusy())
        return;
    view->MarkModified(true, view->SelectedRowName());
    if (!view->IsEditable())
        view->SetEditable(view->AreFieldsValid());
}

void DlgPageFormatPage::LogField(const DbPageFormat& now, const DbPageFormat& was, int type, PageField field,
                                 int labelId, const std::string& text)
{
    // The decision to log rests on the record values, not on the text. An empty text logs the
    // number itself; callers pass a text where the stored number is not what the user sees, as
    // with a list entry.
    const int value = ReadField(now, type, field);
    if (!m_pFVPgFrmt || value == ReadField(was, type, field))
        return;
    m_pFVPgFrmt->LogChange(Label(labelId), text.empty() ? std::to_string(value) : text);
}

void DlgPageFormatPage::keyPressEvent(QKeyEvent* event)
{
    // Esc leaves the page open and goes no further.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        return;
    }
    EditorPage::keyPressEvent(event);
}

namespace {

// The view's entry and the document's, for the pages' change lines; nothing outside live update
// mode.
struct LoggedPair {
    std::unique_ptr<DbPageFormat> now;
    std::unique_ptr<DbPageFormat> was;
};

// Fetches both records, or an empty pair outside live update mode or without a view or document.
// Callers test just `now`: it is null in the empty pair, and also when the view has no selected
// format, so one test covers both.
LoggedPair EntriesToLog(const FViewPageFormat* view, int index)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!g_bLiveUpdateMode || !view || !doc)
        return {};
    LoggedPair pair{view->GetSelectedPageFormat(), doc->GetPageFormat(index)};
    if (!SYSERR_CHECK(pair.was != nullptr))
        return {};
    return pair;
}

}  // namespace

// The general page ---------------------------------------------------------------------------------

DlgPageFormatGen::DlgPageFormatGen(FViewPageFormat* view, ExCTabCtrl* tabs) : DlgPageFormatPage(view, tabs)
{
    PageRows rows;
    rows.Combo(IDC_CODE_PLAN_LABEL, "Code Plan:", IDC_CODE_PLAN, 60);
    // Combo leaves y where it is, so the step is made here; without it the first edit row would
    // lie over the list.
    rows.y += 16;
    rows.Edit(IDC_GROUP_LABEL, "Group Call Duration:", IDC_GROUP_CALL, IDC_GROUP_UNIT, "ms");
    rows.Edit(IDC_FIRST_LABEL, "First Tone Duration:", IDC_FIRST_TONE, IDC_FIRST_UNIT, "ms");
    rows.Edit(IDC_INTERTONE_LABEL, "Intertone Delay:", IDC_INTERTONE, IDC_STATIC, "ms");
    rows.Edit(IDC_SECOND_LABEL, "Second Tone Duration:", IDC_SECOND_TONE, IDC_SECOND_UNIT, "ms");
    Build(*this, rows);
    m_cbxCodePlan = &Get<ExCComboBox>(IDC_CODE_PLAN);
    Bind(PageField::GroupCall, &Get<ExCEditNum>(IDC_GROUP_CALL));
    Bind(PageField::FirstTone, &Get<ExCEditNum>(IDC_FIRST_TONE));
    Bind(PageField::Intertone, &Get<ExCEditNum>(IDC_INTERTONE));
    Bind(PageField::SecondTone, &Get<ExCEditNum>(IDC_SECOND_TONE));
    // activated fires on a user's choice and not when code changes the index, so filling and
    // selecting in Load does not come through here.
    connect(m_cbxCodePlan, &QComboBox::activated, this, [this] { OnChoiceChange(); });
    // Without a view the type is -1, which InitDialog treats as nothing to show.
    InitDialog(view ? view->CurrentType() : -1);
}

void DlgPageFormatGen::Load(int type)
{
    FlagGuard loading(m_bLoading);
    const std::unique_ptr<DbPageFormat> format = ShownFormat(type);
    if (!format)
        return;
    auto* firstLabel = findChild<QLabel*>(QString::number(IDC_FIRST_LABEL), Qt::FindDirectChildrenOnly);
    // These types have a single tone, so the first tone's edit serves for it under another label
    // and the second tone's row is hidden. LogChanges reads the same label, so the log line
    // follows the wording.
    const bool toneDuration = IsToneDurationType(type);
    firstLabel->setText(toneDuration ? QStringLiteral("Tone Duration:") : QStringLiteral("First Tone Duration:"));
    ShowWithLabels(Get<ExCEditNum>(IDC_SECOND_TONE), {IDC_SECOND_LABEL, IDC_SECOND_UNIT}, !toneDuration);
    ShowWithLabels(Get<ExCEditNum>(IDC_GROUP_CALL), {IDC_GROUP_LABEL, IDC_GROUP_UNIT}, HasField(type, PageField::GroupCall));
    const bool codePlan = HasField(type, PageField::CodePlan);
    ShowWithLabels(*m_cbxCodePlan, {IDC_CODE_PLAN_LABEL}, codePlan);
    m_cbxCodePlan->clear();
    const std::vector<std::string> plans = CodePlanTexts(type);
    // The item data carries the plan's index in CodePlanTexts, because a sorted list may place the
    // text elsewhere. Selection and StoreExtra go by that data, not by the position in the list.
    for (std::size_t i = 0; i < plans.size(); ++i)
        m_cbxCodePlan->InsertSorted(QString::fromStdString(plans[i]), static_cast<std::uint32_t>(i));
    ShowEdits(*format, type);
    if (codePlan) {
        const int plan = ReadField(*format, type, PageField::CodePlan);
        // A stored plan the list does not offer is reported and leaves nothing selected.
        // StoreExtra skips a list without a selection, so the record keeps its plan until the user
        // picks one.
        if (SYSERR_CHECK(plan >= 0 && m_cbxCodePlan->FindItemData(static_cast<std::uint32_t>(plan)) >= 0))
            m_cbxCodePlan->SelectItem(static_cast<std::uint32_t>(plan), true);
        else
            m_cbxCodePlan->setCurrentIndex(-1);
    }
}

bool DlgPageFormatGen::StoreExtra(DbPageFormat& format, int type)
{
    if (m_cbxCodePlan->isHidden() || !m_cbxCodePlan->isEnabled() || m_cbxCodePlan->currentIndex() < 0 ||
        !HasField(type, PageField::CodePlan))
        return false;
    const int plan = m_cbxCodePlan->GetSelectedItem(true);
    if (ReadField(format, type, PageField::CodePlan) == plan)
        return false;
    WriteField(format, type, PageField::CodePlan, plan);
    return true;
}

void DlgPageFormatGen::EnableDetails(bool enable, bool clear)
{
    DlgPageFormatPage::EnableDetails(enable, clear);
    m_cbxCodePlan->setEnabled(enable);
    if (clear)
        m_cbxCodePlan->setCurrentIndex(-1);
}

void DlgPageFormatGen::LogChanges(int index, int type)
{
    const LoggedPair entries = EntriesToLog(View(), index);
    if (!entries.now)
        return;
    const DbPageFormat& now = *entries.now;
    const DbPageFormat& was = *entries.was;
    LogField(now, was, type, PageField::GroupCall, IDC_GROUP_LABEL);
    LogField(now, was, type, PageField::Intertone, IDC_INTERTONE_LABEL);
    LogField(now, was, type, PageField::FirstTone, IDC_FIRST_LABEL);
    LogField(now, was, type, PageField::SecondTone, IDC_SECOND_LABEL);
    LogField(now, was, type, PageField::CodePlan, IDC_CODE_PLAN_LABEL, Text(*m_cbxCodePlan));
}

// The Quorvex page ---------------------------------------------------------------------------------

DlgPageFormatQuorvex::DlgPageFormatQuorvex(FViewPageFormat* view, ExCTabCtrl* tabs) : DlgPageFormatPage(view, tabs)
{
    PageRows rows;
    rows.Combo(IDC_CALL_KIND_LABEL, "Type:", IDC_CALL_KIND, 90);
    rows.y += 16;
    rows.Check(IDC_LONG_CALL_ALERT, "Long Call Alert");
    rows.Label(IDC_MULTIPLIER_LABEL, "Xmit Time Multiplier:");
    // Built by hand because the spin button sits directly right of the edit: the edit covers 100
    // to 124 and the spin starts at 124.
    rows.controls.push_back(NumberEditControl(IDC_MULTIPLIER, QRect(100, rows.y, 24, 12)));
    rows.controls.push_back(SpinControl(IDC_MULTIPLIER_SPIN, QRect(124, rows.y, 10, 12)));
    rows.y += 16;
    rows.Check(IDC_SILENT_MONITOR, "Silent Monitor");
    Build(*this, rows);
    m_cbKind = &Get<ExCComboBox>(IDC_CALL_KIND);
    m_chkLongCall = &Get<QCheckBox>(IDC_LONG_CALL_ALERT);
    m_chkSilent = &Get<QCheckBox>(IDC_SILENT_MONITOR);
    m_edMultiplier = &Get<ExCEditNum>(IDC_MULTIPLIER);
    m_spinMultiplier = &Get<CSpinButtonCtrl>(IDC_MULTIPLIER_SPIN);
    m_edMultiplier->SetRange(1, 3);
    m_spinMultiplier->SetBuddy(m_edMultiplier);
    m_spinMultiplier->SetRange(1, 3);
    m_spinMultiplier->SetAccel(kEditorSpinAccels);
    // Watched but not bound: it takes part in validity and enabling, while this page loads and
    // stores it itself, since it applies to one call kind only.
    Watch(m_edMultiplier);
    connect(m_cbKind, &QComboBox::activated, this, [this] { OnCallKindChange(); });
    for (QCheckBox* box : {m_chkLongCall, m_chkSilent})
        connect(box, &QCheckBox::clicked, this, [this] { OnChoiceChange(); });
    InitDialog(view ? view->CurrentType() : -1);
}

void DlgPageFormatQuorvex::Load(int type)
{
    {
        // The guard covers this block alone. OnCallKindChange runs after it, once the list shows
        // the stored kind, because it reads the kind from the list and decides which controls are
        // visible.
        FlagGuard loading(m_bLoading);
        const std::unique_ptr<DbPageFormat> format = ShownFormat(type);
        if (!format)
            return;
        m_cbKind->clear();
        for (const CallKindItem& kind : CallKinds(type))
            m_cbKind->InsertSorted(QString::fromUtf8(kind.text), static_cast<std::uint32_t>(kind.kind));
        const int kind = ReadField(*format, type, PageField::CallKind);
        // A kind this type does not offer leaves nothing selected; OnCallKindChange then returns
        // early and the layout stays as it was.
        if (kind >= 0 && m_cbKind->FindItemData(static_cast<std::uint32_t>(kind)) >= 0)
            m_cbKind->SelectItem(static_cast<std::uint32_t>(kind), true);
        else
            m_cbKind->setCurrentIndex(-1);
        const bool flag = ReadField(*format, type, PageField::Flag) != 0;
        // One stored flag has a different meaning per call kind, so the kind decides which box
        // receives it.
        if (type == DbPageFormat::kTypeQuorvex && kind == kCallKindCallAlert) {
            m_chkLongCall->setChecked(flag);
        } else if (type == DbPageFormat::kTypeQuorvex && kind == kCallKindRemoteMonitor) {
            m_chkSilent->setChecked(flag);
            m_edMultiplier->SetDefaultValue(ReadField(*format, type, PageField::Multiplier), true);
        } else if (type == DbPageFormat::kTypePelmo25) {
            m_chkLongCall->setChecked(flag);
        }
    }
    OnCallKindChange();
}

// Rebuilds the lower part of the page for the kind in the list: first everything is hidden and
// reset, then the controls of that kind are shown and filled. It serves both a user's choice and
// the end of Load; during a load the view's IsShowing or IsBusy state ends it before anything is
// marked modified.
void DlgPageFormatQuorvex::OnCallKindChange()
{
    FViewPageFormat* view = View();
    if (!SYSERR_CHECK(view != nullptr))
        return;
    const int type = view->CurrentType();
    const int kind = m_cbKind->currentIndex() >= 0 ? m_cbKind->GetSelectedItem(true) : -1;
    if (type < 0 || kind < 0)
        return;
    const std::unique_ptr<DbPageFormat> entry = view->GetSelectedPageFormat();
    {
        FlagGuard loading(m_bLoading);
        view->ShowVoiceAnnotation(false);
        for (QWidget* control : {static_cast<QWidget*>(m_chkLongCall), static_cast<QWidget*>(m_edMultiplier),
                                 static_cast<QWidget*>(m_spinMultiplier), static_cast<QWidget*>(m_chkSilent)})
            control->hide();
        ShowWithLabels(*m_edMultiplier, {IDC_MULTIPLIER_LABEL}, false);
        if (entry->m_bIsDefined)
            view->SetVoiceAnnotationValue(0);
        m_edMultiplier->SetDefaultValue(1, true);
        // The entry's own call kind counts only while the entry has the type shown.
        const int entryKind = entry->m_nType == type ? ReadField(*entry, type, PageField::CallKind) : -1;
        const bool entryFlag = ReadField(*entry, type, PageField::Flag) != 0;
        if (type == DbPageFormat::kTypeQuorvex) {
            if (kind == kCallKindVoiceAlert) {
                view->ShowVoiceAnnotation(true);
                if (entryKind == kCallKindVoiceAlert)
                    view->SetVoiceAnnotationValue(entry->m_byVoiceAnnotation);
            } else if (kind == kCallKindCallAlert) {
                // A newly chosen call alert starts checked, unlike Silent Monitor, which starts
                // unchecked.
                m_chkLongCall->setChecked(entryKind == kCallKindCallAlert ? entryFlag : true);
                m_chkLongCall->setText(QStringLiteral("Long Call Alert"));
                m_chkLongCall->show();
            } else if (kind == kCallKindRemoteMonitor) {
                if (entryKind == kCallKindRemoteMonitor) {
                    m_chkSilent->setChecked(entryFlag);
                    m_edMultiplier->SetDefaultValue(ReadField(*entry, type, PageField::Multiplier), true);
                } else {
                    m_chkSilent->setChecked(false);
                }
                ShowWithLabels(*m_edMultiplier, {IDC_MULTIPLIER_LABEL}, true);
                m_spinMultiplier->show();
                m_chkSilent->show();
            }
        } else if (type == DbPageFormat::kTypePelmo25 && kind == kCallKindCallAlert) {
            // This type borrows the long call box under another text. Its tick is not set here;
            // Load has already put the flag there.
            m_chkLongCall->setText(QStringLiteral("Group Call Alert"));
            m_chkLongCall->show();
        }
    }
    view->UpdatePageNeighbours();
    if (view->IsShowing() || view->IsBusy())
        return;
    // The annotation belongs to voice alert alone, so another kind clears it in the view's entry
    // at once. The new kind itself is not written here; that happens in StoreExtra.
    if (kind != kCallKindVoiceAlert) {
        entry->m_byVoiceAnnotation = 0;
        view->SetSelectedPageFormat(*entry);
    }
    view->MarkModified(true, view->SelectedRowName());
    if (!view->IsEditable())
        view->SetEditable(view->AreFieldsValid());
}

bool DlgPageFormatQuorvex::StoreExtra(DbPageFormat& format, int type)
{
    bool changed = false;
    // Writes a field only if the type has it and the value differs, so `changed` reports real
    // differences and the caller does not hand back an identical record.
    const auto write = [&](PageField field, int value) {
        if (!HasField(type, field) || ReadField(format, type, field) == value)
            return;
        WriteField(format, type, field, value);
        changed = true;
    };
    // Visibility, set by OnCallKindChange, is what tells which controls belong to the current
    // kind. A hidden box may hold a leftover tick, and storing it would overwrite the shared flag.
    const auto usable = [](const QWidget& control) { return !control.isHidden() && control.isEnabled(); };
    if (usable(*m_cbKind) && m_cbKind->currentIndex() >= 0)
        write(PageField::CallKind, m_cbKind->GetSelectedItem(true));
    // The two boxes share the flag; at most one of them is shown.
    if (usable(*m_chkLongCall))
        write(PageField::Flag, m_chkLongCall->isChecked() ? 1 : 0);
    if (usable(*m_chkSilent))
        write(PageField::Flag, m_chkSilent->isChecked() ? 1 : 0);
    if (usable(*m_edMultiplier)) {
        const std::int32_t position = m_spinMultiplier->GetPos();
        // The high word of the position marks an error and the low word is the value: 0x00000002
        // stores 2, while 0x00010002 is skipped and the old multiplier stays.
        if ((position >> 16) == 0)
            write(PageField::Multiplier, position & 0xFFFF);
    }
    return changed;
}

void DlgPageFormatQuorvex::EnableDetails(bool enable, bool clear)
{
    DlgPageFormatPage::EnableDetails(enable, clear);
    // The multiplier's edit is absent because the base call handles the watched edits. The boxes
    // report through clicked, which setChecked does not emit, so clearing them below does not mark
    // the entry modified.
    for (QWidget* control : {static_cast<QWidget*>(m_cbKind), static_cast<QWidget*>(m_chkLongCall),
                             static_cast<QWidget*>(m_chkSilent), static_cast<QWidget*>(m_spinMultiplier)})
        control->setEnabled(enable);
    if (clear) {
        m_cbKind->setCurrentIndex(-1);
        m_chkLongCall->setChecked(false);
        m_chkSilent->setChecked(false);
    }
}

void DlgPageFormatQuorvex::LogChanges(int index, int type)
{
    const LoggedPair entries = EntriesToLog(View(), index);
    if (!entries.now)
        return;
    const DbPageFormat& now = *entries.now;
    const DbPageFormat& was = *entries.was;
    // The kind in the view's entry picks the name the shared flag is logged under. With voice
    // alert the flag and multiplier have no line, and a change shows as the kind alone.
    const int kind = ReadField(now, type, PageField::CallKind);
    if (kind == kCallKindCallAlert) {
        LogField(now, was, type, PageField::Flag, IDC_LONG_CALL_ALERT);
    } else if (kind == kCallKindRemoteMonitor) {
        LogField(now, was, type, PageField::Flag, IDC_SILENT_MONITOR);
        LogField(now, was, type, PageField::Multiplier, IDC_MULTIPLIER_LABEL);
    }
    LogField(now, was, type, PageField::CallKind, IDC_CALL_KIND_LABEL, Text(*m_cbKind));
}

// The tone page ------------------------------------------------------------------------------------

DlgPageFormatTone::DlgPageFormatTone(FViewPageFormat* view, ExCTabCtrl* tabs) : DlgPageFormatPage(view, tabs)
{
    PageRows rows;
    rows.Combo(IDC_PREAMBLE_LABEL, "Preamble:", IDC_PREAMBLE, 40);
    // The unit has to be added before y moves on, or it would stand beside the duration row.
    rows.Unit(IDC_PREAMBLE_UNIT, "Hz");
    rows.y += 16;
    rows.Edit(IDC_PREAMBLE_DURATION_LABEL, "Preamble Duration:", IDC_PREAMBLE_DURATION, IDC_STATIC, "ms");
    rows.Edit(IDC_GAP_DELAY_LABEL, "Gap Delay:", IDC_GAP_DELAY, IDC_STATIC, "ms");
    rows.Edit(IDC_TONE_DURATION_LABEL, "Tone Duration:", IDC_TONE_DURATION, IDC_STATIC, "ms");
    rows.Edit(IDC_X_TONE_GAP_LABEL, "X Tone/Gap Duration:", IDC_X_TONE_GAP, IDC_X_TONE_GAP_UNIT, "ms");
    Build(*this, rows);
    m_cbPreamble = &Get<ExCComboBox>(IDC_PREAMBLE);
    Bind(PageField::PreambleDuration, &Get<ExCEditNum>(IDC_PREAMBLE_DURATION));
    Bind(PageField::GapDelay, &Get<ExCEditNum>(IDC_GAP_DELAY));
    Bind(PageField::ToneDuration, &Get<ExCEditNum>(IDC_TONE_DURATION));
    Bind(PageField::XToneGap, &Get<ExCEditNum>(IDC_X_TONE_GAP));
    {
        FlagGuard initialising(m_bLoading);
        // The preambles do not depend on the type, so they are filled once here and not in Load.
        // The item data is the index in PreambleTexts, which is the digit the record stores.
        const std::vector<std::string> preambles = PreambleTexts();
        for (std::size_t i = 0; i < preambles.size(); ++i)
            m_cbPreamble->InsertSorted(QString::fromStdString(preambles[i]), static_cast<std::uint32_t>(i));
    }
    connect(m_cbPreamble, &QComboBox::activated, this, [this] { OnPreambleChosen(); });
    InitDialog(view ? view->CurrentType() : -1);
}

void DlgPageFormatTone::Load(int type)
{
    FlagGuard loading(m_bLoading);
    const std::unique_ptr<DbPageFormat> format = ShownFormat(type);
    if (!format)
        return;
    const bool preamble = HasPreamble(type);
    ShowWithLabels(*m_cbPreamble, {IDC_PREAMBLE_LABEL, IDC_PREAMBLE_UNIT}, preamble);
    ShowWithLabels(Get<ExCEditNum>(IDC_X_TONE_GAP), {IDC_X_TONE_GAP_LABEL, IDC_X_TONE_GAP_UNIT}, HasXToneGap(type));
    ShowEdits(*format, type);
    // A type without a preamble selects entry 0 in the hidden list. StoreExtra checks for both the
    // hidden list and the type, so this 0 does not reach the record.
    const int digit = preamble ? ReadField(*format, type, PageField::Preamble) : 0;
    if (m_cbPreamble->FindItemData(static_cast<std::uint32_t>(digit)) >= 0)
        m_cbPreamble->SelectItem(static_cast<std::uint32_t>(digit), true);
    else
        m_cbPreamble->setCurrentIndex(-1);
}

// Unlike the other lists, this one marks the entry modified only if the digit differs from the
// stored one, so picking the same preamble again has no effect. The comparison uses the entry's
// own type, and whether the view is editable is left alone.
void DlgPageFormatTone::OnPreambleChosen()
{
    FViewPageFormat* view = View();
    if (!view || m_bLoading || m_cbPreamble->currentIndex() < 0)
        return;
    const std::unique_ptr<DbPageFormat> entry = view->GetSelectedPageFormat();
    if (HasPreamble(entry->m_nType) &&
        m_cbPreamble->GetSelectedItem(true) != ReadField(*entry, entry->m_nType, PageField::Preamble))
        view->MarkModified(true, view->SelectedRowName());
}

bool DlgPageFormatTone::StoreExtra(DbPageFormat& format, int type)
{
    // Without a preamble, or with nothing selected, the stored digit stays; a return of false
    // tells Store that this list added no change.
    if (m_cbPreamble->isHidden() || !m_cbPreamble->isEnabled() || m_cbPreamble->currentIndex() < 0 ||
        !HasPreamble(type))
        return false;
    const int digit = m_cbPreamble->GetSelectedItem(true);
    if (ReadField(format, type, PageField::Preamble) == digit)
        return false;
    WriteField(format, type, PageField::Preamble, digit);
    return true;
}

void DlgPageFormatTone::EnableDetails(bool enable, bool clear)
{
    DlgPageFormatPage::EnableDetails(enable, clear);
    m_cbPreamble->setEnabled(enable);
    if (clear)
        m_cbPreamble->setCurrentIndex(-1);
}

void DlgPageFormatTone::LogChanges(int index, int type)
{
    const LoggedPair entries = EntriesToLog(View(), index);
    if (!entries.now)
        return;
    const DbPageFormat& now = *entries.now;
    const DbPageFormat& was = *entries.was;
    // The log shows the list's text, while the comparison uses the stored digit, which would mean
    // little to a reader.
    LogField(now, was, type, PageField::Preamble, IDC_PREAMBLE_LABEL, Text(*m_cbPreamble));
    LogField(now, was, type, PageField::GapDelay, IDC_GAP_DELAY_LABEL);
    LogField(now, was, type, PageField::XToneGap, IDC_X_TONE_GAP_LABEL);
    LogField(now, was, type, PageField::PreambleDuration, IDC_PREAMBLE_DURATION_LABEL);
    LogField(now, was, type, PageField::ToneDuration, IDC_TONE_DURATION_LABEL);
}

// The pulse page -----------------------------------------------------------------------------------

DlgPageFormatPulse::DlgPageFormatPulse(FViewPageFormat* view, ExCTabCtrl* tabs) : DlgPageFormatPage(view, tabs)
{
    PageRows rows;
    rows.Edit(IDC_FREQUENCY_LABEL, "Tone Frequency:", IDC_FREQUENCY, IDC_STATIC, "Hz");
    rows.Edit(IDC_HEADER_LABEL, "Header Duration:", IDC_HEADER, IDC_STATIC, "ms");
    rows.Edit(IDC_PULSE_ON_LABEL, "Pulse On Duration:", IDC_PULSE_ON, IDC_STATIC, "ms");
    rows.Edit(IDC_INTERDIGIT_LABEL, "Interdigit Duration:", IDC_INTERDIGIT, IDC_STATIC, "ms");
    rows.Edit(IDC_PULSE_OFF_LABEL, "Pulse Off Duration:", IDC_PULSE_OFF, IDC_STATIC, "ms");
    rows.Edit(IDC_TRAILER_LABEL, "Trailer Duration:", IDC_TRAILER, IDC_STATIC, "ms");
    Build(*this, rows);
    // Tenths of Hz, shown with one decimal place.
    Get<ExCEditNum>(IDC_FREQUENCY).SetDecimals(1);
    Bind(PageField::Frequency, &Get<ExCEditNum>(IDC_FREQUENCY));
    Bind(PageField::Header, &Get<ExCEditNum>(IDC_HEADER));
    Bind(PageField::PulseOn, &Get<ExCEditNum>(IDC_PULSE_ON));
    Bind(PageField::Interdigit, &Get<ExCEditNum>(IDC_INTERDIGIT));
    Bind(PageField::PulseOff, &Get<ExCEditNum>(IDC_PULSE_OFF));
    Bind(PageField::Trailer, &Get<ExCEditNum>(IDC_TRAILER));
    InitDialog(view ? view->CurrentType() : -1);
}

// This page has bound edits and nothing else, so showing the ranges and values is the whole load;
// a missing format leaves the edits untouched.
void DlgPageFormatPulse::Load(int type)
{
    FlagGuard loading(m_bLoading);
    if (const std::unique_ptr<DbPageFormat> format = ShownFormat(type))
        ShowEdits(*format, type);
}

void DlgPageFormatPulse::LogChanges(int index, int type)
{
    const LoggedPair entries = EntriesToLog(View(), index);
    if (!entries.now)
        return;
    const DbPageFormat& now = *entries.now;
    const DbPageFormat& was = *entries.was;
    LogField(now, was, type, PageField::Header, IDC_HEADER_LABEL);
    LogField(now, was, type, PageField::Interdigit, IDC_INTERDIGIT_LABEL);
    LogField(now, was, type, PageField::PulseOff, IDC_PULSE_OFF_LABEL);
    LogField(now, was, type, PageField::PulseOn, IDC_PULSE_ON_LABEL);
    // The edit's text is passed because the record counts in tenths: the bare number would log
    // 150.0 Hz as 1500.
    LogField(now, was, type, PageField::Frequency, IDC_FREQUENCY_LABEL,
             Get<ExCEditNum>(IDC_FREQUENCY).text().toStdString());
    LogField(now, was, type, PageField::Trailer, IDC_TRAILER_LABEL);
}
