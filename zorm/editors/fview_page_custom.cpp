/*
 * Edits the table of custom pages, each a code with two tone frequencies, two durations, two
 * delays and a voice annotation length. LoadData takes a table from the document and lists its
 * defined slots; the selected row picks the slot, ShowSelectedEntry fills the controls from it and
 * StoreControls writes storable values back. The document itself changes only in SaveData and
 * SendLiveUpdate, so LogChanges has to run before either: it finds changes by comparing with the
 * document's table. m_bShowing and m_bBusy keep the change handlers quiet while code, not the
 * user, fills the controls.
 */
#include "zorm/editors/fview_page_custom.h"

#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/page_custom_rules.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"

#include <QApplication>
#include <QPushButton>

namespace {

using View = FViewPageCustom;

constexpr int kMaxCode = 999;
// Frequencies are whole numbers of tenths, as the edits show one decimal: 2000 reads 200.0 Hz. The
// upper limit of 34000 fits the unsigned 16-bit fields but would overflow signed ones.
constexpr int kMinFrequency = 2000;
constexpr int kMaxFrequency = 34000;
constexpr int kMaxDuration = 10000;
constexpr int kMaxVoiceAnnotation = 60;
constexpr int kListWidth = 1200;
constexpr auto kMaxPages = static_cast<int>(DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS);

DialogTemplate Form331()
{
    DialogTemplate form;
    form.size = QSize(330, 176);
    std::vector<DialogControl>& c = form.controls;
    const auto label = [&c](int id, const QString& text, const QRect& rect) {
        c.push_back({id, DialogControlKind::LText, text, rect});
    };
    label(IDC_STATIC, QStringLiteral("Select a page code:"), QRect(7, 7, 80, 8));
    // The factory makes the list an EntryListGrid, the type BuildForm looks it up as.
    c.push_back({View::IDC_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 80, 132), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    c.push_back({View::IDC_ADD, DialogControlKind::PushButton, QStringLiteral("Add"), QRect(7, 155, 38, 14)});
    c.push_back({View::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(49, 155, 38, 14)});
    struct Row {
        int labelId;
        const char* text;
        int editId;
        int width;
        const char* unit;
    };
    static constexpr Row kRows[] = {
        {View::IDC_CODE_LABEL, "Code:", View::IDC_CODE, 24, ""},
        {View::IDC_FIRST_FREQUENCY_LABEL, "First Tone Frequency:", View::IDC_FIRST_FREQUENCY, 40, "Hz"},
        {View::IDC_SECOND_FREQUENCY_LABEL, "Second Tone Frequency:", View::IDC_SECOND_FREQUENCY, 40, "Hz"},
        {View::IDC_FIRST_DURATION_LABEL, "First Tone Duration:", View::IDC_FIRST_DURATION, 40, "ms"},
        {View::IDC_SECOND_DURATION_LABEL, "Second Tone Duration:", View::IDC_SECOND_DURATION, 40, "ms"},
        {View::IDC_INTERTONE_LABEL, "Intertone Delay:", View::IDC_INTERTONE, 40, "ms"},
        {View::IDC_INHIBIT_LABEL, "Inhibit Delay:", View::IDC_INHIBIT, 40, "ms"},
        {View::IDC_VOICE_LABEL, "PC Console Voice Annotation:", View::IDC_VOICE, 24, "sec"},
    };
    // Eight rows, 18 units apart, start at 20, so the last one sits at 20 + 7 * 18 = 146 and ends
    // at 158, inside the form height of 176. A ninth would start at 164 and just reach 176.
    int y = 20;
    for (const Row& row : kRows) {
        label(row.labelId, QString::fromLatin1(row.text), QRect(100, y + 2, 110, 8));
        c.push_back(NumberEditControl(row.editId, QRect(215, y, row.width, 12)));
        // The spin button touches the right edge of its edit: 215 + 24 = 239.
        if (row.editId == View::IDC_VOICE)
            c.push_back(SpinControl(View::IDC_VOICE_SPIN, QRect(215 + row.width, y, 10, 12)));
        if (*row.unit)
            label(IDC_STATIC, QString::fromLatin1(row.unit), QRect(260, y + 2, 20, 8));
        y += 18;
    }
    return form;
}

}  // namespace

// Pairs each 16-bit field with its edit, and drives the wiring, showing, storing, validity check,
// clearing and enabling. A new field also needs a row in Form331, a range in InitControls and a
// line in LogChanges. The code and the voice annotation stay outside because one is text and the
// other is 8 bits wide.
const std::array<FViewPageCustom::ValueField, 6> FViewPageCustom::kValueFields{{
    {IDC_FIRST_FREQUENCY, &DbCusPageFormat::m_wFirstToneFreq},
    {IDC_SECOND_FREQUENCY, &DbCusPageFormat::m_wSecondToneFreq},
    {IDC_FIRST_DURATION, &DbCusPageFormat::m_wFirstToneDuration},
    {IDC_SECOND_DURATION, &DbCusPageFormat::m_wSecondToneDuration},
    {IDC_INTERTONE, &DbCusPageFormat::m_wIntertoneDelay},
    {IDC_INHIBIT, &DbCusPageFormat::m_wInhibitDelay},
}};

FViewPageCustom::FViewPageCustom() : FViewGeneric("FViewPageCustom", IDD)
{
    BuildForm();
}

FViewPageCustom::~FViewPageCustom() = default;

void FViewPageCustom::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form331();
    BuildFixedForm(content, form);
    m_grdList = FindControl<EntryListGrid>(content, IDC_LIST);
    m_btnAdd = FindControl<QPushButton>(content, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(content, IDC_DELETE);
    m_edCode = FindControl<ExCEditNum>(content, IDC_CODE);
    m_edVoice = FindControl<ExCEditNum>(content, IDC_VOICE);
    m_spinVoice = FindControl<CSpinButtonCtrl>(content, IDC_VOICE_SPIN);
    // StoreControls writes to the slot of the grid's current row, so this relies on the leave
    // event coming before the row changes. Otherwise the old entry's values would land in the new
    // one.
    m_grdList->onLeaveCell = [this] { StoreControls(); };
    m_grdList->onSelChange = [this] { ShowSelectedEntry(); };
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_edCode, &QLineEdit::textChanged, this, [this] { OnCodeChange(); });
    for (const ValueField& value : kValueFields) {
        // The pointer is copied into the handler because the loop variable is gone by the time the
        // user types.
        ExCEditNum* edit = &Field(value.id);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnEditChange(*edit); });
    }
    connect(m_edVoice, &QLineEdit::textChanged, this, [this] { OnEditChange(*m_edVoice); });
}

