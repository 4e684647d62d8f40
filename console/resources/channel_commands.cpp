// The channel record's commands to the central processor: message 42 for every interface type,
// message 75 for trunked interfaces, and the volume.
#include "console/resources/channel_object_dbase.h"

#include "console/link/msg.h"
#include "console/resources/channel_volume_request.h"
#include "console/services/console_services.h"

#include <iterator>

namespace {

constexpr std::uint8_t kChannelCommand = 42;
constexpr std::uint8_t kTrunkingCommand = 75;
// The control-head key that keys a mobile radio's transmitter.
constexpr int kTransmitKey = 22;
// Update kind that redraws a channel control's volume.
constexpr int kUpdateVolume = 16;

// Each value is the first payload byte of message 42; SendChannelCommand puts the channel index
// second, before the arguments.
enum ChannelSubCommand : std::uint8_t {
    CMD_TRANSMIT = 0,
    CMD_MUTE_TOGGLE = 1,
    CMD_FREQUENCY = 4,
    CMD_SITE = 5,
    CMD_PRIVATE_LINE = 6,
    CMD_ENCRYPTION_TOGGLE = 7,
    CMD_REPEAT_DISABLE_TOGGLE = 8,
    CMD_TAKEOVER_TOGGLE = 9,
    CMD_WILDCARD = 10,
    CMD_AUX_IO = 11,
    CMD_CONTROL_HEAD_KEY = 12,
    CMD_MUTE_R2_TOGGLE = 13,
    CMD_ENCRYPTION_MODE = 14,
    CMD_PHONE_PATCH_INHIBIT_TOGGLE = 15,
    CMD_SCAN_CONTROL_TOGGLE = 16,
    CMD_KEY = 17,
    CMD_AUTO_KEY_TOGGLE = 18,
    CMD_KEY_INDEX_TOGGLE = 19,
    CMD_MARKER_TONE_TOGGLE = 21,
};

enum TrunkingSubCommand : std::uint8_t {
    TRUNK_TALKGROUP = 0,
    TRUNK_GROUP_CALL_AREA = 1,
    TRUNK_CALL_MODE = 2,
    TRUNK_GROUP_CALL_MODIFIER = 3,
    TRUNK_PRIVATE_CALL = 4,
    TRUNK_STATUS = 5,
    TRUNK_EXIT_ACTIVE_SERVICE = 6,
    TRUNK_PRIVATE_CALL_TRANSMIT = 7,
};

// Keeps the low eight bits only, so 0xFFFF goes out as 0xFF and 256 as 0.
std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value);
}

}  // namespace

// The payload must hold at least the sub-command, because the index goes in at position 1: {12,
// 22, 1} for channel 5 is sent as {12, 5, 22, 1}.
void ChannelObjectDbase::SendChannelCommand(std::vector<std::uint8_t> payload) const
{
    payload.insert(payload.begin() + 1, Byte(GetIndex()));
    Msg(kChannelCommand, payload).Send();
}

// Drops the command without a report when the channel can't be controlled; a caller that needs to
// know has to test CanControl itself.
void ChannelObjectDbase::SendGuardedCommand(std::vector<std::uint8_t> payload) const
{
    if (CanControl())
        SendChannelCommand(std::move(payload));
}

void ChannelObjectDbase::SendTransmit(int on)
{
    // A mobile radio is keyed through its control head, so the body is {12, index, 22, on} instead
    // of {0, index, on}. Both ways pass the CanControl test.
    if (m_currentInterface->m_interfaceType == INTERFACE_MOBILE)
        SendControlHeadKey(kTransmitKey, on);
    else
        SendGuardedCommand({CMD_TRANSMIT, Byte(on)});
}

void ChannelObjectDbase::SendMuteToggle()
{
    SendGuardedCommand({CMD_MUTE_TOGGLE});
}

void ChannelObjectDbase::SendFrequencySelect(int frequency)
{
    SendGuardedCommand({CMD_FREQUENCY, 2, Byte(frequency)});
}

void ChannelObjectDbase::SendSiteSelect(int site)
{
    SendChannelCommand({CMD_SITE, Byte(site)});
}

