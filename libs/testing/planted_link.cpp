#include "testing/planted_link.h"

#include "support/scoped_handle.h"
#include "testing/needs_root.h"
#include "testing/scratch_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace test_util {

namespace {

// The folder of a path, and the name in it.
std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

std::string NameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

bool MakeLink(LinkKind kind, const char* target, int targetFolder, const char* targetName, int folder,
              const char* name)
{
    return kind == LinkKind::symbolic ? ::symlinkat(target, folder, name) == 0
                                      : ::linkat(targetFolder, targetName, folder, name, 0) == 0;
}

}  // namespace

const char* LinkKindName(LinkKind kind)
{
    return kind == LinkKind::symbolic ? "a symbolic link" : "a hard link";
}

void ShareLikeDataFolder(const std::string& folder)
{
    if (IsRoot() && ::chown(folder.c_str(), 0, kOtherUsersGroup) != 0)
        throw std::filesystem::filesystem_error("chown", folder, std::error_code(errno, std::generic_category()));
    if (::chmod(folder.c_str(), 0770) != 0)
        throw std::filesystem::filesystem_error("chmod", folder, std::error_code(errno, std::generic_category()));
}

void WriteLinkTarget(const std::string& path, const std::string& bytes, LinkKind kind)
{
    write_file(path, bytes);
    const bool shared = kind == LinkKind::hard && IsRoot();
    const std::string folder = FolderOf(path);
    // The other user reaches the file through its folder, but may not change the folder.
    if (shared && (::chown(folder.c_str(), 0, kOtherUsersGroup) != 0 || ::chmod(folder.c_str(), 0750) != 0 ||
                   ::chown(path.c_str(), 0, kOtherUsersGroup) != 0))
        throw std::filesystem::filesystem_error("chown", path, std::error_code(errno, std::generic_category()));
    if (::chmod(path.c_str(), shared ? 0660 : 0600) != 0)
        throw std::filesystem::filesystem_error("chmod", path, std::error_code(errno, std::generic_category()));
}

bool PlantLink(LinkKind kind, const std::string& target, const std::string& folder, const std::string& name)
{
    const ScopedHandle folderHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const ScopedHandle targetFolder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderHandle.Get() < 0 || targetFolder.Get() < 0)
        return false;
    const std::string targetName = NameOf(target);
    if (!IsRoot())
        return MakeLink(kind, target.c_str(), targetFolder.Get(), targetName.c_str(), folderHandle.Get(), name.c_str());

    // The child makes nothing but system calls between the fork and its end.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const gid_t groups[] = {kOtherUsersGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(kOtherUsersGroup) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(2);
        ::_exit(MakeLink(kind, target.c_str(), targetFolder.Get(), targetName.c_str(), folderHandle.Get(), name.c_str())
                    ? 0
                    : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test_util
