/*
 * Edits the signaling settings of one channel interface: method, plans, mobile radio type,
 * connection, repeater and remote repeat disable. LoadFromInterface fills the controls, the change
 * handlers adjust dependent controls and tell the view and its other pages, and SaveToInterface
 * writes the choices back. As a chosen method reaches the interface at the store, m_nPrevMethod
 * holds the last accepted one. Three flags steer the handlers: m_bRefilling blocks a nested refill
 * of the method list, m_bFilling keeps repeater updates from marking a modification, and
 * m_bFollowingChoice protects a fresh choice from a refill. SelectInterface has to come before
 * Load.
 */
#include "zorm/editors/channel/dlg_rchan_gen_signal.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/channel_page_helpers.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal_repeat.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/installation_variant.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <type_traits>

namespace {

// Console numbers run from 0 to 35; they are checked against this bound before a console or its
// relays are looked up.
constexpr int kMaxConsoles = 36;

DialogControl Label(int id, const QString& text, const QRect& rect)
{
    return {id, DialogControlKind::LText, text, rect};
}

DialogTemplate Dialog213()
{
    using P = DlgRChanGenSignal;
    DialogTemplate form;
    form.id = P::IDD;
    form.size = QSize(310, 215);
    std::vector<DialogControl>& c = form.controls;
    c.push_back(Label(P::IDC_METHOD_LABEL, QStringLiteral("Signaling Method:"), QRect(10, 12, 90, 8)));
    c.push_back(ComboControl(P::IDC_METHOD, QRect(105, 10, 90, 12)));
    c.push_back(Label(P::IDC_TONE_PLAN_LABEL, QStringLiteral("Tone Signaling Plan:"), QRect(10, 30, 90, 8)));
    c.push_back(ComboControl(P::IDC_TONE_PLAN, QRect(105, 28, 90, 12)));
    c.push_back(Label(P::IDC_DC_PLAN_LABEL, QStringLiteral("DC Signaling Plan:"), QRect(10, 48, 90, 8)));
    c.push_back(ComboControl(P::IDC_DC_PLAN, QRect(105, 46, 90, 12)));
    c.push_back(Label(P::IDC_MOBILE_TYPE_LABEL, QStringLiteral("Mobile Radio Type:"), QRect(10, 66, 90, 8)));
    c.push_back(ComboControl(P::IDC_MOBILE_TYPE, QRect(105, 64, 90, 12)));
    c.push_back({P::IDC_CONNECTION, DialogControlKind::GroupBox, QStringLiteral("Connection to Radio"),
                 QRect(205, 8, 98, 46)});
    c.push_back({P::IDC_DIRECT, DialogControlKind::RadioButton, QStringLiteral("Direct to Radio"),
                 QRect(212, 21, 85, 10)});
    c.push_back({P::IDC_THROUGH_KTX, DialogControlKind::RadioButton, QStringLiteral("Through a KTX"),
                 QRect(212, 36, 85, 10)});
    c.push_back(Label(P::IDC_REPEATER_LABEL, QStringLiteral("Repeater Type:"), QRect(10, 90, 90, 8)));
    c.push_back(ComboControl(P::IDC_REPEATER, QRect(105, 88, 90, 12)));
    c.push_back(Label(P::IDC_REMOTE_DISABLE_LABEL, QStringLiteral("Remote Repeat Disable:"), QRect(10, 108, 90, 8)));
    c.push_back(ComboControl(P::IDC_REMOTE_DISABLE, QRect(105, 106, 90, 12)));
    c.push_back({P::IDC_RELAY_BUTTON, DialogControlKind::PushButton, QStringLiteral("Add Repeat Disable Relay"),
                 QRect(205, 105, 98, 14)});
    c.push_back({P::IDC_TALK_PERMIT, DialogControlKind::CheckBox, QStringLiteral("Talk Permit"),
                 QRect(10, 130, 90, 10), true, false});
    // Ids and labels are paired by position, so both arrays have to keep the same order and
    // length.
    static constexpr int kEdits[] = {1138, 1139, 1140, 1141, 1142};
    static const char* const kEditLabels[] = {"Frequency (Hz):", "Min Tone (ms):", "Min Pause (ms):",
                                              "Number of Tones:", "Time Out (ms):"};
    for (int i = 0; i < 5; ++i) {
        // The rows start at 146, 159, 172, 185 and 198; the last edit ends at 210, inside the
        // form's height of 215. The label sits 2 units lower to centre its 8 units on the edit's
        // 12.
        const int y = 146 + 13 * i;
        c.push_back(Label(IDC_STATIC, QString::fromLatin1(kEditLabels[i]), QRect(20, y + 2, 80, 8)));
        c.push_back({kEdits[i], DialogControlKind::Edit, QString(), QRect(105, y, 50, 12), true, false});
    }
    return form;
}

QString Text(unsigned id)
{
    return QString::fromStdString(ZormString(id));
}

}  // namespace

// The lists, the relay button and the message boxes find their texts by these numbers, so the
// table has to be set before a page is constructed.
void DlgRChanGenSignal::LoadStrings()
{
    StringTable::Program().Set({
        {157, "Kelsa"},
        {259, "Local"},
        {271, "Tone"},
        {272, "DC"},
        {273, "Tone & DC"},
        {274, "Mobile"},
        {275, "Conv. Pelmo"},
        {276, "Halvern"},
        {277, "Vexa"},
        {278, "Ostrel"},
        {279, "Brakka"},
        {280, "Remote"},
        {281, "Relay Only"},
        {282, "Signal Only"},
        {283, "Relay & Signal"},
        {284, "Default"},
        {kRepeatDisableRelayId, "Repeat Disable Relay"},
        {444, "Continuous Tone"},
        {kEncryptionPlanId, "The selected tone plan does not support voice encryption.\n"
                            "Remove the voice encryption I/O configured on this channel."},
        {kDeleteAlternateId, "Changing its Signaling Method will delete the alternate channel!\n- Proceed anyway?"},
        {kPagerConflictId, "Could not complete the configuration request because:\n"
                           "- This conflicts with the channel steering configured on an External Pager."},
    });
}

