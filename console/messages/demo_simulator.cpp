/*
 * Plays the part of the radio and telephone equipment: it changes simulated state and sends the
 * console the status messages that real hardware would cause. The dialog's requests enter at
 * Simulator, which finds the channel, line, intercom or alarm; that object updates itself, drives
 * its sound player and passes bytes to Deliver, which dispatches them as a Msg. GroupManager
 * spreads a channel's call to the other members of its group and back. Channels compare their
 * simulated values with the resource record, so the order of state change, status message and
 * record lookup matters throughout.
 */
#include "console/messages/demo_simulator.h"

#include "console/link/msg.h"
#include "console/messages/demo_sound.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "platform/message_target.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"

#include <algorithm>
#include <random>

namespace QVSDemoZURSimulator {

namespace {

using UnitId = std::array<std::uint8_t, 12>;

// The values named Status, Detect, Record and so on are message codes for Deliver; those named for
// a position, state or limit are not.
constexpr std::uint8_t kAlarmStatus = 1;
constexpr std::uint8_t kHoldStatus = 8;
constexpr std::uint8_t kReleaseStatus = 9;
constexpr std::uint8_t kFlashStatus = 10;
constexpr std::uint8_t kChannelStatus = 25;
constexpr std::uint8_t kIntercomStatus = 33;
constexpr std::uint8_t kLineStatus = 34;
constexpr std::uint8_t kGeneralIoStatus = 48;
constexpr std::uint8_t kSpeedDialStatus = 77;
constexpr std::uint8_t kDialledDigits = 91;
constexpr int kRinging = 1;
// A line or intercom in this state keeps the shared line-state timer running, see
// StopLineStateTimerUnlessNeeded.
constexpr int kLineStateWithTimer = 5;
// Alarm index 3, the entry "ALARM4" of the dialog, also switches the I/O point at position 6 of
// the simulator's list.
constexpr int kAlarmLinkedToIoPoint = 3;
constexpr std::size_t kAlarmIoPointPosition = 6;
constexpr std::size_t kMostDialledDigits = 32;
constexpr int kDialledLines = 72;
constexpr std::uint8_t kDisplayText = 39;
constexpr std::uint8_t kCallDirectorStatus = 55;
constexpr std::uint8_t kPatchStatus = 65;
constexpr std::uint8_t kCallDetect = 66;
constexpr std::uint8_t kCallerIdDetect = 67;
constexpr std::uint8_t kTrunkingStatus = 89;
constexpr std::uint8_t kActivityLogRecord = 90;
constexpr std::uint8_t kVexaRefusedText = 45;
constexpr int kUnitIdFormatWithPrivateState = 6;
// Longer payloads are cut to this length by both MessageSimulator constructors.
constexpr std::size_t kMaxPayload = 255;

// One observer for the whole program, empty until SetObserver installs one. The function-local
// static is built on first use, so it does not depend on the initialization order of other
// globals.
MessageSimulator::Observer& observer()
{
    static MessageSimulator::Observer installed;
    return installed;
}

// Keeps the low eight bits: 300 becomes 44 and -1 becomes 255. Wider values are therefore split by
// the callers, high byte first.
std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// The route by which the objects below send their messages; the observer sees each of them before
// it is dispatched.
void Deliver(std::uint8_t code, const std::vector<std::uint8_t>& payload)
{
    MessageSimulator(payload, code).Deliver();
}

// A caller's unit ID typed as text, in the packed form of the interface's unit-ID format.
UnitId PackedUnitId(int format, const std::string& text)
{
    UnitId packed{};
    ConsoleServices::CallerId().GetPrivateIdStruct(format, text, packed);
    return packed;
}

// The console's own number as the unit ID of the records of its own transmissions.
UnitId ConsoleUnitId()
{
    UnitId own{};
    own[0] = Byte(CMiscVariables::m_iConsoleId);
    return own;
}

// Either paging dialog counts when it exists and its state is not 0; a dialog that does not exist
// counts as idle.
bool IsPaging()
{
    PagingService& paging = ConsoleServices::Paging();
    const ManualPageDialogService* manual = paging.ManualPage();
    const PageListDialogService* list = paging.PageList();
    return (manual && manual->GetPagingState() != 0) || (list && list->GetPagingState() != 0);
}

}  // namespace

// Maps volume steps 0 to 15 to -1500 to 0 in hundreds: step 15 gives 0 and step 5 gives -1000. A
// step out of range gives -700, the value of step 8.
int StepToAttenuation(int step)
{
    return step >= 0 && step <= 15 ? (step - 15) * 100 : -700;
}

// The inverse of StepToAttenuation: -1000 / 100 + 15 is 5. Values that no step produces, such as
// -750 or anything above 0, fall back to step 8, so the two functions agree on the default.
int AttenuationToStep(int attenuation)
{
    if (attenuation <= 0 && attenuation >= -1500 && attenuation % 100 == 0)
        return attenuation / 100 + 15;
    return 8;
}

// --- MessageSimulator

MessageSimulator::MessageSimulator(const std::vector<std::uint8_t>& payload, std::uint8_t code)
    : m_code(code), m_payload(payload.begin(), payload.begin() + static_cast<long>(std::min(payload.size(), kMaxPayload)))
{
}

// A null pointer yields an empty payload whatever the length says. The bytes are copied, so the
// caller's buffer need not outlive the constructor.
MessageSimulator::MessageSimulator(std::uint8_t code, const void* bytes, std::size_t length) : m_code(code)
{
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    if (first)
        m_payload.assign(first, first + std::min(length, kMaxPayload));
}

// The observer runs first and so sees the state before any handler of the message has reacted to
// it.
void MessageSimulator::Deliver() const
{
    if (observer())
        observer()(m_code, m_payload);
    Msg(m_code, m_payload).Dispatch();
}

// Replaces the earlier observer; an empty function switches observing off.
void MessageSimulator::SetObserver(Observer installed)
{
    observer() = std::move(installed);
}

// --- Channel

Channel::Channel(Simulator& simulator, const ChannelSetup& setup)
    : PatchableObject(Kind::channel), m_simulator(simulator), m_index(setup.index), m_name(setup.name)
{
    m_groupFlags = setup.groupFlags;
    m_volumeStep = setup.volumeStep;
    // Kept as an attenuation and turned back by AttenuationToStep once the last emergency call is
    // gone.
    m_savedAttenuation = StepToAttenuation(setup.volumeStep);
    m_selectable = setup.selectable;
    m_silentWhenUnselected = setup.silentWhenUnselected;
    m_secondTransmit = setup.secondTransmit;
    m_siteFlag = setup.siteFlag;
    // The simulated values start as the channel shows them, so that nothing differs at first.
    if (const ChannelObjectDbase* record = Record()) {
        const ChannelObjectDbase::Interface& data = record->CurrentInterface();
        m_status.selected = record->m_selected;
        m_status.muteState = record->m_muteState;
        m_status.frequency = data.m_frequency;
        m_status.codedSquelch = data.m_privateLine;
        m_status.encryptionMode = data.m_encryptionMode;
        m_status.repeatDisable = data.m_repeatDisable;
        m_status.takeover = data.m_takeover;
        m_status.wildcard1 = data.m_wildcard1;
        m_status.wildcard2 = data.m_wildcard2;
        m_status.aux1 = record->m_aux1State;
        m_status.aux2 = record->m_aux2State;
        m_status.muteR2 = data.m_muteR2;
        m_status.markerTone = record->m_markerToneState;
        m_status.digitalEncryptionMode = data.m_digitalEncryptionMode;
        m_status.selectedKey = data.m_keySelected;
        m_status.phonePatchInhibit = data.m_phonePatchInhibit;
        m_status.scanControl = data.m_scanControl;
        m_status.autoKey = data.m_autoKey;
        m_status.keyIndex = data.m_keyIndex;
    }
    // The players must exist before ApplyVolume, which sets the volume of the received audio.
    // Simulator creates its group manager before the channels because ApplyVolume also asks for
    // the group.
    m_receivedAudio = simulator.MakePlayer("received " + std::to_string(m_index));
    m_grantTone = simulator.MakePlayer("grant " + std::to_string(m_index));
    ApplyVolume();
}

Channel::~Channel()
{
    // Each callback takes the channel out of its groups, and RemoveMember erases the listener
    // entry meanwhile. Walking a copy keeps the loop valid.
    const auto listeners = m_listeners;
    for (const auto& [owner, callback] : listeners)
        callback(*this);
}

// Looked up anew at each use instead of being kept, so it can be null at one call and present at
// the next.
ChannelObjectDbase* Channel::Record() const
{
    return dynamic_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, m_index));
}

