// The setup library's texts, by the ids its string table gives them.
#pragma once

#include <string>
#include <string_view>

namespace qelsetup_strings {

// Connection test.
inline constexpr unsigned kConnectFailed = 4000;
inline constexpr unsigned kNoPort = 4001;
inline constexpr unsigned kNoClientLibrary = 4002;
inline constexpr unsigned kRestoreFileMissing = 4003;
// Backup and restore.
inline constexpr unsigned kRestoreFileUnreadable = 4004;
inline constexpr unsigned kBackupReadFailed = 4005;
inline constexpr unsigned kBackupBuildFailed = 4006;
inline constexpr unsigned kBackupSaveFailed = 4007;
inline constexpr unsigned kRestoreIncomplete = 4008;
inline constexpr unsigned kBackupCancelSuffix = 4009;
inline constexpr unsigned kRestoreCancelSuffix = 4010;
inline constexpr unsigned kBackupFileExists = 4011;
inline constexpr unsigned kBackupTitle = 4012;
inline constexpr unsigned kConnecting = 4013;
inline constexpr unsigned kRetrieving = 4014;
inline constexpr unsigned kSaving = 4015;
inline constexpr unsigned kRestoreTitle = 4016;
inline constexpr unsigned kReadingSource = 4017;
inline constexpr unsigned kWritingRecords = 4018;

// The name of the client library file that message 4002 names.
inline constexpr const char* kClientLibraryFile = "libfbclient.so.2";

}  // namespace qelsetup_strings

// The text of an id of the library's table; empty for an unknown id.
std::string QelSetupText(unsigned id);

// The text of an id with its "%s" conversions filled by the texts in order.
std::string QelSetupMessage(unsigned id, std::initializer_list<std::string_view> texts);
