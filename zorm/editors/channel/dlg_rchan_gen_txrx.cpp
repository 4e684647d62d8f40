/*
 * Shows and edits the transmit and receive settings of the main or the alternate interface of the
 * channel selected in the view. LoadPage fills the controls from the channel, user input marks it
 * modified, StorePage writes the values back, and ComparePage turns differences from the stored
 * channel into change markers and log lines. A mode change does not wait for StorePage:
 * OnModeChange gives back the old circuit or port and writes the mode at once. Which controls are
 * enabled depends on mode and signaling method, so the rules run again when either changes.
 * m_bApplying keeps programmatic edits from counting as user input.
 */
#include "zorm/editors/channel/dlg_rchan_gen_txrx.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/editors/channel/channel_page_helpers.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QCheckBox>
#include <QLabel>

#include <optional>
#include <type_traits>

namespace {

using Page = DlgRChanGenTXRX;
using K = DialogControlKind;

// Means "no place assigned". ChangeMode writes it to console, position and circuit together; as a
// position it fails the 0 to 3 check in EnableImpedance, so an interface without a place gets no
// impedance choice.
constexpr std::uint8_t kNone = 255;
constexpr int kRepeaterTypeLocal = 1;
// "Call Detection Method:" item data.
constexpr int kCorDetect = 0;
constexpr int kVoiceDetect = 1;
// The highest item data "Unselect Speaker:" stores.
constexpr int kMaxUnselectSpeaker = 210;

// The edits with their spins, range and the value the page resets them to (none: -1000).
struct EditSpec {
    int edit;
    // Zero for an edit without a spin button; InitControls and EnableEdit test for it before they
    // look up the spin.
    int spin;
    int min;
    int max;
    int defaultValue;
};
// Lies below the smallest minimum of the table, -60, so it cannot be mistaken for a real default.
// Zero would not do, because several edits have 0 as their default.
constexpr int kNoDefault = -1000;
constexpr EditSpec kEdits[] = {
    {Page::IDC_FREQUENCIES, Page::IDC_FREQUENCIES_SPIN, 1, 16, 1},
    {Page::IDC_TALKGROUP, Page::IDC_TALKGROUP_SPIN, 0, 255, 1},
    {Page::IDC_TX_LEVEL, Page::IDC_TX_LEVEL_SPIN, -60, 11, -10},
    {Page::IDC_RECORDER_LEVEL, Page::IDC_RECORDER_LEVEL_SPIN, -60, 11, kNoDefault},
    {Page::IDC_WILDCARDS, Page::IDC_WILDCARDS_SPIN, 0, 2, 0},
    {Page::IDC_SQUELCH_CODES, Page::IDC_SQUELCH_CODES_SPIN, 0, 8, 0},
    {Page::IDC_MARKER_TONE, Page::IDC_MARKER_TONE_SPIN, 0, 2000, 0},
    {Page::IDC_PRE_TONE, Page::IDC_PRE_TONE_SPIN, 0, 10000, 1000},
    {Page::IDC_VOICE_DELAY_EDIT, 0, 0, 10000, kNoDefault},
    {Page::IDC_TIMEOUT_EDIT, Page::IDC_TIMEOUT_SPIN, 10, 60, kNoDefault},
    {Page::IDC_RX_LEVEL, Page::IDC_RX_LEVEL_SPIN, -60, 11, kNoDefault},
    {Page::IDC_HANGOVER, 0, 250, 30000, kNoDefault},
};
// The seven edits a change from an RX mode to "TX/RX" puts back to their defaults.
constexpr int kSevenEdits[] = {Page::IDC_FREQUENCIES, Page::IDC_TX_LEVEL,   Page::IDC_WILDCARDS, Page::IDC_MARKER_TONE,
                               Page::IDC_SQUELCH_CODES, Page::IDC_PRE_TONE, Page::IDC_TALKGROUP};

// Finds the table entry by a linear search. An id that is not in the table gives null, which
// callers have to expect unless they pass an id that kEdits lists.
const EditSpec* SpecOf(int edit)
{
    for (const EditSpec& spec : kEdits)
        if (spec.edit == edit)
            return &spec;
    return nullptr;
}

DialogControl Label(int id, const char* text, const QRect& rect)
{
    return {id, K::LText, QString::fromLatin1(text), rect};
}

// A row of a group: the label, the edit and its spin.
void EditRow(std::vector<DialogControl>& c, int labelId, const char* label, int x, int y, int labelWidth, int edit,
             int spin)
{
    c.push_back(Label(labelId, label, QRect(x, y + 2, labelWidth, 8)));
    c.push_back(NumberEditControl(edit, QRect(x + labelWidth, y, 28, 12)));
    // Hangover passes 0 here and gets a plain edit without a spin button.
    if (spin != 0)
        c.push_back(SpinControl(spin, QRect(x + labelWidth + 28, y, 9, 12)));
}

// Builds the layout in dialog units; the constructor converts the size for the current font. The
// rows of both groups are counted from the same top, so the TX and RX rows line up, and a row
// inserted in the TX group moves the ones below it only if their multiples of row are raised too.
DialogTemplate Dialog211()
{
    using P = Page;
    DialogTemplate form;
    form.id = P::IDD;
    form.size = QSize(310, 215);
    std::vector<DialogControl>& c = form.controls;
    c.push_back(Label(P::IDC_MODE_LABEL, "Mode:", QRect(7, 7, 80, 8)));
    c.push_back(ComboControl(P::IDC_MODE, QRect(87, 5, 70, 12)));
    c.push_back(Label(P::IDC_INDIRECT_CHANNEL_LABEL, "TX Indirect Channel:", QRect(7, 20, 80, 8)));
    c.push_back(ComboControl(P::IDC_INDIRECT_CHANNEL, QRect(87, 18, 70, 12), false));
    c.push_back(Label(P::IDC_INDIRECT_FREQUENCY_LABEL, "TX Indirect Frequency:", QRect(7, 33, 80, 8)));
    c.push_back(ComboControl(P::IDC_INDIRECT_FREQUENCY, QRect(87, 31, 40, 12)));
    c.push_back(Label(P::IDC_UNSELECT_SPEAKER_LABEL, "Unselect Speaker:", QRect(165, 7, 65, 8)));
    c.push_back(ComboControl(P::IDC_UNSELECT_SPEAKER, QRect(232, 5, 72, 12), false));
    c.push_back(Label(P::IDC_MONITOR_LABEL, "Monitor:", QRect(165, 20, 65, 8)));
    c.push_back(ComboControl(P::IDC_MONITOR, QRect(232, 18, 72, 12)));
    c.push_back({P::IDC_MUTE_RECEIVERS, K::CheckBox, QStringLiteral("Mute Receivers on Transmit"),
                 QRect(165, 31, 140, 10)});
    c.push_back({P::IDC_AUDIBLE_MUTING, K::CheckBox, QStringLiteral("Audible Muting Level"), QRect(165, 42, 140, 10)});

    c.push_back({P::IDC_TX_GROUP, K::GroupBox, QStringLiteral("TX"), QRect(4, 52, 158, 162)});
    constexpr int tx = 9;
    constexpr int w = 88;
    constexpr int row = 13;
    constexpr int top = 61;
    EditRow(c, P::IDC_FREQUENCIES_LABEL, "TX/RX Multi-Frequency:", tx, top, w, P::IDC_FREQUENCIES,
            P::IDC_FREQUENCIES_SPIN);
    EditRow(c, P::IDC_TALKGROUP_LABEL, "Talkgroup:", tx, top + row, w, P::IDC_TALKGROUP, P::IDC_TALKGROUP_SPIN);
    EditRow(c, P::IDC_TX_LEVEL_LABEL, "Level:", tx, top + 2 * row, w, P::IDC_TX_LEVEL, P::IDC_TX_LEVEL_SPIN);
    EditRow(c, P::IDC_RECORDER_LEVEL_LABEL, "Recorder Level:", tx, top + 3 * row, w, P::IDC_RECORDER_LEVEL,
            P::IDC_RECORDER_LEVEL_SPIN);
    EditRow(c, P::IDC_WILDCARDS_LABEL, "Wildcard Frequencies:", tx, top + 4 * row, w, P::IDC_WILDCARDS,
            P::IDC_WILDCARDS_SPIN);
    EditRow(c, P::IDC_SQUELCH_CODES_LABEL, "Number of Pelk/Drune:", tx, top + 5 * row, w, P::IDC_SQUELCH_CODES,
            P::IDC_SQUELCH_CODES_SPIN);
    EditRow(c, P::IDC_MARKER_TONE_LABEL, "Marker Tone Delay:", tx, top + 6 * row, w, P::IDC_MARKER_TONE,
            P::IDC_MARKER_TONE_SPIN);
    EditRow(c, P::IDC_PRE_TONE_LABEL, "Paging Pre Tone Delay:", tx, top + 7 * row, w, P::IDC_PRE_TONE,
            P::IDC_PRE_TONE_SPIN);
    // The TX group is nearly full: voice is 61 + 8 * 13 = 165, timeout 178 and boxes 192. The last
    // check box starts at 203 and ends at 213, one unit above the group's lower edge at 52 + 162 =
    // 214, so another row needs a taller group and form.
    constexpr int voice = top + 8 * row;
    c.push_back({P::IDC_VOICE_DELAY, K::CheckBox, QStringLiteral("Voice Delay"), QRect(tx, voice + 1, 60, 10)});
    c.push_back(NumberEditControl(P::IDC_VOICE_DELAY_EDIT, QRect(tx + w, voice, 28, 12)));
    c.push_back(Label(P::IDC_VOICE_DELAY_UNIT, "ms", QRect(tx + w + 40, voice + 2, 12, 8)));
    constexpr int timeout = voice + row;
    c.push_back({P::IDC_TIMEOUT, K::CheckBox, QStringLiteral("Timeout"), QRect(tx, timeout + 1, 60, 10)});
    c.push_back(NumberEditControl(P::IDC_TIMEOUT_EDIT, QRect(tx + w, timeout, 28, 12)));
    c.push_back(SpinControl(P::IDC_TIMEOUT_SPIN, QRect(tx + w + 28, timeout, 9, 12)));
    c.push_back(Label(P::IDC_TIMEOUT_UNIT, "sec", QRect(tx + w + 40, timeout + 2, 14, 8)));
    constexpr int boxes = timeout + row + 1;
    // One check box a row: side by side their texts would not fit the group at every font.
    c.push_back({P::IDC_DE_EMPHASIS, K::CheckBox, QStringLiteral("Paging De-Emphasis"), QRect(tx, boxes, 140, 10)});
    c.push_back(
        {P::IDC_PELK_STRIP, K::CheckBox, QStringLiteral("Pelk Strip Supported"), QRect(tx, boxes + 11, 140, 10)});

    c.push_back({P::IDC_RX_GROUP, K::GroupBox, QStringLiteral("RX"), QRect(165, 52, 141, 96)});
    constexpr int rx = 169;
    EditRow(c, P::IDC_RX_LEVEL_LABEL, "Level:", rx, top, 68, P::IDC_RX_LEVEL, P::IDC_RX_LEVEL_SPIN);
    c.push_back(
        {P::IDC_HIGH_SPEED_MUTE, K::CheckBox, QStringLiteral("High Speed Mute"), QRect(rx, top + row + 1, 120, 10)});
    EditRow(c, P::IDC_HANGOVER_LABEL, "Hangover Delay:", rx, top + 2 * row, 68, P::IDC_HANGOVER, 0);
    c.push_back(Label(P::IDC_CALL_DETECTION_LABEL, "Call Detection Method:", QRect(rx, top + 3 * row + 2, 82, 8)));
    c.push_back(ComboControl(P::IDC_CALL_DETECTION, QRect(rx + 82, top + 3 * row, 54, 12)));
    c.push_back(Label(P::IDC_THRESHOLD_LABEL, "Detect Threshold:", QRect(rx, top + 4 * row + 2, 82, 8)));
    c.push_back(ComboControl(P::IDC_THRESHOLD, QRect(rx + 82, top + 4 * row, 40, 12)));
    c.push_back(Label(P::IDC_IMPEDANCE_LABEL, "Impedance:", QRect(rx, top + 5 * row + 2, 82, 8)));
    c.push_back(ComboControl(P::IDC_IMPEDANCE, QRect(rx + 82, top + 5 * row, 50, 12)));
    return form;
}

// Stores one value and records whether it changed anything. An empty optional leaves the field as
// it is, which is how a control that has nothing to store is passed over. The comparison is made
// after the cast to the field's type, so a signed level such as -10 is compared in the form in
// which it is kept. The flag is only ever set here, so one variable can collect the result of many
// calls.
template <class Field, class Value>
void Take(const std::optional<Value>& value, Field& field, bool& changed)
{
    if (!value || static_cast<Field>(*value) == field)
        return;
    field = static_cast<Field>(*value);
    changed = true;
}

}  // namespace

