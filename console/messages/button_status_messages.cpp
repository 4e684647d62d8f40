/*
 * Turns button status messages from the link into record states and redraw requests. Each handler
 * checks the length and value ranges first and drops a message that does not fit without touching
 * a record. Buttons that exist once find their record on construction and share one Process with a
 * hook for further redraws; the indexed ones look theirs up while processing, mostly through
 * StoreState. State is stored before the redraw is requested, so views see the new value.
 */
#include "console/messages/button_status_messages.h"

#include "console/messages/message_text.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"

#include <vector>

namespace {

// Update kinds of the views these messages redraw.
constexpr int kUpdateStateImage = 3;
constexpr int kUpdateChannelTransmitImage = 55;
constexpr int kUpdateLineHold = 7;
constexpr int kUpdateFull = 255;

void Redraw(int index, int kindCode, int updateKind)
{
    ConsoleServices::Shell().UpdatePageObjects(index, kindCode, updateKind, -1);
}

// Stores the state of the button (kind, index) and redraws it; nothing when the button does not
// exist.
void StoreState(int kindCode, int index, int state)
{
    // The index comes from the link, so a button this console does not have is an ordinary case.
    if (PageObjectDbase* record = FindResourceRecord(kindCode, index)) {
        record->SetState(state);
        Redraw(index, kindCode, kUpdateStateImage);
    }
}

// The state of a transmit button: 2 transmitting, 1 selected, 0 neither.
int TransmitButtonState(bool selected, bool transmit)
{
    // Transmitting wins over selected, so a button that is both shows 2.
    return transmit ? 2 : selected ? 1 : 0;
}

}  // namespace

ZurPcSingleButtonMsg::ZurPcSingleButtonMsg(const Msg& message, int kindCode, int highestState, bool exactLength)
    : CGMsgFromMsg(message), m_kindCode(kindCode), m_highestState(highestState), m_exactLength(exactLength),
      m_record(FindResourceRecord(kindCode, 0))
{
}

void ZurPcSingleButtonMsg::Process()
{
    // With an exact length a message of two bytes is refused; otherwise extra bytes are ignored.
    if (!m_record || Size() < 1 || (m_exactLength && Size() != 1) || Byte(0) > m_highestState)
        return;
    m_record->SetState(Byte(0));
    Redraw(0, m_kindCode, kUpdateStateImage);
    // Runs only for an accepted message, so overrides can rely on a record that is not null and
    // already holds the new state.
    AfterStore();
}

ZurPcAllMuteMsg::ZurPcAllMuteMsg(const Msg& message) : ZurPcSingleButtonMsg(message, KIND_ALL_MUTE, 1) {}

void ZurPcAllMuteMsg::AfterStore()
{
    // One mute button affects the transmit image of all 128 channels, whether or not its state
    // differs from before.
    for (int channel = 0; channel < 128; ++channel)
        Redraw(channel, KIND_CHANNEL, kUpdateChannelTransmitImage);
}

ZurPcLineButtonMsg::ZurPcLineButtonMsg(const Msg& message, int kindCode, bool exactLength)
    : ZurPcSingleButtonMsg(message, kindCode, 1, exactLength)
{
}

// The cast requires the hold, release and flash records all to be FBHoldDbase objects.
void ZurPcLineButtonMsg::AfterStore()
{
    // A copy: redrawing a line may change the list.
    const std::vector<std::uint8_t> lines = static_cast<FBHoldDbase*>(Record())->GetKeypadLines();
    for (std::uint8_t line : lines)
        Redraw(line, KIND_TELEPHONE, kUpdateLineHold);
    SpeedDialDialogService* speedDial = ConsoleServices::Paging().SpeedDial();
    if (speedDial && speedDial->IsVisible())
        speedDial->RefreshLineKeypad();
}

ZurPcHoldMsg::ZurPcHoldMsg(const Msg& message) : ZurPcLineButtonMsg(message, KIND_HOLD, true) {}
ZurPcReleaseMsg::ZurPcReleaseMsg(const Msg& message) : ZurPcLineButtonMsg(message, KIND_RELEASE, true) {}
ZurPcFlashMsg::ZurPcFlashMsg(const Msg& message) : ZurPcLineButtonMsg(message, KIND_FLASH, false) {}

ZurPcSupervisoryMsg::ZurPcSupervisoryMsg(const Msg& message)
    : CGMsgFromMsg(message), m_record(FindResourceRecord(KIND_SUPERVISORY, 0))
{
}

void ZurPcSupervisoryMsg::Process()
{
    if (!m_record || Size() < 1 || Byte(0) > 1)
        return;
    // The event is the reverse of the status byte: status 1 gives event 0, status 0 gives event 1.
    const int event = Byte(0) == 1 ? 0 : 1;
    // Layout reconfiguration counts as being a supervisor.
    const int supervisor = CMiscVariables::m_bSupervisor || LayoutReconfigMode_G ? 1 : 0;
    static_cast<FBSupervisoryDbase*>(m_record)->HandleEvent(event, supervisor);
}

// The checked cast gives null when the record is absent or of another class, and Process then
// ignores the message.
ZurPcHeadSetSplit::ZurPcHeadSetSplit(const Msg& message)
    : CGMsgFromMsg(message), m_record(dynamic_cast<FBHeadSetSplitDb*>(FindResourceRecord(KIND_HEADSET_SPLIT, 0)))
{
}

