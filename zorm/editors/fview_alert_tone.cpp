/*
 * Edits the console system's alert tones: an alias, a voice annotation time and a program of
 * phases that play, wait, repeat or end. The view works on a table fetched from the document, and
 * the selected list row decides which record the controls show. Phase actions go into that record
 * at once, the numbers when an edit is finished or another phase is chosen, and StoreTone gathers
 * the rest before the row is left, saved or logged. LogChanges compares the record with the
 * document's, so it has to run before SaveData replaces that one. Two flags, m_bLoading and
 * m_bFilling, tell program updates from user input.
 */
#include "zorm/editors/fview_alert_tone.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/alert_tone_rules.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/label_rules.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <cstdio>

namespace {

using View = FViewAlertTone;
using Phase = DbAlertTone::Phase;

// Added to the tone index to form a row's data: tone 0 is stored as 125 and tone 3 as 128.
// SelectedTone subtracts it again, and a smaller value becomes negative and counts as no tone.
constexpr int kFirstRowData = 125;

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// The ids of the phase controls are built as a first id plus the phase index, and BuildForm finds
// them by the same sum. The id ranges must therefore leave room for kPhases entries each.
DialogTemplate Form438()
{
    DialogTemplate form;
    form.size = QSize(360, 236);
    std::vector<DialogControl>& c = form.controls;
    const auto label = [&c](int id, const QString& text, const QRect& rect) {
        c.push_back({id, DialogControlKind::LText, text, rect});
    };
    label(IDC_STATIC, QStringLiteral("Select an alert tone:"), QRect(7, 7, 120, 8));
    // A creation function makes the widget of the exact class that BuildForm later asks for; the
    // control kind alone would not name that class.
    c.push_back({View::IDC_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 120, 110), true, true,
                 [](QWidget* parent) { return new EntryListGrid(parent); }});
    label(View::IDC_ALIAS_LABEL, QStringLiteral("Alert Alias:"), QRect(7, 136, 60, 8));
    c.push_back({View::IDC_ALIAS, DialogControlKind::Edit, QString(), QRect(70, 134, 57, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    label(IDC_STATIC, QStringLiteral("Voice Annotation: "), QRect(7, 154, 60, 8));
    c.push_back(NumberEditControl(View::IDC_VOICE, QRect(70, 152, 24, 12)));
    c.push_back(SpinControl(View::IDC_VOICE_SPIN, QRect(94, 152, 10, 12)));
    label(IDC_STATIC, QStringLiteral("sec"), QRect(108, 154, 20, 8));
    for (int p = 0; p < View::kPhases; ++p) {
        // Phase rows are 17 units apart, so phase 1 starts at 7, phase 2 at 24 and phase 3 at 41.
        const int y = 7 + 17 * p;
        c.push_back({View::IDC_FIRST_FRAME + p, DialogControlKind::GroupBox, QString(), QRect(136, y - 2, 110, 17)});
        c.push_back({View::IDC_FIRST_RADIO + p, DialogControlKind::RadioButton, QStringLiteral("Phase %1:").arg(p + 1),
                     QRect(140, y + 2, 44, 10)});
        c.push_back(ComboControl(View::IDC_FIRST_ACTION + p, QRect(188, y + 1, 54, 12)));
    }
    c.push_back({View::IDC_VALUES_GROUP, DialogControlKind::GroupBox, QStringLiteral("Phase 1"), QRect(252, 5, 101, 90)});
    label(IDC_STATIC, QStringLiteral("Tone Frequency:"), QRect(258, 18, 90, 8));
    c.push_back(NumberEditControl(View::IDC_FREQUENCY, QRect(258, 28, 40, 12)));
    label(IDC_STATIC, QStringLiteral("Hz"), QRect(302, 30, 20, 8));
    label(View::IDC_DURATION_LABEL, QStringLiteral("Tone Delay Duration:"), QRect(258, 44, 90, 8));
    c.push_back(NumberEditControl(View::IDC_DURATION, QRect(258, 54, 40, 12)));
    label(IDC_STATIC, QStringLiteral("ms"), QRect(302, 56, 20, 8));
    label(IDC_STATIC, QStringLiteral("Tone Gain:"), QRect(258, 70, 50, 8));
    c.push_back(NumberEditControl(View::IDC_GAIN, QRect(258, 80, 28, 12)));
    c.push_back(SpinControl(View::IDC_GAIN_SPIN, QRect(286, 80, 10, 12)));
    label(IDC_STATIC, QStringLiteral("dB"), QRect(302, 82, 20, 8));
    return form;
}

// Gives -1 for an empty selection, which callers must test before using the value as an action.
int Selected(const ExCComboBox& combo)
{
    return combo.currentIndex() >= 0 ? combo.GetSelectedItem(true) : -1;
}

}  // namespace

FViewAlertTone::FViewAlertTone() : FViewGeneric("FViewAlertTone", IDD)
{
    // Only the widgets and their connections are made here. Ranges, list columns and data wait for
    // OnInitialUpdate.
    BuildForm();
}

FViewAlertTone::~FViewAlertTone() = default;

void FViewAlertTone::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form438();
    BuildFixedForm(content, form);
    auto* list = FindControl<EntryListGrid>(content, IDC_LIST);
    m_grdList = list;
    m_edAlias = FindControl<ExCEdit>(content, IDC_ALIAS);
    m_edVoice = FindControl<ExCEditNum>(content, IDC_VOICE);
    m_spinVoice = FindControl<CSpinButtonCtrl>(content, IDC_VOICE_SPIN);
    m_grpValues = FindControl<QGroupBox>(content, IDC_VALUES_GROUP);
    m_edFrequency = FindControl<ExCEditNum>(content, IDC_FREQUENCY);
    m_edDuration = FindControl<ExCEditNum>(content, IDC_DURATION);
    m_lblDuration = FindControl<QLabel>(content, IDC_DURATION_LABEL);
    m_edGain = FindControl<ExCEditNum>(content, IDC_GAIN);
    m_spinGain = FindControl<CSpinButtonCtrl>(content, IDC_GAIN_SPIN);
    for (int p = 0; p < kPhases; ++p) {
        const auto i = static_cast<std::size_t>(p);
        m_radios[i] = FindControl<QRadioButton>(content, IDC_FIRST_RADIO + p);
        m_actions[i] = FindControl<ExCComboBox>(content, IDC_FIRST_ACTION + p);
        m_frames[i] = FindControl<QGroupBox>(content, IDC_FIRST_FRAME + p);
        // The clicked and activated signals come from the user, not from setChecked or
        // setCurrentIndex, so showing a tone does not run these two handlers. The edits'
        // textChanged signal has no such distinction, which is why OnFieldChanged tests the flags.
        connect(m_radios[i], &QRadioButton::clicked, this, [this, p] { OnPhaseChosen(p); });
        connect(m_actions[i], &QComboBox::activated, this, [this, p] { OnActionChanged(p); });
    }
    // StoreTone asks for the selected row, so it must run while the old row is still current.
    // ShowTone then follows for the new one; in the reverse order the old tone's edits would be
    // lost.
    list->onLeaveCell = [this] { StoreTone(); };
    list->onSelChange = [this] { ShowTone(); };
    connect(m_edAlias, &QLineEdit::textChanged, this, [this] {
        // The list shows the alias while it is being typed, valid or not. The record gets it
        // later, in StoreTone. The row test keeps the text out of the heading.
        const int row = m_grdList->Row();
        if (row >= m_grdList->FixedRows() && row < m_grdList->Rows())
            m_grdList->SetTextMatrix(row, 1, m_edAlias->text());
        OnFieldChanged(*m_edAlias);
    });
    for (ExCEditNum* edit : {m_edVoice, m_edFrequency, m_edDuration, m_edGain})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnFieldChanged(*edit); });
    // The voice annotation is missing here because it belongs to the whole tone and is stored by
    // StoreTone, while these three belong to the current phase.
    for (ExCEditNum* edit : {m_edFrequency, m_edDuration, m_edGain})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { StoreValue(*edit); });
}

