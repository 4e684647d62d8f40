// The channel status message (25).
#include "console/messages/channel_messages.h"

#include "console/messages/message_text.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "platform/message_target.h"
#include "support/codepage.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using Interface = ChannelObjectDbase::Interface;

constexpr int kUpdateReceiverList = 3;
constexpr unsigned kNoKeyText = 640;  // "NONE"
constexpr int kConfigFileLoaded = 3;
// Two bytes can carry up to 65535 ms, so ConfigureSite ignores a time-out from 60001 up and does
// not store it.
constexpr int kMostCallerIdTimeoutMs = 60000;

// The value is the first byte of the payload. Process drops a sub-type above SUB_LAST, so a new
// one needs SUB_LAST raised with it; every sub-type from SUB_FIRST_WITH_LONG_HEADER up has its
// channel number in the third byte, not the second.
enum SubType : int {
    SUB_CONFIGURATION = 0,
    SUB_TEXT = 1,
    SUB_STATE = 2,
    SUB_FREQUENCY = 3,
    SUB_SITE = 4,
    SUB_PRIVATE_LINE = 5,
    SUB_ENCRYPTION_MODE = 6,
    SUB_REPEAT_DISABLE = 7,
    SUB_TAKEOVER = 8,
    SUB_WILDCARD = 9,
    SUB_AUX_IO = 10,
    SUB_DIGITAL_INDICATORS = 11,
    SUB_MUTE_R2 = 12,
    SUB_SITE_READY = 13,
    SUB_CLOSE_POPUPS = 14,
    SUB_MOBILE_LINK = 15,
    SUB_VOLUME = 16,
    SUB_DIGITAL_ENCRYPTION_MODE = 17,
    SUB_PHONE_PATCH_INHIBIT = 18,
    SUB_SCAN_CONTROL = 19,
    SUB_SELECTED_KEY = 20,
    SUB_AUTO_KEY = 21,
    SUB_KEY_ALIAS_TEXT = 22,
    SUB_KEY_INDEX = 23,
    SUB_CROSS_MODE = 24,
    SUB_NUMBER_TEXT = 25,
    SUB_DIGITAL_LINK = 26,
    SUB_SITE_AVAILABLE = 27,
    SUB_SITES_AVAILABLE = 28,
    SUB_MARKER_TONE = 29,
    SUB_FIRST_WITH_LONG_HEADER = 29,
    SUB_LAST = 29,
};

// kStateNone means that the interface lacks the feature. kStateNotReported counts as present:
// ConfigureSite stores it for a feature on offer, and the first report then replaces it.
bool Present(std::int32_t state)
{
    return state != kStateNone;
}

// Stores a reported state unless the interface has no such feature.
void StoreState(std::int32_t& field, int value)
{
    if (Present(field))
        field = value;
}

// Null when no such channel is found, so callers test the result. The cast relies on KIND_CHANNEL
// records being ChannelObjectDbase objects.
ChannelObjectDbase* FindChannel(int index)
{
    return static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index));
}

ReceiverListObjectDbase* ReceiverList()
{
    return static_cast<ReceiverListObjectDbase*>(FindResourceRecord(KIND_RECEIVER_LIST, 0));
}

void RefreshReceiverList()
{
    ConsoleServices::Shell().UpdatePageObjects(0, KIND_RECEIVER_LIST, kUpdateReceiverList, -1);
}

void RefreshPageList()
{
    if (PageListDialogService* pageList = ConsoleServices::Paging().PageList())
        pageList->RefreshEntries();
}

// Passes only the channel number, so the channel's record must be up to date before this is
// called.
void TellActivityLog(int channel)
{
    if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog())
        activityLog->OnChannelChanged(channel);
}

// The digital indicator a pair of sub-type 11 sets and the value it stores, or nothing when the
// pair is skipped. `current` is the indicator's state before the pair.
struct IndicatorValue {
    int indicator = 0;  // 17 to 43, 0 for an id that is not listed
    bool store = false;
    int value = 0;
};