// A true result also proves that the record exists; EndCall and the trunked methods rely on that
// when they use the record without a test.
bool Channel::IsTrunked() const
{
    const ChannelObjectDbase* record = Record();
    return record && record->CurrentInterface().m_interfaceType == INTERFACE_TRUNKED_DIGITAL;
}

// Inside a group the group's mute replaces the channel's own state, which is kept and shows again
// when the channel leaves.
int Channel::MuteState() const
{
    const int group = m_simulator.Groups().GroupOf(*this);
    return group >= 0 ? (m_simulator.Groups().GetGroup(group).mute ? 1 : 0) : m_status.muteState;
}

// Starts or stops an incoming call. In a group only the owner's stop has an effect, and a start is
// dropped whole, caller ID included, while any owner is set. Otherwise the call takes the group
// first, then the channel shows and plays reception, and last the caller ID goes out in the form
// for its interface.
void Channel::Call(bool start, int kind, const std::string& idText)
{
    GroupManager& groups = m_simulator.Groups();
    const int group = groups.GroupOf(*this);
    if (!start) {
        if (group >= 0) {
            if (groups.GetGroup(group).owner != m_index)
                return;
            // The other members stop before the owner ends its own call, since ReleaseOwner passes
            // over the owner.
            groups.ReleaseOwner(group);
        }
        EndCall();
        return;
    }

    const bool trunked = IsTrunked();
    // Kinds 0 and 2 carry speech, and so does kind 1 on a trunked channel. On a conventional
    // channel an emergency is only a caller ID, so it neither takes the group nor starts audio.
    if (kind == 0 || kind == 2 || (kind == 1 && trunked)) {
        if (group >= 0) {
            // The group carries another channel's call already.
            if (groups.GetGroup(group).owner >= 0)
                return;
            groups.TakeOwner(group, *this);
        }
        m_receiving = true;
        m_status.receiveIndicator = 1;
        SendStatus();
        StartReceivedAudio();
        // Only a conventional start reports call detect here; EndCall reports its end for both
        // interface types.
        if (!trunked)
            Deliver(kCallDetect, {Byte(m_index), 1});
    }
    if (trunked)
        TrunkedCallerId(kind, idText);
    else
        ConventionalCallerId(kind, idText);
}

// Stopped and loaded again so that a second start begins the looping sound afresh.
void Channel::StartReceivedAudio()
{
    m_receivedAudio->Stop();
    m_receivedAudio->Load(kSoundReceivedAudio);
    m_receivedAudio->Play(0, true);
}

// Only the indicator changes: the sound comes from the owner's player, and a group member starts
// none of its own.
void Channel::StartReceivingFromGroup()
{
    m_receiving = true;
    m_status.receiveIndicator = 1;
    SendStatus();
}

void Channel::StopReceivingFromGroup()
{
    m_receiving = false;
    m_status.receiveIndicator = 0;
    SendStatus();
}

// Clears reception for every interface type and then, on a trunked channel that is not
// transmitting, closes the call the record still shows. The record is read after the messages have
// gone out, so the decision rests on its state at that moment.
void Channel::EndCall()
{
    m_receiving = false;
    m_status.receiveIndicator = 0;
    SendStatus();
    m_receivedAudio->Stop();
    Deliver(kCallDetect, {Byte(m_index), 0});
    const ChannelObjectDbase* record = Record();
    // IsTrunked comes first because it covers the missing record; the second test would otherwise
    // use a null pointer.
    if (!IsTrunked() || record->m_transmitState != 0)
        return;
    const ChannelObjectDbase::Interface& data = record->CurrentInterface();
    const UnitId caller = PackedUnitId(data.m_unitIdFormat, record->GetPrivateCallId());
    // Call state 1 ends through EndCurrentCall, which also removes a waiting emergency call, while
    // state 2 needs just its closing record. The trunk message with 0 follows in every state.
    if (data.m_callState == 1)
        EndCurrentCall(55, caller);
    else if (data.m_callState == 2)
        SendRecord(33, 0, 85, caller);
    SendTrunk(3, 0);
}

void Channel::ConventionalCallerId(int kind, const std::string& idText)
{
    const std::uint16_t unitId = HexStringToWord(idText);
    switch (kind) {
    case 1: {
        UnitId caller{};
        // The word is stored high byte first, and RemoveFirstCall joins it again: "12AB" becomes
        // 12 and AB in hex and later 12AB.
        caller[0] = Byte(unitId >> 8);
        caller[1] = Byte(unitId);
        const std::int32_t serial = NewCall(caller);
        // The low 16 bits of the serial number travel with the caller ID. RemoveFirstCall sends
        // the same number, so the two messages can be matched.
        SendCallerId(5, unitId, static_cast<std::uint16_t>(serial));
        break;
    }
    case 2:
        if (m_receiving)
            SendCallerId(2, unitId);
        break;
    case 3:
        m_simulator.SingleTonePlayer().Load(kSoundSingleTone);
        m_simulator.SingleTonePlayer().Play(0, false);
        SendCallerId(3, unitId);
        break;
    case 4:
        SendCallerId(7, unitId);
        break;
    case 5:
        SendCallerId(6, unitId);
        break;
    default:
        break;
    }
}