// The text doubles as state: Choice compares the button's text with the "Edit" form to answer
// RelayButtonEdit. Any code that sets the button's text has to take it from here.
QString DlgRChanGenSignal::RelayButtonText(bool edit)
{
    return (edit ? QStringLiteral("Edit ") : QStringLiteral("Add ")) + Text(kRepeatDisableRelayId);
}

DlgRChanGenSignal::DlgRChanGenSignal(FViewRChanGen& view) : EditorPage(&view, kHelpTopic), m_view(view)
{
    // Enter commits the view, Esc and Ctrl+F4 cancel it, F1 opens the page's help topic.
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    const DialogTemplate form = Dialog213();
    const DialogUnits units = BuildDialog(*this, form);
    setMinimumSize(units.Size(form.size));
    m_cbMethod = FindControl<ExCComboBox>(*this, IDC_METHOD);
    m_cbTonePlan = FindControl<ExCComboBox>(*this, IDC_TONE_PLAN);
    m_cbDcPlan = FindControl<ExCComboBox>(*this, IDC_DC_PLAN);
    m_cbMobileType = FindControl<ExCComboBox>(*this, IDC_MOBILE_TYPE);
    m_cbRepeater = FindControl<ExCComboBox>(*this, IDC_REPEATER);
    m_cbRemoteDisable = FindControl<ExCComboBox>(*this, IDC_REMOTE_DISABLE);
    m_rbDirect = FindControl<QRadioButton>(*this, IDC_DIRECT);
    m_rbKtx = FindControl<QRadioButton>(*this, IDC_THROUGH_KTX);
    m_btnRelay = FindControl<QPushButton>(*this, IDC_RELAY_BUTTON);
    m_chkTalkPermit = FindControl<QCheckBox>(*this, IDC_TALK_PERMIT);
    for (const int id : {1138, 1139, 1140, 1141, 1142})
        m_talkPermitEdits.push_back(FindControl(*this, id));

    // activated reports a choice by the user, even of the entry already selected, and not a change
    // made by setCurrentIndex. Code that changes a list therefore calls the matching handler
    // itself where dependent controls have to follow.
    connect(m_cbMethod, &QComboBox::activated, this, [this] { OnSignalingMethodChange(); });
    connect(m_cbTonePlan, &QComboBox::activated, this, [this] { OnTonePlanChange(); });
    connect(m_cbDcPlan, &QComboBox::activated, this, [this] { MarkModified(); });
    connect(m_cbMobileType, &QComboBox::activated, this, [this] { OnMobileTypeChange(); });
    connect(m_cbRepeater, &QComboBox::activated, this, [this] { OnRepeaterTypeChange(true); });
    connect(m_cbRemoteDisable, &QComboBox::activated, this, [this] { OnRemoteRepeatDisableChange(true); });
    connect(m_rbDirect, &QRadioButton::clicked, this, [this] { MarkModified(); });
    connect(m_rbKtx, &QRadioButton::clicked, this, [this] { MarkModified(); });
    connect(m_btnRelay, &QPushButton::clicked, this, [this] { OnRepeatDisableRelay(); });

    // The fixed lists.
    CZORMWinDoc* doc = ZormFrame::Doc();
    // Kept for the page's lifetime, because OnTonePlanChange looks up there whether a plan
    // supports encryption.
    m_pTonePlanArDb = doc ? doc->GetTonePlans(1) : nullptr;
    SYSERR_VERIFY(m_pTonePlanArDb);
    FillPlanLists();
    // The second argument is the value stored in the interface, not a row. The mobile types are 0,
    // 2, 3 and 4, without 1, so an entry has to be found by its value.
    m_cbMobileType->InsertSorted(276, 0);
    m_cbMobileType->InsertSorted(278, 2);
    m_cbMobileType->InsertSorted(279, 3);
    m_cbMobileType->InsertSorted(157, 4);
    // These two repeater types are permanent entries. Local and Continuous Tone come and go
    // through OfferLocalRepeater and OfferContinuousTone.
    m_cbRepeater->InsertSorted(193, kRepeaterNone);
    m_cbRepeater->InsertSorted(280, kRepeaterRemote);
    m_cbRemoteDisable->InsertSorted(281, kRepeatDisableRelayOnly);
    m_cbRemoteDisable->InsertSorted(282, kRepeatDisableSignalOnly);
    m_cbRemoteDisable->InsertSorted(283, kRepeatDisableRelayAndSignal);
    m_chkTalkPermit->setEnabled(false);
}

DlgRChanGenSignal::~DlgRChanGenSignal() = default;

// Entry 0 is "Default"; numbered entries cover 1 to 31 and appear only for defined plans, so a
// defined tone plan 3 is listed as "Tone 3" with the value 3. Clearing drops the selection, which
// the caller has to set again.
void DlgRChanGenSignal::FillPlanLists()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    m_cbTonePlan->clear();
    m_cbDcPlan->clear();
    m_cbTonePlan->InsertSorted(284, 0);
    m_cbDcPlan->InsertSorted(284, 0);
    if (!doc)
        return;
    if (const auto tones = doc->GetTonePlans(1))
        for (std::uint32_t i = 1; i < tones->GetNumOfObjs() && i < 32; ++i)
            if ((*tones)[i].m_bIsDefined)
                m_cbTonePlan->InsertSorted(Text(271) + QStringLiteral(" %1").arg(i), i);
    if (const auto dcs = doc->GetDCPlans(1))
        for (std::uint32_t i = 1; i < dcs->GetNumOfObjs() && i < 32; ++i)
            if ((*dcs)[i].m_bIsDefined)
                m_cbDcPlan->InsertSorted(Text(272) + QStringLiteral(" %1").arg(i), i);
}

// Points into the view's current channel and is null without one. The pointer should not be kept
// across calls that let the view react, as the current channel may be another one afterwards.
DbChnInterface* DlgRChanGenSignal::Face() const
{
    DbChannel* channel = m_view.CurrentChannel();
    if (!channel)
        return nullptr;
    return m_bMain ? &channel->m_MainInterface : &channel->m_AltInterface;
}