void ChannelObjectDbase::SendPrivateLineSelect(int line)
{
    SendGuardedCommand({CMD_PRIVATE_LINE, Byte(line)});
}

void ChannelObjectDbase::SendEncryptionToggle()
{
    SendChannelCommand({CMD_ENCRYPTION_TOGGLE});
}

void ChannelObjectDbase::SendRepeatDisableToggle()
{
    SendChannelCommand({CMD_REPEAT_DISABLE_TOGGLE});
}

void ChannelObjectDbase::SendTakeoverToggle()
{
    SendChannelCommand({CMD_TAKEOVER_TOGGLE});
}

void ChannelObjectDbase::SendWildcardSelect(int which)
{
    SendChannelCommand({CMD_WILDCARD, Byte(which)});
}

void ChannelObjectDbase::SendAuxIoButton(int number, int pressed)
{
    SendChannelCommand({CMD_AUX_IO, Byte(number), Byte(pressed)});
}

void ChannelObjectDbase::SendControlHeadKey(int keyCode, int pressed)
{
    SendGuardedCommand({CMD_CONTROL_HEAD_KEY, Byte(keyCode), Byte(pressed)});
}

void ChannelObjectDbase::SendMuteR2Toggle()
{
    SendChannelCommand({CMD_MUTE_R2_TOGGLE});
}

// Tests CanControl here instead of using SendGuardedCommand, which returns nothing, so the caller
// learns whether the command was passed on.
bool ChannelObjectDbase::SendEncryptionModeSelect(int mode)
{
    if (!CanControl())
        return false;
    SendChannelCommand({CMD_ENCRYPTION_MODE, Byte(mode)});
    return true;
}

void ChannelObjectDbase::SendPhonePatchInhibitToggle()
{
    SendChannelCommand({CMD_PHONE_PATCH_INHIBIT_TOGGLE});
}

void ChannelObjectDbase::SendScanControlToggle()
{
    SendChannelCommand({CMD_SCAN_CONTROL_TOGGLE});
}

void ChannelObjectDbase::SendKeySelect(int key)
{
    SendGuardedCommand({CMD_KEY, Byte(key)});
}

void ChannelObjectDbase::SendAutoKeyToggle()
{
    SendChannelCommand({CMD_AUTO_KEY_TOGGLE});
}

void ChannelObjectDbase::SendKeyIndexToggle()
{
    SendChannelCommand({CMD_KEY_INDEX_TOGGLE});
}

void ChannelObjectDbase::SendMarkerToneToggle()
{
    SendChannelCommand({CMD_MARKER_TONE_TOGGLE});
}

void ChannelObjectDbase::SetVolume(int level)
{
    if (!CanControl())
        return;
    // The request below is given the channel index but not the level, so the record takes the new
    // level before the request is built.
    m_volume = Byte(level);
    PcZurChannelVolumeRequestMsg(PcZurChannelVolumeRequestMsg::kSingle, GetIndex()).Send();
    ConsoleServices::Shell().UpdatePageObjects(GetIndex(), KIND_CHANNEL, kUpdateVolume, -1);
}

// Asks for another site when the current one of a multi-site channel is unavailable. It only sends
// the request and leaves m_currentSite as it is. A current site of kStateNone fails the range
// test, so nothing is sent.
void ChannelObjectDbase::SelectAvailableSite()
{
    if (m_siteMode != SITE_MODE_MULTI_SITE || m_currentSite < 0 || m_currentSite > 4)
        return;
    const auto& available = m_currentInterface->m_siteAvailable;
    if (available[static_cast<std::size_t>(m_currentSite)] != 0)
        return;
    // The smaller of the two limits keeps the index inside the flag array. With flags {0, 1, 1}, a
    // count of 3 and current site 0, the loop sends site 1 and stops.
    const int sites = std::min(m_siteCount, static_cast<int>(available.size()));
    for (int site = 0; site < sites; ++site) {
        if (available[static_cast<std::size_t>(site)] != 0) {
            SendSiteSelect(site);
            return;
        }
    }
}

