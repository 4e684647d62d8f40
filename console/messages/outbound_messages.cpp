/*
 * Builds and sends the messages that report what the console shows, how its audio is set and what
 * its function buttons do. The placement messages turn the view counts of the resource records
 * into bit sets; some take the snapshot when constructed and others when sent, so changes to the
 * pages must be finished before either. The configuration and patch messages are short byte lists
 * whose first byte selects a sub-type. A function button looks up its record at construction, and
 * Execute then sends its message or opens its dialog.
 */
#include "console/messages/outbound_messages.h"

#include "console/link/msg.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"

namespace {

constexpr std::uint8_t kPlacement = 41;
constexpr std::uint8_t kCallDirectorToYem = 201;
constexpr std::uint8_t kYemConfiguration = 192;
constexpr std::uint8_t kPatch = 54;

enum PlacementSubType : std::uint8_t {
    PLACED_LINES = 1,
    PLACED_INTERCOMS = 2,
    PLACED_CALL_DIRECTOR = 4,
    PLACED_CHANNELS = 5,
    PLACED_ALARMS = 6,
    PLACED_MULTI_SELECTS = 9,
    PLACED_FIRE_AMPLIFIERS = 10,
    PLACED_FIRE_AMP_MULTI_SELECTS = 11,
};

constexpr unsigned kButtonDown = 584;
constexpr unsigned kButtonUp = 586;

// A record with at least one view counts as placed; a missing record counts as not placed.
bool Placed(int kindCode, int index)
{
    const PageObjectDbase* record = FindResourceRecord(kindCode, index);
    return record && record->GetViewCount() > 0;
}

// The set's bytes, bit 0 first.
template <std::size_t Bits>
void AppendBits(std::vector<std::uint8_t>& payload, const std::bitset<Bits>& set, std::size_t bytes)
{
    // Bits 0 and 9 set give the bytes 1 and 2. The inner test stops at the end of the set, so
    // positions beyond it are sent as 0.
    for (std::size_t byte = 0; byte < bytes; ++byte) {
        std::uint8_t value = 0;
        for (std::size_t bit = 0; bit < 8 && byte * 8 + bit < Bits; ++bit)
            value |= static_cast<std::uint8_t>(set[byte * 8 + bit] << bit);
        payload.push_back(value);
    }
}

template <std::size_t Bits>
void SendPlacement(std::uint8_t subType, const std::bitset<Bits>& set, std::size_t bytes)
{
    std::vector<std::uint8_t> payload{subType};
    AppendBits(payload, set, bytes);
    Msg(kPlacement, payload).Send();
}

// Writes just the bits from first to first + count - 1, so two calls can fill separate ranges of
// one set. Record numbers start at 0 whatever first is.
template <std::size_t Bits>
void FillPlaced(std::bitset<Bits>& set, int kindCode, std::size_t first = 0, std::size_t count = Bits)
{
    for (std::size_t i = 0; i < count; ++i)
        set[first + i] = Placed(kindCode, static_cast<int>(i));
}

// Keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
std::uint8_t Low(int value)
{
    return static_cast<std::uint8_t>(value);
}

}  // namespace

// The snapshot is taken here and Send transmits it unchanged. Constructing the message also stores
// the number of placed lines in the resource database, so it has an effect even if it is not sent.
PcZurPhoneBitsetMsg::PcZurPhoneBitsetMsg()
{
    FillPlaced(m_set, KIND_TELEPHONE);
    SysResDb_G.SetShownPhoneLineCount(static_cast<int>(m_set.count()));
}

void PcZurPhoneBitsetMsg::Send() const
{
    SendPlacement(PLACED_LINES, m_set, 9);
}

PcZurIntercomBitsetMsg::PcZurIntercomBitsetMsg()
{
    FillPlaced(m_set, KIND_INTERCOM);
}

void PcZurIntercomBitsetMsg::Send() const
{
    SendPlacement(PLACED_INTERCOMS, m_set, 5);
}

void PcZurChannelBitsetMsg::Send()
{
    const auto* summary = static_cast<const SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
    const bool summaryPlaced = summary && summary->GetViewCount() > 0;
    for (int channel = 0; channel < 128; ++channel) {
        // A channel without a record is passed over, and its bit keeps the value it had.
        if (!FindResourceRecord(KIND_CHANNEL, channel))
            continue;
        // A channel also counts as placed when it is shown just through a summary list that is
        // itself on a page.
        m_set[static_cast<std::size_t>(channel)] =
            Placed(KIND_CHANNEL, channel) || (summaryPlaced && summary->ContainsChannel(channel));
    }
    SendPlacement(PLACED_CHANNELS, m_set, 16);
}

void PcZurAlarmBitsetMsg::Send()
{
    FillPlaced(m_set, KIND_ALARM);
    SendPlacement(PLACED_ALARMS, m_set, 4);
}