// Turns a call kind into the activity records and trunk message of a trunked channel. The caller
// must have checked IsTrunked, as the record is used without a test. Where a call of the other
// sort is in progress, its end is recorded before the new one begins. Kind 4 matches no branch and
// sends nothing.
void Channel::TrunkedCallerId(int kind, const std::string& idText)
{
    const ChannelObjectDbase* record = Record();
    const ChannelObjectDbase::Interface& data = record->CurrentInterface();
    const UnitId caller = PackedUnitId(data.m_unitIdFormat, idText);
    const int talkgroup = record->GetTalkgroup();
    // Copied before anything is sent, so each test below uses the call state found on entry even
    // if a message changes the record.
    const int callState = data.m_callState;
    const bool talkgroups = record->GetTalkgroupCount() != 0;

    if (kind == 0 && talkgroups && m_status.emergency == 0) {
        // A call already in state 1 is joined: the start record and the trunk message are skipped
        // and only the two records after this block go out.
        if (callState != 1) {
            if (callState == 2)
                SendRecord(33, 0, 58, caller);
            SendRecord(28, 0, talkgroup, caller);
            SendTrunk(3, 1);
        }
        SendRecord(29, 0, talkgroup, caller);
        SendRecord(41, 1, talkgroup, caller);
    } else if (kind == 1 || (kind == 0 && talkgroups)) {
        // A channel with a waiting emergency goes this way for kind 0 as well. With calls waiting
        // and state 1 the first call's serial is reused; in the other cases NewCall replaces the
        // value, so -1 is never sent from here.
        std::int32_t serial = m_calls.empty() ? -1 : m_calls.front().serial;
        if (callState != 1 || m_calls.empty()) {
            if (callState == 2)
                SendRecord(33, 0, 58, caller);
            SendRecord(28, 0, talkgroup, caller);
            serial = NewCall(caller);
            SendNumberedRecord(38, 0, talkgroup, caller, serial);
            SendTrunk(3, 1);
        }
        SendNumberedRecord(39, 0, talkgroup, caller, serial);
        SendRecord(41, 1, talkgroup, caller);
    } else if (kind == 2 || kind == 0) {
        // The call of state 1 is closed with code 89, and the records of the new call carry the
        // same code. From any other state the code is 0, and from state 2 just the last record is
        // sent.
        const int code = callState == 1 ? 89 : 0;
        if (callState == 1)
            EndCurrentCall(89, caller);
        if (callState != 2) {
            SendRecord(31, 1, code, caller);
            SendTrunk(3, 2);
        }
        SendRecord(32, 1, code, caller);
    } else if (kind == 3 || kind == 5) {
        m_simulator.SingleTonePlayer().Load(kSoundSingleTone);
        m_simulator.SingleTonePlayer().Play(0, false);
        SendRecord(36, 1, kind == 3 ? 0 : 10, caller);
    }
}

// Adds an emergency call to the end of the list, raises the channel's emergency state and returns
// the serial the caller needs for its records. The status goes out last because it carries both
// the new emergency state and the new volume step.
std::int32_t Channel::NewCall(const UnitId& unitId)
{
    // The channel's own volume comes back when its last call is gone.
    if (m_calls.empty())
        m_savedAttenuation = StepToAttenuation(m_volumeStep);
    SimulatedCall call;
    call.serial = m_simulator.NextCallSerial();
    call.state = 2;
    call.unitId = unitId;
    m_calls.push_back(call);
    m_status.emergency = 2;
    // 255 means that emergencies leave the volume alone. Otherwise the player is set directly and
    // not through ApplyVolume, so mute and the unselected rule do not silence it here.
    if (CMiscVariables::m_iEmergChanVolume != 255) {
        m_volumeStep = CMiscVariables::m_iEmergChanVolume;
        m_receivedAudio->SetVolume(StepToAttenuation(m_volumeStep));
    }
    SendStatus();
    return call.serial;
}

// Calls leave in the order they came. The removal message is built from a copy of the entry before
// it is erased; after that the emergency state and perhaps the volume are worked out from the
// calls that remain.
void Channel::RemoveFirstCall()
{
    if (m_calls.empty())
        return;
    const SimulatedCall call = m_calls.front();
    if (IsTrunked()) {
        SendNumberedRecord(14, call.extension, 14, call.unitId, call.serial);
    } else {
        const ChannelObjectDbase* record = Record();
        const bool mobile = record && record->CurrentInterface().m_interfaceType == INTERFACE_MOBILE &&
                            record->CurrentInterface().m_radioModel == 0;
        const auto unitId = static_cast<std::uint16_t>(call.unitId[0] << 8 | call.unitId[1]);
        // The fourth byte is 160 for a mobile and 48 for any other channel, from 10 * 16 and 3 *
        // 16.
        Deliver(kCallerIdDetect, {Byte(m_index), 14, 0, Byte((mobile ? 10 : 3) * 16), 0, 0, Byte(unitId >> 8),
                                  Byte(unitId), 1, Byte(call.serial >> 8), Byte(call.serial), 0, 0, 0, 0, 0, 0});
    }
    m_calls.erase(m_calls.begin());
    // State 2 wins over the rest: if one of two remaining calls has it the result is 2, with only
    // other states it is 1, and with no calls 0.
    const bool emergencyLeft =
        std::any_of(m_calls.begin(), m_calls.end(), [](const SimulatedCall& left) { return left.state == 2; });
    m_status.emergency = emergencyLeft ? 2 : !m_calls.empty() ? 1 : 0;
    // The saved volume returns only with the last call; as long as one waits, the emergency volume
    // stays. Here ApplyVolume does apply the mute and unselected rules again.
    if (CMiscVariables::m_iEmergChanVolume != 255 && m_calls.empty()) {
        m_volumeStep = AttenuationToStep(m_savedAttenuation);
        ApplyVolume();
    }
    SendStatus();
}

// The emergency call is removed first, so its removal is recorded ahead of the record that ends
// the call.
void Channel::EndCurrentCall(int code, const UnitId& unitId)
{
    if (m_status.emergency != 0 && !m_calls.empty())
        RemoveFirstCall();
    SendRecord(30, 0, code, unitId);
}

// Makes the channel transmit because its group has a new owner. The early tests refuse without
// counting a request; after the count a return means that this request joins a transmission
// already under way or waits behind the record's call indicator. Only a new transmission sends a
// status, plays the grant tone and starts the level meter.
void Channel::MemberTransmit()
{
    const ChannelObjectDbase* record = Record();
    if (!m_selectable || !CanSelect() || !record)
        return;
    // Paging holds back a new transmission, but a channel that transmits already still counts the
    // request.
    if (IsPaging() && m_status.transmitIndicator == 0)
        return;
    const bool trunked = IsTrunked();
    if (trunked && record->CurrentInterface().m_callMode == 3) {
        Deliver(kDisplayText, {0, kVexaRefusedText, 0, 0});
        m_simulator.SingleTonePlayer().Load(kSoundRefused);
        m_simulator.SingleTonePlayer().Play(0, false);
        return;
    }
    // Counted before the next two tests, so that every accepted request has its matching
    // EndTransmission and the transmission lasts until the last one ends.
    ++m_transmitRequests;
    if (trunked && record->m_callIndicatorState != 0)
        return;
    const int indicator = m_secondTransmit ? 3 : 1;
    if (indicator == m_status.transmitIndicator)
        return;
    // The record's transmit state as it was before this transmission: the status message that
    // follows shows the new one.
    const bool wasTransmitting = record->m_transmitState != 0;
    m_status.transmitIndicator = indicator;
    SendStatus();
    const int grantTone = CMiscVariables::m_iGrantToneVolume;
    if (grantTone == 1 || grantTone == 2) {
        m_grantTone->Load(kSoundGrantTone);
        // Setting 2 plays the grant tone at full volume and setting 1 at -1000, the attenuation of
        // step 5.
        m_grantTone->SetVolume(grantTone == 2 ? 0 : -1000);
        m_grantTone->Play(0, false);
    }
    m_simulator.StartLevelMeter();
    // A record that showed a transmission beforehand belongs to a call already reported, so no new
    // records are sent.
    if (trunked && !wasTransmitting)
        TrunkedTransmit();
}