// Null unless the alternate interface is in use as standby, so a caller's null test also answers
// whether a second interface counts at all.
DbChnInterface* DlgRChanGenSignal::OtherFace() const
{
    DbChannel* channel = m_view.CurrentChannel();
    if (!channel || channel->m_eStandbyMode != DbChannel::kStandbyAltInterface)
        return nullptr;
    return m_bMain ? &channel->m_AltInterface : &channel->m_MainInterface;
}

// The Config page's answer wins, so the offers here follow a placement that is not stored yet. A
// negative answer falls back to the interface's value, and -1 means that neither source knows.
int DlgRChanGenSignal::ConfigChoice(RChanChoice which) const
{
    if (const RChanPage* config = m_view.Page(RChanPageRole::Config)) {
        const int value = config->Choice(which);
        if (value >= 0)
            return value;
    }
    const DbChnInterface* face = Face();
    if (!face)
        return -1;
    switch (which) {
    case RChanChoice::Console:
        return face->m_byConsole;
    case RChanChoice::VikPosition:
        return face->m_byPosition;
    case RChanChoice::RadioCircuit:
        return face->m_byCircuit;
    case RChanChoice::Wires:
        return face->m_eNumOfWires;
    default:
        return -1;
    }
}

bool DlgRChanGenSignal::Loading() const
{
    return m_view.IsLoading();
}

// Silent during a load, so handlers that the load itself runs, such as OnMobileTypeChange, may
// call it without a test of their own.
void DlgRChanGenSignal::MarkModified()
{
    if (Loading())
        return;
    const DbChannel* channel = m_view.CurrentChannel();
    m_view.MarkModified(true, channel ? ChannelName(*channel) : std::string());
}

void DlgRChanGenSignal::SelectInterface(bool main)
{
    m_bMain = main;
}

void DlgRChanGenSignal::Load(const DbChannel& /*channel*/, int /*channelIndex*/)
{
    // Shift+Tab on the method list goes back to the view's tab control, Tab on the page's last
    // enabled control on to the view's control after it.
    SetFocusNeighbours(&m_view.Tabs(), ControlAfterTabs(m_view));
    LoadFromInterface();
}

// The argument is not used: the values go into the view's current channel, reached through Face.
bool DlgRChanGenSignal::Store(DbChannel& /*channel*/)
{
    return SaveToInterface();
}

// A negative result means no selection or a choice this page does not hold, the same convention
// ConfigChoice relies on when it asks the Config page.
int DlgRChanGenSignal::Choice(RChanChoice which) const
{
    switch (which) {
    case RChanChoice::SignalingMethod:
        return m_cbMethod->GetSelectedItem(true);
    case RChanChoice::RepeaterType:
        return m_cbRepeater->GetSelectedItem(true);
    case RChanChoice::RelayButtonEdit:
        return m_btnRelay->text() == RelayButtonText(true) ? 1 : 0;
    default:
        return -1;
    }
}

// Sets the control without calling its change handler, so dependent controls stay as they are
// until the caller updates them.
void DlgRChanGenSignal::Select(RChanChoice which, int value)
{
    if (which == RChanChoice::SignalingMethod)
        m_cbMethod->SelectItem(static_cast<std::uint32_t>(value), true);
    else if (which == RChanChoice::RepeaterType)
        m_cbRepeater->SelectItem(static_cast<std::uint32_t>(value), true);
    else if (which == RChanChoice::RelayButtonEdit)
        m_btnRelay->setText(RelayButtonText(value != 0));
}

QWidget* DlgRChanGenSignal::EntryControl()
{
    return m_cbMethod;
}

// Rebuilds the offered methods for the place the interface occupies, then brings list and
// interface into line. A new choice being followed wins over the interface; otherwise the
// interface's method wins.
void DlgRChanGenSignal::FillSignalingMethods()
{
    if (m_bRefilling)
        return;
    // OnSignalingMethodChange, called at the end, notifies the view. If that leads back here, the
    // nested call returns before it touches the list.
    const FlagGuard refilling(m_bRefilling);
    DbChannel* channel = m_view.CurrentChannel();
    DbChnInterface* face = Face();
    if (!channel || !face)
        return;
    const int console = ConfigChoice(RChanChoice::Console);
    const int slot = ConfigChoice(RChanChoice::VikPosition);
    const int circuit = ConfigChoice(RChanChoice::RadioCircuit);
    CZORMWinDoc* doc = ZormFrame::Doc();
    std::unique_ptr<DbConsole> record;
    // Valid are consoles 0 to 35, positions 1 to 3 and circuits 0 to 11. Outside these ranges no
    // record is read and the list keeps its present entries.
    if (doc && console >= 0 && console < kMaxConsoles && slot >= 1 && slot <= 3 && circuit >= 0 && circuit < 12)
        record = doc->GetConsole(console);
    if (record) {
        FlagGuard filling(m_bFilling);
        // clear() drops the selection, so it is read first and selected again once the new entries
        // are in.
        const int remembered = m_cbMethod->GetSelectedItem(true);
        m_cbMethod->clear();
        MethodOfferInputs inputs;
        inputs.wires = ConfigChoice(RChanChoice::Wires);
        inputs.channelMode = channel->m_eMode;
        inputs.singleFrequency = channel->IsSingleFrequency();
        inputs.mainCurrent = m_bMain;
        inputs.mainMethod = channel->m_MainInterface.m_eSignalingMethod;
        const auto index = static_cast<std::uint32_t>(slot);
        if (index < record->m_PeripheralAr.GetNumOfObjs() &&
            record->m_PeripheralAr[index].m_nType == DbPeripheral::kTypeVik)
            inputs.peripheral = &record->m_PeripheralAr[index];
        inputs.circuit = circuit;
        const MethodOffer offer = OfferedSignalingMethods(inputs);
        // Indexed by method number, so the order has to follow the method values: method 0 shows
        // "Tone", 3 "Tone & DC" and 6 "Vexa".
        static constexpr unsigned kTexts[] = {271, 272, 193, 273, 274, 275, 277};
        for (const int method : offer.methods)
            m_cbMethod->InsertSorted(kTexts[method], static_cast<std::uint32_t>(method));
        // Has to run before the interface's method is read below, so that the list is matched to
        // whatever the interface holds after it.
        ResetUnofferedMethod(*face, offer);
        if (remembered >= 0)
            m_cbMethod->SelectItem(static_cast<std::uint32_t>(remembered), true);
    }
    const int selected = m_cbMethod->GetSelectedItem(true);
    // The user's choice is not in the interface yet. Matching the list to the interface now would
    // put the old method back.
    if (m_bFollowingChoice && selected >= 0) {
        m_nPrevMethod = selected;
        return;
    }
    m_nPrevMethod = face->m_eSignalingMethod;
    if (selected != m_nPrevMethod) {
        // If the interface's method is no longer offered, the first row takes its place, or none
        // in an empty list. m_nPrevMethod still holds the interface's method, so the handler
        // treats the substitute as a change; with an empty list it returns at once.
        if (m_cbMethod->FindItemData(static_cast<std::uint32_t>(m_nPrevMethod)) >= 0)
            m_cbMethod->SelectItem(static_cast<std::uint32_t>(m_nPrevMethod), true);
        else
            m_cbMethod->setCurrentIndex(m_cbMethod->count() > 0 ? 0 : -1);
        OnSignalingMethodChange();
    }
}