// Most ids set an indicator of their own, but ids 20, 21, 26, 27 and 33 all act on indicator 17,
// and 28, 29 and 34 on indicator 22. For the shared ones the outcome depends on the state already
// there, so that a pair which switches one condition off does not wipe out a state that another id
// has set.
IndicatorValue DigitalIndicator(int id, int value, const Interface& data)
{
    const auto current = [&data](int indicator) {
        return data.m_digitalIndicatorStates[static_cast<std::size_t>(indicator - 17)];
    };
    const auto set = [](int indicator, int v) { return IndicatorValue{indicator, true, v}; };
    // The indicator number is still returned, so SetDigitalIndicators can refresh it although
    // nothing is stored.
    const auto skip = [](int indicator) { return IndicatorValue{indicator, false, 0}; };
    // Id 2 gives indicator 25 and id 19 gives 42; 43 comes from id 32 below.
    if (id >= 2 && id <= 19)
        return set(id + 23, value);
    switch (id) {
    case 20: return set(17, value);
    case 22: return set(18, value);
    case 23: return set(19, value);
    case 24: return set(20, value);
    case 30: return set(23, value);
    case 31: return set(24, value);
    case 32: return set(43, value);
    case 34: return set(22, value);
    // Moves indicator 17 between states 1 and 2 only: a non-zero value raises 1 to 2 and zero
    // lowers 2 to 1. State 0 stays, and another state, such as 3, goes back to 0.
    case 21:
        switch (current(17)) {
        case 1: return value != 0 ? set(17, 2) : skip(17);
        case 2: return value == 0 ? set(17, 1) : skip(17);
        case 0: return skip(17);
        default: return set(17, 0);
        }
    // Value 1 gives state 2 and value 2 gives state 3. Other values clear the indicator, except in
    // state 1, which id 27 sets and clears.
    case 26:
        if (value == 1)
            return set(17, 2);
        if (value == 2)
            return set(17, 3);
        return current(17) == 1 ? skip(17) : set(17, 0);
    // The counterpart of id 26: it sets state 1, and when switched off it leaves state 2 alone.
    case 27:
        if (value == 1)
            return set(17, 1);
        return current(17) == 2 ? skip(17) : set(17, 0);
    // Ids 28 and 29 share indicator 22. Id 28 sets state 1 and id 29 state 2, and the off value of
    // one keeps the state of the other: with state 2 stored, id 28 with value 0 changes nothing.
    case 28:
        if (value == 1)
            return set(22, 1);
        return current(22) == 2 ? skip(22) : set(22, 0);
    case 29:
        if (value == 1)
            return set(22, 2);
        return current(22) == 1 ? skip(22) : set(22, 0);
    // Here the off value steps down instead of clearing: states 2 and 3 become 1, while a state
    // below 2 is kept.
    case 33:
        if (value == 1)
            return set(17, 3);
        if (value == 2)
            return set(17, 2);
        return current(17) < 2 ? skip(17) : set(17, 1);
    // Indicator 0 tells the caller to pass over the pair, with neither a store nor a refresh.
    default:
        return {};
    }
}

// Each round clears the lowest set bit, and counting ends at upTo because the caller only needs to
// tell none, one and several apart. For mask 22 (binary 10110) and upTo 2 it returns 2 without
// reaching the third bit.
int CountBits(unsigned mask, int upTo)
{
    int count = 0;
    for (; mask && count < upTo; mask &= mask - 1)
        ++count;
    return count;
}

}  // namespace

// Ends the delay that SetChannelState began when the call state became 0. The timer id is
// kCallLedTimer plus the channel index in both places and must stay the same. The timer is stopped
// even if the channel can no longer be found.
void OnCallLedTimer(int channelIndex)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    shell.KillTimer(kCallLedTimer + static_cast<unsigned>(channelIndex));
    if (ChannelObjectDbase* channel = FindChannel(channelIndex)) {
        channel->m_callIndicatorState = 0;
        shell.UpdatePageObjects(channelIndex, KIND_CHANNEL, 0, -1);
    }
}

void ZurPcChannelMessage::Refresh(int updateKind) const
{
    ConsoleServices::Shell().UpdatePageObjects(m_channel, KIND_CHANNEL, updateKind, -1);
}

