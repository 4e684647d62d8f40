/*
 * Works out the program's folders once, answers them by kind, checks the rights on them, and wraps
 * the machine-wide registry store with error codes. The folders sit in one shared Folders object:
 * InitDataFolders fills it, GetDataFolder and CheckDataFolders trigger that on first use, and
 * CheckUserFolderAccess expects it to be done. The registry functions keep nothing between calls;
 * they combine the outcome of support::Registry with access tests on the store's file, so that a
 * refusal can be told from a missing value or a failed write.
 */
#include "zorm/shell/core/data_folders.h"

#include "support/access_control.h"
#include "support/data_management_tools.h"
#include "support/pathmanagement.h"
#include "support/registry.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/core/frame_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace {

constexpr char kSupervisorsGroup[] = "QVS_9700_ZORM_Supervisors";
constexpr auto kMachine = support::RegistryRoot::LocalMachine;

constexpr char kFolderMissing[] =
    "The directory '%1' could not be found.\n\nThis directory is required for the ZORM to operate. The application "
    "will now close.";
constexpr char kFolderDenied[] =
    "You do not have the required access rights to directory '%1'. \n\nThe application will now exit.";
constexpr char kLoginDenied[] = "This login does not have the required access rights to directory '%1'. ";

// Made once by the first GetDataFolder or CheckDataFolders, which start-up calls on the
// user-interface thread before any worker thread runs; only read afterwards. Until then the
// folders are those below the current directory.
struct Folders {
    // Tells worked-out folders from the defaults below, which are usable names too and so cannot
    // show it themselves.
    bool initialised = false;
    std::string config = "./";
    std::string logs = "./Logs/";
    std::string statistics = "./Statistics/";
    std::string memory = "./Memory/";
    std::string reports = "./Reports/";
    std::string program = "./";
};

Folders& folders()
{
    static Folders instance;
    return instance;
}

const Folders& initialised_folders()
{
    if (!folders().initialised)
        InitDataFolders();
    return folders();
}

// Closing slashes are reduced to one: "/a//" gives "/a/", and "/" stays as it is. An empty name
// becomes "/", the root folder, so a name that may be empty has to be tested first, as
// InitDataFolders does for the program folder.
std::string with_separator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// A folder as the messages show it, without its closing "/".
std::string without_separator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Replaces the first %1 only; a format without one comes back unchanged.
std::string insert_folder(std::string format, const std::string& folder)
{
    const auto at = format.find("%1");
    if (at != std::string::npos)
        format.replace(at, 2, folder);
    return format;
}

// One of the output folders, created when missing; a failure is logged and the name kept.
std::string output_folder(const std::string& root, const char* sub)
{
    const std::string folder = append_sub_dir(root, sub);
    std::error_code error;
    create_output_folder(folder, kSupervisorsGroup, error);
    if (error)
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error.value()), "Unable to create the folder %s",
                           folder.c_str());
    return with_separator(folder);
}

// The current directory belongs to the whole process, so this moves the base of relative paths for
// every thread.
bool SetCurrentDirectory(const std::string& folder)
{
    return ::chdir(folder.c_str()) == 0;
}

