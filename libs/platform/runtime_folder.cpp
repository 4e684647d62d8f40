#include "platform/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

bool EnsurePrivateFolder(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;  // mkdir never widens the mode beyond 0700, whatever the umask
    if (errno != EEXIST)
        return false;

    // Someone else may have made the folder first (the fixed name in /tmp is guessable), so it
    // is used only when it could have come from this user and nobody else can reach into it.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        errno = EPERM;
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

std::string RuntimeFolder()
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/')
        return xdg;
    std::string path = "/tmp/qvs9700-" + std::to_string(::geteuid());
    if (!EnsurePrivateFolder(path))
        return {};
    return path;
}

}  // namespace platform