// The id must belong to a number edit of the form, since the lookup result is dereferenced at
// once.
ExCEditNum& FViewPageCustom::Field(int id) const
{
    return *FindControl<ExCEditNum>(*ContentArea(), id);
}

void FViewPageCustom::InitControls()
{
    SetupSingleColumnList(*m_grdList, QStringLiteral("Page Code"), kListWidth);
    // Codes are compared and stored as text of fixed width, so the leading zeros are part of the
    // code.
    m_edCode->SetLeadingZeros(true);
    m_edCode->SetRange(0, kMaxCode);
    for (const int id : {IDC_FIRST_FREQUENCY, IDC_SECOND_FREQUENCY}) {
        Field(id).SetDecimals(1);
        Field(id).SetRange(kMinFrequency, kMaxFrequency);
    }
    for (const int id : {IDC_FIRST_DURATION, IDC_SECOND_DURATION, IDC_INTERTONE, IDC_INHIBIT})
        Field(id).SetRange(0, kMaxDuration);
    m_edVoice->SetRange(0, kMaxVoiceAnnotation);
    m_spinVoice->SetBuddy(m_edVoice);
    m_spinVoice->SetRange(0, kMaxVoiceAnnotation);
    m_spinVoice->SetAccel(kEditorSpinAccels);
}

void FViewPageCustom::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    InitControls();
    // The ranges and decimals have to be set before this, as loading already puts values into the
    // edits.
    LoadData(true);
    if (HasEntryRows(*m_grdList)) {
        m_grdList->SelectRow(m_grdList->FixedRows());
        ShowSelectedEntry();
    }
    SetCaption(EditorCaption(ClassName()));
}

