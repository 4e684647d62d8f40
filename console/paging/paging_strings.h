// The paging subsystem's texts in the program's string table.
#pragma once

namespace paging_strings {
inline constexpr unsigned kHistoryTitle = 142;      // "Page History Log File"
inline constexpr unsigned kPaneTitle = 247;         // "Page History", the shell's text
inline constexpr unsigned kHistoryReopened = 212;   // the day file can be written again
inline constexpr unsigned kHistoryOpenFailed = 213; // the day file cannot be opened
inline constexpr unsigned kTypeColumn = 235;        // then "Format", "Code"
inline constexpr unsigned kFormatColumn = 236;
inline constexpr unsigned kCodeColumn = 237;
inline constexpr unsigned kChannelColumn = 241;
inline constexpr unsigned kFrequencyColumn = 244;
inline constexpr unsigned kStatusColumn = 245;
inline constexpr unsigned kTimeColumn = 246;
inline constexpr unsigned kManual = 248;            // "Manual"
inline constexpr unsigned kCustom = 250;            // "Custom"
inline constexpr unsigned kCreatedOn = 389;         // "Created on the %.4d/%.2d/%.2d"
inline constexpr unsigned kFileColumns = 390;       // the day file's column line
inline constexpr unsigned kVoiceAnnotation = 407;   // "Voice Ann"
inline constexpr unsigned kNoValue = 408;           // "---"
inline constexpr unsigned kSelected = 692;          // "Selected"
inline constexpr unsigned kStandby = 727;           // "StdBy"
inline constexpr unsigned kTimedOut = 728;          // "TmOut"
inline constexpr unsigned kPass = 729;              // "Pass"
inline constexpr unsigned kFail = 730;              // "Fail"
inline constexpr unsigned kProductName = 57344;     // "QVS 9700"
// The manual paging dialog.
inline constexpr unsigned kBlankKey = 151;          // " ", an unused key
inline constexpr unsigned kChannelWord = 162;       // "Channel"
inline constexpr unsigned kCustomTab = 199;         // "Custom"
inline constexpr unsigned kKeyDigit0 = 590;         // "0" to "9" up to 599
inline constexpr unsigned kKeyStar = 600;           // "*"
inline constexpr unsigned kKeyHash = 601;           // "#"
inline constexpr unsigned kSendEvent = 684;         // "Send #"
inline constexpr unsigned kManualPageEvent = 685;   // "Manual Page"
inline constexpr unsigned kKeyLetterA = 686;        // "A" to "F" up to 691
inline constexpr unsigned kDefaultFrequency = 693;  // "Default"
inline constexpr unsigned kFrequencyWord = 1247;    // "Frequency"
// The speed-dial dialog.
inline constexpr unsigned kSpeedDialSaveFailed = 197;  // the file could not be written
inline constexpr unsigned kNameColumn = 193;        // "Name", "Number", "Address"
inline constexpr unsigned kNumberColumn = 194;
inline constexpr unsigned kAddressColumn = 195;
inline constexpr unsigned kAliasColumn = 303;
inline constexpr unsigned kCircuitColumn = 304;
inline constexpr unsigned kCircuitSelected = 313;   // "Selected"
inline constexpr unsigned kInsertTab = 314;         // "Insert Tab"
inline constexpr unsigned kInsertEntry = 315;       // "Insert Entry"
inline constexpr unsigned kCircuitSpecific = 316;   // "Specific"
inline constexpr unsigned kCircuitLinePool = 317;   // "Line Pool"
inline constexpr unsigned kNotInDb = 455;           // "Not in DB"
// The page list.
inline constexpr unsigned kErrorTitle = 143;           // "Error!!", the console's text
inline constexpr unsigned kPageListFileName = 179;     // "pagelist.pag"
inline constexpr unsigned kPageListWriteFailed = 180;  // the file cannot be written
inline constexpr unsigned kPageListReadFailed = 189;   // the file cannot be read
inline constexpr unsigned kStackInvalidAfterUpdate = 141;  // a live update left a mixed stack
inline constexpr unsigned kCrossBusyRejected = 160;    // "Cross-busy page rejected."
inline constexpr unsigned kEditWarningTitle = 181;     // "Page List Warning Edition"
inline constexpr unsigned kDeletingEntry = 183;        // "Deleting entry : ", then the name
inline constexpr unsigned kDeletingTab = 188;          // "Deleting Tab :", then the name
inline constexpr unsigned kCrossBusyGroupMember = 201; // the group is taken with a warning
inline constexpr unsigned kUnitIdPagesNotMixed = 211;  // type-11 pages with other pages
inline constexpr unsigned kEditModeButton = 259;       // "Edit Mode &>>"
inline constexpr unsigned kPageModeButton = 260;       // "Page Mode &<<"
inline constexpr unsigned kMultipleChannels = 909;     // "Multiple channel selected", the console's text
// The page list's editors.
inline constexpr unsigned kInsertPageListEntry = 190;  // "Insert Page List Entry"
inline constexpr unsigned kInsertPageListTab = 191;    // "Insert Page List Tab"
inline constexpr unsigned kInsertGroupPage = 205;      // "Insert Group Page"
// Sending the page stack.
inline constexpr unsigned kPagingStarted = 166;        // "Paging"
inline constexpr unsigned kPagingAborted = 220;        // "Current paging operation aborted."
inline constexpr unsigned kNoPageInEditMode = 221;     // a page button pressed in edit mode
inline constexpr unsigned kPagingReady = 363;          // "Ready."
inline constexpr unsigned kSendNumber = 471;           // "Send #"
inline constexpr unsigned kChannelLabel = 472;         // "Channel: "
inline constexpr unsigned kFrequencyLabel = 473;       // "Frequency: "
inline constexpr unsigned kCustomFormatName = 474;     // "Custom"
}  // namespace paging_strings

// Adds the paging subsystem's texts to the program's string table.
void LoadPagingStrings();
