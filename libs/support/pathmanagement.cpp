#include "support/pathmanagement.h"

#include "support/scoped_handle.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

bool is_folder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Through one descriptor that refuses a link, so a folder swapped for a link just after it was
// made cannot pass the mode on to what the link names.
bool set_folder_mode(const std::string& folder, mode_t mode)
{
    ScopedHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return handle.Get() >= 0 && ::fchmod(handle.Get(), mode) == 0;
}

}  // namespace

std::string append_sub_dir(std::string path, std::string_view sub_path)
{
    std::string sub(sub_path);
    std::replace(sub.begin(), sub.end(), '\\', '/');
    const auto first = sub.find_first_not_of('/');
    sub.erase(0, first == std::string::npos ? sub.size() : first);
    while (!sub.empty() && sub.back() == '/')
        sub.pop_back();
    if (sub.empty())
        return path;
    if (path.empty())
        return sub;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.back() != '/')
        path += '/';
    return path + sub;
}

std::string file_name_from_path(std::string_view path)
{
    const auto last = std::find_if(path.rbegin(), path.rend(), is_separator);
    return std::string(last.base(), path.end());
}

bool is_plain_file_name(std::string_view name)
{
    return !name.empty() && std::none_of(name.begin(), name.end(), is_separator) &&
           name.find("..") == std::string_view::npos && name != ".";
}

bool create_folders(const std::string& path, unsigned mode, std::error_code& error)
{
    error.clear();
    bool created = false;
    std::size_t end = 0;
    do {
        end = path.find('/', end + 1);
        const std::string folder = path.substr(0, end);
        if (folder.empty() || folder.back() == '/')
            continue;  // nothing to make at a repeated or final '/'
        // mkdir leaves out what the umask masks, so the folder is never wider than the mode
        // before the mode is set in full.
        created = ::mkdir(folder.c_str(), static_cast<mode_t>(mode)) == 0;
        if ((created && !set_folder_mode(folder, static_cast<mode_t>(mode))) || (!created && errno != EEXIST)) {
            error.assign(errno, std::generic_category());
            return false;
        }
        if (!created && !is_folder(folder)) {
            error = std::make_error_code(std::errc::not_a_directory);
            return false;
        }
    } while (end != std::string::npos);
    return created;
}

bool grant_access_by_name(const std::string& dir_path, const std::string& group_name, unsigned mode)
{
    // Everything is done through one descriptor, so the folder cannot be swapped for a link to
    // something else between the steps.
    ScopedHandle folder(::open(dir_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!SYSERR_VERIFY_ERR(folder.Get() >= 0))
        return false;

    unsigned gid = 0;
    int error = 0;
    bool handedOver = false;
    if (lookup_group_id(group_name, gid, error))
        handedOver = SYSERR_VERIFY_ERR(::fchown(folder.Get(), static_cast<uid_t>(-1), static_cast<gid_t>(gid)) == 0);
    else if (error != 0)
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error), "Lookup of group %s failed", group_name.c_str());
    // Group write is meant for the named group: a folder that still belongs to its creator's own
    // group (often shared by every user) keeps it to the owner.
    const mode_t applied = handedOver ? static_cast<mode_t>(mode) : static_cast<mode_t>(mode & ~S_IWGRP);
    // After the change of group: changing a folder's group clears its setgid bit.
    return SYSERR_VERIFY_ERR(::fchmod(folder.Get(), applied) == 0);
}