void FViewAlertTone::InitControls()
{
    m_grdList->SetCols(2);
    m_grdList->SetRows(1);
    m_grdList->SetFixedRows(1);
    m_grdList->SetFixedCols(0);
    m_grdList->SetSelectionMode(CMSFlexGrid::kSelectionByRow);
    m_grdList->SetTextMatrix(0, 0, QStringLiteral("Alert Name"));
    m_grdList->SetTextMatrix(0, 1, QStringLiteral("Alias Name"));
    m_grdList->PreSubclassWindow();
    m_grdList->FitColumnsToWidth(true);
    PrepareEntryList(*m_grdList);
    SetupNameEdit(*m_edAlias, DbAlertTone::kAliasWidth);
    m_edVoice->SetRange(0, kMaxVoiceAnnotation);
    m_spinVoice->SetBuddy(m_edVoice);
    m_spinVoice->SetRange(0, kMaxVoiceAnnotation);
    m_spinVoice->SetAccel(kEditorSpinAccels);
    m_edFrequency->SetRange(kMinToneFrequency, kMaxToneFrequency);
    m_edDuration->SetRange(kMinToneDuration, kMaxToneDuration);
    m_edGain->SetRange(kMinToneGain, kMaxToneGain);
    m_spinGain->SetBuddy(m_edGain);
    m_spinGain->SetRange(kMinToneGain, kMaxToneGain);
    for (int p = 0; p < kPhases; ++p) {
        ExCComboBox& list = ActionList(p);
        list.clear();
        // The text id is derived from the action's value, and the same value becomes the item data
        // that Selected returns. A new action therefore needs its text at the matching id.
        for (const int action : PhaseActions(p))
            list.InsertSorted(kToneTextId + static_cast<unsigned>(action), static_cast<std::uint32_t>(action));
    }
}

