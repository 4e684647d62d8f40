#include "support/single_application_instance.h"

#include "platform/runtime_folder.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <memory>

static_assert(kInstanceAlreadyExists == EEXIST);

namespace {

constexpr char kGlobalPrefix[] = "Global\\";

// The guard lives from the application object's construction to its exit, on the user-interface
// thread only.
std::unique_ptr<InstanceMutex>& guard()
{
    static std::unique_ptr<InstanceMutex> instance;
    return instance;
}

bool is_file_name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

}  // namespace

std::string instance_lock_path(const std::string& name, bool global)
{
    std::string object = name;
    if (global && object.rfind(kGlobalPrefix, 0) != 0)
        object.insert(0, kGlobalPrefix);
    for (char& c : object)
        if (!is_file_name_char(c))
            c = '_';  // no separator, so the name cannot leave the folder

    std::string folder;
    if (const int error = platform::RuntimeFolder(folder)) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(-error), "verify(%s) failure", "!folder.empty()");
        return {};
    }
    return folder + '/' + object + ".lock";
}

InstanceMutex create_instance_mutex(const std::string& name, bool global)
{
    InstanceMutex result;
    const std::string path = instance_lock_path(name, global);
    if (path.empty()) {
        result.error = ENOENT;
        return result;
    }
    // Not inherited by programs started from here: a child that outlived this process would
    // otherwise keep the lock and refuse the next start.
    result.handle.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!SYSERR_VERIFY_ERR(result.handle.Get() >= 0)) {
        result.error = errno;
        return result;
    }
    if (::flock(result.handle.Get(), LOCK_EX | LOCK_NB) == 0)
        return result;
    if (errno == EWOULDBLOCK) {
        result.error = kInstanceAlreadyExists;
    } else {
        result.error = errno;
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "verify(%s) failure",
                           "flock(handle, LOCK_EX | LOCK_NB) == 0");
    }
    return result;
}

bool single_instance_create(const std::string& name, bool global)
{
    if (guard() || name.empty())
        return false;
    guard() = std::make_unique<InstanceMutex>(create_instance_mutex(name, global));
    return true;
}

bool single_instance_is_first()
{
    return guard() && guard()->error != kInstanceAlreadyExists;
}

void single_instance_release()
{
    if (!guard())
        return;
    if (guard()->handle.Get() >= 0) {
        const bool closed = guard()->handle.Close();
        SYSERR_ASSERT(closed);
    }
    guard().reset();
}
