#include "support/atomicfile.h"

#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace {

// Opens a file of a name nobody else uses in the folder. The mode lets the umask decide, as a
// plain create of the file would have.
int create_temporary(const std::string& folder, const std::string& base, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    // Short enough that a long target name still leaves room for the suffix.
    const std::string stem = folder + "/." + base.substr(0, 100) + "." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem + std::to_string(counter++) + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool write_all(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo a completed replacement.
void sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool write_file_atomically(const std::string& path, std::string_view contents, std::optional<mode_t> mode)
{
    const std::filesystem::path target(path);
    const std::string base = target.filename().string();
    if (!SYSERR_VERIFY(!base.empty()))
        return false;
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");

    std::string temporary;
    const int fd = create_temporary(folder, base, temporary);
    if (!SYSERR_CHECK_ERR(fd >= 0))
        return false;

    struct stat previous {};
    if (!mode && ::stat(path.c_str(), &previous) == 0 && S_ISREG(previous.st_mode))
        mode = previous.st_mode & 07777;
    bool ok = true;
    if (mode)
        ok = SYSERR_CHECK_ERR(::fchmod(fd, *mode) == 0);
    ok = ok && SYSERR_CHECK_ERR(write_all(fd, contents));
    ok = ok && SYSERR_CHECK_ERR(::fsync(fd) == 0);
    ok = SYSERR_CHECK_ERR(::close(fd) == 0) && ok;
    ok = ok && SYSERR_CHECK_ERR(::rename(temporary.c_str(), path.c_str()) == 0);
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_folder(folder);
    return true;
}
