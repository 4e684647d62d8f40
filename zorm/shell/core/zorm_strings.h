// The configuration manager's own texts (messages, button captions and the texts of the central
// processor's diagnostic records) by string id.
#pragma once

#include <string>

// The diagnostic texts: VIK events from 11000 on, and the two "Undefined" texts.
inline constexpr unsigned kUndefinedEventId = 10000;
inline constexpr unsigned kUndefinedDiagnosticId = 12000;
// The central processor's date and time message held a time format other than 12- and 24-hour.
inline constexpr unsigned kZurDateTimeErrorId = 800;
// The main frame's question before the program ends.
inline constexpr unsigned kExitQuestionId = 801;

// Before a window with changes closes: %s is the window's title.
inline constexpr const char* kCloseWindowSaveQuestion = "Closing the %s window. Save changes made in this window?";
// Opening the database that is open while it holds changes.
inline constexpr unsigned kReopenOpenDatabaseId = 802;
// Help, workspace and login messages.
inline constexpr unsigned kHelpFileErrorId = 456;
inline constexpr unsigned kHelpContextMissingId = 803;
inline constexpr unsigned kWorkspaceSavedId = 804;
inline constexpr unsigned kSaveWorkspaceQuestionId = 805;
inline constexpr unsigned kInvalidWorkspaceId = 806;
inline constexpr unsigned kLoginErrorId = 807;
inline constexpr unsigned kWrongCredentialsId = 808;
inline constexpr unsigned kNoPermissionId = 809;
// The file dialogs' titles and the document framework's own failures.
inline constexpr unsigned kOpenFileTitleId = 0xF000;
inline constexpr unsigned kSaveFileTitleId = 0xF001;
inline constexpr unsigned kInvalidFileNameId = 0xF100;
inline constexpr unsigned kFailedToOpenDocId = 0xF101;
inline constexpr unsigned kFailedToCreateDocId = 0xF104;

// Adds them to the program's string table (support/string_table.h).
void LoadZormStrings();
// The text of a string id in the program's table; empty when it has none.
std::string ZormString(unsigned id);
