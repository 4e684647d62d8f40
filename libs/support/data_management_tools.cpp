#include "support/data_management_tools.h"

#include "platform/process.h"
#include "support/configparser.h"
#include "support/pathmanagement.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr char kDataSubFolder[] = "Kestrova/QVS 9700";
constexpr char kDefaultOutputRoot[] = "%ALLUSERSPROFILE%/Kestrova/QVS 9700/Output";
constexpr char kAllUsersProfile[] = "%ALLUSERSPROFILE%";
constexpr unsigned kOutputFolderMode = 02775;  // setgid: files made inside belong to the group
constexpr unsigned kParentFolderMode = 0755;

// Made once by the first GetConsoleDataFolder, on the user-interface thread before any worker
// thread runs; only read afterwards.
struct Folders {
    bool initialised = false;
    std::string program = ".";
    std::string config = "%ALLUSERSPROFILE%/Kestrova/QVS 9700/Config";
    std::string output = "%ALLUSERSPROFILE%/Kestrova/QVS 9700/Output";
    std::string backup = "%ALLUSERSPROFILE%/Kestrova/QVS 9700/Backup";
    std::string imageData = "%ALLUSERSPROFILE%/Kestrova/QVS 9700/Emf";
};

Folders& folders()
{
    static Folders instance;
    return instance;
}

// The text of the exception being handled.
std::string current_exception_text()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

std::string common_data_folder()
{
    const char* value = std::getenv("ALLUSERSPROFILE");
    return value && *value ? value : "/var/lib";
}

std::string qvs_data_root()
{
    return append_sub_dir(common_data_folder(), kDataSubFolder);
}

std::string common_file_path()
{
    return append_sub_dir(qvs_data_root(), "Config/AppCmn.ini");
}

std::string program_folder()
{
    std::string program;
    if (platform::ProgramPath(program) != 0 || !fs::path(program).has_parent_path()) {
        SYSERR_PRINT(4, "Unable to retrieve the executable path.");
        return {};
    }
    return fs::path(program).parent_path().string();
}

namespace {

// Every "%ALLUSERSPROFILE%", in any case, replaced by `folder`. No other variable is expanded:
// the root comes from a file, which must not reach into the program's environment. Any case:
// variable names never were case-sensitive where the common file is written.
std::string expand_all_users_profile(std::string text, const std::string& folder)
{
    const std::string name = to_lower(kAllUsersProfile);
    for (std::size_t from = 0;;) {
        const std::size_t at = to_lower(text).find(name, from);
        if (at == std::string::npos)
            return text;
        text.replace(at, name.size(), folder);
        from = at + folder.size();
    }
}

}  // namespace

std::string read_output_root(const std::string& commonFile, const std::string& dataFolder,
                             const std::string& defaultRoot)
{
    // The records name the folder the program uses, not the variable it was written with.
    const auto expanded = [&dataFolder](std::string path) {
        std::replace(path.begin(), path.end(), '\\', '/');
        return expand_all_users_profile(path, dataFolder);
    };
    const std::string fallback = expanded(defaultRoot);
    std::string outputPathValue;
    ConfigParser configparser(false);
    if (configparser.read(commonFile)) {
        // The key is optional: without it the default root serves. An empty value would put the
        // logs in whatever folder the program was started from.
        if (!configparser.get("OUTPUT", "root", outputPathValue)) {
            SYSERR_PRINT(3, "%s names no output root ([OUTPUT] root); the output goes under %s", commonFile.c_str(),
                         fallback.c_str());
            outputPathValue = defaultRoot;
        }
    } else {
        SYSERR_PRINT(3, "Unable to parse %s", commonFile.c_str());
        SYSERR_PRINT(3, "Will use Defaul Program Output path %s", fallback.c_str());
        outputPathValue = defaultRoot;
    }
    std::string root = expanded(outputPathValue);
    if (!fs::path(root).is_absolute()) {
        SYSERR_PRINT(3, "Output root [%s] is not an absolute path", root.c_str());
        SYSERR_PRINT(3, "Will use Defaul Program Output path %s", fallback.c_str());
        root = fallback;
    }
    return root;
}

bool create_output_folder(const std::string& path, const std::string& group, std::error_code& error)
{
    // Only a folder made here gets its rights set: an administrator's choice for an existing
    // folder is never overridden. The folders made above it are open to every user to read,
    // whatever the umask, and to nobody else to write.
    const bool created = create_folders(path, kParentFolderMode, error);
    if (created)
        grant_access_by_name(path, group, kOutputFolderMode);
    return created;
}

void InitConsoleDataFolders()
{
    Folders& f = folders();
    f.program = program_folder();

    const std::string dataRoot = qvs_data_root();
    f.config = append_sub_dir(dataRoot, "Config/Dispatch_Console");
    f.backup = append_sub_dir(dataRoot, "Backup");
    f.imageData = append_sub_dir(dataRoot, "Emf/Dispatch_Console");

    f.output = append_sub_dir(read_output_root(common_file_path(), common_data_folder(), kDefaultOutputRoot),
                              "Dispatch_Console");
    std::error_code error;
    create_output_folder(f.output, supervisor_group_name(), error);
    if (error)
        throw fs::filesystem_error("Unable to create the output folder", f.output, error);
}

std::string GetConsoleDataFolder(int type)
{
    Folders& f = folders();
    if (!f.initialised) {
        f.initialised = true;
        try {
            InitConsoleDataFolders();
        } catch (...) {
            SYSERR_PRINT(4, "Failed to initialize paths. Exception says %s", current_exception_text().c_str());
            return {};
        }
    }

    switch (type) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 9:
    case 11:
    case 12:
        return f.config;
    case 2:
        return f.program.empty() ? std::string() : append_sub_dir(f.program, "EMF");
    case 3:
        return f.imageData;
    case 6:
    case 7:
    case 8:
        return f.output;
    case 10:
        return f.program;
    case 13:
        return f.program.empty() ? std::string() : append_sub_dir(f.program, "Language");
    case 14:
        return f.backup;
    default:
        SYSERR_PRINT_VALUE(4, type, "Invalid file type");
        return {};
    }
}

namespace data_folders_detail {
void reset()
{
    folders() = Folders{};
}
}  // namespace data_folders_detail