// Takes back one request of MemberTransmit. With two requests the first end only lowers the count
// to 1, and the second switches the indicator off. A call without a request changes nothing unless
// the indicator is still on.
void Channel::EndTransmission()
{
    if (m_transmitRequests > 0)
        --m_transmitRequests;
    if (m_transmitRequests != 0 || m_status.transmitIndicator == 0)
        return;
    m_status.transmitIndicator = 0;
    // The status goes out before TrunkedEndOfTransmission, which gives up while the record still
    // shows a transmission.
    SendStatus();
    m_grantTone->Stop();
    if (IsTrunked())
        TrunkedEndOfTransmission();
    m_simulator.ReleaseLevelMeter();
}

// Records the console's own transmission on a trunked channel. A call in state 1 or 2 is joined
// with one record; states 0 and 3 start a new call in the record's call mode; other states send
// nothing. The record must exist, which MemberTransmit ensures through IsTrunked.
void Channel::TrunkedTransmit()
{
    const ChannelObjectDbase* record = Record();
    const ChannelObjectDbase::Interface& data = record->CurrentInterface();
    const int talkgroup = record->GetTalkgroup();
    const UnitId own = ConsoleUnitId();
    const bool emergency = record->GetGroupCallModifier() == 1 || m_status.emergency != 0;
    switch (data.m_callState) {
    case 1:
        // Group call modifier 1 can make this an emergency without any waiting call. The serial is
        // then -1 and travels as the two bytes 255 and 255.
        if (emergency)
            SendNumberedRecord(39, 2, talkgroup, own, m_calls.empty() ? -1 : m_calls.front().serial);
        else
            SendRecord(29, 2, talkgroup, own);
        return;
    case 2:
        SendRecord(32, 2, 0, own);
        return;
    case 0:
    case 3:
        break;
    default:
        return;
    }
    switch (data.m_callMode) {
    case 1:
        if (emergency) {
            // NewCall comes first because both numbered records need its serial, and it sends a
            // channel status of its own ahead of them.
            const std::int32_t serial = NewCall(own);
            SendRecord(28, 0, talkgroup, own);
            SendNumberedRecord(38, 0, talkgroup, own, serial);
            SendNumberedRecord(39, 2, talkgroup, own, serial);
        } else {
            SendRecord(28, 0, talkgroup, own);
            SendRecord(29, 2, talkgroup, own);
        }
        break;
    case 2:
        // The first record names the called unit from the record's private call ID, the second the
        // console as the speaker.
        SendRecord(31, 1, 0, PackedUnitId(data.m_unitIdFormat, record->GetPrivateCallId()));
        SendRecord(32, 2, 0, own);
        break;
    case 3: {
        m_simulator.SingleTonePlayer().Load(kSoundSingleTone);
        m_simulator.SingleTonePlayer().Play(0, false);
        const int code = data.m_unitIdFormat == kUnitIdFormatWithPrivateState ? 0 : data.m_privateCallState;
        SendRecord(34, 2, code, own);
        SendRecord(35, 1, talkgroup, PackedUnitId(data.m_unitIdFormat, record->GetPrivateCallId()));
        SendTrunk(7, 76);
        break;
    }
    default:
        break;
    }
    // Sent for every call mode, including those without a case above, after the records of the
    // call.
    SendTrunk(3, data.m_callMode);
}

// Reports call detect off, then closes the call according to the state the record shows. A call
// indicator or transmit state other than 0 means that the call goes on, so the closing records are
// left out.
void Channel::TrunkedEndOfTransmission()
{
    Deliver(kCallDetect, {Byte(m_index), 0});
    const ChannelObjectDbase* record = Record();
    if (record->m_callIndicatorState != 0 || record->m_transmitState != 0)
        return;
    const UnitId own = ConsoleUnitId();
    switch (record->CurrentInterface().m_callState) {
    case 1:
        EndCurrentCall(55, own);
        break;
    case 2:
        SendRecord(33, 0, 85, own);
        break;
    case 3:
        SendTrunk(2, record->GetTalkgroupCount() != 0 ? 1 : 2);
        break;
    default:
        break;
    }
    SendTrunk(3, 0);
}

// Sends the 17-byte caller-ID message of conventional channels. A unit ID of 12AB hex fills two
// bytes with 12 and AB, and the number, a call serial or 0, follows in the same order.
void Channel::SendCallerId(int callType, std::uint16_t unitId, std::uint16_t number) const
{
    const ChannelObjectDbase* record = Record();
    const bool mobile = record && record->CurrentInterface().m_interfaceType == INTERFACE_MOBILE &&
                        (record->CurrentInterface().m_radioModel == 0 || record->CurrentInterface().m_radioModel == 4);
    Deliver(kCallerIdDetect, {Byte(m_index), Byte(callType), 0, Byte((mobile ? 10 : 3) * 16), 0, 0, Byte(unitId >> 8),
                              Byte(unitId), 1, Byte(number >> 8), Byte(number), 0, 0, 0, 0, 0, 0});
}

// Plain record with sub type 0, which has no number and so is two bytes shorter than a numbered
// one.
void Channel::SendRecord(int callType, int extension, int code, const UnitId& unitId) const
{
    SendRecord(0, callType, extension, code, unitId, 0);
}

void Channel::SendNumberedRecord(int callType, int extension, int code, const UnitId& unitId, std::int32_t number) const
{
    SendRecord(1, callType, extension, code, unitId, number);
}

// Builds the activity record at fixed offsets: the channel at 2, six time bytes from 4, the twelve
// unit-ID bytes at 11 to 22, then extension, private state and code. Bytes 1 and 10 stay 0. A
// numbered record has 28 bytes, a plain one is cut to 26.
void Channel::SendRecord(int subType, int callType, int extension, int code, const UnitId& unitId,
                         std::int32_t number) const
{
    const ChannelObjectDbase* record = Record();
    const bool privateState = record && record->CurrentInterface().m_unitIdFormat == kUnitIdFormatWithPrivateState;
    std::vector<std::uint8_t> payload(28, 0);
    payload[0] = Byte(subType);
    payload[2] = Byte(m_index);
    payload[3] = Byte(callType);
    std::fill(payload.begin() + 4, payload.begin() + 10, 0xFF);  // no time: the receiver takes the local time
    std::copy(unitId.begin(), unitId.end(), payload.begin() + 11);
    payload[23] = Byte(extension);
    payload[24] = Byte(privateState ? 1 : 0);
    payload[25] = Byte(code);
    if (subType == 1) {
        payload[26] = Byte(number >> 8);
        payload[27] = Byte(number);
    } else {
        payload.resize(26);
    }
    Deliver(kActivityLogRecord, payload);
}

// The header comes from the record itself, so without a record nothing can be sent.
void Channel::SendTrunk(int subType, int value) const
{
    const ChannelObjectDbase* record = Record();
    if (!record)
        return;
    std::vector<std::uint8_t> payload = record->BuildCommandHeader(subType);
    payload.insert(payload.end(), {0, Byte(value)});
    Deliver(kTrunkingStatus, payload);
}