void FViewAlertTone::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    InitControls();
    LoadData(true);
    // ShowTone does nothing while m_bLoading is set, so the flag has to be cleared before the
    // first tone can be shown by the call below.
    m_bLoading = false;
    ShowTone();
    SetCaption(EditorCaption(ClassName()));
}

// Loading and showing -----------------------------------------------------------------------------

void FViewAlertTone::LoadData(bool reload)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    // Read before the table is replaced, since SelectedTone checks the row against the current
    // table. On the first load there is no table, and the result is -1.
    const int selected = SelectedTone();
    if (reload && doc) {
        m_pTones = doc->GetAlertTones(1);
        m_pLabels = doc->GetCustomLabels(1);
        // A reload of a view in use refreshes only the selected alias cell, which keeps the row
        // and the scroll position. Otherwise the list is built again from the start.
        if (!m_bLoading && selected >= 0) {
            m_grdList->SetTextMatrix(m_grdList->Row(), 1, QString::fromStdString(StoredAlias()));
        } else {
            FillList();
        }
        EnableEditing(true);
        // FillList leaves the first tone selected, so an earlier selection is brought back here:
        // tone 2 is looked up as row data 127.
        if (m_bLoading)
            SelectEntryRow(*m_grdList, kFirstRowData + (selected >= 0 ? selected : 0));
    }
    ShowTone();
}

void FViewAlertTone::FillList()
{
    ExCMSFlexGrid& grid = *m_grdList;
    // Cutting the grid down to its heading removes the old entries, so a second fill does not add
    // duplicates. With no table the list stays empty.
    grid.SetRows(grid.FixedRows());
    for (int t = 0; m_pTones && t < static_cast<int>(MAX_NUM_ALERT_TONES) &&
                    static_cast<std::uint32_t>(t) < m_pTones->GetNumOfObjs();
         ++t) {
        char name[32];
        // The name is built from a format text with the tone number counted from 1. A result
        // longer than 31 characters is cut, not written past the buffer.
        std::snprintf(name, sizeof name, Text(599).c_str(), t + 1);
        AddEntryRow(grid, kFirstRowData + t,
                    {QString::fromLatin1(name),
                     QString::fromStdString(TrimmedName((*m_pTones)[static_cast<std::uint32_t>(t)].m_strAlias.GetCString()))});
    }
    SelectEntryRow(grid, kFirstRowData);
}

// Checks both the fixed maximum and the table's real size, so a result other than -1 can index
// m_pTones directly. The functions that reach the selected record rely on this.
int FViewAlertTone::SelectedTone() const
{
    const int data = SelectedEntry(*m_grdList);
    const int tone = data - kFirstRowData;
    return m_pTones && tone >= 0 && tone < static_cast<int>(MAX_NUM_ALERT_TONES) &&
                   static_cast<std::uint32_t>(tone) < m_pTones->GetNumOfObjs()
               ? tone
               : -1;
}

// The pointer leads into the working table and must not be kept across LoadData, which may replace
// that table.
DbAlertTone* FViewAlertTone::SelectedRecord()
{
    const int tone = SelectedTone();
    return tone >= 0 ? &(*m_pTones)[static_cast<std::uint32_t>(tone)] : nullptr;
}