// Reads the header into m_subType, m_header and m_channel, finds the channel and hands the data to
// the method for the sub-type. The channel may be null: the cases here test it or pass it to a
// method that does, and some sub-types then still refresh the views. The length checks belong to
// the cases, and a handler taking a reference relies on them having been made here.
void ZurPcChannelMessage::Process()
{
    if (Size() < 2)
        return;
    m_subType = Byte(0);
    // Sub-type 16 has a two-byte header with the channel in byte 1; sub-type 29 has a three-byte
    // header with the channel in byte 2.
    m_header = m_subType >= SUB_FIRST_WITH_LONG_HEADER ? 3 : 2;
    // The first size check covers only the short header, so this one must come before the channel
    // byte is read.
    if (Size() < m_header || m_subType > SUB_LAST)
        return;
    m_channel = Byte(m_header - 1);

    ChannelObjectDbase* channel = FindChannel(m_channel);
    if (m_subType == SUB_CONFIGURATION && !channel) {
        // The configuration defines the channel.
        channel = static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, m_channel));
        // Only a configuration of the full length defines the channel; with another length it
        // stays as it was, and the switch below skips it too.
        if (channel && DataSize() == 28)
            channel->SetDefined(true);
    }
    // State and indicator reports that arrive before there is a main window are dropped, not kept
    // for later.
    const auto mainWindow = [] { return ConsoleServices::Shell().MainWindow() != nullptr; };

    switch (m_subType) {
    case SUB_CONFIGURATION:
        if (channel && DataSize() == 28)
            ConfigureSite(*channel);
        break;
    case SUB_TEXT:
        SetText(channel);
        break;
    case SUB_STATE:
        // SetChannelState reads Data(0) to Data(6) without further checks, hence exactly seven
        // bytes.
        if (channel && DataSize() == 7 && mainWindow())
            SetChannelState(*channel);
        break;
    case SUB_SITE:
        SetSite(channel);
        break;
    case SUB_DIGITAL_INDICATORS:
        // The first data byte counts the pairs that follow, so three pairs need 7 bytes. The test
        // for at least one byte has to come first, because the next one reads Data(0).
        if (channel && DataSize() >= 1 && DataSize() == 2u * Data(0) + 1 && mainWindow())
            SetDigitalIndicators(*channel);
        break;
    case SUB_SITE_READY:
    case SUB_MOBILE_LINK:
    case SUB_DIGITAL_LINK:
        if (channel && DataSize() == 2)
            SetSiteReadiness(*channel, m_subType);
        break;
    case SUB_CLOSE_POPUPS:
        Refresh(ChannelUpdateClosePopupsAndRefresh);
        break;
    case SUB_SITE_AVAILABLE:
        // Six site-availability values.
        if (channel && DataSize() == 2 && Data(0) < ChannelObjectDbase::kAvailabilitySites) {
            // Stored before the selection, so that SelectAvailableSite works with the new value.
            channel->CurrentInterface().m_siteAvailable[Data(0)] = Data(1);
            channel->SelectAvailableSite();
        }
        break;
    case SUB_SITES_AVAILABLE:
        if (channel) {
            // A short payload updates only the first sites, and bytes beyond the last slot are
            // ignored.
            const std::size_t count = std::min<std::size_t>(DataSize(), ChannelObjectDbase::kAvailabilitySites);
            for (std::size_t slot = 0; slot < count; ++slot) {
                channel->CurrentInterface().m_siteAvailable[slot] = Data(slot);
                channel->SelectAvailableSite();
            }
        }
        break;
    case SUB_MARKER_TONE:
        if (channel && DataSize() == 2) {
            channel->m_markerToneState = Data(0);
            channel->m_markerToneChannel = Data(1);
            Refresh(54);
        }
        break;
    default:
        SetInterfaceValue(channel, m_subType);
        break;
    }
}