void DlgRChanGenSignal::OfferLocalRepeater(bool offer)
{
    if (offer) {
        // The test makes repeated offers harmless, as the entry is not added twice.
        if (m_cbRepeater->FindItemData(kRepeaterLocal) < 0)
            m_cbRepeater->InsertSorted(259, kRepeaterLocal);
        return;
    }
    if (m_cbRepeater->FindItemData(kRepeaterLocal) < 0)
        return;
    // Read before the entry is deleted; if it was the chosen one, the list moves to None and is
    // not left without a selection.
    const bool chosen = m_cbRepeater->GetSelectedItem(true) == kRepeaterLocal;
    m_cbRepeater->DeleteItem(kRepeaterLocal, true);
    if (chosen)
        m_cbRepeater->SelectItem(kRepeaterNone, true);
}

// Follows the same steps as OfferLocalRepeater: no duplicate entry, and None if the withdrawn
// entry was selected.
void DlgRChanGenSignal::OfferContinuousTone(bool offer)
{
    if (offer) {
        if (m_cbRepeater->FindItemData(kRepeaterContinuous) < 0)
            m_cbRepeater->InsertSorted(444, kRepeaterContinuous);
        return;
    }
    if (m_cbRepeater->FindItemData(kRepeaterContinuous) < 0)
        return;
    const bool chosen = m_cbRepeater->GetSelectedItem(true) == kRepeaterContinuous;
    m_cbRepeater->DeleteItem(kRepeaterContinuous, true);
    if (chosen)
        m_cbRepeater->SelectItem(kRepeaterNone, true);
}

void DlgRChanGenSignal::LoadFromInterface()
{
    DbChannel* channel = m_view.CurrentChannel();
    if (!channel || !Face())
        return;
    // Goes first because it may run OnSignalingMethodChange, which sets other controls to
    // defaults. The interface is looked up after it, and the selections below then overwrite those
    // defaults.
    FillSignalingMethods();
    const DbChnInterface& face = *Face();
    FlagGuard filling(m_bFilling);
    m_cbTonePlan->SelectItem(face.m_byTonePlan, true);
    m_cbDcPlan->SelectItem(face.m_byDCPlan, true);
    m_cbMobileType->SelectItem(static_cast<std::uint32_t>(face.m_eMobileRadioType), true);
    const bool direct = face.m_eConnection == DbChnInterface::kConnectionDirect;
    m_rbDirect->setChecked(direct);
    m_rbKtx->setChecked(!direct);
    // Runs after the radio buttons are set, because mobile type 4 forces Direct whatever
    // connection the interface holds.
    OnMobileTypeChange();
    const int wires = face.m_eNumOfWires;
    const int method = face.m_eSignalingMethod;
    // This first try can miss Local or Continuous Tone, which the offers below add or withdraw. If
    // nothing is selected after them, the stored type is tried again, and None is the last resort.
    m_cbRepeater->SelectItem(static_cast<std::uint32_t>(face.m_eRepeaterType), true);
    // With 4 wires, method Tone, no receiver mute and installation variant 1, both extra types are
    // offered. With 3 wires and the rest unchanged, Continuous Tone alone remains.
    OfferLocalRepeater((wires == 2 || wires == 4) && method != kMethodPelmo && channel->m_bMuteRxOnTx == 0);
    OfferContinuousTone(InstallationVariant() == 1 && (wires == 3 || wires == 4) && method == kMethodTone);
    if (m_cbRepeater->GetSelectedItem(true) < 0)
        m_cbRepeater->SelectItem(static_cast<std::uint32_t>(face.m_eRepeaterType), true);
    if (m_cbRepeater->GetSelectedItem(true) < 0)
        m_cbRepeater->SelectItem(kRepeaterNone, true);
    if (face.m_eRepeaterType == kRepeaterRemote)
        m_cbRemoteDisable->SelectItem(static_cast<std::uint32_t>(face.m_eRemoteRepeatDisable), true);
    OnRepeaterTypeChange(false);
}