std::string FViewAlertTone::StoredAlias() const
{
    const int tone = SelectedTone();
    return tone >= 0 ? TrimmedName((*m_pTones)[static_cast<std::uint32_t>(tone)].m_strAlias.GetCString()) : std::string();
}

void FViewAlertTone::ShowTone()
{
    DbAlertTone* tone = SelectedRecord();
    if (m_bLoading || !tone)
        return;
    // Setting the edits below fires their textChanged signals. With both flags up, OnFieldChanged
    // ignores them and the view is not marked modified just by selecting a tone.
    FlagGuard loading(m_bLoading);
    FlagGuard filling(m_bFilling);
    m_edAlias->setText(QString::fromStdString(TrimmedName(tone->m_strAlias.GetCString())));
    m_edVoice->SetDefaultValue(tone->m_byVoiceAnnotation, true);
    // The program is brought into its rules, phase by phase.
    for (int p = 0; p < kPhases; ++p) {
        // A reachable phase with an offered action has it applied again. A reachable later phase
        // with an action outside its list becomes Repeat, and such a first phase becomes Tone.
        // Reachability is asked anew on each turn because an earlier phase may just have changed
        // it. The working record itself is altered, not just the display.
        const int action = tone->m_aPhases[static_cast<std::size_t>(p)].m_byKind;
        const std::vector<int> offered = PhaseActions(p);
        if (IsPhaseReachable(*tone, p) && std::find(offered.begin(), offered.end(), action) != offered.end())
            ApplyPhaseAction(*tone, p, action);
        else if (IsPhaseReachable(*tone, p) && p > 0)
            ApplyPhaseAction(*tone, p, Phase::kRepeat);
        else if (p == 0 && std::find(offered.begin(), offered.end(), action) == offered.end())
            ApplyPhaseAction(*tone, 0, Phase::kTone);
    }
    m_nPhase = 0;
    ShowPhaseLists();
    // Runs while m_bFilling is set, so OnPhaseChosen skips its storing step. The value edits still
    // hold the previous tone's numbers, which must not reach the new record.
    OnPhaseChosen(0);
    m_grdList->setFocus();
}

void FViewAlertTone::ShowPhaseLists()
{
    const DbAlertTone* tone = SelectedRecord();
    if (!tone)
        return;
    for (int p = 0; p < kPhases; ++p) {
        const auto i = static_cast<std::size_t>(p);
        const int action = tone->m_aPhases[i].m_byKind;
        ExCComboBox& list = *m_actions[i];
        // An action that the phase's list does not offer is shown as no selection, which StoreTone
        // later writes as kNotSet.
        if (list.FindItemData(static_cast<std::uint32_t>(action)) >= 0)
            list.SelectItem(static_cast<std::uint32_t>(action), true);
        else
            list.setCurrentIndex(-1);
        // Phases behind the end of the program are disabled together with their radio buttons, so
        // the user cannot make one of them current.
        const bool reachable = IsPhaseReachable(*tone, p);
        list.setEnabled(reachable);
        m_radios[i]->setEnabled(reachable);
    }
}

void FViewAlertTone::OnPhaseChosen(int phase)
{
    if (phase < 0 || phase >= kPhases)
        return;
    // Choosing a phase takes the focus from the value edits, which store what they hold.
    if (!m_bFilling)
        for (ExCEditNum* edit : {m_edFrequency, m_edDuration, m_edGain})
            StoreValue(*edit);
    // StoreValue writes to the phase in m_nPhase, so this assignment must follow the loop above.
    // With 1000 typed as the frequency of phase 1, choosing phase 2 first stores 1000 in entry 0
    // and then moves the index to 1; the other way round it would land in entry 1.
    m_nPhase = phase;
    for (int p = 0; p < kPhases; ++p) {
        const auto i = static_cast<std::size_t>(p);
        m_radios[i]->setChecked(p == phase);
        m_frames[i]->setVisible(p == phase);
    }
    m_grpValues->setTitle(QStringLiteral("Phase %1").arg(phase + 1));
    ShowPhaseValues();
}

