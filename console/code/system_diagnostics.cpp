/*
 * Supplies the list items, field texts and link messages for the tone, microphone and T3 link
 * diagnostics. The program's string table is the one piece of shared state:
 * LoadSystemDiagnosticsStrings fills it, and the path, microphone, frame and alarm texts are read
 * from it on each call, so the load has to come first. The message functions only build a Msg and
 * leave the sending to their caller. Selections are not checked while building; IsValidLinkIndex
 * and IsValidFrameIndex are there for the caller to ask beforehand.
 */
#include "console/code/system_diagnostics.h"

#include "support/stdstringx.h"
#include "support/string_table.h"

#include <array>

namespace {

// Keys into the program's string table. The same key is used to load a text and to fetch it, so a
// number may change only if nothing else in the table uses the new one.
enum : unsigned {
    kAisText = 340,
    kHeadsetRadioAudio = 343,
    kSelectSpeakerAudio = 344,
    kUnselectSpeakerAudio = 345,
    kSupervisorMicrophone = 346,
    kOperatorMicrophone = 347,
    kDesktopMicrophone = 348,
    kRedText = 349,
    kYellowText = 350,
    kConditionText = 351,
    kOperationText = 352,
    kWestLinkPrefix = 491,
    kEastLinkPrefix = 496,
    kFrameNumber = 499,
    kGooseneckMicrophone = 577,
    kCallDirectorAudio = 578,
    kHeadsetTelephoneAudio = 579,
    kMonitor1Audio = 580,
    kMonitor2Audio = 581,
};

enum : std::uint8_t {
    kTestModeCode = 18,
    kFrameStatusRequestCode = 30,
    kLinkStatusRequestCode = 65,
    kTestsPageActiveCode = 194,
    kToneTestCode = 195,
    kMicrophoneTestCode = 196,
    kToneToInterfaceCode = 197,
};

constexpr int kMaxFrames = 16;
constexpr const char* kNotReceived = "X";
constexpr const char* kNoLinkPrefix = "(?] ";

// Pairs a string table key with the value its list item will carry; ItemsOf replaces the key with
// the text.
struct ItemId {
    unsigned text;
    int value;
};

// Keeps the order of the ids, which becomes the order of the list. Each item holds its own string,
// so a later change to the table does not alter lists already built.
std::vector<DiagnosticItem> ItemsOf(std::initializer_list<ItemId> ids)
{
    const StringTable& table = StringTable::Program();
    std::vector<DiagnosticItem> items;
    for (const ItemId& id : ids)
        items.push_back({table.Get(id.text), id.value});
    return items;
}

std::uint8_t Flag(bool on)
{
    return on ? 1 : 0;
}

std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

// The frame text is a format rather than a finished string: FrameItemText fills in its %i.
void LoadSystemDiagnosticsStrings()
{
    StringTable::Program().Set({
        {kAisText, "AIS"},
        {kHeadsetRadioAudio, "Headset Radio Audio"},
        {kSelectSpeakerAudio, "Select Speaker Audio"},
        {kUnselectSpeakerAudio, "Unselect Speaker Audio"},
        {kSupervisorMicrophone, "Supervisor Microphone"},
        {kOperatorMicrophone, "Operator Microphone"},
        {kDesktopMicrophone, "Desktop Microphone"},
        {kRedText, "RED"},
        {kYellowText, "YELLOW"},
        {kConditionText, "CONDITION"},
        {kOperationText, "OPERATION"},
        {kWestLinkPrefix, "(West Link) "},
        {kEastLinkPrefix, "(East Link) "},
        {kFrameNumber, "Frame %i"},
        {kGooseneckMicrophone, "Gooseneck Microphone"},
        {kCallDirectorAudio, "Call Director Audio"},
        {kHeadsetTelephoneAudio, "Headset Telephone Audio"},
        {kMonitor1Audio, "Monitor 1 Audio"},
        {kMonitor2Audio, "Monitor 2 Audio"},
    });
}

// The values 0 to 6 are followed by 7 to 10 in MicrophoneItems, so no number stands for both a
// path and a microphone. The display order is that of this list, not of the string keys.
std::vector<DiagnosticItem> TonePathItems()
{
    return ItemsOf({{kHeadsetRadioAudio, 0},
                    {kHeadsetTelephoneAudio, 1},
                    {kSelectSpeakerAudio, 2},
                    {kUnselectSpeakerAudio, 3},
                    {kMonitor1Audio, 4},
                    {kMonitor2Audio, 5},
                    {kCallDirectorAudio, 6}});
}

std::vector<DiagnosticItem> MicrophoneItems()
{
    return ItemsOf({{kOperatorMicrophone, 7}, {kSupervisorMicrophone, 8}, {kDesktopMicrophone, 9}, {kGooseneckMicrophone, 10}});
}

// These two texts are literals, so this list does not depend on the string table being loaded.
std::vector<DiagnosticItem> LinkItems()
{
    return {{"East Link", kEastLink}, {"West Link", kWestLink}};
}

int FramesPerLink(bool sixteenFrames)
{
    return sixteenFrames ? kMaxFrames : kMaxFrames / 2;
}

std::string FrameItemText(int link, int frame)
{
    const StringTable& table = StringTable::Program();
    std::string prefix = kNoLinkPrefix;
    if (link == kEastLink)
        prefix = table.Get(kEastLinkPrefix);
    else if (link == kWestLink)
        prefix = table.Get(kWestLinkPrefix);
    // Frames are indexed from 0 but shown from 1, so index 0 reads "Frame 1" and index 15 reads
    // "Frame 16".
    return prefix + FormatWithNumber(table.Get(kFrameNumber), frame + 1);
}

std::vector<DiagnosticItem> FrameItems(int link, bool sixteenFrames)
{
    std::vector<DiagnosticItem> items;
    for (int frame = 0; frame < FramesPerLink(sixteenFrames); ++frame)
        items.push_back({FrameItemText(link, frame), frame});
    return items;
}

std::string AlarmText(int alarm)
{
    static constexpr std::array<unsigned, 5> kAlarmTexts = {kRedText, kYellowText, kAisText, kConditionText, kOperationText};
    // The range is checked before the cast to an unsigned index, where a negative alarm would turn
    // into a huge one. Alarm 3 reads CONDITION, while 5 and -1 come back as "5" and "-1".
    if (alarm < 0 || alarm >= static_cast<int>(kAlarmTexts.size()))
        return std::to_string(alarm);
    return StringTable::Program().Get(kAlarmTexts[static_cast<std::size_t>(alarm)]);
}

// The limit is 16 whatever the link's own frame count, so index 12 passes here even when
// FramesPerLink gives 8.
bool IsValidFrameIndex(int frame)
{
    return frame >= 0 && frame < kMaxFrames;
}

bool IsValidLinkIndex(int link)
{
    return link == kEastLink || link == kWestLink;
}

std::vector<std::string> StatusFieldTexts(const LinkStatusReading& status, bool selectionValid, std::size_t counterCount)
{
    // One field more than the counters, because the alarm takes index 0. Starting with every field
    // at "X" lets the early return and the loop below simply leave what is missing.
    std::vector<std::string> texts(counterCount + 1, kNotReceived);
    if (!selectionValid || !status.received)
        return texts;
    texts[0] = AlarmText(status.alarm);
    // Stops at the shorter of the two counts. With ten counters wanted and nine received,
    // texts[10] keeps its "X"; counters beyond counterCount are dropped.
    for (std::size_t at = 0; at < counterCount && at < status.counters.size(); ++at)
        texts[at + 1] = std::to_string(status.counters[at]);
    return texts;
}

Msg TestsPageActiveMsg(bool active)
{
    return Msg(kTestsPageActiveCode, {Flag(active)});
}

Msg TestModeMsg(bool on)
{
    return Msg(kTestModeCode, {Flag(on)});
}

Msg ToneTestMsg(bool on, int tonePath)
{
    // The path goes out as two bytes, low byte first: 258 (0x0102) would be sent as 2, 1. The
    // listed paths 0 to 6 have a high byte of 0.
    return Msg(kToneTestCode, {Flag(on), Byte(tonePath), Byte(tonePath >> 8)});
}

Msg MicrophoneTestMsg(bool on, int microphone)
{
    return Msg(kMicrophoneTestCode, {Flag(on), Byte(microphone)});
}

Msg ToneToInterfaceMsg(bool toInterface)
{
    return Msg(kToneToInterfaceCode, {Flag(toInterface)});
}

Msg LinkStatusRequestMsg(int link)
{
    return Msg(kLinkStatusRequestCode, {Byte(link)});
}

Msg FrameStatusRequestMsg(int link, int frame)
{
    // Sends the index from 0, not the number shown in the list: the item "Frame 3" is requested as
    // 2.
    return Msg(kFrameStatusRequestCode, {Byte(link), Byte(frame)});
}
