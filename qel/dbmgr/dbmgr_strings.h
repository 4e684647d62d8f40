// The access manager's texts, by the ids its string table gives them, and its message boxes.
#pragma once

#include <string>

class QWidget;

namespace dbmgr_strings {

inline constexpr unsigned kConnectFailed = 102;
inline constexpr unsigned kDeleteFailed = 103;
inline constexpr unsigned kPasswordsDiffer = 104;
inline constexpr unsigned kNoPassword = 105;
inline constexpr unsigned kNoUserName = 106;
inline constexpr unsigned kAddFailed = 107;
inline constexpr unsigned kNoPort = 108;
inline constexpr unsigned kListFailed = 109;
inline constexpr unsigned kNoClientLibrary = 110;
inline constexpr unsigned kBackslashInDbmsName = 111;
inline constexpr unsigned kNoBackslashInWindowsName = 112;
inline constexpr unsigned kNoAuthenticationMethod = 113;
inline constexpr unsigned kConfirmDelete = 114;
inline constexpr unsigned kNotAdministrator = 115;
inline constexpr unsigned kPasswordTooLong = 116;

// The application's name: the title of every message box.
inline constexpr const char* kApplicationName = "QEL Database Access Manager";

}  // namespace dbmgr_strings

// The text of an id of the access manager's table; empty for an unknown id.
std::string DbmgrText(unsigned id);

// The message of `id` in the application's box, icon error, OK only. `owner` may be null.
void ShowDbmgrError(QWidget* owner, unsigned id);
// The question of `id`, Yes and No; true for Yes.
bool AskDbmgrQuestion(QWidget* owner, unsigned id);
