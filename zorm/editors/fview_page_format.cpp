/*
 * Edits a private copy of the page format table, one record at a time, with a tab page picked by
 * the format's type. Changing the row stores the controls into the old record and loads the new
 * one. A type chosen by the user is stored at once, while other edits wait for the next
 * StoreControls. m_bBusy blocks storing and, with m_bShowing, keeps the view's own filling from
 * counting as an edit. LogChanges must run before the table is written to the document it compares
 * with, and before SendLiveUpdate, which sends the operation it noted.
 */
#include "zorm/editors/fview_page_format.h"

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
#include "zorm/editors/dlg_page_format_pages.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace {

using View = FViewPageFormat;

// The ids must match the ones BuildForm looks up. The tab control is only an empty frame here;
// CreatePages adds its pages once the form exists.
DialogTemplate Form332()
{
    DialogTemplate form;
    form.size = QSize(334, 196);
    std::vector<DialogControl>& c = form.controls;
    const auto label = [&c](int id, const char* text, const QRect& rect) {
        c.push_back({id, DialogControlKind::LText, QString::fromUtf8(text), rect});
    };
    label(IDC_STATIC, "Select a page format:", QRect(7, 7, 100, 8));
    c.push_back({View::IDC_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 100, 152), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 175, 48, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(59, 175, 48, 14)});
    label(View::IDC_NAME_LABEL, "Name:", QRect(115, 9, 50, 8));
    c.push_back({View::IDC_NAME, DialogControlKind::Edit, QString(), QRect(170, 7, 60, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    label(View::IDC_TYPE_LABEL, "Page Format:", QRect(115, 25, 50, 8));
    c.push_back(ComboControl(View::IDC_TYPE, QRect(170, 23, 90, 12)));
    c.push_back({View::IDC_TABS, DialogControlKind::LText, QString(), QRect(115, 40, 212, 112), true, true,
                 [](QWidget* parent) { return new ExCTabCtrl(parent); }});
    label(View::IDC_VOICE_LABEL, "PC Console Voice Annotation:", QRect(115, 160, 110, 8));
    c.push_back(NumberEditControl(View::IDC_VOICE, QRect(228, 158, 24, 12)));
    c.push_back(SpinControl(View::IDC_VOICE_SPIN, QRect(252, 158, 10, 12)));
    label(View::IDC_VOICE_UNIT, "sec", QRect(266, 160, 20, 8));
    label(View::IDC_INHIBIT_LABEL, "Inhibit Delay:", QRect(115, 177, 110, 8));
    c.push_back(NumberEditControl(View::IDC_INHIBIT, QRect(228, 175, 34, 12)));
    label(View::IDC_INHIBIT_UNIT, "ms", QRect(266, 177, 20, 8));
    return form;
}

// Trimmed so that blanks around a stored name neither show in the list nor count as a change in
// LogChanges.
std::string StoredName(const DbPageFormat& format)
{
    return TrimmedName(format.m_strName.GetCString());
}

}  // namespace

FViewPageFormat::FViewPageFormat() : FViewGeneric("FViewPageFormat", IDD)
{
    BuildForm();
}

FViewPageFormat::~FViewPageFormat() = default;

void FViewPageFormat::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form332();
    BuildFixedForm(content, form);
    auto* grid = FindControl<EntryListGrid>(content, IDC_LIST);
    m_grdList = grid;
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_cbType = FindControl<ExCComboBox>(content, IDC_TYPE);
    m_tabs = FindControl<ExCTabCtrl>(content, IDC_TABS);
    m_edVoice = FindControl<ExCEditNum>(content, IDC_VOICE);
    m_spinVoice = FindControl<CSpinButtonCtrl>(content, IDC_VOICE_SPIN);
    m_edInhibit = FindControl<ExCEditNum>(content, IDC_INHIBIT);
    // StoreControls finds its record through the selection, so onLeaveCell has to come while the
    // old row is still selected. onSelChange then loads the new one.
    grid->onLeaveCell = [this] { StoreControls(); };
    grid->onSelChange = [this] { ShowSelectedEntry(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    // activated comes only from the user's choice, so code that sets the type calls OnTypeChange
    // itself. textChanged also follows text set by the program, which is why the edit handlers
    // test m_bShowing and m_bBusy.
    connect(m_cbType, &QComboBox::activated, this, [this] { OnTypeChange(); });
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnNameChange(); });
    connect(m_edInhibit, &QLineEdit::textChanged, this, [this] { OnNumberChange(*m_edInhibit); });
    connect(m_edVoice, &QLineEdit::textChanged, this, [this] { OnNumberChange(*m_edVoice); });
    // The view chooses the page; the tabs carry no text and take neither clicks nor the focus.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->TabBar()->setFocusPolicy(Qt::NoFocus);
    m_tabs->TabBar()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tabs->TabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 0px; min-width: 0px; }"));
}