std::vector<std::uint8_t> ChannelObjectDbase::BuildCommandHeader(int command) const
{
    // A single-site channel may still have kStateNone as its current site, as after Reset, so 0 is
    // sent instead.
    const int site = m_siteMode != SITE_MODE_SINGLE ? m_currentSite : 0;
    return {0, Byte(command), Byte(GetIndex()), Byte(site)};
}

void ChannelObjectDbase::SendTrunkingCommand(int command, std::vector<std::uint8_t> arguments) const
{
    SendTrunkingCommand(BuildCommandHeader(command), arguments);
}

// Every trunking command here passes this CanControl test. The arguments follow the four header
// bytes: selecting talkgroup 9 on channel 5, site 0, sends {0, 0, 5, 0, 0, 9}.
void ChannelObjectDbase::SendTrunkingCommand(std::vector<std::uint8_t> header,
                                             const std::vector<std::uint8_t>& arguments) const
{
    if (!CanControl())
        return;
    header.insert(header.end(), arguments.begin(), arguments.end());
    Msg(kTrunkingCommand, header).Send();
}

void ChannelObjectDbase::SendTalkgroupSelect(int talkgroup)
{
    SendTrunkingCommand(TRUNK_TALKGROUP, {0, Byte(talkgroup)});
}

void ChannelObjectDbase::SendGroupCallAreaSelect()
{
    // Switches between areas 1 and 2: a current 2 asks for 1, and any other value, kStateNone
    // included, asks for 2.
    SendTrunkingCommand(TRUNK_GROUP_CALL_AREA, {0, Byte(m_currentInterface->m_groupCallArea == 2 ? 1 : 2)});
}

void ChannelObjectDbase::SendCallModeSelect(int mode)
{
    SendTrunkingCommand(TRUNK_CALL_MODE, {0, Byte(mode)});
}

void ChannelObjectDbase::SendCallModeSelect(int mode, int site)
{
    std::vector<std::uint8_t> header = BuildCommandHeader(TRUNK_CALL_MODE);
    // Byte 3 of the header is the site, so this replaces the one that BuildCommandHeader put
    // there.
    header[3] = Byte(site);
    SendTrunkingCommand(std::move(header), {0, Byte(mode)});
}

void ChannelObjectDbase::SendGroupCallModifierSelect()
{
    // A modifier of 0 asks for 1; every other value asks for 0.
    SendTrunkingCommand(TRUNK_GROUP_CALL_MODIFIER, {0, Byte(m_currentInterface->m_groupCallModifier == 0 ? 1 : 0)});
}

void ChannelObjectDbase::SendPrivateCallCommand(int command, const std::string& unitId) const
{
    // Tested before the unit id is packed, so an uncontrollable channel does no conversion;
    // SendTrunkingCommand tests it again.
    if (!CanControl())
        return;
    const int format = m_currentInterface->m_unitIdFormat;
    std::array<std::uint8_t, 12> packed{};
    if (!ConsoleServices::CallerId().GetPrivateIdStruct(format, unitId, packed))
        return;
    // Two leading bytes and the 12 packed id bytes make 14 arguments, or 18 bytes with the header.
    // The second byte is 1 only for unit id format 6.
    std::vector<std::uint8_t> arguments{0, Byte(format == 6 ? 1 : 0)};
    arguments.insert(arguments.end(), std::begin(packed), std::end(packed));
    SendTrunkingCommand(command, std::move(arguments));
}

void ChannelObjectDbase::SendPrivateCall(const std::string& unitId)
{
    SendPrivateCallCommand(TRUNK_PRIVATE_CALL, unitId);
}

void ChannelObjectDbase::SendPrivateCallTransmit(const std::string& unitId)
{
    SendPrivateCallCommand(TRUNK_PRIVATE_CALL_TRANSMIT, unitId);
}

void ChannelObjectDbase::SendStatusSelect(int status)
{
    SendTrunkingCommand(TRUNK_STATUS, {0, Byte(status)});
}

void ChannelObjectDbase::SendExitActiveService()
{
    SendTrunkingCommand(TRUNK_EXIT_ACTIVE_SERVICE, {0});
}