// Has to run before a page is constructed, because InitControls already fills the combo boxes by
// these text ids. The last two texts are the message boxes of OnModeChange.
void DlgRChanGenTXRX::LoadStrings()
{
    StringTable::Program().Set({
        {193, "None"},
        {285, "RX"},
        {286, "COR Detect"},
        {287, "Voice Detect"},
        {289, "600"},
        {290, "10000"},
        {301, "Disable Only"},
        {302, "Enable & Disable"},
        {321, "RX Indirect TX"},
        {kDeleteAlternateId, "Changing channel mode will delete the alternate channel!\n- Proceed anyway?"},
        {kPagerConflictId, "Could not complete the configuration request because:\n"
                           "- This conflicts with the channel steering configured on an External Pager."},
    });
}

DlgRChanGenTXRX::DlgRChanGenTXRX(FViewRChanGen& view) : EditorPage(&view, kHelpTopic), m_view(view)
{
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    const DialogTemplate form = Dialog211();
    // The controls exist only after this call, so the combo pointers below, InitControls and the
    // connections must come after it.
    const DialogUnits units = BuildDialog(*this, form);
    setMinimumSize(units.Size(form.size));
    m_cbMode = FindControl<ExCComboBox>(*this, IDC_MODE);
    m_cbMonitor = FindControl<ExCComboBox>(*this, IDC_MONITOR);
    m_cbIndirectChannel = FindControl<ExCComboBox>(*this, IDC_INDIRECT_CHANNEL);
    m_cbIndirectFrequency = FindControl<ExCComboBox>(*this, IDC_INDIRECT_FREQUENCY);
    m_cbCallDetection = FindControl<ExCComboBox>(*this, IDC_CALL_DETECTION);
    m_cbThreshold = FindControl<ExCComboBox>(*this, IDC_THRESHOLD);
    m_cbImpedance = FindControl<ExCComboBox>(*this, IDC_IMPEDANCE);
    m_cbUnselectSpeaker = FindControl<ExCComboBox>(*this, IDC_UNSELECT_SPEAKER);
    InitControls();

    // QComboBox::activated and QCheckBox::clicked report user actions only. Code that selects an
    // item or sets a check mark therefore has to call the matching handler itself, as LoadPage
    // does with OnModeChange and OnTimeoutClick.
    connect(m_cbMode, &QComboBox::activated, this, [this] { OnModeChange(); });
    connect(m_cbIndirectChannel, &QComboBox::activated, this, [this] { OnIndirectChannelChange(); });
    connect(m_cbCallDetection, &QComboBox::activated, this, [this] {
        OnCallDetectionChange();
        MarkModified();
    });
    connect(&Box(IDC_TIMEOUT), &QCheckBox::clicked, this, [this] {
        OnTimeoutClick();
        MarkModified();
    });
    for (ExCComboBox* combo : {m_cbUnselectSpeaker, m_cbImpedance, m_cbThreshold, m_cbIndirectFrequency, m_cbMonitor})
        connect(combo, &QComboBox::activated, this, [this] { MarkModified(); });
    for (const int id : {IDC_PELK_STRIP, IDC_HIGH_SPEED_MUTE, IDC_AUDIBLE_MUTING, IDC_DE_EMPHASIS, IDC_MUTE_RECEIVERS})
        connect(&Box(id), &QCheckBox::clicked, this, [this] { MarkModified(); });
    // Unlike the signals above, textChanged is also emitted when code sets the text. That is why
    // OnEditChange checks m_bApplying before it marks the channel modified. The id is captured by
    // value, since the loop variable is gone when the signal arrives.
    for (const EditSpec& spec : kEdits)
        connect(&Edit(spec.edit), &QLineEdit::textChanged, this, [this, id = spec.edit] { OnEditChange(id); });
    // The count is stored when the user leaves the edit or presses Enter, not at each key, so
    // typing 16 does not first store a count of 1.
    connect(&Edit(IDC_FREQUENCIES), &QLineEdit::editingFinished, this, [this] { OnFrequencyCountLeave(); });
}

DlgRChanGenTXRX::~DlgRChanGenTXRX() = default;

ExCEditNum& DlgRChanGenTXRX::Edit(int id) const
{
    return *FindControl<ExCEditNum>(*this, id);
}

CSpinButtonCtrl& DlgRChanGenTXRX::Spin(int id) const
{
    return *FindControl<CSpinButtonCtrl>(*this, id);
}

QCheckBox& DlgRChanGenTXRX::Box(int id) const
{
    return *FindControl<QCheckBox>(*this, id);
}

void DlgRChanGenTXRX::InitControls()
{
    m_cbMode->InsertSorted(255, kChannelModeTxRx);
    m_cbMode->InsertSorted(285, kChannelModeRx);
    m_cbMonitor->InsertSorted(193, 0);
    m_cbMonitor->InsertSorted(301, 1);
    m_cbMonitor->InsertSorted(302, 2);
    // Offers -32, -29 and so on up to -5, ten values in steps of 3. The item data is unsigned, so
    // a negative value is kept as its wrapped form; LoadPage makes the same conversion when it
    // looks up the stored threshold.
    for (int value = -32; value <= -5; value += 3)
        m_cbThreshold->InsertSorted(QString::number(value), static_cast<std::uint32_t>(value));
    m_cbImpedance->InsertSorted(289, 0);
    m_cbImpedance->InsertSorted(290, 1);
    for (const EditSpec& spec : kEdits) {
        ExCEditNum& edit = Edit(spec.edit);
        edit.SetRange(spec.min, spec.max);
        // Edits marked kNoDefault keep the control's own default value.
        if (spec.defaultValue != kNoDefault)
            edit.SetDefaultValue(spec.defaultValue, false);
        if (spec.spin == 0)
            continue;
        CSpinButtonCtrl& spin = Spin(spec.spin);
        spin.SetBuddy(&edit);
        spin.SetRange(spec.min, spec.max);
        // The marker tone covers 0 to 2000 and starts in steps of 100, matching the step given to
        // its edit below; the other spins share the editors' common acceleration.
        spin.SetAccel(spec.edit == IDC_MARKER_TONE ? std::vector<SpinAccel>{{0, 100}, {1, 200}} : kEditorSpinAccels);
    }
    Edit(IDC_MARKER_TONE).SetStep(100);
    for (const int id : {IDC_VOICE_DELAY, IDC_VOICE_DELAY_EDIT, IDC_VOICE_DELAY_UNIT})
        FindControl(*this, id)->setEnabled(false);
}

