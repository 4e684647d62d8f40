#include "platform/runtime_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

int EnsurePrivateFolder(const std::string& path)
{
    if (path.empty())
        return -ENOENT;
    if (::mkdir(path.c_str(), 0700) == 0)
        return 0;  // mkdir never widens the mode beyond 0700, whatever the umask
    if (errno != EEXIST)
        return -errno;

    // Someone else may have made the folder first (the fixed name in /tmp is guessable), so it
    // is used only when it could have come from this user and nobody else can reach into it.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return -errno;
    if (!S_ISDIR(st.st_mode))
        return -ENOTDIR;
    if (st.st_uid != ::geteuid())
        return -EPERM;
    if ((st.st_mode & 077) != 0)
        return -EACCES;
    return 0;
}

int RuntimeFolder(std::string& folder)
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') {
        folder = xdg;
        return 0;
    }
    std::string path = "/tmp/qvs9700-" + std::to_string(::geteuid());
    if (const int error = EnsurePrivateFolder(path))
        return error;
    folder = std::move(path);
    return 0;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

int StateFolder(std::string& folder)
{
    const char* xdg = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const std::string home = HomeFolder();
        if (home.empty())
            return -ENOENT;
        base = home + "/.local";
        if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
            return -errno;
        base += "/state";
    }
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        return -errno;
    std::string path = base + "/qvs9700";
    if (const int error = EnsurePrivateFolder(path))
        return error;
    folder = std::move(path);
    return 0;
}

}  // namespace platform
