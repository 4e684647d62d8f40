// The caller-ID subsystem's texts in the program's string table.
#pragma once

#include <string>

namespace callerid_strings {
inline constexpr unsigned kBadId = 589;          // "Bad ID"
inline constexpr unsigned kZero = 590;           // "0", the padding of numbers
inline constexpr unsigned kMobilePrefix = 602;   // "M: "
inline constexpr unsigned kPortablePrefix = 603; // "P: "
inline constexpr unsigned kUnknownPrefix = 604;  // "?: "
inline constexpr unsigned kStatus = 425;         // "Status : "
inline constexpr unsigned kMessage = 426;        // "Message:"
inline constexpr unsigned kVehicle = 427;        // "Vehicle:"
inline constexpr unsigned kGroupCall = 889;      // "GC %s"
inline constexpr unsigned kPrivateCall = 890;    // "PC %s"
inline constexpr unsigned kGroupEmergency = 907; // "GC Emerg %s"
inline constexpr unsigned kStarted = 916;
inline constexpr unsigned kContinued = 918;
inline constexpr unsigned kStopped = 926;
inline constexpr unsigned kTalkgroup = 514;      // "Talkgroup %i"
inline constexpr unsigned kNotAffiliated = 515;
// The caller-ID directory's messages.
inline constexpr unsigned kInvalidLocalFileName = 1234;
inline constexpr unsigned kLocalFileMissing = 1229;  // the file name
inline constexpr unsigned kFileCorrupted = 996;      // the path
inline constexpr unsigned kOldFormat = 1065;
inline constexpr unsigned kCannotWriteFile = 59144;  // the path
inline constexpr unsigned kCannotOpenDatabase = 1237;
// The server kind's start-up boxes (each with a path) and its status texts.
inline constexpr unsigned kNoClientLibrary = 367;
inline constexpr unsigned kNoBackupFile = 365;
inline constexpr unsigned kBackupFileCorrupted = 59145;
inline constexpr unsigned kReadOnlyFile = 1228;
inline constexpr unsigned kSynchronized = 59142;
inline constexpr unsigned kConnectionLost = 1259;
inline constexpr unsigned kBackupFileUsed = 1246;       // the path
inline constexpr unsigned kBackupFileUnreadable = 1254; // the path
inline constexpr unsigned kBackupFileMissing = 1255;    // the path
// The caller-ID dialog, its search dialog and the directory check.
inline constexpr unsigned kRecordsCount = 615;       // "%d Records"
inline constexpr unsigned kAliasField = 1213;        // "Alias"
inline constexpr unsigned kTypeField = 1214;         // "Type"
inline constexpr unsigned kIdField = 1215;           // "ID"
inline constexpr unsigned kChannelField = 1216;      // "Channel"
inline constexpr unsigned kAllChannels = 391;        // "All"
inline constexpr unsigned kLabelNotFound = 1227;
inline constexpr unsigned kDatabaseOk = 616;
inline constexpr unsigned kDatabaseVerified = 617;
inline constexpr unsigned kRecordsHaveErrors = 666;
inline constexpr unsigned kInTheField = 667;         // the field's name
inline constexpr unsigned kRecordsTheSame = 682;
inline constexpr unsigned kTypeIdChannel = 683;
inline constexpr unsigned kCannotRemove = 240;
inline constexpr unsigned kTooManyToDelete = 1261;   // the most at once
inline constexpr unsigned kConfirmDelete = 1224;
inline constexpr unsigned kDeleteFailed = 59143;
inline constexpr unsigned kSearchCaption = 652;
inline constexpr unsigned kSearchAllChannels = 614;  // "All"
inline constexpr unsigned kAddFailed = 1225;
inline constexpr unsigned kModifyFailed = 1226;
}  // namespace callerid_strings

// Adds the texts of caller-ID types, private IDs, the directory and the activity log's entries
// to the table.
void LoadCallerIdStrings();
// The program's text of a string id; empty when it has none.
std::string CallerIdText(unsigned id);