void PcZurMultiSelectBitsetMsg::Send()
{
    // Bits 0 to 10 are the KIND_MSEL records and bits 11 to 26 the KIND_PP_MSEL records, so record
    // 2 of the latter is bit 13. Execute adds the same 11 to the button's index, and the two must
    // agree.
    FillPlaced(m_set, KIND_MSEL, 0, 11);
    FillPlaced(m_set, KIND_PP_MSEL, 11, 16);
    SendPlacement(PLACED_MULTI_SELECTS, m_set, 4);
}

PcZurFireAmpBitSetMsg::PcZurFireAmpBitSetMsg()
{
    FillPlaced(m_set, KIND_FIRE_AMP);
}

void PcZurFireAmpBitSetMsg::Send() const
{
    SendPlacement(PLACED_FIRE_AMPLIFIERS, m_set, 16);
}

PcZurFireAmpMSELBitSetMsg::PcZurFireAmpMSELBitSetMsg()
{
    FillPlaced(m_set, KIND_FIRE_AMP_MSEL);
}

void PcZurFireAmpMSELBitSetMsg::Send() const
{
    SendPlacement(PLACED_FIRE_AMP_MULTI_SELECTS, m_set, 1);
}

void CallDirMsg::Send() const
{
    const std::uint8_t payload[] = {PLACED_CALL_DIRECTOR, Placed(KIND_CALL_DIRECTOR, 0) ? std::uint8_t{1} : std::uint8_t{0}};
    Msg(kPlacement, payload, sizeof payload).Send();
}

// Reports the same state as CallDirMsg, under its own message code and without a sub-type byte.
void CallDirMsgToYem::Send() const
{
    const std::uint8_t payload[] = {Placed(KIND_CALL_DIRECTOR, 0) ? std::uint8_t{1} : std::uint8_t{0}};
    Msg(kCallDirectorToYem, payload, sizeof payload).Send();
}

// Sub-types 3 and 4 carry no values and enclose the three that carry settings, so the sending
// order is not the numeric one.
void PcYemConfigMsg::SendAll() const
{
    SendSub3();
    SendSub0();
    SendSub1();
    SendSub2();
    SendSub4();
}

void PcYemConfigMsg::SendSub0() const
{
    Msg(kYemConfiguration, std::vector<std::uint8_t>{0, CMiscVariables::m_byGooseneckMicSensitivity,
                                                     CMiscVariables::m_byDesktopMicSensitivity,
                                                     CMiscVariables::m_byHeadsetMicSensitivity,
                                                     CMiscVariables::m_byIrrPlaybackSensitivity})
        .Send();
}

void PcYemConfigMsg::SendSub1() const
{
    Msg(kYemConfiguration, std::vector<std::uint8_t>{1, Low(CMiscVariables::m_iCallDirRxVolume),
                                                     Low(CMiscVariables::m_iCallDirTxVolume)})
        .Send();
}

void PcYemConfigMsg::SendSub2() const
{
    // Byte 1 is a console setting that is always 2.
    Msg(kYemConfiguration, std::vector<std::uint8_t>{2, 2, Low(CMiscVariables::m_iMicAgc),
                                                     Low(CMiscVariables::m_iPagingToneVolume)})
        .Send();
}

void PcYemConfigMsg::SendSub3() const
{
    Msg(kYemConfiguration, std::vector<std::uint8_t>{3}).Send();
}

void PcYemConfigMsg::SendSub4() const
{
    Msg(kYemConfiguration, std::vector<std::uint8_t>{4}).Send();
}

// Just stores the values. The member messages do not use transmit, and the other two do not use
// the member's type and index.
PcZurPatchMsg::PcZurPatchMsg(int patch, int memberType, int memberIndex, int transmit)
    : m_patch(patch), m_memberType(memberType), m_memberIndex(memberIndex), m_transmit(transmit)
{
}

void PcZurPatchMsg::SendTransmit() const
{
    Msg(kPatch, std::vector<std::uint8_t>{0, Low(m_patch), Low(m_transmit)}).Send();
}

void PcZurPatchMsg::SendActivate() const
{
    Msg(kPatch, std::vector<std::uint8_t>{1, Low(m_patch)}).Send();
}

void PcZurPatchMsg::SendAddMember() const
{
    // The third byte is 1 to add and 0 to remove; the other bytes match SendRemoveMember.
    Msg(kPatch, std::vector<std::uint8_t>{2, Low(m_patch), 1, Low(m_memberType), Low(m_memberIndex)}).Send();
}

void PcZurPatchMsg::SendRemoveMember() const
{
    Msg(kPatch, std::vector<std::uint8_t>{2, Low(m_patch), 0, Low(m_memberType), Low(m_memberIndex)}).Send();
}