void FViewAlertTone::ShowPhaseValues()
{
    const DbAlertTone* tone = SelectedRecord();
    if (!tone)
        return;
    // Clearing or setting an edit fires textChanged, which would otherwise look like typing and
    // mark the view modified.
    FlagGuard filling(m_bFilling);
    const Phase& phase = tone->m_aPhases[static_cast<std::size_t>(m_nPhase)];
    // A tone uses frequency, gain and duration, a delay uses the duration alone, and the other
    // actions use none. Unused edits are emptied and disabled, and a disabled edit is skipped by
    // StoreValue.
    const bool playing = phase.m_byKind == Phase::kTone;
    const bool waiting = phase.m_byKind == Phase::kDelay;
    if (playing)
        m_lblDuration->setText(QString::fromStdString(Text(kDurationLabelId) + ":"));
    else if (waiting)
        m_lblDuration->setText(QStringLiteral("Delay Duration:"));
    m_edFrequency->setEnabled(playing);
    m_edGain->setEnabled(playing);
    m_spinGain->setEnabled(playing);
    m_edDuration->setEnabled(playing || waiting);
    if (playing) {
        m_edFrequency->SetDefaultValue(phase.m_wFrequency, true);
        m_edGain->SetDefaultValue(phase.m_sGain, true);
    } else {
        m_edFrequency->clear();
        m_edGain->clear();
    }
    if (playing || waiting)
        m_edDuration->SetDefaultValue(phase.m_wDuration, true);
    else
        m_edDuration->clear();
}

// Editing -----------------------------------------------------------------------------------------

void FViewAlertTone::OnActionChanged(int phase)
{
    DbAlertTone* tone = SelectedRecord();
    const int action = Selected(ActionList(phase));
    if (!tone || action < 0)
        return;
    // The action goes into the record before the lists are refreshed, because the reachability of
    // the later phases is worked out from the record.
    ApplyPhaseAction(*tone, phase, action);
    // Repeat or End closes the program, so a current phase behind it is no longer part of it. With
    // phase 3 shown (index 2) and phase 2 set to End (index 1), 1 is below 2 and phase 2 becomes
    // current.
    if ((action == Phase::kRepeat || action == Phase::kEnd) && phase < m_nPhase)
        OnPhaseChosen(phase);
    ShowPhaseLists();
    if (phase == m_nPhase)
        ShowPhaseValues();
    if (!m_bFilling)
        MarkModified(true, StoredAlias());
}

bool FViewAlertTone::IsAliasValid() const
{
    if (!m_edAlias->IsValid())
        return false;
    const std::string alias = TrimmedName(m_edAlias->text().toStdString());
    // Leading spaces do not count as part of the alias, and an alias made of nothing but spaces is
    // refused.
    const auto first = alias.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::string name = alias.substr(first);
    // An unchanged alias passes before the search for duplicates, so a tone whose stored name
    // already matches another one can still be edited in its other fields.
    if (name == StoredAlias())
        return true;
    const int self = SelectedTone();
    for (int t = 0; m_pTones && t < static_cast<int>(m_pTones->GetNumOfObjs()); ++t)
        if (t != self && TrimmedName((*m_pTones)[static_cast<std::uint32_t>(t)].m_strAlias.GetCString()) == name)
            return false;
    // Aliases also have to differ from the custom labels, compared by the text shown for each
    // label.
    for (int i = 0; m_pLabels && i < kNumCustomLabels && static_cast<std::uint32_t>(i) < m_pLabels->GetNumOfObjs(); ++i)
        if (ShownLabelText((*m_pLabels)[static_cast<std::uint32_t>(i)], i) == name)
            return false;
    return true;
}

bool FViewAlertTone::AllFieldsValid() const
{
    return IsAliasValid() && m_edVoice->IsValid() && m_edFrequency->IsValid() && m_edDuration->IsValid() &&
           m_edGain->IsValid();
}