// Tells the console the simulated state. The main message always goes out first and the volume
// last; between them, many values are sent only where they differ from the record, which keeps a
// call from repeating settings that already agree. Call it after changing m_status, never before.
void Channel::SendStatus()
{
    GroupManager& groups = m_simulator.Groups();
    const int group = groups.GroupOf(*this);
    const std::uint8_t channel = Byte(m_index);
    // Puts sub type and channel in front of the values, so send(16, {8}) for channel 5 delivers
    // 16, 5, 8.
    const auto send = [channel](int subType, std::vector<std::uint8_t> values) {
        values.insert(values.begin(), {Byte(subType), channel});
        Deliver(kChannelStatus, values);
    };
    // The mute byte comes from MuteState and so shows the group's mute. With no group both group
    // bytes are 0; the first of them tells that apart from membership in group 0.
    send(2, {Byte(m_status.receiveIndicator), Byte(m_status.selected), Byte(MuteState()),
             Byte(m_status.transmitIndicator), Byte(group >= 0 ? 1 : 0), Byte(group >= 0 ? group : 0),
             Byte(m_status.emergency)});
    if (const ChannelObjectDbase* record = Record()) {
        const ChannelObjectDbase::Interface& data = record->CurrentInterface();
        if (record->GetSiteCount() > 1)
            send(4, {Byte(m_siteFlag ? 0 : 1)});
        if (data.m_interfaceType != INTERFACE_MOBILE && m_status.frequency != data.m_frequency)
            send(3, {Byte(m_status.frequency)});
        if (m_status.codedSquelch != data.m_privateLine)
            send(5, {Byte(m_status.codedSquelch)});
        if (m_status.encryptionMode != data.m_encryptionMode)
            send(6, {Byte(m_status.encryptionMode), 0});
        if (m_status.repeatDisable != data.m_repeatDisable)
            send(7, {Byte(m_status.repeatDisable)});
        if (m_status.takeover != data.m_takeover)
            send(8, {Byte(m_status.takeover)});
        // The wildcards are sent whenever the interface has any, without a comparison, and so are
        // the two aux states when the record has them.
        if (data.m_wildcardCount > 0) {
            send(9, {1, Byte(m_status.wildcard1)});
            send(9, {2, Byte(m_status.wildcard2)});
        }
        if (record->m_aux1State != kStateNone)
            send(10, {0, Byte(m_status.aux1), 0});
        if (record->m_aux2State != kStateNone)
            send(10, {1, Byte(m_status.aux2), 0});
        if (m_status.muteR2 != data.m_muteR2)
            send(12, {Byte(m_status.muteR2)});
        // Not sent through the helper, because this message has a 0 between its sub type and the
        // channel.
        if (m_status.markerTone != record->m_markerToneState)
            Deliver(kChannelStatus, {29, 0, channel, Byte(m_status.markerTone), 255});
        if (data.m_interfaceType == INTERFACE_CONVENTIONAL_DIGITAL) {
            send(17, {Byte(m_status.digitalEncryptionMode)});
            send(20, {Byte(m_status.selectedKey)});
            send(18, {Byte(m_status.phonePatchInhibit)});
            send(19, {Byte(m_status.scanControl)});
            send(21, {Byte(m_status.autoKey)});
            send(23, {Byte(m_status.keyIndex)});
        }
    }
    send(16, {Byte(m_volumeStep)});
    // Every change of the emergency state ends in a status, so checking here keeps the common tone
    // in step with all channels.
    m_simulator.CheckEmergencyTone();
}

// Works out the received volume from group, mute, selection and step. It must run again after a
// change of any of these; the volume step is left untouched, so the old loudness returns when the
// silence ends.
void Channel::ApplyVolume()
{
    const int group = m_simulator.Groups().GroupOf(*this);
    const bool muted = group >= 0 ? m_simulator.Groups().GetGroup(group).mute : m_status.muteState == 1;
    const bool silent = (!IsSelected() && m_silentWhenUnselected) || muted;
    m_receivedAudio->SetVolume(silent ? kSilence : StepToAttenuation(m_volumeStep));
}

// --- RingingParty

RingingParty::RingingParty(Simulator& simulator, int index, int state, bool defined,
                           std::unique_ptr<SoundPlayer> sound)
    : m_state(state), m_defined(defined), m_simulator(simulator), m_index(index), m_sound(std::move(sound))
{
}

// The first call on an idle party makes it ring. In a state other than 0 or ringing the call
// stands for the far side speaking: the answered sound loops and the state stays. A party that is
// undefined or already ringing ignores it.
void RingingParty::Call()
{
    if (m_state == kRinging || !m_defined)
        return;
    if (m_state == 0) {
        m_state = kRinging;
        m_sound->Load(kSoundRinging);
        m_sound->Play(0, true);
        SendStatus();
        // The state has just become ringing, which may have been the last reason for the shared
        // timer.
        m_simulator.StopLineStateTimerUnlessNeeded();
    } else {
        m_sound->Load(kSoundAnswered);
        m_sound->Play(0, true);
        m_answered = true;
    }
}

// Works in two stages. If the answered sound is on, only that stops and the party keeps its state;
// the next hangup, or the first one without that sound, goes to FullHangup.
void RingingParty::Hangup()
{
    if (m_answered) {
        m_answered = false;
        m_sound->Stop();
        return;
    }
    FullHangup();
}

// --- Line

Line::Line(Simulator& simulator, const LineSetup& setup)
    : PatchableObject(Kind::line),
      RingingParty(simulator, setup.index, setup.state, setup.defined,
                   simulator.MakePlayer("line " + std::to_string(setup.index)))
{
    m_groupFlags = setup.groupFlags;
}

// Resets the line and the telephone state that all lines share: speed dial, flash and dialled
// digits. These belong to the simulator, so they are cleared whichever line hangs up.
void Line::FullHangup()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    shell.KillTimer(kSpeedDialTimer);
    if (!m_simulator.m_speedDialNumber.empty()) {
        // Cleared before the message, so a handler that looks at the number finds it already gone.
        m_simulator.m_speedDialNumber.clear();
        Deliver(kSpeedDialStatus, {0, 4});
    }
    m_simulator.m_flashState = 0;
    shell.KillTimer(kFlashTimer);
    Deliver(kFlashStatus, {0});
    if (m_simulator.m_dialledLine >= 0) {
        const int line = m_simulator.m_dialledLine;
        // Storing an empty text clears the kept digits and also tells the console about it.
        m_simulator.StoreDialledDigits(line, {});
        m_simulator.m_dialledLine = -1;
    }
    m_simulator.ReleaseLevelMeter();
    m_state = 0;
    m_sound->Stop();
    Deliver(kHoldStatus, {0});
    Deliver(kReleaseStatus, {0});
    GroupManager& groups = m_simulator.Groups();
    // The line leaves its group before the status is sent, so that message already shows it
    // without one.
    if (const int group = groups.GroupOf(*this); group >= 0)
        groups.RemoveMember(group, *this);
    SendStatus();
    m_simulator.StopLineStateTimerUnlessNeeded();
}