// Handles the sub-types that store one or two values and refresh the parts showing them. Data of
// the wrong length ends the case with no effect. With the right length the refresh follows even
// when nothing was stored, because the channel is unknown or lacks the feature; only the values
// checked by oneByteAtMost stop it when out of range.
void ZurPcChannelMessage::SetInterfaceValue(ChannelObjectDbase* channel, int subType)
{
    Interface* data = channel ? &channel->CurrentInterface() : nullptr;
    // A one-byte value within a range: out of range, nothing is stored and nothing refreshed.
    const auto oneByteAtMost = [this](int highest) { return DataSize() == 1 && Data(0) <= highest; };
    switch (subType) {
    case SUB_FREQUENCY:
        if (DataSize() != 1)
            return;
        if (data && Present(data->m_frequency) && Data(0) <= data->m_frequencyCount)
            data->m_frequency = Data(0);
        Refresh(ChannelUpdateFrequency);
        Refresh(ChannelUpdateTextArea);
        return;
    case SUB_PRIVATE_LINE:
        if (DataSize() != 1)
            return;
        if (data && Present(data->m_privateLine) && Data(0) <= data->m_privateLineCount)
            data->m_privateLine = Data(0);
        Refresh(6);
        return;
    case SUB_ENCRYPTION_MODE:
        if (DataSize() != 2)
            return;
        if (data && Present(data->m_encryptionMode)) {
            data->m_encryptionMode = Data(0);
            data->m_encryptionModeValue = Data(1);
        }
        Refresh(7);
        return;
    case SUB_REPEAT_DISABLE:
    case SUB_TAKEOVER:
    case SUB_MUTE_R2:
        if (DataSize() != 1)
            return;
        if (data) {
            // The choice of field here and the choice of update kind in the refresh below list the
            // same sub-types and must be changed together.
            std::int32_t& field = subType == SUB_REPEAT_DISABLE ? data->m_repeatDisable
                                  : subType == SUB_TAKEOVER     ? data->m_takeover
                                                                : data->m_muteR2;
            StoreState(field, Data(0));
        }
        Refresh(subType == SUB_REPEAT_DISABLE ? 8 : subType == SUB_TAKEOVER ? 9 : 14);
        return;
    case SUB_WILDCARD:
        if (DataSize() != 2)
            return;
        // Number 1 means the first wildcard and any other accepted number the second. With a count
        // of 1, a report for number 2 stores nothing but still refreshes kind 11.
        if (data && Data(0) <= data->m_wildcardCount)
            StoreState(Data(0) == 1 ? data->m_wildcard1 : data->m_wildcard2, Data(1));
        Refresh(Data(0) == 1 ? 10 : 11);
        return;
    case SUB_AUX_IO:
        if (DataSize() != 3)
            return;
        if (channel) {
            // Zero means the first auxiliary input or output, anything else the second. The state
            // is kept only if the feature is present, while the value in Data(2) is stored either
            // way.
            const bool first = Data(0) == 0;
            StoreState(first ? channel->m_aux1State : channel->m_aux2State, Data(1));
            (first ? channel->m_aux1Value : channel->m_aux2Value) = Data(2);
        }
        Refresh(Data(0) == 0 ? 12 : 13);
        return;
    case SUB_VOLUME:
        if (!oneByteAtMost(15))
            return;
        if (channel)
            channel->m_volume = Data(0);
        Refresh(ChannelUpdateVolume);
        return;
    case SUB_DIGITAL_ENCRYPTION_MODE:
        if (!oneByteAtMost(2))
            return;
        if (data)
            StoreState(data->m_digitalEncryptionMode, Data(0));
        Refresh(44);
        Refresh(ChannelUpdateTextArea);
        return;
    case SUB_PHONE_PATCH_INHIBIT:
    case SUB_SCAN_CONTROL:
    case SUB_AUTO_KEY:
    case SUB_KEY_INDEX:
        if (!oneByteAtMost(1))
            return;
        if (data) {
            std::int32_t& field = subType == SUB_PHONE_PATCH_INHIBIT ? data->m_phonePatchInhibit
                                  : subType == SUB_SCAN_CONTROL      ? data->m_scanControl
                                  : subType == SUB_AUTO_KEY          ? data->m_autoKey
                                                                     : data->m_keyIndex;
            StoreState(field, Data(0));
        }
        Refresh(subType == SUB_PHONE_PATCH_INHIBIT ? 46 : subType == SUB_SCAN_CONTROL ? 47 : subType == SUB_AUTO_KEY ? 49 : 50);
        return;
    case SUB_SELECTED_KEY:
        if (!oneByteAtMost(15))
            return;
        if (data) {
            // Both fields take the same key number, but each may be absent on its own: for a
            // channel with one key, ConfigureSite turns on m_keyStatus and not m_keySelected.
            StoreState(data->m_keySelected, Data(0));
            StoreState(data->m_keyStatus, Data(0));
        }
        Refresh(48);
        Refresh(ChannelUpdateTextArea);
        return;
    case SUB_KEY_ALIAS_TEXT:
        if (DataSize() != 1)
            return;
        if (channel) {
            // The data pointer is non-null whenever the channel is, so testing the channel is
            // enough. A key from 0 to 15 that has no alias gives an empty text.
            const auto& aliases = data->m_keyAliases;
            // Keys count 0 to 15; above, the radio has none selected.
            channel->m_softKeyMenuText = Data(0) > 15                ? StringTable::Program().Get(kNoKeyText)
                                         : Data(0) < aliases.size() ? aliases[Data(0)]
                                                                     : std::string();
        }
        Refresh(ChannelUpdateTextArea);
        return;
    case SUB_CROSS_MODE:
        if (!oneByteAtMost(3))
            return;
        if (data)
            StoreState(data->m_crossMode, Data(0));
        Refresh(45);
        return;
    case SUB_NUMBER_TEXT:
        if (DataSize() != 2)
            return;
        // The high byte comes first: bytes 1 and 44 give "300".
        if (channel)
            channel->m_softKeyMenuText = std::to_string(Data(0) << 8 | Data(1));
        Refresh(ChannelUpdateTextArea);
        return;
    default:
        return;
    }
}