void FViewPageFormat::InitControls()
{
    SetupSingleColumnList(*m_grdList, QStringLiteral("Format"), 1400);
    SetupNameEdit(*m_edName, DbPageFormat::kNameWidth);
    m_cbType->clear();
    m_cbType->SetSortByData(false);
    // The type number travels as the item's data, so the position in the box carries no meaning:
    // CurrentType reads the number and ShowSelectedEntry finds the item by it.
    for (const PageFormatTypeInfo& type : PageFormatTypes())
        m_cbType->InsertSorted(QString::fromUtf8(type.text), static_cast<std::uint32_t>(type.type));
    m_edVoice->SetRange(0, kMaxPageVoiceAnnotation);
    m_spinVoice->SetBuddy(m_edVoice);
    m_spinVoice->SetRange(0, kMaxPageVoiceAnnotation);
    m_spinVoice->SetAccel(kEditorSpinAccels);
    m_edInhibit->SetRange(0, kMaxInhibitDelay);
}

void FViewPageFormat::CreatePages()
{
    m_tabs->SetPageOffset(2, m_tabs->TabBar()->sizeHint().height() + 2);
    m_pTabGen = new DlgPageFormatGen(this, m_tabs);
    m_pTabQuorvex = new DlgPageFormatQuorvex(this, m_tabs);
    m_pTabTone = new DlgPageFormatTone(this, m_tabs);
    m_pTabPulse = new DlgPageFormatPulse(this, m_tabs);
    // The order of the pages must match the values of PageFormatPage, because OnTypeChange uses
    // such a value as the tab index. A page inserted in between would show the wrong fields for a
    // type.
    for (DlgPageFormatPage* page : {static_cast<DlgPageFormatPage*>(m_pTabGen), static_cast<DlgPageFormatPage*>(m_pTabQuorvex),
                                    static_cast<DlgPageFormatPage*>(m_pTabTone), static_cast<DlgPageFormatPage*>(m_pTabPulse)})
        m_tabs->AddTab(page, QString(), 0);
    UpdatePageNeighbours();
}

void FViewPageFormat::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    m_bBusy = true;
    InitControls();
    // The pages must exist before LoadData, which loads the selected format into one of them.
    CreatePages();
    EnableDetails(true, false);
    LoadData(true);
    // LoadData leaves m_bBusy down, so it is raised again: the row change below must not store
    // anything, and ShowSelectedEntry must load the row even if it was the last one shown.
    m_bBusy = true;
    if (HasEntryRows(*m_grdList))
        m_grdList->SelectRow(m_grdList->FixedRows());
    ShowSelectedEntry();
    MarkModified(false);
    SetCaption(EditorCaption(ClassName()));
    m_bBusy = false;
}

// Loading and showing -----------------------------------------------------------------------------

void FViewPageFormat::LoadData(bool reload)
{
    m_bBusy = true;
    // Taken before FillList cuts the list down, so that the same format can be selected again
    // afterwards.
    const int remembered = SelectedIndex();
    CZORMWinDoc* doc = ZormFrame::Doc();
    // Only a reload replaces the copy, and with it any unsaved edits. Without one, the records
    // stay as edited and just the display is brought up to date.
    if (reload) {
        m_bShowing = false;
        m_bTypeChanged = false;
        m_lastRow = 0;
        m_pPFormatsArDb = SYSERR_VERIFY(doc) ? doc->GetPageFormats(1) : nullptr;
        FillList();
        if (!HasEntryRows(*m_grdList))
            EnableDetails(false, true);
    }
    if (HasEntryRows(*m_grdList)) {
        // The remembered slot may have become undefined with the reload. Then a row that is still
        // selected is kept, and failing that the last row is taken.
        const DbPageFormat* entry = TableSlot(m_pPFormatsArDb.get(), remembered, kMaxFormats);
        if (entry && entry->m_bIsDefined)
            SelectEntryRow(*m_grdList, remembered);
        else if (!IsDataRow(*m_grdList, m_grdList->GetSelectedRow()))
            m_grdList->SelectRow(m_grdList->Rows() - 1);
        ShowSelectedEntry();
    }
    EnableEditing(true);
    m_bBusy = false;
}