void FViewAlertTone::OnFieldChanged(const QWidget& field)
{
    const DbAlertTone* tone = SelectedRecord();
    if (!tone || m_bLoading || m_bFilling)
        return;
    const Phase& phase = tone->m_aPhases[static_cast<std::size_t>(m_nPhase)];
    // The alias and the voice annotation keep this default and count as a change on each edit. The
    // phase values count only when the current action uses them and they differ from the record.
    bool differs = true;
    if (&field == m_edFrequency)
        differs = phase.m_byKind == Phase::kTone && m_edFrequency->GetValue() != phase.m_wFrequency;
    else if (&field == m_edGain)
        differs = phase.m_byKind == Phase::kTone && m_edGain->GetValue() != phase.m_sGain;
    else if (&field == m_edDuration)
        differs = (phase.m_byKind == Phase::kTone || phase.m_byKind == Phase::kDelay) &&
                  m_edDuration->GetValue() != phase.m_wDuration;
    if (differs && !IsModified())
        MarkModified(true, StoredAlias());
    // The cast holds because the handlers connected in BuildForm pass the alias edit or one of the
    // four number edits, and the alias is dealt with first.
    const bool valid = &field == m_edAlias ? IsAliasValid() : static_cast<const ExCEditNum&>(field).IsValid();
    // One bad field is enough to turn the editable state off, but a good one is not enough to turn
    // it on again. If both the alias and the gain are wrong, correcting the gain leaves it off
    // until the alias is valid too.
    if (IsEditable())
        SetEditable(valid);
    else if (AllFieldsValid())
        SetEditable(true);
}

void FViewAlertTone::StoreValue(ExCEditNum& edit)
{
    DbAlertTone* tone = SelectedRecord();
    // An empty, invalid or disabled edit leaves the record's previous value as it was.
    if (!tone || m_bLoading || !edit.isEnabled() || edit.text().isEmpty() || !edit.IsValid())
        return;
    Phase& phase = tone->m_aPhases[static_cast<std::size_t>(m_nPhase)];
    if (&edit == m_edFrequency)
        phase.m_wFrequency = static_cast<std::uint16_t>(edit.GetValue());
    else if (&edit == m_edDuration)
        phase.m_wDuration = static_cast<std::uint16_t>(edit.GetValue());
    else if (&edit == m_edGain)
        phase.m_sGain = static_cast<std::int16_t>(edit.GetValue());
}

void FViewAlertTone::StoreTone()
{
    DbAlertTone* tone = SelectedRecord();
    if (!tone || m_bLoading)
        return;
    // An empty or unusable voice edit keeps the stored time.
    if (const std::optional<int> voice = StorableValue(*m_edVoice); voice && !m_edVoice->text().isEmpty())
        tone->m_byVoiceAnnotation = static_cast<std::uint8_t>(*voice);
    if (IsAliasValid()) {
        const std::string alias = TrimmedName(m_edAlias->text().toStdString());
        // IsAliasValid has just proved that a character other than a space exists. Without that,
        // the search would return npos and substr would throw.
        tone->m_strAlias = alias.substr(alias.find_first_not_of(' '));
    }
    Phase& phase = tone->m_aPhases[static_cast<std::size_t>(m_nPhase)];
    // Three outcomes: an empty edit gives the default of a fresh Phase, a valid one its number,
    // and an invalid one the value already stored. A phase set to Repeat has empty edits, so its
    // values return to the defaults.
    const auto value = [](const ExCEditNum& edit, int empty, int stored) {
        if (edit.text().isEmpty())
            return empty;
        return edit.IsValid() ? edit.GetValue() : stored;
    };
    phase.m_wFrequency = static_cast<std::uint16_t>(value(*m_edFrequency, Phase{}.m_wFrequency, phase.m_wFrequency));
    phase.m_wDuration = static_cast<std::uint16_t>(value(*m_edDuration, Phase{}.m_wDuration, phase.m_wDuration));
    phase.m_sGain = static_cast<std::int16_t>(value(*m_edGain, Phase{}.m_sGain, phase.m_sGain));
    // The numbers above belong to the current phase alone, while the actions are taken from all
    // the lists, since those are visible together.
    for (int p = 0; p < kPhases; ++p) {
        const int action = Selected(ActionList(p));
        tone->m_aPhases[static_cast<std::size_t>(p)].m_byKind =
            static_cast<std::uint8_t>(action >= 0 ? action : Phase::kNotSet);
    }
    // Counted last, because PhaseCount works on the kinds the loop has just written.
    tone->m_byTonePhases = static_cast<std::uint8_t>(PhaseCount(*tone));
}

// Enabling, saving, logging, sending ------------------------------------------------------------

