// The object views' texts in the program's string table: the function buttons' names shown as
// their tooltips, the texts of the zoom preferences' sample button, and the line and call director
// views' names, tooltips and event-log entry, the summary list's column titles and tooltips, and
// the patch windows' event-log entries.
#pragma once

#include <QString>

namespace view_strings {
inline constexpr unsigned kFunctionButton = 654; // the button's caption before it has a title
inline constexpr unsigned kNoFunctionName = 151; // " ", the name of a button of no function
inline constexpr unsigned kSampleLabel = 741; // "Hold"
inline constexpr unsigned kSampleFunctionName = 288; // "This is a sample resource"
inline constexpr unsigned kLineCaption = 164; // "Line"
inline constexpr unsigned kButtonClick = 239; // "Button Click"
inline constexpr unsigned kOpenKeypadTip = 276; // "Click to open keypad (Shift+F10)"
inline constexpr unsigned kCallDirector = 393; // "Call director"
inline constexpr unsigned kTelephoneLine = 394; // "Telephone line"
inline constexpr unsigned kIntercom = 395; // "Intercom"
inline constexpr unsigned kMakeCallTip = 656; // "Click to make a call"
inline constexpr unsigned kAnswerCallTip = 657; // "Click to answer the call"
inline constexpr unsigned kReleaseCallTip = 658; // "Click to release the call"
inline constexpr unsigned kTakeOffHoldTip = 659; // "Click to take the call off hold"
inline constexpr unsigned kLineBusyTip = 660; // "Line is busy"
inline constexpr unsigned kJoinCallTip = 661; // "Click to join the call"
inline constexpr unsigned kSelectChannelTip = 289; // "Click to select/deselect (Enter)"
inline constexpr unsigned kOpenChannelViewTip = 290; // "Click to open channel view (Shift+F10)"
inline constexpr unsigned kChannelTitle = 310; // "Channel"
inline constexpr unsigned kCallerIdTitle = 311; // "Caller ID"
inline constexpr unsigned kStatusTitle = 312; // "Status"
inline constexpr unsigned kPatchDetail = 749; // "Patch %2d"
inline constexpr unsigned kPatchActivation = 850; // "Activation"
inline constexpr unsigned kPatchTransmitDown = 851; // "TX button down"
inline constexpr unsigned kPatchTransmitUp = 852; // "TX button up"
inline constexpr unsigned kMemberAdded = 853; // " added"
inline constexpr unsigned kCallDirectorAdded = 854; // "Call director added"
inline constexpr unsigned kMemberRemoved = 855; // " removed"
inline constexpr unsigned kCallDirectorRemoved = 856; // "Call director removed"
}  // namespace view_strings

// Adds the views' texts to the program's string table.
void LoadViewStrings();
// The program's text of a string id; empty when it has none.
QString ViewText(unsigned id);