void FViewPageFormat::FillList()
{
    ExCMSFlexGrid& grid = *m_grdList;
    // Cutting the grid to its fixed rows drops the old entries. Undefined slots get no row, so
    // each entry carries its slot number: with slots 0 and 3 defined, the second entry stands for
    // slot 3.
    grid.SetRows(grid.FixedRows());
    for (int i = 0; m_pPFormatsArDb && i < kMaxFormats && static_cast<std::uint32_t>(i) < m_pPFormatsArDb->GetNumOfObjs();
         ++i) {
        const DbPageFormat& format = (*m_pPFormatsArDb)[static_cast<std::uint32_t>(i)];
        if (format.m_bIsDefined)
            AddEntryRow(grid, i, {QString::fromStdString(StoredName(format))});
    }
    UpdateEntryListHighlight(grid);
}

// Gives the table slot, not the row, and a negative number when no listed format is selected.
// Callers test for that before using it as an index.
int FViewPageFormat::SelectedIndex() const
{
    return ListedSlot(*m_grdList, m_grdList->GetSelectedRow(), m_pPFormatsArDb.get(), kMaxFormats);
}

// The pointer leads into the view's copy and is writable although the method is const, so a change
// made through it goes to the document with the next save.
DbPageFormat* FViewPageFormat::SelectedRecord() const
{
    return TableSlot(m_pPFormatsArDb.get(), SelectedIndex(), kMaxFormats);
}

std::string FViewPageFormat::SelectedRowName() const
{
    const int row = m_grdList->GetSelectedRow();
    // Reads the list's text, which OnNameChange keeps equal to the name being typed, whereas the
    // record keeps the name last stored.
    return IsDataRow(*m_grdList, row) ? TrimmedName(m_grdList->TextMatrix(row, 0).toStdString()) : std::string();
}

int FViewPageFormat::CurrentType() const
{
    // With no item chosen the result is -1, as happens for a record whose type the box lacks.
    // StoreControls then leaves the record's type alone.
    return m_cbType->currentIndex() >= 0 ? m_cbType->GetSelectedItem(true) : -1;
}

DlgPageFormatPage* FViewPageFormat::PageFor(int type) const
{
    // General ends at the final return, and so does a value the switch does not name. The pages
    // are made in CreatePages, so until then the result is null and callers test it.
    switch (PageOfType(type)) {
    case PageFormatPage::Quorvex:
        return m_pTabQuorvex;
    case PageFormatPage::Tone:
        return m_pTabTone;
    case PageFormatPage::Pulse:
        return m_pTabPulse;
    case PageFormatPage::General:
        break;
    }
    return m_pTabGen;
}

// The caller owns the result, and it is never null: without a selected record it is a default one.
// Changes to it reach the table only through SetSelectedPageFormat.
std::unique_ptr<DbPageFormat> FViewPageFormat::GetSelectedPageFormat() const
{
    if (const DbPageFormat* entry = SelectedRecord())
        return std::make_unique<DbPageFormat>(*entry);
    return std::make_unique<DbPageFormat>();
}

void FViewPageFormat::SetSelectedPageFormat(const DbPageFormat& format)
{
    if (DbPageFormat* entry = SelectedRecord())
        *entry = format;
}