// The page keeps no channel pointer of its own but asks the view each time. The result is null
// when no channel is selected, and callers fetch it again after calls that let the view do its own
// work.
DbChannel* DlgRChanGenTXRX::Channel() const
{
    return m_view.CurrentChannel();
}

// Follows m_bMain, so the load and store methods handle both interfaces with the same code.
// Returns null without a channel.
DbChnInterface* DlgRChanGenTXRX::Face() const
{
    DbChannel* channel = Channel();
    if (!channel)
        return nullptr;
    return m_bMain ? &channel->m_MainInterface : &channel->m_AltInterface;
}

// The choice on the signaling page comes first, because it can be ahead of the value stored in the
// interface. If that page is absent or has no choice, the stored method counts; -1 means that
// there is no channel either.
int DlgRChanGenTXRX::Method() const
{
    if (const RChanPage* signal = m_view.Page(RChanPageRole::Signal)) {
        const int method = signal->Choice(RChanChoice::SignalingMethod);
        if (method >= 0)
            return method;
    }
    const DbChnInterface* face = Face();
    return face ? face->m_eSignalingMethod : -1;
}

int DlgRChanGenTXRX::SelectedMode() const
{
    return m_cbMode->GetSelectedItem(true);
}

bool DlgRChanGenTXRX::Loading() const
{
    return m_view.IsLoading();
}

// Silent while the view is loading, so the handlers that LoadPage calls for their side effects do
// not mark a freshly opened channel as changed.
void DlgRChanGenTXRX::MarkModified()
{
    if (!Loading())
        MarkChannelModified(m_view);
}

// Switches only the side that Face() returns. The controls keep showing the previous interface
// until LoadPage runs, and a StorePage in between would write those values into the newly chosen
// one.
void DlgRChanGenTXRX::SetInterface(bool main)
{
    m_bMain = main;
}

QWidget* DlgRChanGenTXRX::EntryControl()
{
    return m_cbMode;
}

// Lets the view and the other pages read the state of the controls before it is stored. -1 stands
// for no selection, for an empty frequency count and for a choice this page does not have.
int DlgRChanGenTXRX::Choice(RChanChoice which) const
{
    switch (which) {
    case RChanChoice::Mode:
        return SelectedMode();
    case RChanChoice::ModeChanged:
        return m_bModeChanged ? 1 : 0;
    case RChanChoice::FrequencyCount:
        return Edit(IDC_FREQUENCIES).text().isEmpty() ? -1 : Edit(IDC_FREQUENCIES).GetValue();
    default:
        return -1;
    }
}

// Sets a control on behalf of another page. Selecting the mode this way does not run OnModeChange,
// since the combo signal is sent for user actions only, so no circuit is given back and no
// question is asked.
void DlgRChanGenTXRX::Select(RChanChoice which, int value)
{
    if (which == RChanChoice::Mode) {
        m_cbMode->SelectItem(static_cast<std::uint32_t>(value), true);
    } else if (which == RChanChoice::FrequencyCount) {
        ShowValue(IDC_FREQUENCIES, value);
        SetFrequencyRange();
    }
}

void DlgRChanGenTXRX::ShowValue(int id, int value)
{
    Edit(id).SetValue(value);
}

void DlgRChanGenTXRX::ShowEmpty(int id)
{
    Edit(id).clear();
}

// Keeps the spin button in step with its edit; a spin left enabled could still change the value of
// a disabled edit.
void DlgRChanGenTXRX::EnableEdit(int id, bool enable)
{
    Edit(id).setEnabled(enable);
    if (const EditSpec* spec = SpecOf(id); spec && spec->spin != 0)
        Spin(spec->spin).setEnabled(enable);
}

void DlgRChanGenTXRX::SelectCallDetection(bool voice)
{
    m_cbCallDetection->SelectItem(voice ? kVoiceDetect : kCorDetect, true);
}

// Adds or removes only the modes whose presence differs from what is offered now, then selects the
// earlier mode again, because inserting and deleting items can move the selection. With nothing
// selected before, nothing is selected afterwards.
void DlgRChanGenTXRX::SetModeChoices(const ModeChoices& choices)
{
    const int selected = SelectedMode();
    const auto offer = [this](bool on, unsigned textId, int key) {
        const bool present = m_cbMode->FindItemData(static_cast<std::uint32_t>(key)) >= 0;
        if (on && !present)
            m_cbMode->InsertSorted(textId, static_cast<std::uint32_t>(key));
        else if (!on && present)
            m_cbMode->DeleteItem(static_cast<std::uint32_t>(key), true);
    };
    offer(choices.txRx, 255, kChannelModeTxRx);
    offer(choices.rx, 285, kChannelModeRx);
    offer(choices.indirectTx, 321, kChannelModeIndirectTx);
    if (selected >= 0)
        m_cbMode->SelectItem(static_cast<std::uint32_t>(selected), true);
}

// Collects what DecideFrequencyRange needs and gives the edit and its spin the same limits.
// Without a selected channel only the method is filled in and the other inputs keep their
// defaults. Call it again whenever the method or the count changes.
void DlgRChanGenTXRX::SetFrequencyRange()
{
    FrequencyRangeInputs in;
    const int index = m_view.SelectedChannel();
    const DbChannel* channel = Channel();
    const DbChnInterface* face = Face();
    in.channelSelected = index >= 0 && channel && face;
    in.method = Method();
    if (in.channelSelected) {
        const auto slot = static_cast<std::size_t>(index);
        // The other interface matters only if the channel has an alternate. "Other" is relative to
        // the page: the main interface looks at the alternate's method and the alternate at the
        // main's.
        if (channel->m_eStandbyMode == DbChannel::kStandbyAltInterface)
            in.otherMethod = (m_bMain ? channel->m_AltInterface : channel->m_MainInterface).m_eSignalingMethod;
        in.frequencies = face->m_byNumOfFrequencies;
        in.pagerSteering = m_view.Indirect().pagerSteering[slot];
        in.offeredCount = m_view.CurrentFrequencyCount();
        in.free = m_view.Indirect().free[slot];
    }
    const FrequencyRange range = DecideFrequencyRange(in);
    Edit(IDC_FREQUENCIES).SetRange(range.min, range.max);
    Spin(IDC_FREQUENCIES_SPIN).SetRange(range.min, range.max);
}

// Applies the enabling rules to the controls as they stand now. With reset, a control that gets
// disabled is emptied or unchecked as well; without it, the value stays visible in the disabled
// control. Controls not covered by these rules, such as the impedance and the mute box, have their
// own methods.
void DlgRChanGenTXRX::ApplyModeEnabling(bool reset)
{
    const DbChnInterface* face = Face();
    TxRxEnablingInputs in;
    // The combo can be without a selection while its items are being replaced; the last accepted
    // mode then decides.
    in.mode = SelectedMode() >= 0 ? SelectedMode() : m_nAcceptedMode;
    in.method = Method();
    in.talkgroup = Edit(IDC_TALKGROUP).text().isEmpty() ? -1 : Edit(IDC_TALKGROUP).GetValue();
    in.timeoutChecked = Box(IDC_TIMEOUT).isChecked();
    in.voiceDetect = m_cbCallDetection->GetSelectedItem(true) == kVoiceDetect;
    in.mobileType = face ? face->m_eMobileRadioType : 0;
    const TxRxEnabling on = DecideTxRxEnabling(in);

    const auto edit = [&](int id, bool enable) {
        EnableEdit(id, enable);
        if (reset && !enable)
            ShowEmpty(id);
    };
    const auto box = [&](int id, bool enable) {
        Box(id).setEnabled(enable);
        if (reset && !enable)
            Box(id).setChecked(false);
    };
    box(IDC_TIMEOUT, on.timeout);
    // Read after the timeout box has been handled, because reset may just have unchecked it. The
    // edit and its unit are enabled only if the timeout is both allowed and checked.
    const bool timeoutValue = on.timeout && Box(IDC_TIMEOUT).isChecked();
    edit(IDC_TIMEOUT_EDIT, timeoutValue);
    FindControl(*this, IDC_TIMEOUT_UNIT)->setEnabled(timeoutValue);
    edit(IDC_TX_LEVEL, on.txLevel);
    m_cbCallDetection->setEnabled(on.callDetection);
    // Where the method leaves no choice, voice detection is shown; this replaces an earlier COR
    // selection in the combo.
    if (!on.callDetection)
        SelectCallDetection(true);
    box(IDC_HIGH_SPEED_MUTE, on.highSpeedMute);
    box(IDC_PELK_STRIP, on.pelkStrip);
    Box(IDC_DE_EMPHASIS).setEnabled(on.deEmphasis);
    if (reset)
        Box(IDC_DE_EMPHASIS).setChecked(on.deEmphasis && m_view.IsModeChangePending());
    edit(IDC_PRE_TONE, on.preTone);
    edit(IDC_WILDCARDS, on.wildcards);
    edit(IDC_SQUELCH_CODES, on.squelchCodes);
    edit(IDC_FREQUENCIES, on.frequencies);
    edit(IDC_MARKER_TONE, on.markerTone);
    edit(IDC_TALKGROUP, on.talkgroup);
    m_cbMonitor->setEnabled(on.monitor);
}