// Loading and showing -----------------------------------------------------------------------------

void FViewPageCustom::LoadData(bool reload)
{
    // While this is set, StoreControls does nothing, so rebuilding the list cannot write the old
    // control values into a reloaded slot. It also makes ShowSelectedEntry refill the controls
    // when the row number has not changed.
    m_bBusy = true;
    const int remembered = m_grdList->Row();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (reload && doc) {
        // Replaces the working table, so edits not yet saved to the document are dropped.
        m_pPages = doc->GetCusPageFormats(1);
        m_grdList->SetRows(m_grdList->FixedRows());
        // Undefined slots are skipped, so a row does not give its slot by position: with slots 0
        // and 2 defined, the second data row stands for slot 2. The slot index is therefore handed
        // over with the row. A null table leaves the list empty.
        for (std::uint32_t i = 0; m_pPages && i < m_pPages->GetNumOfObjs() && i < DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS; ++i)
            if ((*m_pPages)[i].m_bIsDefined)
                AddEntryRow(*m_grdList, static_cast<int>(i),
                            {QString::fromStdString(TrimmedName((*m_pPages)[i].m_strCode.GetCString()))});
        if (!HasEntryRows(*m_grdList))
            EnableDetails(false, true);
        UpdateEntryListHighlight(*m_grdList);
    }
    // The earlier row is selected again only if the new list is still long enough to have it.
    if (remembered >= m_grdList->FixedRows() && remembered < m_grdList->Rows())
        m_grdList->SelectRow(remembered);
    if (HasEntryRows(*m_grdList))
        ShowSelectedEntry();
    m_bBusy = false;
}

// Turns the current row into its slot in the working table. A negative result means no slot, and
// callers must test for it before indexing.
int FViewPageCustom::SelectedPage() const
{
    return ListedSlot(*m_grdList, m_grdList->Row(), m_pPages.get(), kMaxPages);
}

// Reads the working table, not the edit, so while a code is being typed this still gives the last
// one stored.
std::string FViewPageCustom::StoredCode() const
{
    const int index = SelectedPage();
    return index >= 0 ? TrimmedName((*m_pPages)[static_cast<std::uint32_t>(index)].m_strCode.GetCString()) : std::string();
}

std::vector<std::string> FViewPageCustom::ListedCodes() const
{
    return EntryListTexts(*m_grdList, 0);
}

void FViewPageCustom::ShowSelectedEntry()
{
    {
        // Filling the edits fires their change signals; without this guard, showing an entry would
        // mark it modified. The inner block releases the guard before the busy flag is cleared.
        FlagGuard showing(m_bShowing);
        const int row = m_grdList->Row();
        if (row < m_grdList->FixedRows() || row >= m_grdList->Rows()) {
            EnableDetails(false, true);
        } else {
            m_grdList->SelectRow(row);
            const int index = SelectedPage();
            // Showing the same row again keeps what the user has typed, unless a load or an add is
            // in progress. A shown row of 0 means that nothing is shown yet and forces a refill.
            if (m_nShownRow == 0 || m_nShownRow != row || m_bBusy) {
                m_nShownRow = row;
                if (index >= 0) {
                    const DbCusPageFormat& page = (*m_pPages)[static_cast<std::uint32_t>(index)];
                    EnableDetails(true, false);
                    m_edCode->SetDefaultValue(StoredCodeValue(page.m_strCode.GetCString()), true);
                    for (const ValueField& value : kValueFields)
                        Field(value.id).SetDefaultValue(page.*value.field, true);
                    m_edVoice->SetDefaultValue(page.m_byVoiceAnnotation, true);
                    m_spinVoice->SetPos(page.m_byVoiceAnnotation);
                }
            }
        }
    }
    // OnAdd sets the busy flag and leaves it to this line to clear it, so this has to be reached
    // for an invalid row too.
    m_bBusy = false;
}

// Storing and validity ----------------------------------------------------------------------------