// Decides from the method selected in the list, not the stored one, so it also suits a choice just
// made. `clear` is handled on its own, after either case, and the talk permit controls stay
// disabled throughout.
void DlgRChanGenSignal::EnableControls(bool enable, bool clear)
{
    m_chkTalkPermit->setEnabled(false);
    for (QWidget* edit : m_talkPermitEdits)
        edit->setEnabled(false);
    const DbChannel* channel = m_view.CurrentChannel();
    const DbChnInterface* face = Face();
    if (enable && channel && face) {
        const int method = m_cbMethod->GetSelectedItem(true);
        // Tone and Conv. Pelmo use the tone plan, DC uses the DC plan, and Tone & DC uses both.
        // For the other methods both plan lists are disabled.
        m_cbTonePlan->setEnabled(method == kMethodTone || method == kMethodPelmo || method == kMethodToneDc);
        m_cbDcPlan->setEnabled(method == kMethodDc || method == kMethodToneDc);
        m_cbMobileType->setEnabled(method == kMethodMobile);
        // Mobile type 4 has a fixed direct connection, so its radio buttons stay locked even under
        // the method Mobile.
        const bool connection = method == kMethodMobile && m_cbMobileType->GetSelectedItem(true) != 4;
        m_rbDirect->setEnabled(connection);
        m_rbKtx->setEnabled(connection);
        // A channel mode other than 0 overrides what the method allowed above: method, plans and
        // repeater are locked and the repeater goes to None.
        if (channel->m_eMode != 0) {
            m_cbMethod->setEnabled(false);
            m_cbRepeater->setEnabled(false);
            m_cbRepeater->SelectItem(kRepeaterNone, true);
            m_cbTonePlan->setEnabled(false);
            m_cbDcPlan->setEnabled(false);
        } else {
            // Vexa on the alternate interface cannot be changed there; on the main interface the
            // list stays open.
            m_cbMethod->setEnabled(!(method == kMethodVexa && !m_bMain));
            const bool fixed = method == kMethodMobile || method == kMethodVexa;
            m_cbRepeater->setEnabled(!fixed);
            if (fixed)
                m_cbRepeater->SelectItem(kRepeaterNone, true);
        }
        // Comes after the repeater is settled, since the button and the disable list depend on its
        // selection.
        UpdateRepeatDisableButton();
    } else if (!enable) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_cbMethod, m_cbRepeater, m_cbRemoteDisable, m_btnRelay,
                                                                m_cbTonePlan, m_cbDcPlan, m_cbMobileType, m_rbDirect,
                                                                m_rbKtx})
            control->setEnabled(false);
    }
    if (!clear)
        return;
    for (QWidget* edit : m_talkPermitEdits)
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->clear();
    m_btnRelay->setText(RelayButtonText(false));
    // Back to the two permanent entries; Local and Continuous Tone return when the next load
    // offers them. The other lists keep their entries and lose just the selection.
    m_cbRepeater->clear();
    m_cbRepeater->InsertSorted(193, kRepeaterNone);
    m_cbRepeater->InsertSorted(280, kRepeaterRemote);
    for (ExCComboBox* list : {m_cbMethod, m_cbTonePlan, m_cbDcPlan, m_cbMobileType, m_cbRepeater, m_cbRemoteDisable})
        list->setCurrentIndex(-1);
}

// Takes repeater, method and disable choice from the controls, but the relay from the interface,
// and lets DecideRepeatDisable settle button, list and text together. Without a valid console
// number everything stays as it was.
void DlgRChanGenSignal::UpdateRepeatDisableButton()
{
    const DbChannel* channel = m_view.CurrentChannel();
    const DbChnInterface* face = Face();
    const int console = ConfigChoice(RChanChoice::Console);
    if (!channel || !face || console < 0 || console >= kMaxConsoles)
        return;
    RepeatDisableInputs in;
    in.repeaterType = m_cbRepeater->GetSelectedItem(true);
    in.method = m_cbMethod->GetSelectedItem(true);
    in.channelMode = channel->m_eMode;
    in.remoteRepeatDisable = m_cbRemoteDisable->GetSelectedItem(true);
    in.relayConfigured = RelayConfigured(face->m_RepeatDisableRelay);
    const ResourceModel* resources = m_view.Resources();
    in.freeRelay = resources && (resources->HasFreeConsoleRelay(console) || resources->HasFreeIOModuleRelay(console));
    const RepeatDisableState state = DecideRepeatDisable(in);
    m_btnRelay->setEnabled(state.buttonEnabled);
    m_cbRemoteDisable->setEnabled(state.listEnabled);
    // A negative value leaves the user's selection alone.
    if (state.listValue >= 0)
        m_cbRemoteDisable->SelectItem(static_cast<std::uint32_t>(state.listValue), true);
    m_btnRelay->setText(RelayButtonText(state.edit));
    // Has to come last: IsInputValid reads the disable list, which may just have been given
    // another value.
    m_view.SetPageEditable(*this, IsInputValid());
}

// Without a configured relay "Signal Only" is the one complete choice, so an empty selection is
// invalid too. Having no interface counts as valid, as there is nothing to complete.
bool DlgRChanGenSignal::IsInputValid() const
{
    const DbChnInterface* face = Face();
    if (!face)
        return true;
    return RelayConfigured(face->m_RepeatDisableRelay) ||
           m_cbRemoteDisable->GetSelectedItem(true) == kRepeatDisableSignalOnly;
}

std::string DlgRChanGenSignal::InvalidReason() const
{
    if (IsInputValid())
        return {};
    // Without a radio circuit no method is offered, and no repeat disable either: the page cannot
    // be completed where the interface is placed.
    if (m_cbMethod->count() == 0 || m_cbRemoteDisable->count() == 0)
        return "This interface has no radio circuit, so no signaling method can be offered: discard the changes "
               "or cancel, then place the channel where a circuit is free.";
    // Both lists have entries here, so what remains is a choice other than "Signal Only" without a
    // relay.
    return "The remote repeat disable needs a relay: add one, or choose \"Signal Only\".";
}