// Whether the process may change the machine-wide store: it is replaced by a new file in its
// folder. A store not yet made can be when its folder can be written.
bool store_writable()
{
    const std::string store = support::Registry::StorePath(kMachine);
    const std::string folder = store.substr(0, store.rfind('/') + 1);
    // Putting a new file in place needs write and search rights on the folder, whatever the rights
    // of the old file. AT_EACCESS tests the effective user, whose rights also govern opening and
    // replacing files.
    const bool folderWritable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    // errno is read only after the store's own test has failed, so ENOENT here means that there is
    // no store yet.
    return folderWritable && (::faccessat(AT_FDCWD, store.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT);
}

// A missing store reads as an empty one.
bool store_readable()
{
    const std::string store = support::Registry::StorePath(kMachine);
    return ::faccessat(AT_FDCWD, store.c_str(), R_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

// The code of a change of the store that failed.
long change_failure()
{
    // Asked after the failure: if the rights are there, the cause lies elsewhere and the answer is
    // 1016, otherwise 5.
    return store_writable() ? kRegistryIoFailed : kRegistryAccessDenied;
}

std::string registry_path_or(const std::string& key, std::string fallback)
{
    std::string path;
    if (ReadRegistryValue(key, "", path) != 0 || path.empty())
        return fallback;
    return path;
}

}  // namespace

void InitDataFolders()
{
    Folders& f = folders();
    // Set before the work, so a folder that could not be created is not tried again by later
    // calls.
    f.initialised = true;

    // When the program's folder is not known, the default "./" stays.
    if (const std::string program = program_folder(); !program.empty())
        f.program = with_separator(program);

    const std::string dataRoot = qvs_data_root();
    f.config = with_separator(append_sub_dir(dataRoot, "Config/ZORM"));
    f.reports = with_separator(append_sub_dir(dataRoot, "Reports/ZORM"));

    const std::string root =
        read_output_root(common_file_path(), common_data_folder(), append_sub_dir(dataRoot, "Output"));
    f.logs = output_folder(root, "ZORM/Logs");
    f.statistics = output_folder(root, "ZORM/Statistics");
    f.memory = output_folder(root, "ZORM/Memory");
}

std::string GetDataFolder(int kind)
{
    const Folders& f = initialised_folders();
    std::string PathToReturn;
    switch (kind) {
    case kReportsFolder:
        PathToReturn = f.reports;
        break;
    case kLogsFolder:
        PathToReturn = f.logs;
        break;
    case kStatisticsFolder:
        PathToReturn = f.statistics;
        break;
    case kMemoryFolder:
        PathToReturn = f.memory;
        break;
    case kProgramFolder:
        PathToReturn = f.program;
        break;
    default:
        // Kinds 0, 2, 3, 5 and 6 have their own cases, so only 1 and 4 get the Config folder here.
        // A kind such as -1 or 7 is logged and leaves the result empty, which then fails the
        // assertion below too.
        if (kind >= 0 && kind < kProgramFolder)
            PathToReturn = f.config;
        else
            SYSERR_PRINT_VALUE(4, kind, "Data folder type not supported.");
        break;
    }
    SYSERR_ASSERT(PathToReturn != "");
    return PathToReturn;
}

int CheckDataFolders(std::string& message)
{
    const Folders& f = initialised_folders();
    const struct {
        const std::string& folder;
        bool write;
    } checks[] = {
        {f.reports, true}, {f.logs, true}, {f.statistics, true}, {f.memory, true}, {f.config, false},
    };
    // The first folder that fails decides both the message and the result, and the later ones are
    // not looked at: with Reports and Logs both missing, only Reports is named.
    for (const auto& check : checks) {
        const std::string folder = without_separator(check.folder);
        const int result = check_file_access(folder, check.write);
        if (result == FileAccessUnknown) {
            message = insert_folder(kFolderMissing, folder);
            return result;
        }
        if (result != FileAccessGranted) {
            message = insert_folder(kFolderDenied, folder);
            return result;
        }
    }
    return FileAccessGranted;
}

bool CheckUserFolderAccess()
{
    // The folders are read here without being worked out, so InitDataFolders must have run before,
    // directly or through GetDataFolder or CheckDataFolders. Otherwise the assertion fails and the
    // names tested are the relative defaults.
    const bool PathsAreInitialized = folders().initialised;
    SYSERR_ASSERT(PathsAreInitialized);
    const Folders& f = folders();
    for (const std::string* folder : {&f.reports, &f.logs, &f.statistics, &f.memory, &f.config}) {
        const std::string path = without_separator(*folder);
        if (check_file_access(path, true) != FileAccessGranted) {
            ZormFrame::Services().ShowMessageBox(insert_folder(kLoginDenied, path), MB_ICONERROR, 2);
            return false;
        }
    }
    return true;
}

void SetCurrentDirectoryToProgramFolder()
{
    const std::string AppExePath = GetDataFolder(kProgramFolder);
    SYSERR_ASSERT(SetCurrentDirectory(AppExePath));
}

std::string GetProgramDataPath()
{
    return common_data_folder();
}

std::string GetCommonAppDataPath()
{
    return common_data_folder();
}

std::string GetLocalAppDataLowPath()
{
    // A relative value is to be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return home && *home ? append_sub_dir(home, ".local/share") : std::string();
}

long ReadRegistryValue(const std::string& key, const std::string& valueName, std::string& data)
{
    // Tested first, so that a store that may not be read answers 5 instead of looking like a
    // missing value. On every failure `data` keeps what the caller had in it.
    if (!store_readable())
        return kRegistryAccessDenied;
    if (auto text = support::Registry::ReadString(kMachine, key, valueName)) {
        data = std::move(*text);
        return 0;
    }
    if (const auto number = support::Registry::ReadDword(kMachine, key, valueName)) {
        data.clear();
        // The shift takes the lowest byte first: 0x01020304 becomes the bytes 04 03 02 01. Zero
        // bytes are appended as well, so a number always gives a length of 4 and the result must
        // not be read as a C string.
        for (int shift = 0; shift < 32; shift += 8)
            data += static_cast<char>((*number >> shift) & 0xFF);
        return 0;
    }
    return kRegistryNotFound;
}

long WriteRegistryString(const std::string& key, const std::string& valueName, const std::string& data)
{
    return support::Registry::WriteString(kMachine, key, valueName, data) ? 0 : change_failure();
}

long DeleteRegistryValue(const std::string& key, const std::string& valueName)
{
    // Creating the key comes before the search for the value, so deleting from an unknown key
    // leaves a new, empty key behind and answers kRegistryNotFound.
    if (!support::Registry::CreateKey(kMachine, key) || !store_writable())
        return change_failure();
    // Looked up before the deletion to tell an absent value from a deletion that failed; a value
    // counts as present when it reads as a string or as a number.
    const bool present = support::Registry::ReadString(kMachine, key, valueName).has_value() ||
                         support::Registry::ReadDword(kMachine, key, valueName).has_value();
    if (!present)
        return kRegistryNotFound;
    return support::Registry::DeleteValue(kMachine, key, valueName) ? 0 : change_failure();
}

bool RegistryKeyReadable(const std::string& key)
{
    return store_readable() && support::Registry::KeyExists(kMachine, key);
}

bool RegistryKeyWritable(const std::string& key)
{
    // A missing key is answered as not writable, even where WriteRegistryString could create it.
    return support::Registry::KeyExists(kMachine, key) && store_writable();
}

std::string GetRegistryPathOrCommonAppData(const std::string& key)
{
    return registry_path_or(key, GetCommonAppDataPath());
}

std::string GetRegistryPathOrDot(const std::string& key)
{
    return registry_path_or(key, ".");
}

std::string GetZORMIpPathKey(bool data)
{
    return data ? "SOFTWARE\\VRN\\ZORMIp\\Paths\\DATA" : "SOFTWARE\\VRN\\ZORMIp\\Paths\\EXE";
}

namespace zorm_folders_detail {
void reset()
{
    // Brings back the relative defaults and clears `initialised` in the same object, so references
    // to it stay valid.
    folders() = Folders{};
}
}  // namespace zorm_folders_detail