void FViewPageFormat::ShowSelectedEntry()
{
    m_bShowing = true;
    const int row = m_grdList->GetSelectedRow();
    if (!IsDataRow(*m_grdList, row)) {
        EnableDetails(false, true);
    } else {
        m_grdList->SelectRow(row);
        const int index = SelectedIndex();
        // A repeated notice for the row already shown loads nothing, so it cannot overwrite values
        // being typed. A busy view loads in any case, and m_lastRow 0 means that no row counts as
        // shown, as after a reload or a deletion.
        if (m_lastRow == 0 || m_lastRow != row || m_bBusy) {
            m_lastRow = row;
            const DbPageFormat* entry = SelectedRecord();
            if (index >= 0 && entry) {
                m_edName->setMaxLength(DbPageFormat::kNameWidth);
                m_edName->SetDefaultText(QString::fromStdString(StoredName(*entry)), true);
                // A type missing from the box leaves no item chosen, so the previous record's type
                // does not stay on show for this one.
                if (m_cbType->FindItemData(static_cast<std::uint32_t>(entry->m_nType)) >= 0)
                    m_cbType->SelectItem(static_cast<std::uint32_t>(entry->m_nType), true);
                else
                    m_cbType->setCurrentIndex(-1);
                // Choosing an item from code does not emit activated, so the handler is called
                // directly. m_bShowing makes it return before it stores or marks anything.
                OnTypeChange();
                ShowVoiceAnnotation(true);
                // The stored values are set again because OnTypeChange falls back to defaults when
                // the box lacks the record's type: a voice time of 5 would then show as 0.
                SetVoiceAnnotationValue(entry->m_byVoiceAnnotation);
                const bool inhibit = UsesInhibitDelay(entry->m_nType);
                ShowInhibitDelay(inhibit);
                m_edInhibit->SetDefaultValue(inhibit ? entry->m_wInhibitDelay : 0, true);
                if (DlgPageFormatPage* page = PageFor(entry->m_nType))
                    page->Load(entry->m_nType);
            }
        }
    }
    // Both flags end lowered whatever they were before, so a caller that still needs m_bBusy has
    // to raise it again. m_bTypeChanged is cleared after the filling, since OnTypeChange may have
    // set it on the way.
    m_bBusy = false;
    m_bShowing = false;
    m_bTypeChanged = false;
}

void FViewPageFormat::ShowVoiceAnnotation(bool show)
{
    for (QWidget* control : {static_cast<QWidget*>(m_edVoice), static_cast<QWidget*>(m_spinVoice),
                             FindControl(*ContentArea(), IDC_VOICE_LABEL), FindControl(*ContentArea(), IDC_VOICE_UNIT)})
        if (control)
            control->setVisible(show);
}

void FViewPageFormat::SetVoiceAnnotationValue(int value)
{
    m_edVoice->SetDefaultValue(value, true);
}

void FViewPageFormat::ShowInhibitDelay(bool show)
{
    for (QWidget* control : {static_cast<QWidget*>(m_edInhibit), FindControl(*ContentArea(), IDC_INHIBIT_LABEL),
                             FindControl(*ContentArea(), IDC_INHIBIT_UNIT)})
        if (control)
            control->setVisible(show);
}

// Storing -----------------------------------------------------------------------------------------

void FViewPageFormat::StoreControls()
{
    // Row changes made by the view itself can fire onLeaveCell while the controls belong to
    // another record. Their values must not be written then.
    if (m_bBusy)
        return;
    DbPageFormat* entry = SelectedRecord();
    if (!entry || !entry->m_bIsDefined)
        return;
    const int type = CurrentType();
    if (type >= 0) {
        if (type != entry->m_nType)
            entry->m_nType = type;
        if (DlgPageFormatPage* page = PageFor(type))
            page->Store(type);
    }
    // isHidden is true only for a control that was itself hidden, whereas isVisible would also be
    // false while the whole view is not on the screen, and the edits would be skipped.
    const auto shown = [](const QWidget& control) { return !control.isHidden(); };
    // An empty or duplicate name is not stored. The record then keeps its last valid one, although
    // the list row already shows the typed text.
    if (shown(*m_edName) && m_edName->isEnabled() && IsNameValid())
        entry->m_strName = TrimmedName(m_edName->text().toStdString());
    if (shown(*m_edVoice))
        if (const std::optional<int> voice = StorableValue(*m_edVoice))
            entry->m_byVoiceAnnotation = static_cast<std::uint8_t>(*voice);
    // For a type without an inhibit delay the edit is hidden, and the 0 that OnTypeChange put
    // there is not written by this step.
    if (shown(*m_edInhibit))
        if (const std::optional<int> inhibit = StorableValue(*m_edInhibit))
            entry->m_wInhibitDelay = static_cast<std::uint16_t>(*inhibit);
}

// Editing -----------------------------------------------------------------------------------------