// The first data byte is a line number and the rest is text in code page 1252. Only a mobile radio
// uses the line, to choose a display field or, with 255, the channel name; for other interfaces
// the text is the name whatever the line says.
void ZurPcChannelMessage::SetText(ChannelObjectDbase* channel)
{
    // Without its line byte the text has nowhere to go.
    if (DataSize() < 1)
        return;
    if (channel) {
        const int line = Data(0);
        const Interface& data = channel->CurrentInterface();
        std::string raw;
        for (std::size_t i = 1; i < DataSize(); ++i)
            raw += static_cast<char>(Data(i));
        TrimTrailingSpace(raw);
        if (data.m_interfaceType == INTERFACE_MOBILE) {
            std::string text;
            // Converted one character at a time so that byte 127 can become an arrow for radio
            // model 1. This works because each character of the code page is a single byte.
            for (char c : raw) {
                if (data.m_radioModel == 1 && static_cast<std::uint8_t>(c) == 127)
                    text += "<--";
                else
                    text += cp1252_to_utf8(std::string_view(&c, 1));  // 0x85 is the ellipsis U+2026
            }
            switch (line) {
            case 0:
                channel->m_radioDisplay1 = text;
                break;
            case 1:
                channel->m_displayText = text;
                channel->m_talkgroupFlagShown = 0;
                break;
            case 2:
                channel->m_softKeyMenuText = text;
                break;
            case 255:
                channel->SetName(text);
                channel->InvalidateViews();
                break;
            default:
                SYSERR_PRINT_VALUE(4, line, "Received text for an unsupported line");
                break;
            }
        } else {
            channel->SetName(cp1252_to_utf8(raw));
            channel->InvalidateViews();
            // A conventional digital interface keeps its display texts when the name arrives; the
            // others start again with empty ones.
            if (data.m_interfaceType != INTERFACE_CONVENTIONAL_DIGITAL) {
                channel->m_displayText.clear();
                channel->m_talkgroupFlagShown = 0;
                channel->m_radioDisplay4.clear();
            }
        }
    }
    Refresh(ChannelUpdateTextArea);
}

// Applies the seven state bytes in order: call indicator, selection, mute, transmit, two for the
// patch, and emergency. The fields are all stored before the channel's views are refreshed at the
// end.
void ZurPcChannelMessage::SetChannelState(ChannelObjectDbase& channel)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    const unsigned timer = kCallLedTimer + static_cast<unsigned>(m_channel);
    // With a delay set, state 0 leaves the indicator as it is and starts a timer, and
    // OnCallLedTimer clears it later. The delay is in seconds, so 5 becomes 5000 ms. If the timer
    // cannot be started, the indicator is cleared at once, as nothing else would do it.
    if (Data(0) == 0 && CMiscVariables::m_iCallLedDelay != 0) {
        // The indicator stays lit for the delay.
        if (!shell.SetTimer(timer, static_cast<unsigned>(CMiscVariables::m_iCallLedDelay) * 1000u))
            channel.m_callIndicatorState = 0;
    } else {
        // A new call stops a delay still running from the call before; otherwise that timer would
        // clear the indicator during the new call.
        shell.KillTimer(timer);
        channel.m_callIndicatorState = Data(0);
    }

    channel.m_selected = Data(1);
    if (ReceiverListObjectDbase* list = ReceiverList()) {
        // Both calls tell whether the list changed, so repeated reports of the same selection do
        // not redraw it.
        const bool changed = Data(1) == 0 ? list->RemoveChannel(m_channel) : list->AddChannel(m_channel);
        if (changed)
            RefreshReceiverList();
    }
    channel.m_muteState = Data(2);
    // Mobile radios have transmit states of their own, moved up by 3: a reported 1 is stored as 4
    // for them and as 1 for the others.
    channel.m_transmitState = Data(3) + (channel.CurrentInterface().m_interfaceType == INTERFACE_MOBILE ? 3 : 0);
    // Type 1 stores 2 plus the second byte, so 0 to 10 become 2 to 12, and a higher number means
    // no patch. Type 2 stores 1, and any other type 0.
    if (Data(4) == 1)
        channel.m_patchState = Data(5) <= 10 ? 2 + Data(5) : 0;
    else
        channel.m_patchState = Data(4) == 2 ? 1 : 0;
    if (channel.m_emergency != Data(6)) {
        channel.m_emergency = Data(6);
        shell.UpdatePaneTabIcons();
    }

    for (int kind : {static_cast<int>(ChannelUpdateCallIndicator), static_cast<int>(ChannelUpdateTextArea),
                     static_cast<int>(ChannelUpdateMuteImage), 15})
        Refresh(kind);
    shell.UpdateChannelObjects(m_channel);
}

