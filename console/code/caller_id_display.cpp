#include "console/code/caller_id_display.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

constexpr unsigned kCallAlertText = 422;
constexpr unsigned kEmergencyAlarmText = 424;
constexpr unsigned kVoiceAlertText = 428;
constexpr unsigned kEmergencyCallText = 460;

constexpr int kUpdateDisplayTexts = 58;
constexpr int kUpdateCallerText = 62;
constexpr unsigned kCallAlertLeastMs = 10000;

// Call types (statuses) of a caller's report that the display treats apart.
constexpr int kStatusIdle = 4;
constexpr int kStatusIgnored = 11;
constexpr int kStatusEnded = 14;
constexpr int kStatusPrivateCall = 32;
constexpr int kStatusCallAlert = 36;
constexpr int kStatusPrivateCallAnswer = 41;

ChannelObjectDbase* FindChannel(int index)
{
    return static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index));
}

unsigned CallerIdTimer(int channel)
{
    return kCallerIdDisplayTimer + static_cast<unsigned>(channel);
}

void Refresh(int channel, int updateKind)
{
    ConsoleServices::Shell().UpdatePageObjects(channel, KIND_CHANNEL, updateKind, -1);
}

// The display line, with its attribute cleared.
void SetDisplayLine(ChannelObjectDbase& channel, const std::string& text)
{
    channel.m_displayText = text;
    channel.m_talkgroupFlagShown = 0;
}

// A trunked radio's private-call texts: while they are active the talkgroup display is not
// rebuilt over them (the same mark that keeps a temporary status text of a trunked radio).
bool PrivateCallTextsActive(const ChannelObjectDbase& channel)
{
    return channel.m_talkgroupDisplayShown != 0;
}

// What a caller's report changes on the channel; an unset text stays as it is.
struct CallerTexts {
    std::optional<std::string> display;
    std::optional<std::string> second;
    std::optional<std::string> caller;
};

bool OneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The texts of the ID types and statuses that show the ID; the trunked call types (ID types 12 to
// 14) are decided by the caller.
CallerTexts TextsFor(int idType, int status, const std::string& id, const std::string& detail, bool detailGiven)
{
    const auto shown = [&id](std::string second) { return CallerTexts{id, std::move(second), id}; };
    if (OneOf(idType, {1, 2, 11})) {
        if (status == 2)
            return shown({});
        if (status == 5)
            return shown(ConsoleString(kEmergencyAlarmText));
    }
    if (OneOf(idType, {3, 7})) {
        if (status == 2)
            return shown({});
        if (status == 3)
            return shown(ConsoleString(kCallAlertText));
        if (OneOf(status, {5, 10}))
            return shown(ConsoleString(kEmergencyAlarmText));
        if (status == 9)
            return shown(ConsoleString(kVoiceAlertText));
        if (OneOf(status, {12, 13}))
            return shown(ConsoleString(kEmergencyCallText));
        if ((idType == 3 && OneOf(status, {6, 7, 8})) || (idType == 7 && OneOf(status, {15, 16})))
            return shown(detail);
    }
    if (idType == 6) {
        if (status == 2)
            return shown({});
        if (status == 26)
            return CallerTexts{detailGiven ? detail : std::string(), std::string(), std::string()};
    }
    if (idType == 10 && OneOf(status, {2, 5, 10, 12, 13}))
        return CallerTexts{std::nullopt, std::nullopt, id};
    return {};
}

void Apply(ChannelObjectDbase& channel, const CallerTexts& texts)
{
    if (texts.display)
        SetDisplayLine(channel, *texts.display);
    if (texts.second)
        channel.m_radioDisplay4 = *texts.second;
    if (texts.caller)
        channel.m_radioDisplay2 = *texts.caller;
}

// The trunked call types: a private call is shown only while the channel receives; a call alert
// shows for at least ten seconds and may bring the caller's private-call text; any other status
// ends the caller-ID display. Answers the display duration.
unsigned ShowTrunkedCall(ChannelObjectDbase& channel, const CallerIdDetectRecord& record, std::string& id,
                         unsigned duration)
{
    const int status = record.callType;
    if (status == kStatusPrivateCall || status == kStatusPrivateCallAnswer) {
        if (channel.m_callIndicatorState == 0 || channel.m_transmitState != 0) {
            id.clear();
            return 0;
        }
        Apply(channel, CallerTexts{std::nullopt, id, id});
        return duration;
    }
    if (status == kStatusCallAlert) {
        Apply(channel, CallerTexts{ConsoleString(kCallAlertText), id, id});
        if (record.unitIdExtension != 0) {
            channel.m_softKeyMenuText = ConsoleServices::CallerId().FormatPrivateCallText(record);
            channel.StartTemporaryDisplay();
        }
        // A display time of 0 keeps the texts until the next call, a call alert included.
        return duration != 0 ? std::max(duration, kCallAlertLeastMs) : 0;
    }
    Apply(channel, CallerTexts{std::nullopt, std::string(), std::string()});
    channel.m_unitIdDisplayActive = 0;
    ConsoleServices::Shell().KillTimer(CallerIdTimer(channel.GetIndex()));
    return 0;
}

}  // namespace