void DlgRChanGenTXRX::EnableMuteReceivers()
{
    const DbChannel* channel = Channel();
    const RChanPage* signal = m_view.Page(RChanPageRole::Signal);
    // The repeater type is taken from the signaling page if there is one, so an unsaved choice
    // there takes effect at once. Otherwise the main interface decides, as muting is a setting of
    // the channel and not of one interface.
    const int repeater = signal ? signal->Choice(RChanChoice::RepeaterType)
                                : (channel ? channel->m_MainInterface.m_eRepeaterType : 0);
    // All conditions have to hold: main interface, "TX/RX" mode, a transmit target as the view
    // sees it, and a repeater that is not of the local type. Only the enabling changes here, not
    // the check mark.
    Box(IDC_MUTE_RECEIVERS)
        .setEnabled(m_bMain && channel && SelectedMode() == kChannelModeTxRx && m_view.IsTxTarget(true, -1) &&
                    repeater != kRepeaterTypeLocal);
}

// Impedance can be chosen only if the interface sits on a second generation VIK. The method looks
// up the peripheral at the interface's console and position, and every missing link on the way
// (document, console, peripheral) ends in "not available" with an empty selection.
void DlgRChanGenTXRX::EnableImpedance()
{
    const DbChannel* channel = Channel();
    const DbChnInterface* face = Face();
    CZORMWinDoc* doc = ZormFrame::Doc();
    QWidget* label = FindControl(*this, IDC_IMPEDANCE_LABEL);
    bool secondGeneration = false;
    if (channel && face && doc) {
        const RChanPage* config = m_view.Page(RChanPageRole::Config);
        // A position picked on the configuration page but not yet stored takes precedence, so the
        // impedance follows the choice immediately.
        const int chosen = config ? config->Choice(RChanChoice::VikPosition) : -1;
        const int position = chosen >= 0 ? chosen : face->m_byPosition;
        const auto consoles = doc->GetConsoles(1);
        if (consoles && face->m_byConsole < DbConsole::MAX_NUM_CONSOLES && position >= 0 && position <= 3 &&
            face->m_byConsole < consoles->GetNumOfObjs()) {
            const DbConsole& console = (*consoles)[face->m_byConsole];
            if (console.m_bIsDefined && static_cast<std::uint32_t>(position) < console.m_PeripheralAr.GetNumOfObjs()) {
                const DbPeripheral& vik = console.m_PeripheralAr[static_cast<std::uint32_t>(position)];
                secondGeneration = vik.m_nType == DbPeripheral::kTypeVik && vik.m_bGen2 == 1;
            }
        }
    }
    label->setEnabled(secondGeneration);
    // An alternate without a base station of its own uses the main interface's impedance. It is
    // then shown from the main interface and cannot be edited on the alternate's page.
    const bool shared = !m_bMain && channel && channel->m_bDiffBaseStation == 0;
    m_cbImpedance->setEnabled(secondGeneration && Method() != kMethodVexa && !shared);
    if (!secondGeneration)
        m_cbImpedance->setCurrentIndex(-1);
    else if (face)
        m_cbImpedance->SelectItem(shared ? channel->m_MainInterface.m_byImpedance : face->m_byImpedance, true);
}

// Fills the page for one interface. The order matters: the mode is settled first, because it can
// change the channel, then the values are shown, and the enabling rules come last because they
// read the controls. Without a channel only the side is switched.
void DlgRChanGenTXRX::LoadPage(bool main)
{
    m_bMain = main;
    DbChannel* channel = Channel();
    DbChnInterface* face = Face();
    if (!channel || !face)
        return;
    const FlagGuard applying(m_bApplying);
    // 1. The mode.
    m_nAcceptedMode = channel->m_eMode;
    m_bModeChanged = false;
    m_view.RefreshModeChoices();
    m_cbMode->SelectItem(static_cast<std::uint32_t>(channel->m_eMode), true);
    // The stored mode may not be among the modes offered now. The first offered one is taken
    // instead, and OnModeChange below then treats it like a change made by the user, including the
    // questions and the release of resources.
    if (SelectedMode() < 0 && m_cbMode->count() > 0)
        m_cbMode->setCurrentIndex(0);
    // OnModeChange returns at once while m_bApplying is set, so the flag is lowered for this one
    // call. If the stored mode was selected, the handler finds no change and only lets the view
    // refresh what depends on the mode.
    m_bApplying = false;
    OnModeChange();
    m_bApplying = true;
    // The handler ran view code and may have changed the channel, so the pointers are fetched
    // again and the mode is read only after that.
    channel = Channel();
    face = Face();
    if (!channel || !face)
        return;
    const int mode = channel->m_eMode;
    const int method = Method();

    // 2. The channel's own settings on the main interface only.
    for (QWidget* control : {static_cast<QWidget*>(m_cbUnselectSpeaker), static_cast<QWidget*>(m_cbMode),
                             static_cast<QWidget*>(&Box(IDC_AUDIBLE_MUTING))})
        control->setEnabled(m_bMain);
    EnableMuteReceivers();

    // 3. The frequency range and the call detection items.
    SetFrequencyRange();
    m_cbCallDetection->clear();
    m_cbCallDetection->InsertSorted(287, kVoiceDetect);
    m_cbCallDetection->InsertSorted(286, kCorDetect);

    if (mode != kChannelModeTxRx) {
        // 4. An RX mode has no transmit settings.
        for (const int id : {IDC_MUTE_RECEIVERS, IDC_PELK_STRIP, IDC_HIGH_SPEED_MUTE, IDC_DE_EMPHASIS, IDC_TIMEOUT})
            Box(id).setChecked(false);
        OnTimeoutClick();
        m_cbMonitor->SelectItem(0, true);
        for (const int id : {IDC_FREQUENCIES, IDC_TALKGROUP, IDC_TX_LEVEL, IDC_WILDCARDS, IDC_SQUELCH_CODES,
                             IDC_MARKER_TONE, IDC_PRE_TONE})
            ShowEmpty(id);
        SelectCallDetection(true);
    } else {
        // 5. The transmit settings as the method has them.
        const bool single = method == kMethodNone || method == kMethodMobile || method == kMethodVexa;
        // Methods none, Mobile and Vexa show no frequency count, and only Vexa shows a talkgroup.
        // An emptied edit hides the value without touching the interface.
        single ? ShowEmpty(IDC_FREQUENCIES) : ShowValue(IDC_FREQUENCIES, face->m_byNumOfFrequencies);
        method == kMethodVexa ? ShowValue(IDC_TALKGROUP, face->m_byTalkgroup) : ShowEmpty(IDC_TALKGROUP);
        Box(IDC_MUTE_RECEIVERS).setChecked(m_view.IsTxTarget(true, -1) && channel->m_bMuteRxOnTx != 0);
        ShowValue(IDC_TX_LEVEL, face->m_cTxLevel);
        method == kMethodMobile || method == kMethodVexa ? ShowEmpty(IDC_PRE_TONE)
                                                          : ShowValue(IDC_PRE_TONE, face->m_wPagingPreToneDelay);
        const bool tone = method == kMethodTone || method == kMethodToneDc;
        tone ? ShowValue(IDC_WILDCARDS, face->m_byNumOfWildcards) : ShowEmpty(IDC_WILDCARDS);
        tone ? ShowValue(IDC_SQUELCH_CODES, face->m_byNumOfPlDpl) : ShowEmpty(IDC_SQUELCH_CODES);
        // A Vexa interface with talkgroup 0 shows no marker tone; OnEditChange keeps the same rule
        // while the user types.
        method == kMethodVexa && face->m_byTalkgroup == 0 ? ShowEmpty(IDC_MARKER_TONE)
                                                           : ShowValue(IDC_MARKER_TONE, face->m_wMarkerToneDelay);
        // Mobile, Pelmo and Vexa always show voice detection. For the other methods the stored
        // field decides, and it runs opposite to the item data: 0 in the field means voice, which
        // is item 1.
        SelectCallDetection(method == kMethodMobile || method == kMethodPelmo || method == kMethodVexa ||
                            face->m_byCallDetectOpto == 0);
        Box(IDC_TIMEOUT).setChecked(face->m_byTxTimeout != 0);
        OnTimeoutClick();
        Box(IDC_PELK_STRIP).setChecked(method != kMethodMobile && face->m_bPlStrip != 0);
        Box(IDC_HIGH_SPEED_MUTE).setChecked(method != kMethodMobile && face->m_bHighSpeedMute != 0);
        Box(IDC_DE_EMPHASIS)
            .setChecked(method != kMethodMobile && method != kMethodVexa && face->m_bPagingDeEmphasis != 0);
        m_cbMonitor->SelectItem(
            method == kMethodMobile && face->m_eMobileRadioType == kMonitorRadioType ? face->m_nMonitor : 0, true);
    }
    // 6. The receive settings.
    ShowValue(IDC_RECORDER_LEVEL, face->m_cRecorderLevel);
    ShowValue(IDC_RX_LEVEL, face->m_cRxLevel);
    ShowValue(IDC_HANGOVER, face->m_wHangoverDelay);
    // Goes through int so that the sign is kept: -32 becomes 4294967264, the same key that
    // InitControls gave the item.
    m_cbThreshold->SelectItem(static_cast<std::uint32_t>(static_cast<int>(face->m_cDetectThreshold)), true);
    // 7. The impedance, as the VIK of the interface's place offers it.
    EnableImpedance();
    // 8. The channel's own settings.
    Box(IDC_AUDIBLE_MUTING).setChecked(channel->m_bAudibleMutingLevel == 0);
    m_cbUnselectSpeaker->clear();
    // Key 0 is the fixed first choice and a speaker at index i has key i + 1. With the limit of
    // 210, the last speaker considered has index 209 and key 210, the highest that StorePage
    // accepts. Undefined speakers are left out without shifting the keys of the others.
    m_cbUnselectSpeaker->InsertSorted(284, 0);
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        if (const auto speakers = doc->GetSpeakers(1))
            for (std::uint32_t i = 0; i < speakers->GetNumOfObjs() && i < kMaxUnselectSpeaker; ++i)
                if ((*speakers)[i].m_bIsDefined)
                    m_cbUnselectSpeaker->InsertSorted(
                        QString::fromStdString(TrimmedName((*speakers)[i].m_strName.GetCString())), i + 1);
    m_cbUnselectSpeaker->SelectItem(channel->m_byUnselectSpeaker, true);
    // OnCallDetectionChange has to come second: the enabling rules can switch the selection to
    // voice, and the high speed mute box depends on that selection.
    ApplyModeEnabling(false);
    OnCallDetectionChange();
    // Filling the page is not a change to report, so whatever was noted on the way is dropped.
    m_bPageChanged = false;
}