void FViewPageCustom::StoreControls()
{
    const int index = SelectedPage();
    // With the busy flag set, the controls may still hold another entry than the selected row, so
    // nothing is stored.
    if (!m_pPages || m_pPages->GetNumDefined() == 0 || m_bBusy || index < 0)
        return;
    DbCusPageFormat& page = (*m_pPages)[static_cast<std::uint32_t>(index)];
    // OnCodeChange keeps the list cell equal to the edit, so the code can be taken from the cell.
    // An incomplete or duplicate code leaves the stored one as it was.
    if (IsCodeValid())
        page.m_strCode = m_grdList->TextMatrix(m_grdList->Row(), 0).toStdString();
    // An edit without a storable value leaves its field alone. The ranges set in InitControls keep
    // the numbers within 16 bits.
    for (const ValueField& value : kValueFields)
        if (const std::optional<int> typed = StorableValue(Field(value.id));
            typed && static_cast<std::uint16_t>(*typed) != page.*value.field)
            page.*value.field = static_cast<std::uint16_t>(*typed);
    if (const std::optional<int> voice = StorableValue(*m_edVoice);
        voice && static_cast<std::uint8_t>(*voice) != page.m_byVoiceAnnotation)
        page.m_byVoiceAnnotation = static_cast<std::uint8_t>(*voice);
}

bool FViewPageCustom::IsCodeValid() const
{
    if (!m_edCode->IsValid())
        return false;
    const std::string typed = m_edCode->text().toStdString();
    if (m_pPages && IsCodeDuplicate(*m_pPages, SelectedPage(), typed))
        return false;
    // The length is counted in characters, so a partly typed code is invalid until it reaches full
    // width. With an empty list there is no code to complete and the length does not matter.
    return typed.size() == static_cast<std::size_t>(DbCusPageFormat::kCodeWidth) || !HasEntryRows(*m_grdList);
}

bool FViewPageCustom::AreFieldsValid() const
{
    if (!IsCodeValid() || !m_edVoice->IsValid())
        return false;
    for (const ValueField& value : kValueFields)
        if (!Field(value.id).IsValid())
            return false;
    return true;
}

void FViewPageCustom::OnCodeChange()
{
    if (m_bShowing || m_bBusy)
        return;
    const int row = m_grdList->Row();
    // The list follows each keystroke, even while the code is invalid; the working table gets it
    // later, through StoreControls.
    if (row >= m_grdList->FixedRows() && row < m_grdList->Rows())
        m_grdList->SetTextMatrix(row, 0, m_edCode->text());
    MarkModified(true, StoredCode());
    // If the view was editable, only the code can have become wrong, so checking it is enough. If
    // it was not, the fault may lie in another field, and all of them must pass before it becomes
    // editable again.
    SetEditable(IsEditable() ? IsCodeValid() : AreFieldsValid());
}

void FViewPageCustom::OnEditChange(const ExCEditNum& edit)
{
    if (m_bShowing || m_bBusy)
        return;
    MarkModified(true, StoredCode());
    // Same rule as for the code: one check while editable, all of them to become editable again.
    SetEditable(IsEditable() ? edit.IsValid() : AreFieldsValid());
}

// Add and delete ----------------------------------------------------------------------------------

void FViewPageCustom::OnAdd()
{
    // Keeps the edits of the current entry before the controls are given to the new one.
    StoreControls();
    if (!m_pPages)
        return;
    m_bBusy = true;
    DbCusPageFormat page;
    page.SetDefaults();
    // A full table gives -1 without calling Add. That path clears the busy flag itself because it
    // never reaches ShowSelectedEntry.
    const int index = m_pPages->GetNumDefined() < DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS ? m_pPages->Add(page) : -1;
    if (index < 0 || index >= kMaxPages) {
        m_bBusy = false;
        return;
    }
    DbCusPageFormat& added = (*m_pPages)[static_cast<std::uint32_t>(index)];
    added.SetDefaults();
    // The free code is looked up before the new row is listed. The list is used rather than the
    // table because it also holds codes typed but not yet stored.
    const std::string code = CodeText(NextFreeCode(ListedCodes()));
    added.m_strCode = code;
    added.m_bIsDefined = true;
    {
        FlagGuard showing(m_bShowing);
        m_edCode->setText(QString::fromStdString(code));
    }
    AddEntryRow(*m_grdList, index, {QString::fromStdString(code)});
    SetAdding(true);
    ShowSelectedEntry();
    m_edCode->setFocus();
    // With the proposed code selected, the first digit typed replaces it.
    m_edCode->selectAll();
}

