#include "platform/process.h"

#include <unistd.h>

#include <filesystem>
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

}  // namespace platform