// Switches the whole page on or off and, with clear, also empties it. Emptying the edits sends
// textChanged, hence the guard: without it, clearing the page could mark the channel as modified.
void DlgRChanGenTXRX::EnablePage(bool enable, bool clear)
{
    const FlagGuard applying(m_bApplying);
    for (const int id : {IDC_THRESHOLD, IDC_HANGOVER, IDC_RX_LEVEL, IDC_RECORDER_LEVEL, IDC_HANGOVER_LABEL,
                         IDC_RX_LEVEL_LABEL, IDC_RECORDER_LEVEL_LABEL, IDC_THRESHOLD_LABEL})
        FindControl(*this, id)->setEnabled(enable);
    for (const int id : {IDC_RX_LEVEL_SPIN, IDC_RECORDER_LEVEL_SPIN})
        FindControl(*this, id)->setEnabled(enable);
    if (enable && Channel()) {
        // The labels and group boxes that no rule governs come back with the page.
        for (QWidget* control : findChildren<QWidget*>()) {
            // Controls carry their id as object name. Names that are not numbers give 0, which
            // keeps the inner widgets of combo boxes and edits out of both loops. The range test
            // depends on the numeric order of the ids, so a new label must get an id inside it to
            // come back with the page.
            const int id = control->objectName().toInt();
            if (id >= IDC_MODE_LABEL && id <= IDC_RX_GROUP && id != IDC_TIMEOUT_UNIT)
                control->setEnabled(true);
        }
        // The rules must follow the loop above, which enables controls without looking at mode or
        // method; these calls switch off again what does not apply.
        EnableImpedance();
        ApplyModeEnabling(false);
        for (QWidget* control : {static_cast<QWidget*>(m_cbUnselectSpeaker), static_cast<QWidget*>(m_cbMode),
                                 static_cast<QWidget*>(&Box(IDC_AUDIBLE_MUTING))})
            control->setEnabled(m_bMain);
        // The indirect choices can be used on the main interface only, and only if there is a
        // channel to choose.
        const bool indirect = m_bMain && SelectedMode() == kChannelModeIndirectTx && m_cbIndirectChannel->count() > 0;
        m_cbIndirectChannel->setEnabled(indirect);
        m_cbIndirectFrequency->setEnabled(indirect);
        EnableMuteReceivers();
    } else {
        // Only the page's own controls: a control's inner widgets follow it.
        for (QWidget* control : findChildren<QWidget*>())
            if (control->objectName().toInt() > 0)
                control->setEnabled(false);
    }
    if (clear) {
        for (const EditSpec& spec : kEdits)
            ShowEmpty(spec.edit);
        for (QCheckBox* box : findChildren<QCheckBox*>())
            box->setChecked(false);
        m_cbCallDetection->setEnabled(false);
        m_cbCallDetection->setCurrentIndex(-1);
        // Goes back to the two modes that do not depend on a channel. "RX Indirect TX" is added
        // again by SetModeChoices if the selected channel may use it.
        m_cbMode->clear();
        m_cbMode->InsertSorted(255, kChannelModeTxRx);
        m_cbMode->InsertSorted(285, kChannelModeRx);
        m_cbMode->setCurrentIndex(-1);
        m_cbIndirectChannel->clear();
        m_cbIndirectFrequency->clear();
        for (ExCComboBox* combo : {m_cbMonitor, m_cbThreshold, m_cbImpedance, m_cbUnselectSpeaker})
            combo->setCurrentIndex(-1);
    }
}

// Carries out what the view decided after a mode change. The indirect lists are emptied first and
// filled again only on request, so no target of the previous mode stays selected and gets stored.
void DlgRChanGenTXRX::ApplyModeSteps(const ModeSteps& steps)
{
    m_cbIndirectChannel->clear();
    m_cbIndirectFrequency->clear();
    m_cbIndirectChannel->setEnabled(false);
    m_cbIndirectFrequency->setEnabled(false);
    ApplyModeEnabling(false);
    Box(IDC_MUTE_RECEIVERS).setEnabled(steps.muteEnabled);
    Box(IDC_MUTE_RECEIVERS).setChecked(steps.muteChecked);
    // Tests the enabled state that ApplyModeEnabling has just set, so the box is checked only if
    // mode and method allow it.
    if (steps.checkDeEmphasis && Box(IDC_DE_EMPHASIS).isEnabled())
        Box(IDC_DE_EMPHASIS).setChecked(true);
    if (steps.fillIndirectList)
        FillIndirectChannels();
}

// The steps are not needed here, because ApplyModeEnabling reads mode, method and check boxes from
// the controls.
void DlgRChanGenTXRX::ApplyModeLocks(const ModeSteps& /*steps*/)
{
    ApplyModeEnabling(false);
}

// Adapts the page to another signaling method without reloading its values. An empty call
// detection selection is filled with voice before the rules run, because they take it as an input.
void DlgRChanGenTXRX::ApplySignalingSteps(const SignalingSteps& steps)
{
    if (steps.method >= 0 && m_cbCallDetection->GetSelectedItem(true) < 0)
        SelectCallDetection(true);
    SetFrequencyRange();
    ApplyModeEnabling(false);
    OnCallDetectionChange();
}

void DlgRChanGenTXRX::ApplyMethodChoice(const MethodChoiceEffects& /*effects*/)
{
    SetFrequencyRange();
}

void DlgRChanGenTXRX::ApplyMethodStore(const MethodStoreSteps& /*steps*/, const DbChnInterface& face)
{
    // The new method rewrote these values of the interface: the page shows them, so that its own
    // store keeps them.
    const FlagGuard applying(m_bApplying);
    const int method = face.m_eSignalingMethod;
    const bool tone = method == kMethodTone || method == kMethodToneDc;
    tone ? ShowValue(IDC_WILDCARDS, face.m_byNumOfWildcards) : ShowEmpty(IDC_WILDCARDS);
    tone ? ShowValue(IDC_SQUELCH_CODES, face.m_byNumOfPlDpl) : ShowEmpty(IDC_SQUELCH_CODES);
    method == kMethodVexa ? ShowValue(IDC_TALKGROUP, face.m_byTalkgroup) : ShowEmpty(IDC_TALKGROUP);
    // Mobile and Vexa have no pre tone. For the other methods the value is shown if the edit
    // already had one or if the channel transmits; in an RX mode an empty edit stays empty.
    if (method == kMethodMobile || method == kMethodVexa)
        ShowEmpty(IDC_PRE_TONE);
    else if (!Edit(IDC_PRE_TONE).text().isEmpty() || SelectedMode() == kChannelModeTxRx)
        ShowValue(IDC_PRE_TONE, face.m_wPagingPreToneDelay);
    Box(IDC_PELK_STRIP).setChecked(face.m_bPlStrip != 0);
    Box(IDC_HIGH_SPEED_MUTE).setChecked(face.m_bHighSpeedMute != 0);
    Box(IDC_DE_EMPHASIS).setChecked(face.m_bPagingDeEmphasis != 0);
    SelectCallDetection(face.m_byCallDetectOpto == 0);
    if (method == kMethodVexa)
        m_cbImpedance->setCurrentIndex(0);
    if (const DbChannel* channel = Channel())
        Box(IDC_MUTE_RECEIVERS).setChecked(channel->m_bMuteRxOnTx != 0);
    // The rules run after all values are in place, since they read the talkgroup, the timeout box
    // and the call detection from the controls.
    ApplyModeEnabling(false);
    OnCallDetectionChange();
}