void FViewPageCustom::OnDelete()
{
    m_bShowing = true;
    const int index = SelectedPage();
    if (index >= 0) {
        // Only the working table changes here. The list row stays until OnEntityDeleted, because
        // LogChanges and SendLiveUpdate find the slot through the selected row.
        m_pPages->RemoveAt(static_cast<std::uint32_t>(index));
        SetDeleting(true);
    }
    m_bShowing = false;
}

void FViewPageCustom::OnEntityDeleted()
{
    if (SelectedPage() < 0)
        return;
    // After a removal the next entry moves up into the same row number: deleting the second of
    // three puts the third in its place. Without this reset ShowSelectedEntry would take it as
    // already shown and keep the deleted entry's values.
    m_nShownRow = 0;
    if (m_pPages->GetNumDefined() == 0) {
        m_grdList->SetRows(m_grdList->FixedRows());
        UpdateEntryListHighlight(*m_grdList);
        EnableDetails(false, true);
    } else {
        RemoveEntryRow(*m_grdList, SelectedPage());
    }
    ShowSelectedEntry();
}

// Enabling ----------------------------------------------------------------------------------------

void FViewPageCustom::EnableDetails(bool enable, bool clear)
{
    // Clearing also disables, whatever the caller passed, and so does an empty list. The guard
    // keeps the emptied edits from marking the view as modified.
    if (clear) {
        enable = false;
        FlagGuard showing(m_bShowing);
        m_edCode->clear();
        m_edVoice->clear();
        for (const ValueField& value : kValueFields)
            Field(value.id).clear();
    } else if (!HasEntryRows(*m_grdList)) {
        enable = false;
    }
    // Noted before the edits are disabled, since Qt takes the focus away from a widget that is
    // disabled. If it was one of them, the Add button gets the focus instead.
    QWidget* focused = QApplication::focusWidget();
    m_edCode->setEnabled(enable);
    m_edVoice->setEnabled(enable);
    m_spinVoice->setEnabled(enable);
    for (const ValueField& value : kValueFields)
        Field(value.id).setEnabled(enable);
    if (!HasEntryRows(*m_grdList))
        m_btnDelete->setEnabled(false);
    if (focused && !focused->isEnabled() && m_btnAdd->isEnabled())
        m_btnAdd->setFocus();
}

void FViewPageCustom::EnableEditing(bool enable)
{
    QWidget* focused = QApplication::focusWidget();
    const bool rows = HasEntryRows(*m_grdList);
    const int listed = m_grdList->Rows() - m_grdList->FixedRows();
    m_grdList->setEnabled(enable);
    m_btnAdd->setEnabled(enable && listed < kMaxPages);
    m_btnDelete->setEnabled(enable && !(g_bLiveUpdateMode && !m_bBusy && !rows));
    if (!enable) {
        // A disabled list cannot be scrolled by the user, so the selected row is brought into view
        // first.
        const int row = m_grdList->Row();
        if (row >= m_grdList->FixedRows() && row < m_grdList->Rows() && !m_grdList->RowIsVisible(row))
            m_grdList->SetTopRow(row);
    }
    RestoreViewFocus(*this, focused);
}

// Save, log and send ------------------------------------------------------------------------------

void FViewPageCustom::SaveData()
{
    StoreControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pPages)
        return;
    const std::unique_ptr<DbRArray<DbCusPageFormat>> stored = doc->GetCusPageFormats(1);
    // With equal counts only the slots that differ are written. An add or a delete changes the
    // number of defined entries, and then the whole table is replaced.
    if (stored && stored->GetNumDefined() == m_pPages->GetNumDefined() &&
        stored->GetNumOfObjs() == m_pPages->GetNumOfObjs()) {
        for (std::uint32_t i = 0; i < m_pPages->GetNumOfObjs(); ++i)
            if ((*m_pPages)[i] != (*stored)[i])
                doc->SetCusPageFormat(static_cast<int>(i), (*m_pPages)[i]);
    } else {
        doc->SetCusPageFormats(*m_pPages);
    }
}

