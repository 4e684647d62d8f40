// The object views' texts in the program's string table: the function buttons' names shown as
// their tooltips, the texts of the zoom preferences' sample button, the line and call director
// views' names, tooltips and event-log entry, the summary list's column titles and tooltips, the
// general I/O, page button and speed-dial views' tooltips and status texts, the receiver list's
// column titles, tooltip and buttons, the enable/disable dialog's texts, and the patch windows'
// event-log entries.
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
inline constexpr unsigned kGeneralIO = 655; // "General I/O", the general I/O button's caption
inline constexpr unsigned kAuxiliaryInput = 396; // "Auxiliary Input"
inline constexpr unsigned kAuxiliaryOutput = 397; // "Auxiliary Output"
inline constexpr unsigned kAuxiliaryIO = 398; // "Auxiliary I/O"
inline constexpr unsigned kInputIndicator = 399; // "Input Indicator"
inline constexpr unsigned kInputIndicator1 = 400; // "Input Indicator 1"
inline constexpr unsigned kInputIndicator2 = 401; // "Input Indicator 2"
inline constexpr unsigned kOutputButton = 402; // "Output Button"
inline constexpr unsigned kVoterInterface = 403; // "Voter Interface"
inline constexpr unsigned kReceiveIndicator = 404; // "Receive Indicator"
inline constexpr unsigned kVoteIndicator = 405; // "Vote Indicator"
inline constexpr unsigned kFailIndicator = 406; // "Fail Indicator"
inline constexpr unsigned kForceVote = 286; // "Force vote the receiver"
inline constexpr unsigned kEnableReceiver = 287; // "Enables / Disables the receiver"
inline constexpr unsigned kSingleButtonPage = 224; // "Single Button Page"
inline constexpr unsigned kVerifyingSafety = 223; // "Verifying safety button state.  Re-click button %s to abort."
inline constexpr unsigned kPagingBusy = 222; // "Please wait while prior paging requests are being processed."
inline constexpr unsigned kSpeedDial = 196; // "Speed Dial"
inline constexpr unsigned kSpeedDialBusy = 306; // "Speed Dial already in progress."
inline constexpr unsigned kSelectChannelTip = 289; // "Click to select/deselect (Enter)"
inline constexpr unsigned kOpenChannelViewTip = 290; // "Click to open channel view (Shift+F10)"
inline constexpr unsigned kChannelTitle = 310; // "Channel"
inline constexpr unsigned kCallerIdTitle = 311; // "Caller ID"
inline constexpr unsigned kStatusTitle = 312; // "Status"
// The enable/disable dialog's confirmation texts, joined from these pieces, and its notice of a
// console that would disable itself.
inline constexpr unsigned kAboutTo = 370; // "You are about to "
inline constexpr unsigned kEnable = 371; // " enable "
inline constexpr unsigned kDisable = 372; // " disable "
inline constexpr unsigned kOn = 373; // " on "
inline constexpr unsigned kConfirmation = 374; // "Confirmation"
inline constexpr unsigned kAllConsoles = 375; // " all consoles."
inline constexpr unsigned kNoSelfDisable = 743; // "A console is not permitted to disable itself."
// The receiver list's buttons' tooltips, column titles and row tooltip.
inline constexpr unsigned kForceVoteButton = 286; // "Force vote the receiver"
inline constexpr unsigned kEnableDisableButton = 287; // "Enables / Disables the receiver"
inline constexpr unsigned kReceiverChannelTitle = 319; // "Channel"
inline constexpr unsigned kReceiverTitle = 320; // "Receiver"
inline constexpr unsigned kReceiverStatusTitle = 321; // "Status"
inline constexpr unsigned kSelectReceiverTip = 322; // "Click to select (Arrows)"
// The patch windows' event-log entries.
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