// Tells whether an external pager prevents the given mode. "RX Indirect TX" is checked in the
// view's steering table, "RX" against the pagers of all defined consoles in the document, and
// "TX/RX" is never refused. A pager counts only if it is present, has channel steering on and
// names this channel.
bool DlgRChanGenTXRX::PagerRefusesMode(int mode) const
{
    const int index = m_view.SelectedChannel();
    if (index < 0)
        return false;
    if (mode == kChannelModeIndirectTx)
        return m_view.Indirect().pagerSteering[static_cast<std::size_t>(index)] != 0;
    if (mode != kChannelModeRx)
        return false;
    CZORMWinDoc* doc = ZormFrame::Doc();
    const auto consoles = doc ? doc->GetConsoles(1) : nullptr;
    for (std::uint32_t c = 0; consoles && c < consoles->GetNumOfObjs(); ++c) {
        const DbConsole& console = (*consoles)[c];
        if (console.m_bIsDefined && console.m_ExtPager.m_bPresent && console.m_ExtPager.m_bChnSteering &&
            console.m_ExtPager.m_byChannel == index)
            return true;
    }
    return false;
}

void DlgRChanGenTXRX::ResetSevenEdits()
{
    for (const int id : kSevenEdits)
        if (const EditSpec* spec = SpecOf(id))
            ShowValue(id, spec->defaultValue);
}

// Exchanges the resources when the channel moves between "TX/RX" and a receiving mode: "TX/RX"
// holds a radio circuit, the receiving modes an audio port. Call it only for such a crossing,
// because the resource released is derived from the new mode alone. Without a resource copy it
// does nothing.
void DlgRChanGenTXRX::ChangeMode(int mode)
{
    DbChannel* channel = Channel();
    DbChnInterface* face = Face();
    ResourceModel* resources = m_view.EditResources();
    if (!channel || !face || !resources)
        return;
    const bool pair = channel->m_eStandbyMode == DbChannel::kStandbyAltInterface;
    // Copied before anything changes, since the interface's place may be overwritten with kNone
    // below.
    const int console = face->m_byConsole;
    const int position = face->m_byPosition;
    const int port = face->m_byCircuit;
    if (mode == kChannelModeTxRx) {
        // The audio port of the RX mode goes back; the Configuration page picks a radio circuit.
        resources->ReleaseAudioPort(console, position, port);
        if (pair)
            m_view.Markers().deleteAltRequested = true;
        else
            m_view.SetModeChangePending(true);
        // The interface stays on its VIK if that has a free radio circuit. Otherwise the place is
        // cleared as a whole, so that no half valid combination of console, position and circuit
        // remains.
        if (!resources->HasFreeRadioCircuitOnVik(console, position))
            face->m_byConsole = face->m_byPosition = face->m_byCircuit = kNone;
        // The receiving mode left these edits empty, and transmitting needs values in them: one
        // frequency and a level of -10, for example.
        ResetSevenEdits();
        return;
    }
    // The radio circuit goes back; the Configuration page picks an audio port.
    if (pair) {
        channel->m_AltInterface.m_byNumOfFrequencies = 1;
        m_view.Markers().deleteAltRequested = true;
    } else {
        channel->m_MainInterface.m_byNumOfFrequencies = 1;
        m_view.SetModeChangePending(true);
    }
    resources->ReleaseRadioCircuit(console, position, port);
    // The mirror image of the case above: the VIK is kept only if it has a free audio port.
    if (!resources->HasFreeAudioPortOnVik(console, position))
        face->m_byConsole = face->m_byPosition = face->m_byCircuit = kNone;
}

// Handles a new mode in a fixed order: first the checks that can refuse it, then the release of
// resources, then the mode itself, and last the view's update. Nothing may be released before the
// checks are done, because a refusal only puts the combo back.
void DlgRChanGenTXRX::OnModeChange()
{
    DbChannel* channel = Channel();
    const int mode = SelectedMode();
    if (m_bApplying || mode < 0 || !channel)
        return;
    // 1. An external pager that steers the channel keeps it transmitting.
    if (mode != m_nAcceptedMode && PagerRefusesMode(mode)) {
        ZormFrame::Services().ShowMessageBoxFromId(kPagerConflictId, MB_OK, IDOK);
        m_cbMode->SelectItem(static_cast<std::uint32_t>(m_nAcceptedMode), true);
        return;
    }
    const int stored = channel->m_eMode;
    // True only if exactly one of the two modes is "TX/RX". From "TX/RX" to "RX" is a crossing;
    // from "RX" to "RX Indirect TX" is not, as both receive on an audio port, so the alternate and
    // the port are kept.
    const bool crossing = (mode == kChannelModeTxRx) != (stored == kChannelModeTxRx);
    const bool pair = channel->m_eStandbyMode == DbChannel::kStandbyAltInterface;
    // A channel with an alternate loses it on a change between transmitting and receiving only:
    // the question comes first, and No changes nothing.
    if (crossing && pair && m_view.EditResources() &&
        ZormFrame::Services().ShowMessageBoxFromId(kDeleteAlternateId, MB_YESNO, IDNO) != IDYES) {
        m_cbMode->SelectItem(static_cast<std::uint32_t>(stored), true);
        m_nAcceptedMode = stored;
        return;
    }
    // 2. The mode is accepted.
    m_nAcceptedMode = mode;
    if (mode != stored) {
        // The mode is written to the channel below, so StorePage would find no difference by
        // comparing. This flag tells it that the mode changed nevertheless.
        m_bModeChanged = true;
        m_view.ReleaseMainStandbyRelays();
    }
    // 3, 4. The radio circuit or the audio port goes back at once.
    if (crossing)
        ChangeMode(mode);
    // 5. Leaving "RX Indirect TX" gives back the frequency it transmitted on.
    if (stored == kChannelModeIndirectTx && mode != kChannelModeIndirectTx)
        m_view.ClearIndirectTx();
    // 6, 7.
    channel = Channel();
    // Written before the view is told, so that everything the view refreshes already sees the new
    // mode; "stored" still holds the old one for the steps above.
    if (channel)
        channel->m_eMode = mode;
    m_view.OnTxRxModeChanged();
    MarkModified();
}

// Offers the channels that this one can transmit through, never the channel itself. If no target
// can be chosen, both combos are disabled and the first entry, if any, is merely displayed.
void DlgRChanGenTXRX::FillIndirectChannels()
{
    const DbChannel* channel = Channel();
    const DbRArray<DbChannel>* channels = m_view.Channels();
    m_cbIndirectChannel->clear();
    if (!channel || !channels)
        return;
    const int self = m_view.SelectedChannel();
    std::vector<int> candidates =
        IndirectCandidates(*channels, [this, self](int i) { return i != self && m_view.IsIndirectTargetCandidate(i); });
    const int chosen = ChooseIndirectChannel(candidates, *channel, *channels);
    for (const int index : candidates)
        m_cbIndirectChannel->InsertSorted(
            QString::fromStdString(ChannelName((*channels)[static_cast<std::uint32_t>(index)])),
            static_cast<std::uint32_t>(index));
    const bool any = chosen >= 0;
    if (any)
        m_cbIndirectChannel->SelectItem(static_cast<std::uint32_t>(chosen), true);
    else
        m_cbIndirectChannel->setCurrentIndex(m_cbIndirectChannel->count() > 0 ? 0 : -1);
    m_cbIndirectChannel->setEnabled(any && m_bMain);
    m_cbIndirectFrequency->setEnabled(any && m_bMain);
    // Setting the selection by code sends no activated signal, so the frequency list has to be
    // filled by a direct call.
    OnIndirectChannelChange();
}

// Lists the frequencies of the chosen target. Without a valid target the list stays empty, and
// StorePage then finds no frequency to store.
void DlgRChanGenTXRX::OnIndirectChannelChange()
{
    const DbChannel* channel = Channel();
    const DbRArray<DbChannel>* channels = m_view.Channels();
    m_cbIndirectFrequency->clear();
    const int target = m_cbIndirectChannel->GetSelectedItem(true);
    if (!channel || !channels || target < 0 || static_cast<std::uint32_t>(target) >= DbChannel::MAX_NUM_CHANNELS ||
        static_cast<std::uint32_t>(target) >= channels->GetNumOfObjs())
        return;
    // The frequency this channel already uses is marked as taken in the free table, so it is
    // passed along separately. If the channel transmits on frequency 3 of channel 7, own is 3 for
    // target 7 and is selected again; for target 8 it is 0 and the first free entry is selected.
    const int own = channel->m_byTxIndirectChn == target ? channel->m_byTxIndirectFreq : 0;
    const std::vector<int> choices =
        IndirectFrequencyChoices(IndirectFrequencyCount((*channels)[static_cast<std::uint32_t>(target)]),
                                 m_view.Indirect().free[static_cast<std::size_t>(target)], own);
    for (const int frequency : choices)
        m_cbIndirectFrequency->InsertSorted(QString::number(frequency), static_cast<std::uint32_t>(frequency));
    if (own >= 2)
        m_cbIndirectFrequency->SelectItem(static_cast<std::uint32_t>(own), true);
    else
        m_cbIndirectFrequency->setCurrentIndex(m_cbIndirectFrequency->count() > 0 ? 0 : -1);
    MarkModified();
}

// High speed mute needs voice detection and a transmitting mode; otherwise it is unchecked and
// disabled. For Mobile the box is disabled but keeps its check mark. Run it after
// ApplyModeEnabling, whose setting of this box it refines.
void DlgRChanGenTXRX::OnCallDetectionChange()
{
    const bool voice = m_cbCallDetection->GetSelectedItem(true) == kVoiceDetect;
    const bool transmit = SelectedMode() == kChannelModeTxRx;
    QCheckBox& mute = Box(IDC_HIGH_SPEED_MUTE);
    if (!voice || !transmit) {
        mute.setChecked(false);
        mute.setEnabled(false);
    } else {
        mute.setEnabled(Method() != kMethodMobile);
    }
}