// Both refusals come before any change, so restoring the list is enough to undo a rejected choice.
// An accepted method then updates this page, the other pages and finally the view.
void DlgRChanGenSignal::OnSignalingMethodChange()
{
    DbChannel* channel = m_view.CurrentChannel();
    DbChnInterface* face = Face();
    const int method = m_cbMethod->GetSelectedItem(true);
    if (method < 0 || !channel || !face)
        return;
    const int index = m_view.SelectedChannel();
    const int steering = index >= 0 ? m_view.Indirect().pagerSteering[static_cast<std::size_t>(index)] : 0;
    const DbChnInterface* other = OtherFace();
    // The other interface counts here only if it is in use with a method other than None and
    // Mobile.
    const bool otherCarries = other && other->m_eSignalingMethod != kMethodNone &&
                              other->m_eSignalingMethod != kMethodMobile;
    // m_nPrevMethod itself stays untouched, so the next choice is again compared with the last
    // accepted method. A negative value means there is nothing to go back to.
    const auto restore = [this] {
        if (m_nPrevMethod >= 0)
            m_cbMethod->SelectItem(static_cast<std::uint32_t>(m_nPrevMethod), true);
    };
    if (method != m_nPrevMethod && PagerSteeringRefuses(steering, method, otherCarries)) {
        ZormFrame::Services().ShowMessageBoxFromId(kPagerConflictId, MB_OK | MB_ICONEXCLAMATION, IDOK);
        restore();
        return;
    }
    // Asked when the choice crosses the line between Vexa and the rest, in either direction: Tone
    // to Vexa or Vexa to DC, but not Tone to DC.
    if (channel->m_eStandbyMode == DbChannel::kStandbyAltInterface && m_nPrevMethod >= 0 &&
        (method == kMethodVexa) != (m_nPrevMethod == kMethodVexa)) {
        if (ZormFrame::Services().ShowMessageBoxFromId(kDeleteAlternateId, MB_YESNO | MB_ICONEXCLAMATION, IDNO) !=
            IDYES) {
            restore();
            return;
        }
        // Records the request in the view's markers; the alternate interface is not removed at
        // this point.
        m_view.Markers().deleteAltRequested = true;
    }
    // Set before the pages and the view react, so a nested call for the same method finds no
    // change and does not ask again.
    m_nPrevMethod = method;
    const MethodChoiceEffects effects = DecideMethodChoice(method, face->m_byNumOfFrequencies, steering);
    {
        // Keeps OnRepeaterTypeChange from marking the view for each default; one MarkModified at
        // the end covers the whole choice.
        FlagGuard filling(m_bFilling);
        if (effects.tonePlanDefault)
            m_cbTonePlan->SelectItem(0, true);
        if (effects.dcPlanDefault)
            m_cbDcPlan->SelectItem(0, true);
        if (effects.radioTypeDefault)
            m_cbMobileType->SelectItem(0, true);
        if (effects.connectionDirect) {
            m_rbDirect->setChecked(true);
            m_rbKtx->setChecked(false);
        }
        if (effects.repeaterNone)
            m_cbRepeater->SelectItem(kRepeaterNone, true);
        OnRepeaterTypeChange(false);
        const int wires = ConfigChoice(RChanChoice::Wires);
        // With 2 wires Local is offered whenever the effects allow it, with 4 wires only if the
        // receiver is not muted on transmit. In the remaining cases the entry stays as it is.
        if (effects.localRepeaterWithdrawn)
            OfferLocalRepeater(false);
        else if (effects.twoWireOffered && (wires == 2 || (wires == 4 && channel->m_bMuteRxOnTx == 0)))
            OfferLocalRepeater(true);
        if (InstallationVariant() == 1)
            OfferContinuousTone((wires == 3 || wires == 4) && method == kMethodTone);
    }
    for (const RChanPageRole role : {RChanPageRole::Config, RChanPageRole::TxRx, RChanPageRole::CallerId,
                                     RChanPageRole::Pelmo, RChanPageRole::Receiver})
        if (RChanPage* page = m_view.Page(role)) {
            page->ApplyMethodChoice(effects);
            // The count is sent on only if it differs from the interface's, so a method that keeps
            // it leaves the pages' selection alone.
            if (effects.frequencyCount != face->m_byNumOfFrequencies)
                page->Select(RChanChoice::FrequencyCount, effects.frequencyCount);
        }
    if (effects.checkPelmoOptions)
        if (RChanPage* pelmo = m_view.Page(RChanPageRole::Pelmo))
            pelmo->CheckAllCallTypes();
    // The first argument is false in one case, a load into a disabled page, whose controls then
    // have to stay disabled.
    EnableControls(isEnabled() || !Loading(), false);
    {
        // The interface still holds the old method. If the view's reaction refills the list, this
        // flag makes the refill keep the new selection.
        const FlagGuard following(m_bFollowingChoice);
        m_view.OnSignalingMethodChanged();
    }
    // Looked up again, because the view has just reacted and the earlier pointers may no longer
    // belong to its current channel.
    channel = m_view.CurrentChannel();
    face = Face();
    if (!channel || !face)
        return;
    const DbChnInterface* otherFace = OtherFace();
    // The flags are shared by both interfaces, so they are reset when the last Pelmo method goes.
    // Changing the main interface from Pelmo to Tone keeps them while an alternate in use still
    // has Pelmo.
    if (face->m_eSignalingMethod == kMethodPelmo && method != kMethodPelmo &&
        !(otherFace && otherFace->m_eSignalingMethod == kMethodPelmo)) {
        channel->ResetConsoleFlags();
        channel->ResetOptionFlags();
    }
    if (!Loading()) {
        MarkModified();
        m_view.SetPageEditable(*this, IsInputValid());
    }
}

void DlgRChanGenSignal::OnTonePlanChange()
{
    const DbChnInterface* face = Face();
    const int plan = m_cbTonePlan->GetSelectedItem(true);
    // The plan number indexes the table, so it is checked against the table's size first. The
    // check matters only while voice encryption is on.
    if (face && face->m_bVoiceEncryption == 1 && plan >= 0 && m_pTonePlanArDb &&
        static_cast<std::uint32_t>(plan) < m_pTonePlanArDb->GetNumOfObjs()) {
        const DbTonePlan& chosen = (*m_pTonePlanArDb)[static_cast<std::uint32_t>(plan)];
        if (chosen.m_bIsDefined && chosen.m_bEncryptionSupported == 0) {
            // Goes back to the interface's plan, not to the previous selection: with plan 2
            // stored, choosing plan 5 without encryption support returns the list to 2.
            m_cbTonePlan->SelectItem(face->m_byTonePlan, true);
            ZormFrame::Services().ShowMessageBox(StringTable::Program().Get(kEncryptionPlanId),
                                                 MB_OK | MB_ICONEXCLAMATION, IDOK);
            return;
        }
    }
    MarkModified();
}

void DlgRChanGenSignal::OnMobileTypeChange()
{
    // Type 4 ("Kelsa") forces Direct and locks both buttons. Other types unlock them only under
    // the method Mobile; under other methods the buttons are left as they are.
    const bool kelsa = m_cbMobileType->GetSelectedItem(true) == 4;
    if (kelsa) {
        m_rbDirect->setEnabled(false);
        m_rbKtx->setEnabled(false);
        m_rbDirect->setChecked(true);
        m_rbKtx->setChecked(false);
    } else if (m_cbMethod->GetSelectedItem(true) == kMethodMobile) {
        m_rbDirect->setEnabled(true);
        m_rbKtx->setEnabled(true);
    }
    MarkModified();
}

