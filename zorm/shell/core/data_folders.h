// The folders of the configuration manager's files, and the small registry and folder utilities
// that go with them. Settings and the workspace live in a Config folder and reports in a Reports
// folder under the common data root ($ALLUSERSPROFILE, else /var/lib, then "Kestrova/QVS 9700");
// logs, statistics and memory dumps under an output root that [OUTPUT] root in the common file
// Config/AppCmn.ini may move. Every folder this answers ends with "/".
#pragma once

#include <string>

// The kinds of GetDataFolder; 1 and any other kind up to 6 not named here answer the Config folder.
inline constexpr int kReportsFolder = 0;
inline constexpr int kLogsFolder = 2;
inline constexpr int kStatisticsFolder = 3;
inline constexpr int kConfigFolder = 4;
inline constexpr int kMemoryFolder = 5;
inline constexpr int kProgramFolder = 6;

// The folder of `kind`, working the folders out on the first call. A kind outside 0..6 is logged
// and gives an empty string.
std::string GetDataFolder(int kind);

// Works the folders out: Config and Reports are only named; Logs, Statistics and Memory are
// created when missing, a folder made here going to the group "QVS_9700_ZORM_Supervisors" with
// mode 02775 (02755 without the group) and the folders above it getting 0755. An existing folder
// keeps its rights. The program folder is the folder of the program file. Failures are logged
// and the folders keep what could be worked out.
void InitDataFolders();

// Whether the program may use its folders: Reports, Logs, Statistics and Memory for reading and
// writing, then Config for reading. 2 when all may be used; 0 when one is missing and 1 when one
// is denied, with `message` the text to show.
int CheckDataFolders(std::string& message);

// The check at a login: the five folders, Config included, for reading and writing. The program
// acts as the user who runs it, so the check is made for the process. The first folder that
// cannot be used is shown in an error box, and the answer is false.
bool CheckUserFolderAccess();

// Makes the program folder the current directory (logged when it cannot be).
void SetCurrentDirectoryToProgramFolder();

// The machine's common application data folder.
std::string GetProgramDataPath();
std::string GetCommonAppDataPath();
// The user's own data folder: $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::string GetLocalAppDataLowPath();

// The machine-wide registry store. The operations answer 0 on success, else an error code:
// kRegistryNotFound for a missing key or value, kRegistryAccessDenied when the store may not be
// read or changed, kRegistryIoFailed when a change could not be written.
inline constexpr long kRegistryNotFound = 2;
inline constexpr long kRegistryAccessDenied = 5;
inline constexpr long kRegistryIoFailed = 1016;

// The value's data: a string's text, or a number's four bytes, low byte first.
long ReadRegistryValue(const std::string& key, const std::string& valueName, std::string& data);
// Sets a string value, creating the key when missing.
long WriteRegistryString(const std::string& key, const std::string& valueName, const std::string& data);
// Deletes a value; the key is created when missing.
long DeleteRegistryValue(const std::string& key, const std::string& valueName);
bool RegistryKeyReadable(const std::string& key);
bool RegistryKeyWritable(const std::string& key);

// The key's default value as a folder; the common data folder, or ".", when the value is missing
// or empty.
std::string GetRegistryPathOrCommonAppData(const std::string& key);
std::string GetRegistryPathOrDot(const std::string& key);
// The key of the data folder (`data`) or the program folder of the tools that keep their paths
// in the store.
std::string GetZORMIpPathKey(bool data);

namespace zorm_folders_detail {
// Forgets the folders, so the next call works them out again (for tests).
void reset();
}  // namespace zorm_folders_detail