void DlgRChanGenTXRX::OnTimeoutClick()
{
    // A check mark in a disabled box does not count, so the box must have its final enabled state
    // before this method is called.
    const bool on = Box(IDC_TIMEOUT).isChecked() && Box(IDC_TIMEOUT).isEnabled();
    EnableEdit(IDC_TIMEOUT_EDIT, on);
    FindControl(*this, IDC_TIMEOUT_UNIT)->setEnabled(on);
    const DbChnInterface* face = Face();
    // Shows the stored timeout, not the text typed before: unchecking and checking the box again
    // brings back the interface's value.
    if (on && face)
        ShowValue(IDC_TIMEOUT_EDIT, face->m_byTxTimeout);
    else
        ShowEmpty(IDC_TIMEOUT_EDIT);
}

void DlgRChanGenTXRX::OnEditChange(int id)
{
    ExCEditNum& edit = Edit(id);
    if (edit.isEnabled() && !m_bApplying)
        MarkModified();
    // The check of the whole page is passed as a function, so the other edits are asked only if it
    // is called.
    FollowEditable(m_view, edit.IsValid(), [this] { return IsPageValid(); });
    if (id != IDC_TALKGROUP || Method() != kMethodVexa)
        return;
    // A Vexa interface without a talkgroup has no marker tone.
    if (!edit.text().isEmpty() && edit.GetValue() == 0) {
        // Emptying the marker tone sends textChanged and enters this method again with its id;
        // that call ends at the talkgroup test above, so there is no endless loop.
        EnableEdit(IDC_MARKER_TONE, false);
        ShowEmpty(IDC_MARKER_TONE);
    } else if (SelectedMode() == kChannelModeTxRx) {
        // An empty talkgroup counts as "not zero" here, so the marker tone stays available while
        // the user retypes the number.
        EnableEdit(IDC_MARKER_TONE, true);
        if (Edit(IDC_MARKER_TONE).text().isEmpty())
            ShowValue(IDC_MARKER_TONE, SpecOf(IDC_MARKER_TONE)->defaultValue);
    }
}

// Writes the count to the interface and brings the table of frequencies offered to indirect
// transmitters into line. Returns false if there is nothing to store or the count is unchanged, so
// a repeated call has no effect.
bool DlgRChanGenTXRX::StoreFrequencyCount()
{
    DbChannel* channel = Channel();
    DbChnInterface* face = Face();
    const int index = m_view.SelectedChannel();
    if (!channel || !face || index < 0)
        return false;
    const std::optional<int> count = StorableValue(Edit(IDC_FREQUENCIES));
    if (!count || *count == face->m_byNumOfFrequencies)
        return false;
    face->m_byNumOfFrequencies = static_cast<std::uint8_t>(*count);
    const auto slot = static_cast<std::size_t>(index);
    const bool steered = m_view.Indirect().pagerSteering[slot] != 0;
    // Read after the new count is in the interface. A channel steered by a pager offers one
    // frequency, any other at most four, the size of a row in the free table.
    const int offered = steered ? 1 : std::min(m_view.GetIndirectFrequencyCount(*channel), 4);
    const int method = Method();
    if (method != kMethodNone && method != kMethodMobile && method != kMethodPelmo) {
        // Frequencies the channel no longer has stop being offered to indirect transmitters, new
        // ones are offered.
        std::array<bool, 4>& free = m_view.MutableIndirect().free[slot];
        const int old = m_view.CurrentFrequencyCount();
        // Index k stands for frequency k + 1, and index 0 is skipped because indirect transmitters
        // use frequencies 2 to 4. From 4 down to 2, entries 2 and 3 become false; from 1 up to 3,
        // entries 1 and 2 become true. Only one of the two loops does anything.
        for (int k = std::max(offered, 1); k < std::min(old, 4); ++k)
            free[static_cast<std::size_t>(k)] = false;
        for (int k = std::max(old, 1); k < offered; ++k)
            free[static_cast<std::size_t>(k)] = true;
    }
    m_view.SetCurrentFrequencyCount(offered);
    // The count may be stored long before StorePage runs, which then sees no difference. The flag
    // carries the change over to its result.
    m_bPageChanged = true;
    return true;
}

// The number of frequencies affects which modes are possible, so the mode list is refreshed, but
// only if the count really changed. An unmodified channel is not written to.
void DlgRChanGenTXRX::OnFrequencyCountLeave()
{
    if (Loading() || !m_view.IsModified())
        return;
    if (StoreFrequencyCount())
        m_view.RefreshModeChoices();
}

// Asks all twelve edits, not only the visible or changed ones; the first invalid one decides.
bool DlgRChanGenTXRX::IsPageValid() const
{
    for (const EditSpec& spec : kEdits)
        if (!Edit(spec.edit).IsValid())
            return false;
    return true;
}

// Writes the page to the channel and tells whether anything changed, including changes made
// earlier by the count edit. It does nothing for an unmodified channel. The controls must show the
// interface that Face() returns.
bool DlgRChanGenTXRX::StorePage()
{
    DbChannel* channel = Channel();
    DbChnInterface* face = Face();
    if (!m_view.IsModified() || !channel || !face)
        return false;
    bool changed = false;
    // 1. The mode.
    const int mode = SelectedMode();
    if (mode >= 0 && (mode != channel->m_eMode || m_bModeChanged)) {
        changed = true;
        channel->m_eMode = mode;
        m_bModeChanged = false;
        // A channel that no longer transmits gives back the I/O it held for voice encryption.
        if (mode != kChannelModeTxRx)
            m_view.ReleaseVoiceEncryptionIO();
    }
    // 2. The frequency count.
    changed = StoreFrequencyCount() || changed;
    // 3. The indirect channel and frequency.
    const std::optional<std::uint32_t> target = StorableKey(*m_cbIndirectChannel);
    const std::optional<std::uint32_t> frequency = StorableKey(*m_cbIndirectFrequency);
    // Both values must be present and the pair must differ from the stored one. Frequency 1 is not
    // accepted, in line with the lists, which offer 2 to 4.
    if (target && frequency && *target < DbChannel::MAX_NUM_CHANNELS && *frequency >= 2 && *frequency <= 4 &&
        (*target != channel->m_byTxIndirectChn || *frequency != channel->m_byTxIndirectFreq)) {
        auto& free = m_view.MutableIndirect().free;
        const unsigned oldTarget = channel->m_byTxIndirectChn;
        const unsigned oldFrequency = channel->m_byTxIndirectFreq;
        // A stored frequency of 0 means that nothing was booked, so there is nothing to give back.
        // Moving from channel 5, frequency 2, to channel 5, frequency 3, sets free[5][1] to true
        // and free[5][2] to false.
        if (oldFrequency >= 1 && oldFrequency <= 4 && oldTarget < DbChannel::MAX_NUM_CHANNELS) {
            m_view.SetIndirectTargetUse(static_cast<int>(oldFrequency), static_cast<int>(oldTarget), false);
            free[oldTarget][oldFrequency - 1] = true;
        }
        m_view.SetIndirectTargetUse(static_cast<int>(*frequency), static_cast<int>(*target), true);
        free[*target][*frequency - 1] = false;
        channel->m_byTxIndirectChn = static_cast<std::uint8_t>(*target);
        channel->m_byTxIndirectFreq = static_cast<std::uint8_t>(*frequency);
        changed = true;
    }
    // 4. The values; an edit is taken only while it is enabled and valid.
    const auto check = [this](int id) { return std::optional<int>(Box(id).isChecked() ? 1 : 0); };
    Take(check(IDC_MUTE_RECEIVERS), channel->m_bMuteRxOnTx, changed);
    Take(StorableValue(Edit(IDC_TALKGROUP)), face->m_byTalkgroup, changed);
    Take(StorableKey(*m_cbMonitor), face->m_nMonitor, changed);
    Take(StorableValue(Edit(IDC_TX_LEVEL)), face->m_cTxLevel, changed);
    Take(StorableValue(Edit(IDC_RECORDER_LEVEL)), face->m_cRecorderLevel, changed);
    // An unchecked timeout is stored as 0, which LoadPage reads back as unchecked. The edit itself
    // cannot express this, because its range starts at 10.
    if (!Box(IDC_TIMEOUT).isChecked())
        Take(std::optional<int>(0), face->m_byTxTimeout, changed);
    else
        Take(StorableValue(Edit(IDC_TIMEOUT_EDIT)), face->m_byTxTimeout, changed);
    Take(StorableValue(Edit(IDC_WILDCARDS)), face->m_byNumOfWildcards, changed);
    Take(StorableValue(Edit(IDC_SQUELCH_CODES)), face->m_byNumOfPlDpl, changed);
    Take(StorableValue(Edit(IDC_MARKER_TONE)), face->m_wMarkerToneDelay, changed);
    Take(check(IDC_PELK_STRIP), face->m_bPlStrip, changed);
    Take(check(IDC_DE_EMPHASIS), face->m_bPagingDeEmphasis, changed);
    Take(StorableValue(Edit(IDC_PRE_TONE)), face->m_wPagingPreToneDelay, changed);
    Take(StorableValue(Edit(IDC_RX_LEVEL)), face->m_cRxLevel, changed);
    Take(check(IDC_HIGH_SPEED_MUTE), face->m_bHighSpeedMute, changed);
    Take(std::optional<int>(Box(IDC_AUDIBLE_MUTING).isChecked() ? 0 : 1), channel->m_bAudibleMutingLevel, changed);
    Take(StorableValue(Edit(IDC_HANGOVER)), face->m_wHangoverDelay, changed);
    // The field is 1 for COR detection and 0 for voice, the reverse of the item data. Without a
    // selection the stored method stays.
    if (const int detection = m_cbCallDetection->GetSelectedItem(true); detection >= 0)
        Take(std::optional<int>(detection == kCorDetect ? 1 : 0), face->m_byCallDetectOpto, changed);
    // Tests the index and not the value, because all thresholds are negative and a test for >= 0
    // would reject each of them.
    if (m_cbThreshold->currentIndex() >= 0)
        Take(std::optional<int>(m_cbThreshold->GetSelectedItem(true)), face->m_cDetectThreshold, changed);
    // 5. The impedance; without a base station of its own the alternate shares the main's.
    if (const std::optional<std::uint32_t> impedance = StorableKey(*m_cbImpedance);
        impedance && *impedance != face->m_byImpedance) {
        face->m_byImpedance = static_cast<std::uint8_t>(*impedance);
        // Copied straight away, so that the two interfaces do not differ until the alternate's
        // page is loaded.
        if (channel->m_bDiffBaseStation == 0)
            channel->m_AltInterface.m_byImpedance = static_cast<std::uint8_t>(*impedance);
        changed = true;
    }
    // 6. The unselect speaker.
    if (const int speaker = m_cbUnselectSpeaker->GetSelectedItem(true); speaker >= 0 && speaker <= kMaxUnselectSpeaker)
        Take(std::optional<int>(speaker), channel->m_byUnselectSpeaker, changed);
    const bool result = changed || m_bPageChanged;
    // Cleared once reported; a second call without new input returns false.
    m_bPageChanged = false;
    return result;
}