void DlgRChanGenSignal::OnRepeaterTypeChange(bool byUser)
{
    const DbChnInterface* face = Face();
    if (m_cbRepeater->GetSelectedItem(true) == kRepeaterRemote && face) {
        // Choosing Remote starts from the disable setting held in the interface, not from what the
        // list last showed.
        m_cbRemoteDisable->SelectItem(static_cast<std::uint32_t>(face->m_eRemoteRepeatDisable), true);
        if (face->m_eRemoteRepeatDisable != kRepeatDisableSignalOnly)
            OnRemoteRepeatDisableChange(false);
    }
    // A user's change of repeater type gives up the repeat disable relay. This comes before the
    // update below, which reads the relay from the interface to decide between "Add" and "Edit".
    if (byUser)
        m_view.ReleaseChannelRelay();
    OnRemoteRepeatDisableChange(false);
}

void DlgRChanGenSignal::OnRemoteRepeatDisableChange(bool byUser)
{
    // "Signal Only" needs no relay, so a user's choice of it releases the one held. Calls made by
    // the code pass false and leave the relay alone.
    if (byUser && m_cbRemoteDisable->GetSelectedItem(true) == kRepeatDisableSignalOnly)
        m_view.ReleaseChannelRelay();
    UpdateRepeatDisableButton();
    // MarkModified is silent during a load; m_bFilling also covers the defaults set while a method
    // change is carried out.
    if (!m_bFilling)
        MarkModified();
}

