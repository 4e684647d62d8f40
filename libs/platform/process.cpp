#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace platform {

int CurrentThreadId()
{
    return static_cast<int>(::gettid());
}

int ProgramPath(std::string& path)
{
    // The link is read into a buffer that grows to the target's length.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return -error.value();
    path = program.string();
    return 0;
}

int ProcessExists(int processId)
{
    if (processId <= 0)
        return -EINVAL;
    // A signal number of 0 asks only whether the process could be signalled.
    if (::kill(processId, 0) != 0 && errno != EPERM)
        return errno == ESRCH ? 0 : -errno;
    // A zombie still answers the signal: its state, the first field after the command name in
    // parentheses (which may itself hold parentheses), tells.
    const std::string folder = "/proc/" + std::to_string(processId);
    std::ifstream stat(folder + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        // Ended meanwhile, or no process folders to look in: then the signal's answer stands.
        std::error_code error;
        const bool listed = !std::filesystem::exists("/proc/self", error) || std::filesystem::exists(folder, error);
        return listed ? 1 : 0;
    }
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return 1;
    const char state = line[close + 2];
    return state == 'Z' || state == 'X' ? 0 : 1;
}

}  // namespace platform
