// The texts of the telephone and intercom line views and the call director view in the program's
// string table.
#pragma once

#include <QString>

namespace line_view_strings {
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
}  // namespace line_view_strings

// Adds the texts to the program's string table.
void LoadLineViewStrings();
// The program's text of a string id; empty when it has none.
QString LineViewText(unsigned id);