void Line::SendStatus() const
{
    const int group = m_simulator.Groups().GroupOf(*this);
    Deliver(kLineStatus, {Byte(m_index), Byte(m_state), Byte(group >= 0 ? 1 : 0), Byte(group >= 0 ? group : 0), 0});
}

// --- IntercomPosition

IntercomPosition::IntercomPosition(Simulator& simulator, const IntercomSetup& setup)
    : RingingParty(simulator, setup.index, setup.state, setup.defined,
                   simulator.MakePlayer("intercom " + std::to_string(setup.index)))
{
}

// An intercom shares no dialling state and is in no group, so only the meter, sound and state are
// reset before the hold and release messages.
void IntercomPosition::FullHangup()
{
    m_simulator.ReleaseLevelMeter();
    m_state = 0;
    m_sound->Stop();
    Deliver(kHoldStatus, {0});
    Deliver(kReleaseStatus, {0});
    SendStatus();
    m_simulator.StopLineStateTimerUnlessNeeded();
}

void IntercomPosition::SendStatus() const
{
    Deliver(kIntercomStatus, {Byte(m_index), Byte(m_state)});
}

// --- Alarm

Alarm::Alarm(Simulator& simulator, const AlarmSetup& setup)
    : m_state(setup.state), m_defined(setup.defined), m_simulator(simulator), m_index(setup.index),
      m_sound(simulator.MakePlayer("alarm " + std::to_string(setup.index)))
{
}

// Brings a defined alarm to state 2 from any other state, but sounds it only when it was in state
// 1 or 3. From state 0 it changes silently.
void Alarm::Activate()
{
    if (!m_defined || m_state == 2)
        return;
    // Tested before m_state is overwritten below, since the old state decides about the sound.
    if (m_state == 1 || m_state == 3) {
        m_sound->Load(kSoundAlarm);
        m_sound->Play(0, true);
    }
    m_state = 2;
    Deliver(kAlarmStatus, {Byte(m_index), Byte(m_state)});
    if (m_index == kAlarmLinkedToIoPoint)
        m_simulator.SwitchIoPoint(static_cast<int>(kAlarmIoPointPosition), 0, true);
}

// State 2 goes back to 0 and state 3 to 1; in the other states there is nothing to take back and
// no message is sent.
void Alarm::Deactivate()
{
    if (m_state != 2 && m_state != 3)
        return;
    m_state = m_state == 2 ? 0 : 1;
    Deliver(kAlarmStatus, {Byte(m_index), Byte(m_state)});
    if (m_index == kAlarmLinkedToIoPoint)
        m_simulator.SwitchIoPoint(static_cast<int>(kAlarmIoPointPosition), 0, false);
}

// --- CallDirector

CallDirector::CallDirector(Simulator& simulator, const CallDirectorSetup& setup)
    : PatchableObject(Kind::callDirector), m_simulator(simulator)
{
    m_groupFlags = setup.groupFlags;
}

// Selections are counted, as several groups may select the call director. Off hook it gets line
// state 1 and holds the level meter; on hook it gets 2 and no meter.
void CallDirector::Select()
{
    ++m_selections;
    if (m_offHook) {
        m_line = 1;
        m_simulator.StartLevelMeter();
    } else {
        m_line = 2;
    }
    SendStatus();
}

// Each selection gives back its share of the level meter while the line state is 1, but the state
// returns to 0 only with the last selection. Without a selection the status is sent all the same.
void CallDirector::Deselect()
{
    if (m_selections > 0) {
        --m_selections;
        if (m_line == 1)
            m_simulator.ReleaseLevelMeter();
    }
    if (m_selections == 0) {
        m_line = 0;
        SendStatus();
    }
}

void CallDirector::OffHook()
{
    m_offHook = true;
    SendStatus();
}

// Going on hook also leaves the group; if that group has an owner, RemoveMember deselects the call
// director on the way.
void CallDirector::OnHook()
{
    m_offHook = false;
    GroupManager& groups = m_simulator.Groups();
    if (const int group = groups.GroupOf(*this); group >= 0)
        groups.RemoveMember(group, *this);
    SendStatus();
}

void CallDirector::SendStatus() const
{
    const int group = m_simulator.Groups().GroupOf(*this);
    // In a group the off-hook byte is 0 even when the handset is up, and the group bytes carry the
    // state instead.
    Deliver(kCallDirectorStatus, {Byte(m_line), Byte(group >= 0 ? 0 : (m_offHook ? 1 : 0)), Byte(group >= 0 ? 1 : 0),
                                  Byte(group >= 0 ? group : 0)});
}

// --- GroupManager

int GroupManager::GroupOf(const PatchableObject& object) const
{
    for (int group = 0; group < kGroupCount; ++group) {
        const Group& each = GetGroup(group);
        if (each.active && object.m_groupFlags[static_cast<std::size_t>(group)] &&
            std::find(each.members.begin(), each.members.end(), &object) != each.members.end())
            return group;
    }
    return -1;
}

// Adding a member twice has no effect. A channel also gets a listener that takes it out of every
// group when it is destroyed, so no list keeps a dangling pointer.
void GroupManager::AddMember(int group, PatchableObject& object)
{
    Group& each = GetGroup(group);
    if (std::find(each.members.begin(), each.members.end(), &object) != each.members.end())
        return;
    each.members.push_back(&object);
    if (object.GetKind() == PatchableObject::Kind::channel) {
        auto& channel = static_cast<Channel&>(object);
        // One listener per manager is enough because it covers all groups; its first part, the
        // manager's address, is the key for finding and erasing it.
        const bool listening = std::any_of(channel.m_listeners.begin(), channel.m_listeners.end(),
                                           [this](const auto& listener) { return listener.first == this; });
        if (!listening) {
            channel.m_listeners.emplace_back(this, [this](Channel& leaving) {
                for (int each = 0; each < kGroupCount; ++each)
                    RemoveMember(each, leaving);
            });
        }
    }
}

// Takes the member out first and then settles what depended on it: the listener, a running call,
// the selection, the channel's status and volume. After the erase GroupOf no longer finds this
// group, so that status and volume are those of a channel outside it. The last member to go also
// resets the group.
void GroupManager::RemoveMember(int group, PatchableObject& object)
{
    Group& each = GetGroup(group);
    const auto found = std::find(each.members.begin(), each.members.end(), &object);
    if (found == each.members.end())
        return;
    if (each.owner >= 0 && object.GetKind() == PatchableObject::Kind::callDirector)
        static_cast<CallDirector&>(object).Deselect();
    each.members.erase(found);
    if (object.GetKind() == PatchableObject::Kind::channel) {
        auto& channel = static_cast<Channel&>(object);
        // The listener must stay while another group still lists the channel, or its destruction
        // would leave a pointer there.
        const bool stillMember = std::any_of(m_groups.begin(), m_groups.end(), [&channel](const Group& other) {
            return std::find(other.members.begin(), other.members.end(), &channel) != other.members.end();
        });
        if (!stillMember)
            std::erase_if(channel.m_listeners, [this](const auto& listener) { return listener.first == this; });
        if (each.owner >= 0) {
            // When the owner leaves, its call is over for the remaining members. When another
            // member leaves, the call goes on and only that channel stops.
            if (each.owner == channel.GetIndex()) {
                ReleaseOwner(group);
            } else {
                channel.StopReceivingFromGroup();
                channel.EndTransmission();
            }
        }
        if (channel.AsksForSelectionOnGroupChange())
            m_simulator.Selection().Decide();
        channel.SendStatus();
        // The group's mute no longer applies, so the volume is worked out again.
        channel.ApplyVolume();
    }
    if (each.members.empty()) {
        each.active = false;
        each.mute = false;
        each.owner = -1;
        Deliver(kPatchStatus, {0, Byte(group), 0, 0});
    }
}

