// The folders of the console program's files. Files that come with the program live in the
// program's own folder; configurations, run-time images and backups under the common data root
// ($ALLUSERSPROFILE, else /var/lib, then "Kestrova/QVS 9700"); logs in an output folder whose
// root an administrator may move with [OUTPUT] root in the common file Config/AppCmn.ini.
#pragma once

#include <string>
#include <system_error>

// The folder (no trailing separator) that holds files of `type`:
//   0, 1, 4, 5, 9, 11, 12  config folder        data root/Config/Dispatch_Console
//   2                      program folder/EMF
//   3                      image data folder    data root/Emf/Dispatch_Console
//   6, 7, 8                output folder        output root/Dispatch_Console
//   10                     program folder       the folder of the program file
//   13                     program folder/Language
//   14                     backup folder        data root/Backup
// The first call works the folders out and creates the output folder. Another type is logged
// and gives an empty string, as does a first call whose output folder cannot be created.
std::string GetConsoleDataFolder(int type);

// Works out every folder and creates the output folder when it is missing; a folder it creates
// is handed to the group "QVS_9700_Supervisors" with mode 02775 (02755 when the group is missing),
// and the folders it creates above it get 0755, whatever the umask. Throws
// std::filesystem::filesystem_error when the output folder cannot be created.
void InitConsoleDataFolders();

// What the console and the configuration manager share of their folders.

// The machine's common application data folder: $ALLUSERSPROFILE when set, else /var/lib.
std::string common_data_folder();

// The root of the programs' data under the common data folder, "Kestrova/QVS 9700".
std::string qvs_data_root();

// The common file whose [OUTPUT] root moves the output folders of every program.
std::string common_file_path();

// The folder (no trailing separator) of the program file itself; never the current directory,
// so images, language files and libraries cannot be picked up from wherever the program was
// started. Empty, and logged, when it cannot be had.
std::string program_folder();

// The output root that [OUTPUT] root in `commonFile` names, backslashes read as separators and
// "%ALLUSERSPROFILE%" expanded to `dataFolder`. `defaultRoot` (expanded the same way) serves when
// the file cannot be read, its key is missing or it names no absolute folder; each case is logged.
std::string read_output_root(const std::string& commonFile, const std::string& dataFolder,
                             const std::string& defaultRoot);

// Creates an output folder and the missing folders above it (0755, whatever the umask). A folder
// made here is handed to `group` with mode 02775 (02755 when the group is missing); one that
// existed is left as it is. True when the folder was made here; on failure false with `error`.
bool create_output_folder(const std::string& path, const std::string& group, std::error_code& error);

namespace data_folders_detail {
// Forgets the folders, so the next GetConsoleDataFolder works them out again (for tests).
void reset();
}  // namespace data_folders_detail
