// The texts and messages of the system settings' two diagnostic pages, apart from their windows.
// "Tests" plays a test tone into one of the audio box's paths or switches on one of its
// microphones; "T3 Links" asks the central processor for the status of its two T3 links and of
// their frames, and shows the alarm and error counters it answers with.
#pragma once

#include "console/link/msg.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Adds the pages' texts (the paths, microphones, alarms and frame names) to the program's string
// table.
void LoadSystemDiagnosticsStrings();

// An item of one of the pages' lists: its text and the value it carries.
struct DiagnosticItem {
    std::string text;
    int value = 0;
    bool operator==(const DiagnosticItem&) const = default;
};

// The audio paths a test tone can be played into, in list order.
std::vector<DiagnosticItem> TonePathItems();
// The microphones that can be switched on, in list order.
std::vector<DiagnosticItem> MicrophoneItems();

// The two T3 links, East (0) then West (1).
inline constexpr int kEastLink = 0;
inline constexpr int kWestLink = 1;
std::vector<DiagnosticItem> LinkItems();

// Frames per link: 16 when the central processor says so, else 8.
int FramesPerLink(bool sixteenFrames);
// "(East Link) Frame 3" for the frame index 2 of link 0; a link other than East or West gives
// the prefix "(?] ".
std::string FrameItemText(int link, int frame);
// The frame list of a link: every frame's text, carrying its index from 0.
std::vector<DiagnosticItem> FrameItems(int link, bool sixteenFrames);

// The text of an alarm value: RED, YELLOW, AIS, CONDITION or OPERATION for 0 to 4; any other
// value as its decimal number.
std::string AlarmText(int alarm);

// The counters of a status message: nine for a frame, ten for a link.
inline constexpr std::size_t kFrameCounters = 9;
inline constexpr std::size_t kLinkCounters = 10;

// The last status the central processor gave for the selected link or frame.
struct LinkStatusReading {
    bool received = false;
    int alarm = 0;
    std::vector<std::uint16_t> counters;
};

// The texts of a status group's fields, the alarm first, then `counterCount` counters in
// decimal. Every field reads "X" when the selection is not valid or nothing was received; a
// counter the status lacks reads "X" too.
std::vector<std::string> StatusFieldTexts(const LinkStatusReading& status, bool selectionValid,
                                          std::size_t counterCount);
// Whether a selection names a frame (0 to 15) and a link (0 or 1).
bool IsValidFrameIndex(int frame);
bool IsValidLinkIndex(int link);

// The messages of the Tests page, to the audio box (194 to 197) and to the central processor (18).
Msg TestsPageActiveMsg(bool active);              // 194: the page is shown or left
Msg TestModeMsg(bool on);                         // 18: test mode on or off
Msg ToneTestMsg(bool on, int tonePath);           // 195: state, path low byte, high byte
Msg MicrophoneTestMsg(bool on, int microphone);   // 196: state, microphone
Msg ToneToInterfaceMsg(bool toInterface);         // 197: the "Tone to interface" setting
// The requests of the T3 Links page to the central processor.
Msg LinkStatusRequestMsg(int link);               // 65: the link's status
Msg FrameStatusRequestMsg(int link, int frame);   // 30: one frame's status