// Does nothing for a channel whose current site is kStateNone, which is how ConfigureSite marks a
// single-site channel, nor for the site already current.
void ZurPcChannelMessage::SetSite(ChannelObjectDbase* channel)
{
    if (DataSize() != 1 || !channel)
        return;
    const int site = Data(0);
    // Sites count from 0: a site at or beyond the count has no name and no interface.
    if (channel->GetCurrentSite() == kStateNone || site >= channel->GetSiteCount() ||
        site == channel->GetCurrentSite())
        return;
    // The site is changed before the lists and the activity log are told, since they receive at
    // most the channel number and have to look up the rest.
    channel->SetCurrentSite(site);
    Refresh(ChannelUpdateSite);
    if (ReceiverListObjectDbase* list = ReceiverList(); list && list->ContainsChannel(m_channel))
        RefreshReceiverList();
    TellActivityLog(m_channel);
    channel->RefreshTrunkedDisplay();
    Refresh(ChannelUpdateTextArea);
    RefreshPageList();
}

// Applies the pairs in the order received, and each sees the states left by those before it. With
// indicator 17 at 0, id 27 with value 1 makes it 1 and a following id 21 with value 1 makes it 2;
// in the reverse order it would end at 1.
void ZurPcChannelMessage::SetDigitalIndicators(ChannelObjectDbase& channel)
{
    const int pairs = Data(0);
    Interface& data = channel.CurrentInterface();
    for (int pair = 0; pair < pairs; ++pair) {
        const std::size_t at = 1 + 2 * static_cast<std::size_t>(pair);
        const IndicatorValue result = DigitalIndicator(Data(at), Data(at + 1), data);
        if (result.indicator == 0)
            continue;
        if (result.store)
            data.m_digitalIndicatorStates[static_cast<std::size_t>(result.indicator - 17)] = result.value;
        // For these the indicator number is also the update kind. A single pair refreshes just its
        // own indicator, while several pairs share one full refresh after the loop.
        if (pairs == 1)
            Refresh(result.indicator);
    }
    if (pairs > 1)
        Refresh(ChannelUpdateFull);
}

// Handles three sub-types with the same data, a site and a value. Readiness goes to any site that
// has an interface; a link state is stored only if the site's interface is of the kind the
// sub-type speaks of, though the views are refreshed regardless.
void ZurPcChannelMessage::SetSiteReadiness(ChannelObjectDbase& channel, int subType)
{
    const int site = Data(0);
    const int value = Data(1);
    if (!channel.SiteInterfaceExists(site))
        return;
    const int type = channel.GetSiteInterfaceType(site);
    if (subType == SUB_SITE_READY) {
        channel.SetSiteReady(site, value);
        Refresh(ChannelUpdateClosePopupsAndRefresh);
        TellActivityLog(m_channel);
        return;
    }
    const int radioType = subType == SUB_MOBILE_LINK ? INTERFACE_MOBILE : INTERFACE_CONVENTIONAL_DIGITAL;
    if (type == radioType)
        channel.SetSiteRadioLinkState(site, value);
    Refresh(ChannelUpdateClosePopupsAndRefresh);
    if (subType != SUB_MOBILE_LINK || type != INTERFACE_MOBILE)
        return;
    if (platform::MessageTarget* sheet = ConsoleServices::ChannelControl().ChannelConfigSheet()) {
        // The pointer owns the record until the post succeeds and is released only then, so a
        // failed post frees it here and a successful one leaves it to the sheet.
        auto record = std::make_unique<std::int32_t[]>(3);
        record[0] = 0;
        record[1] = site;
        record[2] = value == 1 ? 1 : 0;
        // The sheet frees the record it takes.
        if (sheet->Post(WM_CHANNEL_SITE_LINK, reinterpret_cast<platform::WPARAM>(record.get()), 0))
            record.release();
    }
}