// The record is looked up once, and a null record makes Execute do nothing. LogButton uses the
// record without a test, so it may be called only after that check.
FunctionButtonProcessing::FunctionButtonProcessing(int kindCode, int action, int index)
    : m_kindCode(kindCode), m_action(action), m_index(index), m_record(FindResourceRecord(kindCode, index))
{
}

void FunctionButtonProcessing::Send(std::uint8_t code, const std::vector<std::uint8_t>& payload) const
{
    Msg(code, payload).Send();
}

void FunctionButtonProcessing::LogButton() const
{
    // A click is logged as a button-down, like a press.
    ConsoleServices::Shell().WriteEvent(StringTable::Program().Get(m_action == kRelease ? kButtonUp : kButtonDown),
                                        m_record->GetName());
}

void FunctionButtonProcessing::Execute() const
{
    if (!m_record)
        return;
    const bool click = m_action == kClick;
    const bool pressOrRelease = m_action == kPress || m_action == kRelease;
    // Press and release go out under the same message code, and this byte tells them apart.
    const std::uint8_t pressed = m_action == kPress ? 1 : 0;
    const std::uint8_t index = Low(m_index);
    // A button that acts on press and release, or on a click; any other action does nothing.
    const auto pressRelease = [&](std::uint8_t code, std::vector<std::uint8_t> payload) {
        if (!pressOrRelease)
            return;
        Send(code, payload);
        LogButton();
    };
    const auto clicked = [&](std::uint8_t code, std::vector<std::uint8_t> payload) {
        if (!click)
            return;
        Send(code, payload);
        LogButton();
    };
    switch (m_kindCode) {
    case KIND_ALERT: pressRelease(2, {index, pressed}); break;
    case KIND_ALL_MUTE: clicked(3, {}); break;
    case KIND_BASE_INTERCOM: pressRelease(4, {pressed}); break;
    case KIND_COMMON_TRANSMIT: pressRelease(6, {pressed}); break;
    case KIND_DIAL_LIST:
        // The click is logged here, while the page list, manual page and patch buttons open their
        // dialogs without an event.
        if (click) {
            ConsoleServices::Paging().ShowSpeedDialDialog();
            LogButton();
        }
        break;
    case KIND_PAGE_LIST:
        if (click)
            ConsoleServices::Paging().TogglePageListDialog();
        break;
    case KIND_HOLD: clicked(8, {}); break;
    case KIND_MANUAL_PAGE:
        if (click)
            ConsoleServices::Paging().ToggleManualPageDialog();
        break;
    case KIND_PUBLIC_ADDRESS: pressRelease(14, {index, pressed}); break;
    case KIND_RELEASE: clicked(9, {}); break;
    case KIND_PATCH:
        if (click)
            ConsoleServices::ObjectViews().OpenPatchWindow(m_index);
        break;
    case KIND_RING: clicked(5, {}); break;
    case KIND_FLASH: clicked(10, {}); break;
    case KIND_MONITOR: pressRelease(7, {pressed}); break;
    case KIND_SAFETY: clicked(11, {}); break;
    case KIND_SUPERVISORY:
        if (click) {
            // Only a supervisor, or the layout reconfiguration mode, may ask.
            if (CMiscVariables::m_bSupervisor || LayoutReconfigMode_G)
                Send(12, {});
            // The click is logged even when the request is held back.
            LogButton();
        }
        break;
    case KIND_PHONE_ICOM: pressRelease(13, {pressed}); break;
    case KIND_ALARM: clicked(1, {index}); break;
    case KIND_MSEL_TX: pressRelease(60, {index, pressed}); break;
    case KIND_MSEL: clicked(59, {index}); break;
    case KIND_PHONE_ASSIST: pressRelease(46, {pressed}); break;
    case KIND_RADIO_ASSIST: pressRelease(45, {pressed}); break;
    case KIND_CALL_DIRECTOR: pressRelease(47, {pressed}); break;
    case KIND_HEADSET_SPLIT:
        // Just the press counts; a release sends and logs nothing.
        if (m_action == kPress) {
            Send(70, {1});
            LogButton();
        }
        break;
    case KIND_PP_APB: pressRelease(72, {Low(m_index + 11), pressed}); break;
    // Index 2 is sent as 13, its bit in the multi-select placement set.
    case KIND_PP_MSEL: clicked(71, {Low(m_index + 11)}); break;
    // Three kinds share message 73 and differ in the first byte: 1 here, 2 for press and release,
    // and 0 for the unselect button, whose other bytes are fixed.
    case KIND_FIRE_AMP_MSEL: clicked(73, {1, index}); break;
    case KIND_FIRE_AMP_APB: pressRelease(73, {2, index, pressed}); break;
    case KIND_FIRE_AMP_UNSELECT: clicked(73, {0, 255, 0}); break;
    default: break;
    }
}