void DlgRChanGenSignal::OnRepeatDisableRelay()
{
    DlgRChanGenSignalRepeat dialog(*this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // The accepted dialog may have changed the relay, which decides the button's text and whether
    // the page's input is valid.
    UpdateRepeatDisableButton();
    MarkModified();
}

// The caller owns the copy and may change it freely; the channel sees the changes once
// SetInterface is called. Null without a current channel.
std::unique_ptr<DbChnInterface> DlgRChanGenSignal::GetInterfaceCopy() const
{
    const DbChnInterface* face = Face();
    return face ? std::make_unique<DbChnInterface>(*face) : nullptr;
}

// Replaces the whole interface, not just the fields shown here, so a value changed in the channel
// since the copy was taken is overwritten.
void DlgRChanGenSignal::SetInterface(const DbChnInterface& face)
{
    if (DbChnInterface* own = Face())
        *own = face;
}

// The method is stored first, because that step can change other parts of the interface and makes
// the other pages follow. The remaining fields are then taken from the controls. Returns whether
// anything changed.
bool DlgRChanGenSignal::SaveToInterface()
{
    DbChannel* channel = m_view.CurrentChannel();
    DbChnInterface* face = Face();
    if (!m_view.IsModified() || !channel || !face)
        return false;
    // The flag is consumed: a change noted before this store is reported once and then cleared.
    bool changed = m_bChanged;
    m_bChanged = false;
    const int method = m_cbMethod->GetSelectedItem(true);
    if (method >= 0 && method != face->m_eSignalingMethod) {
        const DbChnInterface* other = OtherFace();
        const bool otherKeepsPelmo = other && other->m_eSignalingMethod == kMethodPelmo;
        // Set ahead of StoreSignalingMethod so that it already sees the direct connection. The
        // choice "Through a KTX" is written further down.
        if (m_rbDirect->isChecked())
            face->m_eConnection = DbChnInterface::kConnectionDirect;
        const MethodStoreSteps steps = StoreSignalingMethod(*channel, *face, method, otherKeepsPelmo);
        if (steps.releaseMainStandby)
            m_view.ReleaseMainStandbyRelays();
        if (steps.releaseEncryptionIo)
            m_view.ReleaseVoiceEncryptionIO();
        const int count = m_view.CurrentFrequencyCount();
        const int index = m_view.SelectedChannel();
        if (count > 1 && index >= 0 && index < static_cast<int>(DbChannel::MAX_NUM_CHANNELS) &&
            (steps.withdrawIndirect || steps.offerIndirect)) {
            auto& free = m_view.MutableIndirect().free[static_cast<std::size_t>(index)];
            // Entry 0 is left alone: with 3 frequencies, entries 1 and 2 are set, and index 3 is
            // the highest reached. The same line offers or withdraws, depending on offerIndirect.
            for (int i = 1; i < count && i < 4; ++i)
                free[static_cast<std::size_t>(i)] = steps.offerIndirect;
        }
        // The pages follow after the interface has been updated, and get the same steps; the
        // Receiver page, for one, releases its cells when the steps ask for it.
        for (const RChanPageRole role : {RChanPageRole::Config, RChanPageRole::TxRx, RChanPageRole::CallerId,
                                         RChanPageRole::Pelmo, RChanPageRole::Receiver})
            if (RChanPage* page = m_view.Page(role))
                page->ApplyMethodStore(steps, *face);
        changed = true;
    }
    // A negative key means no selection and keeps the stored value. The comparison goes through
    // int because the fields have different types, and the key is cast back to the field's own
    // type.
    const auto take = [&changed](int key, auto& field) {
        if (key < 0 || static_cast<int>(field) == key)
            return;
        field = static_cast<std::remove_reference_t<decltype(field)>>(key);
        changed = true;
    };
    take(m_cbTonePlan->GetSelectedItem(true), face->m_byTonePlan);
    take(m_cbDcPlan->GetSelectedItem(true), face->m_byDCPlan);
    take(m_cbMobileType->GetSelectedItem(true), face->m_eMobileRadioType);
    if (m_rbDirect->isChecked() || m_rbKtx->isChecked()) {
        take(m_rbDirect->isChecked() ? DbChnInterface::kConnectionDirect : DbChnInterface::kConnectionThroughKtx,
             face->m_eConnection);
        // Checked outside `take`, so a direct mobile connection drops its parallel unit even when
        // the connection itself did not change.
        if (face->m_eSignalingMethod == kMethodMobile && face->m_eConnection == DbChnInterface::kConnectionDirect &&
            face->m_eParallelUnit != 0) {
            face->m_eParallelUnit = 0;
            changed = true;
        }
    }
    take(m_cbRepeater->GetSelectedItem(true), face->m_eRepeaterType);
    int disable = m_cbRemoteDisable->GetSelectedItem(true);
    // The stored setting must not rely on a relay that is not configured: "Relay Only" without a
    // relay is stored as "Signal Only".
    if ((disable == kRepeatDisableRelayOnly || disable == kRepeatDisableRelayAndSignal) &&
        !RelayConfigured(face->m_RepeatDisableRelay))
        disable = kRepeatDisableSignalOnly;
    // The reverse case: "Signal Only" with a relay still configured releases the relay, so setting
    // and relay agree after the store.
    if (disable == kRepeatDisableSignalOnly && RelayConfigured(face->m_RepeatDisableRelay)) {
        m_view.ReleaseChannelRelay();
        changed = true;
    }
    take(disable, face->m_eRemoteRepeatDisable);
    return changed;
}

// Turns a label into a log name by cutting colons and blanks at the end: "Signaling Method:"
// becomes "Signaling Method". A group box gives its title; a control of another kind gives an
// empty text.
std::string DlgRChanGenSignal::LabelText(int id) const
{
    const QWidget* label = FindControl(*this, id);
    QString text;
    if (const auto* box = qobject_cast<const QGroupBox*>(label))
        text = box->title();
    else if (const auto* plain = qobject_cast<const QLabel*>(label))
        text = plain->text();
    while (!text.isEmpty() && (text.endsWith(':') || text.endsWith(' ')))
        text.chop(1);
    return text.toStdString();
}

// Returns whether the working channel differs in the fields compared here. While a channel is
// being added, differences still set the result, but no single changes are logged.
bool DlgRChanGenSignal::LogChanges(const DbChannel* working, const DbChannel* stored)
{
    if (!working || !stored || *working == *stored)
        return false;
    const bool adding = m_view.IsAdding();
    bool result = false;
    const auto compare = [&](const DbChnInterface& now, const DbChnInterface& before) {
        const auto field = [&](bool differs, int labelId, const QString& text) {
            if (!differs)
                return;
            result = true;
            if (!adding)
                m_view.LogChange(LabelText(labelId), text.toStdString());
        };
        field(now.m_eSignalingMethod != before.m_eSignalingMethod, IDC_METHOD_LABEL, m_cbMethod->currentText());
        field(now.m_byTonePlan != before.m_byTonePlan, IDC_TONE_PLAN_LABEL, m_cbTonePlan->currentText());
        field(now.m_byDCPlan != before.m_byDCPlan, IDC_DC_PLAN_LABEL, m_cbDcPlan->currentText());
        field(now.m_eMobileRadioType != before.m_eMobileRadioType, IDC_MOBILE_TYPE_LABEL,
              m_cbMobileType->currentText());
        field(now.m_eConnection != before.m_eConnection, IDC_CONNECTION,
              now.m_eConnection == DbChnInterface::kConnectionDirect ? m_rbDirect->text() : m_rbKtx->text());
        field(now.m_eRepeaterType != before.m_eRepeaterType, IDC_REPEATER_LABEL, m_cbRepeater->currentText());
        field(now.m_eRemoteRepeatDisable != before.m_eRemoteRepeatDisable, IDC_REMOTE_DISABLE_LABEL,
              m_cbRemoteDisable->currentText());
    };
    compare(working->m_AltInterface, stored->m_AltInterface);
    if (!adding)
        compare(working->m_MainInterface, stored->m_MainInterface);
    // Unlike the fields above, the relay is compared for the shown interface alone.
    const DbRadioRelay& now = (m_bMain ? working->m_MainInterface : working->m_AltInterface).m_RepeatDisableRelay;
    const DbRadioRelay& before = (m_bMain ? stored->m_MainInterface : stored->m_AltInterface).m_RepeatDisableRelay;
    if (now != before) {
        result = true;
        if (!adding) {
            const std::string label = ZormString(kRepeatDisableRelayId);
            // No relay before and one now is logged as added, the reverse as removed. If both are
            // configured but differ, it is logged as modified.
            if (RelayConfigured(now) && !RelayConfigured(before))
                LogPartAdded(label);
            else if (!RelayConfigured(now) && RelayConfigured(before))
                LogPartRemoved(label);
            else
                LogPartModified(label);
        }
    }
    if (result)
        m_view.Markers().interfaceChanged = true;
    return result;
}

// Can take controls away but not give them back: each enabled state is combined with the present
// one, so a lock set for another reason survives.
void DlgRChanGenSignal::ApplyModeLocks(const ModeSteps& steps)
{
    m_cbMethod->setEnabled(steps.signalingEnabled && m_cbMethod->isEnabled());
    if (!steps.plansEnabled) {
        m_cbTonePlan->setEnabled(false);
        m_cbDcPlan->setEnabled(false);
    }
    if (steps.repeaterReset)
        m_cbRepeater->SelectItem(kRepeaterNone, true);
    m_cbRepeater->setEnabled(steps.repeaterEnabled && m_cbRepeater->isEnabled());
    // Follows the repeater reset, whose result decides the relay button and the disable list.
    UpdateRepeatDisableButton();
}

// Sets the enabled states outright, unlike ApplyModeLocks, so it can also unlock controls. A
// negative method means there is nothing to apply and leaves the page alone.
void DlgRChanGenSignal::ApplySignalingSteps(const SignalingSteps& steps)
{
    if (steps.method < 0)
        return;
    m_cbTonePlan->setEnabled(steps.tonePlan);
    m_cbDcPlan->setEnabled(steps.dcPlan);
    m_cbMobileType->setEnabled(steps.mobileType);
    // Mobile type 4 keeps its fixed direct connection even if the steps allow a choice; the second
    // button simply copies the state of the first.
    m_rbDirect->setEnabled(steps.connection && m_cbMobileType->GetSelectedItem(true) != 4);
    m_rbKtx->setEnabled(m_rbDirect->isEnabled());
    if (steps.repeaterReset)
        m_cbRepeater->SelectItem(kRepeaterNone, true);
    m_cbRepeater->setEnabled(steps.repeater);
    if (steps.updateRepeatDisable)
        UpdateRepeatDisableButton();
}