void FViewPageFormat::OnTypeChange()
{
    const int index = SelectedIndex();
    const int type = CurrentType();
    const DbPageFormat* entry = SelectedRecord();
    // Noted before StoreControls below writes the new type, after which the two would be equal.
    // The flag stays up until an entry is shown again, so LogChanges can still read it.
    if (entry && type != entry->m_nType)
        m_bTypeChanged = true;
    ShowVoiceAnnotation(true);
    if (!entry || !HasEntryRows(*m_grdList) || index < 0)
        return;
    // The record's own type brings back its stored values, while another type starts from voice
    // time 0 and the default inhibit delay. As a choice is stored at once, going from type A to B
    // and back to A gives the defaults again, not the values A had at first.
    const bool same = type == entry->m_nType;
    SetVoiceAnnotationValue(same ? entry->m_byVoiceAnnotation : 0);
    if (!UsesInhibitDelay(type)) {
        ShowInhibitDelay(false);
        // AreFieldsValid tests this edit even when it is hidden. The 0 lies within its range, so a
        // bad number typed for the former type cannot block saving.
        m_edInhibit->SetDefaultValue(0, true);
    } else {
        ShowInhibitDelay(true);
        m_edInhibit->SetDefaultValue(same ? entry->m_wInhibitDelay : kDefaultInhibitDelay, true);
    }
    if (DlgPageFormatPage* page = PageFor(type)) {
        page->Load(type);
        m_tabs->SelectTab(static_cast<int>(PageOfType(type)));
    }
    UpdatePageNeighbours();
    if (m_bShowing || m_bBusy)
        return;
    // Stored first, so the name passed on below already includes a valid name typed just before.
    StoreControls();
    MarkModified(true, StoredName(*SelectedRecord()));
    if (!IsEditable())
        SetEditable(AreFieldsValid());
}

void FViewPageFormat::OnNameChange()
{
    if (!m_bShowing && !m_bBusy) {
        const int row = m_grdList->GetSelectedRow();
        // The list follows each keystroke, but the record gets the name only in StoreControls. The
        // modified mark below therefore carries the name from before the edit.
        if (IsDataRow(*m_grdList, row))
            m_grdList->SetTextMatrix(row, 0, m_edName->text());
        if (const DbPageFormat* entry = SelectedRecord())
            MarkModified(true, StoredName(*entry));
    }
    SetEditableAfter(IsNameValid());
}

void FViewPageFormat::OnNumberChange(const ExCEditNum& edit)
{
    if (m_bShowing || m_bBusy)
        return;
    if (const DbPageFormat* entry = SelectedRecord())
        MarkModified(true, StoredName(*entry));
    SetEditableAfter(edit.IsValid());
}

// While the view is editable, its fields are taken to be valid, so only the changed one needs a
// test. Otherwise another field may be at fault: with a bad voice time, correcting the name alone
// must not make the view editable, so all fields are tested.
void FViewPageFormat::SetEditableAfter(bool fieldValid)
{
    SetEditable(IsEditable() ? fieldValid : AreFieldsValid());
}

bool FViewPageFormat::IsNameDuplicate() const
{
    // The record's own slot is left out of the comparison below, or an unchanged name would clash
    // with itself. An empty name does not count as a duplicate; IsNameValid turns it down
    // separately.
    if (m_bBusy || !m_pPFormatsArDb || SelectedIndex() < 0)
        return false;
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (name.empty())
        return false;
    // The other names are compared without their trailing blanks.
    return ::IsNameDuplicate(name, DefinedNames(*m_pPFormatsArDb, &DbPageFormat::m_strName, SelectedIndex()));
}

bool FViewPageFormat::IsNameValid() const
{
    // A name of blanks only would be stored empty.
    return m_edName->IsValid() && !TrimmedName(m_edName->text().toStdString()).empty() && !IsNameDuplicate();
}

bool FViewPageFormat::AreFieldsValid() const
{
    // A hidden page is not asked, since its fields belong to types that are not chosen and the
    // user could not correct them.
    for (DlgPageFormatPage* page : {static_cast<DlgPageFormatPage*>(m_pTabGen), static_cast<DlgPageFormatPage*>(m_pTabQuorvex),
                                    static_cast<DlgPageFormatPage*>(m_pTabTone), static_cast<DlgPageFormatPage*>(m_pTabPulse)})
        if (page && !page->isHidden() && !page->IsValid())
            return false;
    return IsNameValid() && m_edInhibit->IsValid() && m_edVoice->IsValid();
}

std::string FViewPageFormat::GetDefaultName() const
{
    // Goes by the texts in the list, so names typed but not yet stored count as taken. OnAdd calls
    // this before it adds the new row, so the new format does not compete with itself.
    return PageFormatDefaultName(EntryListTexts(*m_grdList, 0), StringTable::Program().Get(kDefaultNameId));
}