// Rebuilds a site from the 28 data bytes: old values are noted, the status is reset, and each
// feature on offer is marked kStateNotReported so that later reports are stored. The old values
// then decide which texts and aliases must be reset, so the order of the steps matters.
void ZurPcChannelMessage::ConfigureSite(ChannelObjectDbase& channel)
{
    const int type = Data(0);
    const int site = Data(1);
    const int mode = Data(2);
    const int count = Data(3);

    // 1. The site mode and count.
    const bool modeChanged = mode != channel.GetSiteMode();
    // Compared before the new mode and count are stored. A single-site channel counts as one site
    // whatever Data(3) holds.
    const bool layoutChanged = modeChanged || (mode == SITE_MODE_SINGLE ? 1 : count) != channel.GetSiteCount();
    channel.SetSiteMode(mode);
    if (mode == SITE_MODE_SINGLE) {
        // kStateNone makes SetSite ignore site reports. A channel with several sites gets
        // kStateNotReported instead, so that its first site report is accepted.
        channel.SetCurrentSite(kStateNone);
        channel.SetSiteCount(1);
    } else {
        if (channel.GetCurrentSite() == kStateNone || channel.GetCurrentSite() > count)
            channel.SetCurrentSite(kStateNotReported);
        channel.SetSiteCount(count);
    }
    // A site without an interface of its own has nothing to configure.
    Interface* data = channel.GetSiteInterface(site);
    // The mode and count above are already applied at this point; everything below is skipped.
    if (!data)
        return;

    // 2. What the site had, then a clean state.
    const std::int32_t oldKeyMask = data->m_keyMask;
    const std::int32_t oldFrequencyCount = data->m_frequencyCount;
    const int oldEncryptionModeMask = data->m_encryptionModeMask;
    const int oldType = data->m_interfaceType;
    const int oldModel = data->m_radioModel;
    // Must follow the copies above, which would otherwise hold the cleared values. The data
    // pointer is used again afterwards, so the reset has to leave the interface object in place.
    channel.ResetSiteStatus(site);

    // 3. The frequency option.
    if (Data(27) != channel.m_frequencyOption) {
        channel.m_frequencyOption = Data(27);
        RefreshPageList();
        if (ManualPageDialogService* manualPage = ConsoleServices::Paging().ManualPage())
            manualPage->FillFrequencyList();
    }
    // 4. The transmitter channel.
    if (Data(5) == 2)
        channel.m_transmitterChannel = Data(6);
    // 5. What only the first site says.
    if (site == 0) {
        if (Data(7)) {
            channel.m_aux1State = kStateNotReported;
            channel.m_aux1Kind = Data(8);
        }
        if (Data(9)) {
            channel.m_aux2State = kStateNotReported;
            channel.m_aux2Kind = Data(10);
        }
        channel.m_aux1Value = 0;
        channel.SetEnabled(Data(4) != 0);
        // Only site 0 sets this, yet the marker tone and the features of every site depend on it,
        // so site 0 has to be configured before the others.
        channel.m_transmitterMode = Data(5);
        channel.m_markerToneState = 0;
        channel.m_markerToneChannel = 0xFF;
    }
    // 6. The interface type.
    const bool typeChanged = type != oldType;
    // The texts came from an interface of the former type and would otherwise stay on display.
    if (typeChanged) {
        channel.m_radioDisplay1.clear();
        channel.m_radioDisplay2.clear();
        channel.m_displayText.clear();
        channel.m_talkgroupFlagShown = 0;
        channel.m_radioDisplay4.clear();
        channel.m_softKeyMenuText.clear();
        channel.m_radioDisplay5.clear();
    }
    channel.SetSiteInterfaceType(site, type);
    channel.SetSiteMarkerTone(site, channel.m_transmitterMode != 1 ? 1 : 0);

    // 7. The features by type, when the channel has its own transmitter.
    const bool ownTransmitter = channel.m_transmitterMode == 0;
    bool modelChanged = false;
    bool rebuildKeyAliases = false;
    // A count of 4 is stored and makes the frequency reportable. A count of 1 is stored too, but
    // with nothing to choose the state is not marked here. A frequency option other than 0 turns
    // both off.
    const auto frequencies = [&] {
        if (Data(11) >= 1 && Data(27) == 0) {
            if (Data(11) > 1)
                data->m_frequency = kStateNotReported;
            data->m_frequencyCount = Data(11);
        }
    };
    if (type == INTERFACE_MOBILE) {
        data->m_radioModel = Data(18);
        modelChanged = Data(18) != oldModel;
        if (Data(15))
            data->m_takeover = kStateNotReported;
    } else if (ownTransmitter && type == INTERFACE_CONVENTIONAL_DIGITAL) {
        frequencies();
        if (Data(14))
            data->m_repeatDisable = kStateNotReported;
        if (Data(15))
            data->m_takeover = kStateNotReported;
        // Zero and the single bits 1, 2 and 4 leave no choice of mode, so no state is marked; 3 or
        // 5 combines two modes.
        const int modes = Data(22);
        if (modes != 0 && modes != 1 && modes != 2 && modes != 4)
            data->m_digitalEncryptionMode = kStateNotReported;
        data->m_encryptionModeMask = static_cast<std::uint8_t>(modes);
        if (Data(25))
            data->m_phonePatchInhibit = kStateNotReported;
        if (Data(26))
            data->m_scanControl = kStateNotReported;
        if (modes > 3) {
            // The low byte comes first here, unlike the caller-ID time-out: Data(23) = 5 and
            // Data(24) = 1 give 0x0105.
            const unsigned keys = static_cast<unsigned>(Data(24) << 8 | Data(23));
            const int bits = CountBits(keys, 2);
            // One key has a status but nothing to select; two or more have both.
            if (bits >= 2)
                data->m_keySelected = kStateNotReported;
            if (bits >= 1)
                data->m_keyStatus = kStateNotReported;
            data->m_keyMask = static_cast<std::int32_t>(keys);
            data->m_autoKey = kStateNotReported;
            data->m_keyIndex = kStateNotReported;
            data->m_crossMode = kStateNotReported;
        } else {
            data->m_crossMode = kStateNotReported;
            // This branch stores no key mask, so the change from keys to no keys is noted here to
            // have the aliases reset in step 10.
            rebuildKeyAliases = oldEncryptionModeMask > 3;
        }
    } else if (ownTransmitter) {
        frequencies();
        if (Data(12) > 1)
            data->m_privateLine = kStateNotReported;
        data->m_privateLineCount = Data(12);
        if (Data(14))
            data->m_repeatDisable = kStateNotReported;
        if (Data(15))
            data->m_takeover = kStateNotReported;
        // Value 1 offers the first wildcard and value 2 both. The count is stored below in any
        // case, and SetInterfaceValue checks wildcard numbers against it.
        if (Data(16) == 1 || Data(16) == 2)
            data->m_wildcard1 = kStateNotReported;
        if (Data(16) == 2)
            data->m_wildcard2 = kStateNotReported;
        data->m_wildcardCount = Data(16);
        if (Data(21))
            data->m_muteR2 = kStateNotReported;
    }
    // 8. Encryption and unit IDs, for all but a mobile radio.
    if (type != INTERFACE_MOBILE) {
        if (Data(13))
            data->m_encryptionMode = kStateNotReported;
        data->m_unitIdFormat = Data(17);
        // Formats 2 and 5 carry the interface's caller-ID time-out, in milliseconds.
        const int callerIdTimeout = Data(19) << 8 | Data(20);
        // The high byte comes first: 19 and 136 give 5000 ms.
        if ((Data(17) == 2 || Data(17) == 5) && callerIdTimeout <= kMostCallerIdTimeoutMs)
            data->m_callerIdTimeout = static_cast<std::uint16_t>(callerIdTimeout);
    }
    // 9. Site names; custom names stay when only the count changed.
    if (layoutChanged)
        channel.ResetSiteNames(modeChanged ? 1 : 0);
    // 10. Aliases.
    if (typeChanged) {
        // Covers all of the site's aliases, so the separate comparisons matter only when the type
        // stayed the same.
        channel.ResetSiteAliases(site);
    } else {
        if (data->m_frequencyCount != oldFrequencyCount)
            channel.ResetFrequencyAliases(site);
        if (modelChanged)
            channel.ResetMobileAliases(site);
        if (data->m_keyMask != oldKeyMask || rebuildKeyAliases)
            channel.ResetKeyAliases(site);
    }
    // 11. The layout settings against what the interface offers.
    channel.ValidateSiteSettings(site);
    // 12. Views are refreshed once a configuration file is loaded, not during the download.
    if (CMiscVariables::m_iConfigPhase == kConfigFileLoaded)
        Refresh(ChannelUpdateFull);
}