void ZurPcHeadSetSplit::Process()
{
    if (!m_record || Size() < 1)
        return;
    // Compared before the store below, which overwrites the old state.
    const bool changed = m_record->GetState() != Byte(0);
    m_record->SetState(Byte(0));
    if (changed)
        Redraw(0, KIND_HEADSET_SPLIT, kUpdateFull);
}

void ZurPcAlarmMsg::Process()
{
    if (Size() >= 2 && Byte(0) <= 31 && Byte(1) <= 3)
        StoreState(KIND_ALARM, Byte(0), Byte(1));
}

void ZurPcAlertMsg::Process()
{
    // State 2 is refused; 0, 1 and 3 are the ones accepted.
    if (Size() >= 2 && Byte(0) <= 7 && (Byte(1) <= 1 || Byte(1) == 3))
        StoreState(KIND_ALERT, Byte(0), Byte(1));
}

void ZurPcPublicAddressMsg::Process()
{
    if (Size() >= 2 && Byte(0) <= 3 && Byte(1) <= 2)
        StoreState(KIND_PUBLIC_ADDRESS, Byte(0), Byte(1));
}

void ZurPcMultiSelect::Process()
{
    if (Size() < 3 || Byte(0) > 10)
        return;
    const bool selected = Byte(1) != 0;
    const bool transmit = Byte(2) != 0;
    // This numbering differs from TransmitButtonState: selected and transmitting is 2, selected
    // alone 3, transmitting alone 0, neither 1.
    const int state = selected ? (transmit ? 2 : 3) : (transmit ? 0 : 1);
    StoreState(KIND_MSEL, Byte(0), state);
}

void ZurPcAPB::Process()
{
    // Transmit buttons count from 1.
    if (Size() >= 3 && Byte(0) >= 1 && Byte(0) <= 10)
        StoreState(KIND_MSEL_TX, Byte(0), TransmitButtonState(Byte(1) != 0, Byte(2) != 0));
}

void ZurPcPpMSel::Process()
{
    if (Size() < 3 || Byte(0) < 11 || Byte(0) > 26)
        return;
    // The link numbers these buttons 11 to 26, the records 0 to 15.
    const int index = Byte(0) - 11;
    auto* record = static_cast<FBPpMSelDbase*>(FindResourceRecord(KIND_PP_MSEL, index));
    if (!record)
        return;
    const bool selected = Byte(1) != 0;
    const bool transmit = Byte(2) != 0;
    // The second flag stays only while the button transmits.
    const int flag = transmit && record->GetFlag() != 0 ? 1 : 0;
    // Idle states are 0 and 1, transmitting ones 2 and 3, and the flag lifts those to 4 and 5:
    // selected, transmitting and flagged is 3 + 2 = 5.
    const int state = transmit ? (selected ? 3 : 2) + (flag ? 2 : 0) : (selected ? 1 : 0);
    record->SetState(state);
    record->SetFlag(flag);
    Redraw(index, KIND_PP_MSEL, kUpdateStateImage);
}

void ZurPcPpAPB::Process()
{
    // Uses the link numbers of ZurPcPpMSel, so 11 is record 0 and 26 is record 15.
    if (Size() >= 3 && Byte(0) >= 11 && Byte(0) <= 26)
        StoreState(KIND_PP_APB, Byte(0) - 11, TransmitButtonState(Byte(1) != 0, Byte(2) != 0));
}

void ZurPcFireAmpMessage::Process()
{
    if (Size() < 1)
        return;
    // The first byte picks the layout of the rest, so each case checks its own minimum length.
    switch (Byte(0)) {
    case 0: {
        // Four leading bytes and at least 16 of name.
        if (Size() < 20)
            return;
        const int amplifier = Byte(1);
        PageObjectDbase* record = SysResDb_G.FindRecord(KIND_FIRE_AMP, amplifier);
        if (!record)
            return;
        record->SetDefined(true);
        // Another console uses the amplifier: this one lets it go.
        if (Byte(2) != 0 && Byte(3) != CMiscVariables::m_iConsoleId) {
            // The views are removed and the release sent only on the change from enabled to
            // disabled; a repeated report finds the record disabled and sends nothing more.
            if (record->IsEnabled()) {
                ConsoleServices::Shell().RemovePageObjects(amplifier, KIND_FIRE_AMP);
                PcZurFireAmpBitSetMsg().Send();
            }
            record->SetEnabled(false);
        } else {
            // Reached when nobody uses the amplifier or when this console is the user.
            record->SetEnabled(true);
        }
        std::string name = LinkText(Payload(), 4, Size() - 4);
        TrimTrailingSpace(name);
        record->SetName(name);
        record->InvalidateViews();
        Redraw(amplifier, KIND_FIRE_AMP, kUpdateFull);
        return;
    }
    case 1: {
        // The highest byte read below is number 6.
        if (Size() < 7)
            return;
        auto* record = static_cast<FireAmpObjectDbase*>(SysResDb_G.FindRecord(KIND_FIRE_AMP, Byte(1)));
        if (!record)
            return;
        // The status values in storage order come from bytes 4, 3, 5, 2 and 6.
        const std::size_t bytes[] = {4, 3, 5, 2, 6};
        for (std::size_t value = 0; value < 5; ++value)
            record->m_status[value] = Byte(bytes[value]);
        Redraw(Byte(1), KIND_FIRE_AMP, kUpdateFull);
        return;
    }
    case 2:
    case 3:
        // Both kinds of button share this layout of index and state.
        if (Size() >= 3)
            StoreState(Byte(0) == 2 ? KIND_FIRE_AMP_MSEL : KIND_FIRE_AMP_APB, Byte(1), Byte(2));
        return;
    default:
        return;
    }
}