void FViewPageFormat::OnAdd()
{
    // Keeps the edits of the format being left. It has to come before the guard, because
    // StoreControls does nothing while m_bBusy is up.
    StoreControls();
    if (!m_pPFormatsArDb)
        return;
    int index = -1;
    {
        FlagGuard busy(m_bBusy);
        index = m_pPFormatsArDb->Add(DbPageFormat());
        if (!SYSERR_CHECK(index >= 0) || index >= kMaxFormats)
            return;
        DbPageFormat& added = (*m_pPFormatsArDb)[static_cast<std::uint32_t>(index)];
        const std::string name = GetDefaultName();
        // The defaults come first, so they cannot overwrite the name and the defined flag set
        // after them.
        added.SetDefaults();
        added.m_strName = name;
        added.m_bIsDefined = true;
        AddEntryRow(*m_grdList, index, {QString::fromStdString(name)});
        SelectEntryRow(*m_grdList, index);
        m_grdList->SetTopRow(m_grdList->GetSelectedRow());
        ShowSelectedEntry();
        // ShowSelectedEntry has lowered the flag although the guard is still in scope, so it is
        // raised again for the remaining steps.
        m_bBusy = true;
        SetAdding(true);
        m_edName->selectAll();
        m_edName->setFocus();
    }
    // Runs after the guard has ended, so it is not blocked. It writes the values on show into the
    // new record, which then agrees with the screen before the user edits anything.
    StoreControls();
}

void FViewPageFormat::OnDelete()
{
    m_bShowing = true;
    const int index = SelectedIndex();
    if (index >= 0 && m_pPFormatsArDb) {
        // The row stays in the list until OnEntityDeleted. LogChanges can thus still find the slot
        // through the selection and compare it with the document's record.
        m_pPFormatsArDb->RemoveAt(static_cast<std::uint32_t>(index));
        SetDeleting(true);
    }
    m_bShowing = false;
}

void FViewPageFormat::OnEntityDeleted()
{
    if (SelectedIndex() >= 0) {
        // The next format may move into the freed row number: if row 2 of 3 goes, the former row 3
        // becomes row 2. With m_lastRow still 2, ShowSelectedEntry would take it for already shown
        // and leave the deleted format's values in the controls.
        m_lastRow = 0;
        ExCMSFlexGrid& grid = *m_grdList;
        // The last entry has no neighbour to select, so the list is cut to its fixed rows and the
        // details are cleared.
        if (grid.Rows() - grid.FixedRows() == 1) {
            grid.SetRows(grid.FixedRows());
            UpdateEntryListHighlight(grid);
            EnableDetails(false, true);
        } else {
            RemoveEntryRow(grid, SelectedIndex());
        }
    }
    ShowSelectedEntry();
}

// Enabling, saving, logging, sending ------------------------------------------------------------

void FViewPageFormat::EnableDetails(bool enable, bool clear)
{
    const std::vector<QWidget*> details{m_edInhibit, m_edVoice, m_spinVoice, m_cbType, m_edName, m_tabs};
    std::vector<DlgPageFormatPage*> pages;
    for (DlgPageFormatPage* page : {static_cast<DlgPageFormatPage*>(m_pTabGen), static_cast<DlgPageFormatPage*>(m_pTabQuorvex),
                                    static_cast<DlgPageFormatPage*>(m_pTabTone), static_cast<DlgPageFormatPage*>(m_pTabPulse)})
        if (page)
            pages.push_back(page);
    // Clearing leaves the controls disabled whatever enable says. m_bShowing is raised because
    // emptying the edits fires their handlers, which would otherwise rename the list row and mark
    // the format modified.
    if (clear) {
        FlagGuard showing(m_bShowing);
        m_edInhibit->clear();
        m_edVoice->clear();
        m_edName->clear();
        if (m_cbType->count() > 0)
            m_cbType->setCurrentIndex(0);
        if (m_tabs->GetItemCount() > 0)
            m_tabs->SelectTab(0);
        for (QWidget* control : details)
            control->setEnabled(false);
        for (DlgPageFormatPage* page : pages)
            page->EnableDetails(false, true);
        return;
    }
    // With an empty list there is no record to edit, so a request to enable is turned down.
    if (!HasEntryRows(*m_grdList))
        enable = false;
    for (QWidget* control : details)
        control->setEnabled(enable);
    for (DlgPageFormatPage* page : pages)
        page->EnableDetails(enable, false);
}