// Returns 0 when there is nothing to compare, 1 when the entry was neither added, deleted nor
// modified, and 2 otherwise. It also sets m_nOperation, which SendLiveUpdate sends along, so it
// has to run first.
int FViewPageCustom::LogChanges()
{
    StoreControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return 0;
    const std::unique_ptr<DbRArray<DbCusPageFormat>> stored = doc->GetCusPageFormats(1);
    // Reset before the early return, so that an operation from an earlier call is not sent again.
    m_nOperation = kOperationNone;
    const int index = SelectedPage();
    if (!m_pPages || !stored || !Log() || index < 0 || static_cast<std::uint32_t>(index) >= stored->GetNumOfObjs())
        return 0;
    int result = 1;
    const DbCusPageFormat& before = (*stored)[static_cast<std::uint32_t>(index)];
    const DbCusPageFormat& after = (*m_pPages)[static_cast<std::uint32_t>(index)];
    const std::string code = TrimmedName(after.m_strCode.GetCString());
    if (before.m_bIsDefined != after.m_bIsDefined) {
        result = 2;
        if (IsAdding()) {
            m_nOperation = kOperationAdded;
            LogEntityAdded(code);
        } else if (IsDeleting()) {
            m_nOperation = kOperationDeleted;
            // The name comes from the stored entry, as the working slot has already been removed.
            LogEntityDeleted(TrimmedName(before.m_strCode.GetCString()));
        } else {
            LogInvalidConfiguration();
        }
    }
    // A new entry that was also modified is logged twice, as added and with its changed fields,
    // and ends with the changed operation. A deleted entry is no longer defined and skips this
    // part.
    if (IsModified() && after.m_bIsDefined) {
        result = 2;
        m_nOperation = kOperationChanged;
        if (TrimmedName(before.m_strCode.GetCString()) != code)
            LogTextChange(IDC_CODE_LABEL, code);
        const auto number = [&](int labelId, std::uint16_t DbCusPageFormat::*field) {
            if (before.*field != after.*field)
                LogIntChange(labelId, after.*field);
        };
        // Logs the text of the edit because the stored number has no decimal point: 2000 would be
        // logged instead of 200.0. The controls must therefore still show the logged entry.
        const auto frequency = [&](int labelId, int editId, std::uint16_t DbCusPageFormat::*field) {
            if (before.*field != after.*field)
                LogTextChange(labelId, Field(editId).text().toStdString());
        };
        number(IDC_INHIBIT_LABEL, &DbCusPageFormat::m_wInhibitDelay);
        number(IDC_INTERTONE_LABEL, &DbCusPageFormat::m_wIntertoneDelay);
        number(IDC_FIRST_DURATION_LABEL, &DbCusPageFormat::m_wFirstToneDuration);
        frequency(IDC_FIRST_FREQUENCY_LABEL, IDC_FIRST_FREQUENCY, &DbCusPageFormat::m_wFirstToneFreq);
        number(IDC_SECOND_DURATION_LABEL, &DbCusPageFormat::m_wSecondToneDuration);
        frequency(IDC_SECOND_FREQUENCY_LABEL, IDC_SECOND_FREQUENCY, &DbCusPageFormat::m_wSecondToneFreq);
        if (before.m_byVoiceAnnotation != after.m_byVoiceAnnotation)
            LogIntChange(IDC_VOICE_LABEL, after.m_byVoiceAnnotation);
    }
    return result;
}

void FViewPageCustom::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedPage();
    if (!doc || !m_pPages || index < 0)
        return;
    // The document receives the whole working table, while the region built below covers just the
    // selected slot.
    doc->SetCusPageFormats(*m_pPages);
    const auto slot = static_cast<std::uint32_t>(index);
    // The slot is captured by value, so the offset function does not depend on this call's local
    // variables.
    const LiveUpdateRegion region =
        RecordRegion(kRegionCustomPage, static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(m_nOperation),
                     (*m_pPages)[slot], [slot](std::uint32_t schema) { return DbCusPageFormat::GetSchemaOffset(schema, slot); });
    if (QueueLiveUpdate(region) != 0)
        RebuildAndSend();
    else
        doc->EndTransfer();
}