std::string DlgRChanGenTXRX::FieldLabel(TxRxField field) const
{
    // Both levels have the label "Level:", so the group's text is put in front to tell TX from RX
    // in the log.
    const auto grouped = [this](int group, int label) { return PageLabel(*this, group) + " " + PageLabel(*this, label); };
    switch (field) {
    case TxRxField::Mode: return PageLabel(*this, IDC_MODE_LABEL);
    case TxRxField::Frequencies: return PageLabel(*this, IDC_FREQUENCIES_LABEL);
    case TxRxField::Talkgroup: return PageLabel(*this, IDC_TALKGROUP_LABEL);
    case TxRxField::IndirectChannel: return PageLabel(*this, IDC_INDIRECT_CHANNEL_LABEL);
    case TxRxField::IndirectFrequency: return PageLabel(*this, IDC_INDIRECT_FREQUENCY_LABEL);
    case TxRxField::MuteReceivers: return PageLabel(*this, IDC_MUTE_RECEIVERS);
    case TxRxField::Monitor: return PageLabel(*this, IDC_MONITOR_LABEL);
    case TxRxField::TxLevel: return grouped(IDC_TX_GROUP, IDC_TX_LEVEL_LABEL);
    case TxRxField::RecorderLevel: return PageLabel(*this, IDC_RECORDER_LEVEL_LABEL);
    case TxRxField::Wildcards: return PageLabel(*this, IDC_WILDCARDS_LABEL);
    case TxRxField::SquelchCodes: return PageLabel(*this, IDC_SQUELCH_CODES_LABEL);
    case TxRxField::MarkerTone: return PageLabel(*this, IDC_MARKER_TONE_LABEL);
    case TxRxField::PreTone: return PageLabel(*this, IDC_PRE_TONE_LABEL);
    case TxRxField::Timeout: return grouped(IDC_TX_GROUP, IDC_TIMEOUT);
    case TxRxField::DeEmphasis: return PageLabel(*this, IDC_DE_EMPHASIS);
    case TxRxField::PelkStrip: return PageLabel(*this, IDC_PELK_STRIP);
    case TxRxField::RxLevel: return grouped(IDC_RX_GROUP, IDC_RX_LEVEL_LABEL);
    case TxRxField::HighSpeedMute: return PageLabel(*this, IDC_HIGH_SPEED_MUTE);
    case TxRxField::AudibleMuting: return PageLabel(*this, IDC_AUDIBLE_MUTING);
    case TxRxField::Hangover: return PageLabel(*this, IDC_HANGOVER_LABEL);
    case TxRxField::CallDetection: return PageLabel(*this, IDC_CALL_DETECTION_LABEL);
    case TxRxField::Threshold: return PageLabel(*this, IDC_THRESHOLD_LABEL);
    case TxRxField::Impedance: return grouped(IDC_RX_GROUP, IDC_IMPEDANCE_LABEL);
    case TxRxField::UnselectSpeaker: return PageLabel(*this, IDC_UNSELECT_SPEAKER_LABEL);
    }
    return {};
}

// Gives the value for the log: numbers come from the channel passed in, choices from the text
// shown in the combo boxes. The page therefore has to show that same channel and interface when
// this is called.
std::string DlgRChanGenTXRX::FieldValue(TxRxField field, const DbChannel& working) const
{
    const DbChnInterface& face = m_bMain ? working.m_MainInterface : working.m_AltInterface;
    const auto number = [](int value) { return std::to_string(value); };
    const auto text = [](const ExCComboBox* combo) { return combo->currentText().toStdString(); };
    switch (field) {
    case TxRxField::Mode: return text(m_cbMode);
    case TxRxField::Frequencies: return number(face.m_byNumOfFrequencies);
    case TxRxField::Talkgroup: return number(face.m_byTalkgroup);
    case TxRxField::IndirectChannel: return text(m_cbIndirectChannel);
    case TxRxField::IndirectFrequency: return text(m_cbIndirectFrequency);
    case TxRxField::MuteReceivers: return number(working.m_bMuteRxOnTx);
    case TxRxField::Monitor: return text(m_cbMonitor);
    case TxRxField::TxLevel: return number(face.m_cTxLevel);
    case TxRxField::RecorderLevel: return number(face.m_cRecorderLevel);
    case TxRxField::Wildcards: return number(face.m_byNumOfWildcards);
    case TxRxField::SquelchCodes: return number(face.m_byNumOfPlDpl);
    case TxRxField::MarkerTone: return number(face.m_wMarkerToneDelay);
    case TxRxField::PreTone: return number(face.m_wPagingPreToneDelay);
    case TxRxField::Timeout: return number(face.m_byTxTimeout);
    case TxRxField::DeEmphasis: return number(face.m_bPagingDeEmphasis);
    case TxRxField::PelkStrip: return number(face.m_bPlStrip);
    case TxRxField::RxLevel: return number(face.m_cRxLevel);
    case TxRxField::HighSpeedMute: return number(face.m_bHighSpeedMute);
    case TxRxField::AudibleMuting: return number(working.m_bAudibleMutingLevel);
    case TxRxField::Hangover: return number(face.m_wHangoverDelay);
    case TxRxField::CallDetection: return text(m_cbCallDetection);
    case TxRxField::Threshold: return text(m_cbThreshold);
    case TxRxField::Impedance: return text(m_cbImpedance);
    case TxRxField::UnselectSpeaker: return text(m_cbUnselectSpeaker);
    }
    return {};
}

// Compares the channel being edited with the stored one and returns whether a setting of this page
// differs. The quick test at the top covers the whole channel, so a difference that belongs to
// another page gets past it and ends in an empty field list.
bool DlgRChanGenTXRX::ComparePage(const DbChannel& working, const DbChannel& stored)
{
    if (working == stored)
        return false;
    const bool adding = m_view.IsAdding();
    // True only on the main page of a channel whose alternate shares the base station; an
    // impedance change then concerns both interfaces, and MarkersOf is told so.
    const bool pairImpedance =
        working.m_bDiffBaseStation == 0 && m_bMain && working.m_eStandbyMode == DbChannel::kStandbyAltInterface;
    ChannelChangeMarkers& markers = m_view.Markers();
    bool pageChange = false;
    const std::vector<TxRxField> fields = TxRxDifferences(working, stored, adding);
    for (const TxRxField field : fields) {
        const TxRxFieldMarkers m = MarkersOf(field, pairImpedance);
        // Markers are only added, never taken back, since the view's set also holds what others
        // have found. Assigning the value directly would lose it.
        markers.interfaceChanged = markers.interfaceChanged || m.interfaceChanged;
        markers.channelChanged = markers.channelChanged || m.channelChanged;
        markers.routingChanged = markers.routingChanged || m.routingChanged;
        markers.levelsChanged = markers.levelsChanged || m.levelsChanged;
        markers.pairChanged = markers.pairChanged || m.pairChanged;
        pageChange = pageChange || m.pageChange;
        if (m.indirectTargets)
            m_view.NoteIndirectTargets(working, stored);
        // A channel being added has no earlier state to report against, so its values set markers
        // but write no log lines.
        if (!adding)
            m_view.LogChange(FieldLabel(field), FieldValue(field, working));
    }
    // Cleared if at least one field asks for it and never set here, so the result of another page
    // is not overwritten.
    if (pageChange)
        markers.noPageChange = false;
    return !fields.empty();
}