void FViewPageFormat::EnableEditing(bool enable)
{
    // Noted before the controls are disabled, because Qt moves the focus away from a widget that
    // gets disabled.
    QWidget* focused = QApplication::focusWidget();
    const std::uint32_t defined = m_pPFormatsArDb ? m_pPFormatsArDb->GetNumDefined() : 0;
    if (enable) {
        m_grdList->setEnabled(true);
        // Adding stops once the table holds its maximum of defined formats, and deleting needs at
        // least one.
        m_btnAdd->setEnabled(m_pPFormatsArDb && defined < DbPageFormat::MAX_NUM_PAGE_FORMATS);
        m_btnDelete->setEnabled(defined > 0);
        return;
    }
    // The selected row is scrolled into view before the list is disabled, since the user cannot
    // scroll it afterwards.
    const int row = m_grdList->GetSelectedRow();
    if (IsDataRow(*m_grdList, row) && !m_grdList->RowIsVisible(row))
        m_grdList->SetTopRow(row);
    for (QWidget* control : {static_cast<QWidget*>(m_grdList), static_cast<QWidget*>(m_btnAdd),
                             static_cast<QWidget*>(m_btnDelete)})
        control->setEnabled(false);
    // The focus is moved only if its widget was in this view and has just been disabled; focus
    // elsewhere is left alone.
    if (focused && (focused->isEnabled() || !isAncestorOf(focused)))
        return;
    // Cancel / Close, else Discard Changes, else the view.
    for (const int id : {IDCANCEL, IDC_DISCARD_CHANGES}) {
        QWidget* button = FindControl(*this, id);
        if (button && button->isEnabled() && !button->isHidden()) {
            button->setFocus();
            return;
        }
    }
    setFocus();
}

void FViewPageFormat::SaveData()
{
    StoreControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    // The whole table is written, not just the selected record, and only when the view is marked
    // modified.
    if (SYSERR_VERIFY(doc) && SYSERR_VERIFY(m_pPFormatsArDb) && IsModified())
        doc->SetPageFormats(*m_pPFormatsArDb);
}

int FViewPageFormat::LogChanges()
{
    // Compares only the selected format with the document's record. The result is 0 when there is
    // nothing to compare, 1 when nothing changed and 2 when something was logged. m_liveOperation
    // becomes 1 for a deletion, 2 for a change and 3 for an addition.
    m_liveOperation = 0;
    StoreControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return 0;
    const int index = SelectedIndex();
    const DbPageFormat* now = SelectedRecord();
    if (index < 0 || !now)
        return 0;
    const std::unique_ptr<DbPageFormat> was = doc->GetPageFormat(index);
    if (!SYSERR_VERIFY(was))
        return 0;
    if (now->m_bIsDefined != was->m_bIsDefined) {
        if (IsAdding()) {
            m_liveOperation = 3;
            LogEntityAdded(StoredName(*now));
        } else if (IsDeleting()) {
            m_liveOperation = 1;
            // The deleted format is logged with the name from the document, which still holds the
            // record as it was before the deletion.
            LogEntityDeleted(StoredName(*was));
        } else {
            LogInvalidConfiguration();
        }
        return 2;
    }
    if (*now == *was || !now->m_bIsDefined)
        return 1;
    m_liveOperation = 2;
    if (StoredName(*now) != StoredName(*was))
        LogTextChange(IDC_NAME_LABEL, StoredName(*now));
    if (!m_edInhibit->isHidden() && now->m_wInhibitDelay != was->m_wInhibitDelay)
        LogIntChange(IDC_INHIBIT_LABEL, now->m_wInhibitDelay);
    if (!m_edVoice->isHidden() && now->m_byVoiceAnnotation != was->m_byVoiceAnnotation)
        LogIntChange(IDC_VOICE_LABEL, now->m_byVoiceAnnotation);
    // After a change of type only the new type is logged. The page's fields are left out, as the
    // old ones belong to another type and cannot be compared one by one.
    if (m_bTypeChanged)
        LogTextChange(IDC_TYPE_LABEL, TrimmedName(m_cbType->currentText().toStdString()));
    else if (DlgPageFormatPage* page = PageFor(now->m_nType))
        page->LogChanges(index, now->m_nType);
    return 2;
}