// Marks the group as busy and carries the owner's call to the rest: channels transmit and show
// reception, the call director is selected, lines are left alone. The owner is set before any
// member acts, so another call on the group is refused from then on.
void GroupManager::TakeOwner(int group, Channel& owner)
{
    Group& each = GetGroup(group);
    each.owner = owner.GetIndex();
    // Copied because the members send messages while the loop runs, and a handler that changes the
    // group would invalidate a walk over the real list.
    const std::vector<PatchableObject*> members = each.members;
    for (PatchableObject* member : members) {
        if (member == &owner)
            continue;
        if (member->GetKind() == PatchableObject::Kind::channel) {
            auto& channel = static_cast<Channel&>(*member);
            channel.MemberTransmit();
            channel.StartReceivingFromGroup();
        } else if (member->GetKind() == PatchableObject::Kind::callDirector) {
            static_cast<CallDirector&>(*member).Select();
        }
    }
}

// Undoes TakeOwner member by member. The owner's own reception is left to the caller, which ends
// it with EndCall.
void GroupManager::ReleaseOwner(int group)
{
    Group& each = GetGroup(group);
    const std::vector<PatchableObject*> members = each.members;
    for (PatchableObject* member : members) {
        if (member->GetKind() == PatchableObject::Kind::channel) {
            auto& channel = static_cast<Channel&>(*member);
            if (channel.GetIndex() == each.owner)
                continue;
            channel.StopReceivingFromGroup();
            channel.EndTransmission();
        } else if (member->GetKind() == PatchableObject::Kind::callDirector) {
            static_cast<CallDirector&>(*member).Deselect();
        }
    }
    // Cleared last, since the loop needs the number to recognise the owner.
    each.owner = -1;
}

// --- SelectionManager

void SelectionManager::Decide()
{
    const auto& channels = m_simulator.GetChannels();
    const auto first = std::find_if(channels.begin(), channels.end(), [](const auto& channel) { return channel->CanSelect(); });
    if (first == channels.end())
        return;
    // The channels joined to the first one through the active groups they take part in.
    std::vector<const Channel*> joined = {first->get()};
    GroupManager& groups = m_simulator.Groups();
    // Repeats until a pass adds nothing, because a group with a low index may be reached late. If
    // channels A and B share group 5 and B and C share group 2, the first pass skips group 2 and
    // adds B, and the second adds C.
    for (bool grew = true; grew;) {
        grew = false;
        for (int index = 0; index < kGroupCount; ++index) {
            const GroupManager::Group& group = groups.GetGroup(index);
            const auto takesPart = [index](const PatchableObject* member) {
                return member->GetKind() == PatchableObject::Kind::channel &&
                       member->m_groupFlags[static_cast<std::size_t>(index)];
            };
            const bool reached = group.active && std::any_of(group.members.begin(), group.members.end(), [&](const PatchableObject* member) {
                return takesPart(member) && std::find(joined.begin(), joined.end(), member) != joined.end();
            });
            if (!reached)
                continue;
            for (const PatchableObject* member : group.members) {
                const auto* channel = static_cast<const Channel*>(member);
                // The kind is tested first; only then may the pointer be used as a channel.
                if (takesPart(member) && channel->CanSelect() &&
                    std::find(joined.begin(), joined.end(), channel) == joined.end()) {
                    joined.push_back(channel);
                    grew = true;
                }
            }
        }
    }
    for (const auto& channel : channels) {
        if (!channel->CanSelect())
            continue;
        if (std::find(joined.begin(), joined.end(), channel.get()) != joined.end())
            channel->Select();
        else
            channel->Unselect();
    }
}

// --- Simulator

Simulator::Simulator(const SimulatorSetup& setup, SoundPlayerFactory players, std::function<int()> levels)
    : m_players(std::move(players)), m_levels(std::move(levels)), m_groups(std::make_unique<GroupManager>(*this))
{
    // Without a source of levels the meter shows random ones from 7 to 14. The lambda is mutable
    // because the generator it holds advances with each call.
    if (!m_levels) {
        m_levels = [random = std::mt19937(std::random_device{}())]() mutable {
            return std::uniform_int_distribution<int>(7, 14)(random);
        };
    }
    // These two players come before the channels, whose status messages use the emergency tone.
    m_singleTone = MakePlayer("tone");
    m_emergencyTone = MakePlayer("emergency");
    for (const ChannelSetup& channel : setup.channels)
        m_channels.push_back(std::make_unique<Channel>(*this, channel));
    for (const LineSetup& line : setup.lines)
        m_lines.push_back(std::make_unique<Line>(*this, line));
    for (const IntercomSetup& intercom : setup.intercoms)
        m_intercoms.push_back(std::make_unique<IntercomPosition>(*this, intercom));
    for (const AlarmSetup& alarm : setup.alarms)
        m_alarms.push_back(std::make_unique<Alarm>(*this, alarm));
    for (const IoPointSetup& point : setup.ioPoints)
        m_ioPoints.push_back({point.point, point.name});
    m_callDirector = std::make_unique<CallDirector>(*this, setup.callDirector);
    for (int index = 0; index < kGroupCount; ++index) {
        // Groups are filled last because members are found by index among the objects made above;
        // an index without an object is passed over. The group is marked active even if it stays
        // empty.
        const GroupSetup& group = setup.groups[static_cast<std::size_t>(index)];
        m_groups->GetGroup(index).active = group.active;
        for (int channel : group.channels) {
            if (Channel* member = FindChannel(channel))
                m_groups->AddMember(index, *member);
        }
        for (int line : group.lines) {
            if (Line* member = FindLine(line))
                m_groups->AddMember(index, *member);
        }
        if (group.callDirector)
            m_groups->AddMember(index, *m_callDirector);
    }
}

Simulator::~Simulator()
{
    // The groups go with the simulator: no channel leaves them one by one.
    for (const auto& channel : m_channels)
        channel->m_listeners.clear();
}

Channel* Simulator::FindChannel(int index) const
{
    const auto found = std::find_if(m_channels.begin(), m_channels.end(),
                                    [index](const auto& channel) { return channel->GetIndex() == index; });
    return found == m_channels.end() ? nullptr : found->get();
}

Line* Simulator::FindLine(int index) const
{
    const auto found =
        std::find_if(m_lines.begin(), m_lines.end(), [index](const auto& line) { return line->GetIndex() == index; });
    return found == m_lines.end() ? nullptr : found->get();
}

IntercomPosition* Simulator::FindIntercom(int index) const
{
    const auto found = std::find_if(m_intercoms.begin(), m_intercoms.end(),
                                    [index](const auto& intercom) { return intercom->GetIndex() == index; });
    return found == m_intercoms.end() ? nullptr : found->get();
}