void LoadCallerIdDisplayStrings()
{
    StringTable::Program().Set({
        {kCallAlertText, "Call Alert"},
        {kEmergencyAlarmText, "Emerg Alarm"},
        {kVoiceAlertText, "Voice Alert"},
        {kEmergencyCallText, "Emerg Call"},
        {606, "AM"},
        {607, "PM"},
        {608, "12"},
        {609, "00"},
    });
}

void ShowChannelCallerID(const CallerIdDetectRecord& record)
{
    ChannelObjectDbase* channel = FindChannel(record.channel);
    if (!channel)
        return;
    const int status = record.callType;
    if (OneOf(status, {kStatusIdle, kStatusIgnored, kStatusEnded}))
        return;
    CallerIdService& callerId = ConsoleServices::CallerId();
    ConsoleShellService& shell = ConsoleServices::Shell();
    const int index = channel->GetIndex();
    std::string id = callerId.FormatPrimaryText(record);

    // A report that carried its own time is history, not a caller to show now.
    const bool display = record.timeGiven == 0 && (channel->m_callerIdDisplay == 1 || CMiscVariables::m_bCallerIdAllChannels);
    if (display) {
        unsigned duration = CMiscVariables::m_byCallerIdDisplaySeconds * 1000u;
        const std::string detail = callerId.FormatDetailText(record);
        const auto idType = record.unitIdType;
        if (idType >= 12 && idType <= 14)
            duration = ShowTrunkedCall(*channel, record, id, duration);
        else
            Apply(*channel, TextsFor(static_cast<int>(idType), status, id, detail, record.value != 0));
        Refresh(index, kUpdateDisplayTexts);
        if (duration != 0) {
            channel->m_unitIdDisplayActive = 1;
            shell.SetTimer(CallerIdTimer(index), duration);
        }
    }
    if (!id.empty()) {
        channel->AddUnitIdAlias(id, record.unitId);
        Refresh(index, kUpdateCallerText);
    }
}

void CallDetectStart(int channelIndex, const std::string& callerText, const std::string& secondText, bool keep)
{
    ChannelObjectDbase* channel = FindChannel(channelIndex);
    if (!channel)
        return;
    if (!keep) {
        if (channel->m_unitIdDisplayActive) {
            channel->m_unitIdDisplayActive = 0;
            ConsoleServices::Shell().KillTimer(CallerIdTimer(channelIndex));
        }
        const int type = channel->CurrentInterface().m_interfaceType;
        if (type == INTERFACE_TRUNKED_DIGITAL) {
            if (!callerText.empty())
                channel->m_radioDisplay4 = callerText;
            channel->m_softKeyMenuText.clear();
        } else if (type != INTERFACE_MOBILE) {
            SetDisplayLine(*channel, callerText);
            channel->m_radioDisplay4 = secondText;
            channel->m_softKeyMenuText.clear();
        }
        channel->m_radioDisplay2 = callerText;
    }
    channel->m_radioDisplayActive = 1;
    Refresh(channelIndex, kUpdateDisplayTexts);
}

void CallDetectEnd(int channelIndex)
{
    ChannelObjectDbase* channel = FindChannel(channelIndex);
    if (!channel)
        return;
    // With a display time of 0 the call's texts stay until the next call or caller.
    if (!channel->m_unitIdDisplayActive && CMiscVariables::m_byCallerIdDisplaySeconds != 0) {
        const int type = channel->CurrentInterface().m_interfaceType;
        if (type == INTERFACE_TRUNKED_DIGITAL) {
            channel->UpdateTalkgroupDisplay(0);
            channel->m_softKeyMenuText.clear();
        } else if (type == INTERFACE_MOBILE) {
            channel->m_radioDisplay2.clear();
        } else {
            SetDisplayLine(*channel, {});
            channel->m_radioDisplay4.clear();
            channel->m_softKeyMenuText.clear();
            channel->m_radioDisplay2.clear();
        }
        Refresh(channelIndex, kUpdateDisplayTexts);
    }
    channel->m_radioDisplayActive = 0;
}

void EndCallerIdDisplay(int channelIndex)
{
    ConsoleServices::Shell().KillTimer(CallerIdTimer(channelIndex));
    ChannelObjectDbase* channel = FindChannel(channelIndex);
    if (!channel)
        return;
    channel->m_unitIdDisplayActive = 0;
    const int type = channel->CurrentInterface().m_interfaceType;
    if (type == INTERFACE_TRUNKED_DIGITAL) {
        if (PrivateCallTextsActive(*channel))
            return;
        channel->UpdateTalkgroupDisplay(0);
        channel->m_radioDisplay4.clear();
    } else {
        // The call's own texts stay while the call lasts.
        if (channel->m_radioDisplayActive)
            return;
        if (type != INTERFACE_MOBILE) {
            SetDisplayLine(*channel, {});
            channel->m_radioDisplay4.clear();
        }
    }
    if (type != INTERFACE_MOBILE)
        channel->m_softKeyMenuText.clear();
    channel->m_radioDisplay2.clear();
    Refresh(channelIndex, kUpdateDisplayTexts);
}

void EndTemporaryDisplay(int channelIndex)
{
    OnTemporaryDisplayTimer(channelIndex);
}