void FViewPageFormat::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedIndex();
    const DbPageFormat* entry = SelectedRecord();
    if (!SYSERR_VERIFY(doc) || !SYSERR_VERIFY(m_pPFormatsArDb) || index < 0 || !entry)
        return;
    // The controls are not read here. The method relies on LogChanges having stored them and set
    // m_liveOperation, which goes into the region below.
    doc->SetPageFormats(*m_pPFormatsArDb);
    const LiveUpdateRegion region =
        RecordRegion(kRegionPageFormat, static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(m_liveOperation),
                     *entry, [entry, index](std::uint32_t schema) {
                         return entry->GetImageOffset(schema, static_cast<std::uint32_t>(index));
                     });
    if (QueueLiveUpdate(region) != 0)
        RebuildAndSend();
    else
        doc->EndTransfer();
}

// Keys --------------------------------------------------------------------------------------------

bool FViewPageFormat::event(QEvent* event)
{
    // Esc closes the view in every mode; Ctrl+F4 and the other keys take the ordinary path.
    if (TakeEscapeToClose(*event, [this] { PostClose(); }))
        return true;
    // Ctrl+F4 goes straight to QWidget, past FViewGeneric::event. Qt sends ShortcutOverride ahead
    // of the key press, so both are treated alike. The keypad flag is masked out, so it cannot
    // make the comparison with Ctrl fail.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_F4 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
            return QWidget::event(event);
    }
    return FViewGeneric::event(event);
}

// Tells each page which control comes before it and which after it. The follower is the first of
// voice time, inhibit delay, OK and Cancel that is shown and enabled, so this must run again when
// that may have changed, as after a change of type.
void FViewPageFormat::UpdatePageNeighbours()
{
    QWidget* after = nullptr;
    for (QWidget* candidate : {static_cast<QWidget*>(m_edVoice), static_cast<QWidget*>(m_edInhibit),
                               FindControl(*this, IDOK), FindControl(*this, IDCANCEL)}) {
        if (candidate && !candidate->isHidden() && candidate->isEnabled()) {
            after = candidate;
            break;
        }
    }
    for (DlgPageFormatPage* page : {static_cast<DlgPageFormatPage*>(m_pTabGen), static_cast<DlgPageFormatPage*>(m_pTabQuorvex),
                                    static_cast<DlgPageFormatPage*>(m_pTabTone), static_cast<DlgPageFormatPage*>(m_pTabPulse)})
        if (page)
            page->SetFocusNeighbours(m_cbType, after);
}

bool FViewPageFormat::focusNextPrevChild(bool next)
{
    // The view's own tab order, in which the tab control stands for the current page: the pages
    // are made after the view's controls, so the window's focus chain cannot tell.
    const std::vector<QWidget*> order{m_grdList, m_btnAdd,        m_btnDelete,  m_edName,
                                      m_cbType,  m_tabs,          m_edVoice,    m_spinVoice,
                                      m_edInhibit, FindControl(*this, IDOK), FindControl(*this, IDCANCEL),
                                      FindControl(*this, IDC_DISCARD_CHANGES)};
    const QWidget* focus = window()->focusWidget();
    // The focus may sit on a child inside one of the listed controls, so an ancestor counts as a
    // match as well.
    const auto at = std::find_if(order.begin(), order.end(), [focus](const QWidget* control) {
        return control && focus && (control == focus || control->isAncestorOf(focus));
    });
    // Inside a page, and for a widget not in the list, the base class moves the focus.
    if (at == order.end() || *at == m_tabs)
        return FViewGeneric::focusNextPrevChild(next);
    const auto from = static_cast<int>(at - order.begin());
    const int step = next ? 1 : -1;
    for (int i = from + step; i >= 0 && i < static_cast<int>(order.size()); i += step) {
        QWidget* control = order[static_cast<std::size_t>(i)];
        if (!control || control->isHidden() || !control->isEnabled())
            continue;
        // Going forward from the type box enters the page at its first field, and going back from
        // the voice time at its last. If the page can take no focus, the search goes on past the
        // tabs.
        if (control == m_tabs) {
            UpdatePageNeighbours();
            DlgPageFormatPage* page = PageFor(CurrentType());
            if (page && (next ? page->FocusFirst() : page->FocusLast()))
                return true;
            continue;
        }
        // Controls that do not accept focus by Tab are passed over, though they may still take it
        // by a click.
        if ((control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // The search does not wrap round: past either end of the order, the base class decides where
    // the focus goes.
    return FViewGeneric::focusNextPrevChild(next);
}