Alarm* Simulator::FindAlarm(int index) const
{
    const auto found =
        std::find_if(m_alarms.begin(), m_alarms.end(), [index](const auto& alarm) { return alarm->GetIndex() == index; });
    return found == m_alarms.end() ? nullptr : found->get();
}

// The status is repeated after the call even when the party ignored it, so the console is brought
// up to date either way. For an intercom this message has a third byte, 0, which its own
// SendStatus does not send.
void Simulator::PhoneCall(bool intercom, int index)
{
    if (intercom) {
        if (IntercomPosition* position = FindIntercom(index)) {
            position->Call();
            Deliver(kIntercomStatus, {Byte(index), Byte(position->m_state), 0});
        }
    } else if (Line* line = FindLine(index)) {
        line->Call();
        line->SendStatus();
    }
}

void Simulator::PhoneHangup(bool intercom, int index)
{
    if (intercom) {
        if (IntercomPosition* position = FindIntercom(index)) {
            position->Hangup();
            Deliver(kIntercomStatus, {Byte(index), Byte(position->m_state), 0});
        }
    } else if (Line* line = FindLine(index)) {
        line->Hangup();
        line->SendStatus();
    }
}

void Simulator::ActivateAlarm(int index)
{
    if (Alarm* alarm = FindAlarm(index))
        alarm->Activate();
}

void Simulator::DeactivateAlarm(int index)
{
    if (Alarm* alarm = FindAlarm(index))
        alarm->Deactivate();
}

// The position is checked against the list and then replaced by the point number, sent high byte
// first: point 300 goes out as 1 and 44.
void Simulator::SwitchIoPoint(int position, int subPoint, bool on)
{
    if (position < 0 || static_cast<std::size_t>(position) >= m_ioPoints.size())
        return;
    const std::uint16_t point = m_ioPoints[static_cast<std::size_t>(position)].point;
    Deliver(kGeneralIoStatus, {Byte(point >> 8), Byte(point), Byte(subPoint), Byte(on ? 1 : 0), 0});
}

void Simulator::StoreDialledDigits(int line, const std::string& digits)
{
    if (line < 0 || line >= kDialledLines)
        return;
    std::string& kept = m_dialledDigits[static_cast<std::size_t>(line)];
    kept = digits.size() > kMostDialledDigits ? digits.substr(digits.size() - kMostDialledDigits) : digits;
    std::vector<std::uint8_t> payload(kept.size() + 2, 0);
    payload[0] = Byte(line);
    std::copy(kept.begin(), kept.end(), payload.begin() + 1);
    Deliver(kDialledDigits, payload);
}

const std::string& Simulator::GetDialledDigits(int line) const
{
    // A line out of range needs a lasting empty string, because the result is a reference.
    static const std::string none;
    return line >= 0 && line < kDialledLines ? m_dialledDigits[static_cast<std::size_t>(line)] : none;
}

// The timer serves all lines and intercoms together, so it is stopped only when none of them is in
// state 5. Callers must have set their new state already.
void Simulator::StopLineStateTimerUnlessNeeded()
{
    const bool needed =
        std::any_of(m_lines.begin(), m_lines.end(), [](const auto& line) { return line->m_state == kLineStateWithTimer; }) ||
        std::any_of(m_intercoms.begin(), m_intercoms.end(),
                    [](const auto& intercom) { return intercom->m_state == kLineStateWithTimer; });
    if (!needed)
        ConsoleServices::Shell().KillTimer(kLineStateTimer);
}

// A missing factory, or one that returns null for this role, leads to a WaveSoundPlayer, so the
// result is never null.
std::unique_ptr<SoundPlayer> Simulator::MakePlayer(const std::string& role) const
{
    std::unique_ptr<SoundPlayer> player = m_players ? m_players(role) : nullptr;
    return player ? std::move(player) : std::make_unique<WaveSoundPlayer>();
}

// Passes the dialog's request on only if the channel can be seen: its own view is open, or an open
// summary list contains it. The same test applies to a stop. A missing channel or summary-list
// record ends the request.
void Simulator::ChannelCall(int index, bool start, int kind, const std::string& idText)
{
    if (!start && index >= 128)
        return;
    Channel* channel = FindChannel(index);
    if (!channel)
        return;
    const PageObjectDbase* record = FindResourceRecord(KIND_CHANNEL, index);
    if (!syserr_detail::check(record != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pChannel!=NULL"))
        return;
    const auto* list = static_cast<const SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
    if (!syserr_detail::check(list != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pSummaryListDbase!=NULL"))
        return;
    const bool shown = record->GetViewCount() > 0 || (list->GetViewCount() > 0 && list->ContainsChannel(index));
    if (!shown)
        return;
    channel->Call(start, kind, idText);
}

// Users of the meter are counted and the timer starts with the first, so each start needs its own
// ReleaseLevelMeter.
void Simulator::StartLevelMeter()
{
    if (m_levelMeterCount++ == 0)
        ConsoleServices::Shell().SetTimer(kLevelMeterTimer, kLevelMeterPeriodMs);
}

// Only lowers the count, and never below 0. The timer goes on to the next tick, which sets the
// display back to 0 and then stops it.
void Simulator::ReleaseLevelMeter()
{
    if (m_levelMeterCount > 0)
        --m_levelMeterCount;
}

namespace {

// A level of 0 to 15 as the record of the express data message: 0x80 | (level >> 1), 0x80 for an
// odd level, 0.
void PostLevel(int level)
{
    // With no main window the level is dropped before anything is allocated.
    platform::MessageTarget* window = ConsoleServices::Shell().MainWindow();
    if (!window)
        return;
    // Level 13 gives 0x86 and 0x80, level 12 gives 0x86 and 0. The receiver of a posted message
    // takes over the array; if posting fails it is deleted here.
    auto* record = new std::uint8_t[3]{Byte(0x80 | (level >> 1)), Byte(level % 2 ? 0x80 : 0), 0};
    if (!window->Post(WM_EXPRESS_DATA, reinterpret_cast<platform::WPARAM>(record), 0))
        delete[] record;
}

}  // namespace

// Posts one more level even when the count is already 0, then a final 0 so that the meter does not
// stay at its last reading.
void Simulator::LevelMeterTick()
{
    PostLevel(m_levels());
    if (m_levelMeterCount == 0) {
        PostLevel(0);
        ConsoleServices::Shell().KillTimer(kLevelMeterTimer);
    }
}

// One tone serves all channels and sounds while any selectable channel has emergency state 2. It
// runs after every channel status, so the player is asked first, and a tone already playing is not
// started again.
void Simulator::CheckEmergencyTone()
{
    const bool emergency = std::any_of(m_channels.begin(), m_channels.end(), [](const auto& channel) {
        return channel->m_selectable && channel->m_status.emergency == 2;
    });
    if (emergency && !m_emergencyTone->IsPlaying()) {
        m_emergencyTone->Load(kSoundEmergency);
        m_emergencyTone->Play(0, true);
    } else if (!emergency && m_emergencyTone->IsPlaying()) {
        m_emergencyTone->Stop();
    }
}

void OnLevelMeterTimer()
{
    // The pointer is null while no simulator exists, and a tick that arrives then is ignored.
    if (Simulator* simulator = CMiscVariables::m_pDemoSimulator)
        simulator->LevelMeterTick();
}

}  // namespace QVSDemoZURSimulator