void FViewAlertTone::EnableEditing(bool enable)
{
    // Remembered before the list is switched, since disabling a widget that has the focus makes Qt
    // move the focus elsewhere.
    QWidget* focused = QApplication::focusWidget();
    m_grdList->setEnabled(enable);
    if (!enable) {
        const int row = m_grdList->Row();
        // A disabled list cannot be scrolled by the user, so the selected row is brought into
        // sight first.
        if (row >= m_grdList->FixedRows() && row < m_grdList->Rows() && !m_grdList->RowIsVisible(row))
            m_grdList->SetTopRow(row);
    }
    RestoreViewFocus(*this, focused);
}

void FViewAlertTone::SaveData()
{
    // Comes before the tests so that values still in the controls reach the working table even
    // when nothing is sent to the document.
    StoreTone();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pTones || !IsModified())
        return;
    // An unmodified view never gets here, so it does not overwrite the document's table.
    doc->SetAlertTones(*m_pTones);
    if (m_pLabels)
        doc->SetCustomLabels(*m_pLabels);
}

int FViewAlertTone::LogChanges()
{
    StoreTone();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedTone();
    const auto stored = doc ? doc->GetAlertTones(1) : nullptr;
    if (!stored || !Log() || index < 0 || static_cast<std::uint32_t>(index) >= stored->GetNumOfObjs())
        return 0;
    const DbAlertTone& now = (*m_pTones)[static_cast<std::uint32_t>(index)];
    const DbAlertTone& was = (*stored)[static_cast<std::uint32_t>(index)];
    // The result is 0 when there was nothing to compare or no log, 1 when the selected tone is
    // unchanged, and 2 when at least one difference was logged.
    int result = 1;
    if (TrimmedName(now.m_strAlias.GetCString()) != TrimmedName(was.m_strAlias.GetCString())) {
        LogTextChange(IDC_ALIAS_LABEL, TrimmedName(now.m_strAlias.GetCString()));
        result = 2;
    }
    if (now.m_byVoiceAnnotation != was.m_byVoiceAnnotation) {
        // The logged text is taken from the control and not from the record, so the controls must
        // still show the tone being compared.
        LogChange(Text(kVoiceLabelId), m_edVoice->text().toStdString());
        result = 2;
    }
    for (int p = 0; p < kPhases; ++p) {
        const Phase& a = now.m_aPhases[static_cast<std::size_t>(p)];
        const Phase& b = was.m_aPhases[static_cast<std::size_t>(p)];
        const std::string label = Text(kPhaseLabelId) + std::to_string(p + 1);
        // A new action is logged alone: its values belong to another kind of phase, and comparing
        // them would add lines of no use. With the same action each changed value gets a line such
        // as "Phase 2 - Tone Frequency".
        if (a.m_byKind != b.m_byKind) {
            LogChange(label, ActionList(p).currentText().toStdString());
            result = 2;
            continue;
        }
        if (a.m_wFrequency != b.m_wFrequency) {
            LogChange(label + " - " + Text(kFrequencyLabelId), std::to_string(a.m_wFrequency));
            result = 2;
        }
        if (a.m_wDuration != b.m_wDuration) {
            LogChange(label + " - " + Text(kDurationLabelId), std::to_string(a.m_wDuration));
            result = 2;
        }
        if (a.m_sGain != b.m_sGain) {
            LogChange(label + " - " + Text(kGainLabelId), std::to_string(a.m_sGain));
            result = 2;
        }
    }
    return result;
}

void FViewAlertTone::SendLiveUpdate()
{
    // Saving comes first so that the document and the region built below hold the same values. As
    // SaveData skips an unmodified view, the modified state must still be set at this point.
    SaveData();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int index = SelectedTone();
    if (!doc || index < 0)
        return;
    const LiveUpdateRegion region =
        RecordRegion(kRegionAlertTone, static_cast<std::uint16_t>(index), 0, (*m_pTones)[static_cast<std::uint32_t>(index)],
                     [index](std::uint32_t schema) { return DbAlertTone::GetSchemaOffset(schema, index); });
    // A nonzero result takes the longer way through RebuildAndSend; with 0 the transfer is closed
    // here.
    if (QueueLiveUpdate(region) != 0)
        RebuildAndSend();
    else
        doc->EndTransfer();
}

// A key press that was taken is reported as handled, so the base class does not act on it a second
// time.
bool FViewAlertTone::event(QEvent* event)
{
    // Esc closes the view in every mode.
    if (TakeEscapeToClose(*event, [this] { PostClose(); }))
        return true;
    return FViewGeneric::event(event);
}
