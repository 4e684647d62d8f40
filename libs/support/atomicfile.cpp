#include "support/atomicfile.h"

#include "support/syserrx.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// A target's temporary files are named "." + stem + pid + "." + counter + ".tmp", the stem being
// the target's name and a dot. A writer killed half way leaves its file behind; by the name a
// later write of the same target knows it, and by the pid whether its writer is gone.
//
// The stem stands for one target only: after it come exactly two numbers, which hold no dot, so
// the stem of a name is found by taking them off. A name too long to leave room for the numbers
// in a file name (255 bytes) is cut and a hash of the whole name put after it; such a stem is
// longer than any name kept whole, so the two forms never meet.
constexpr std::size_t kWholeNameLimit = 200;
constexpr std::size_t kCutNameLength = 184;  // with "~" and 16 hexadecimal digits, 201

std::string temporary_stem(const std::string& base)
{
    std::string stem = ".";
    if (base.size() <= kWholeNameLimit) {
        stem += base;
    } else {
        char hash[24];
        std::snprintf(hash, sizeof hash, "~%016zx", std::hash<std::string>{}(base));
        stem.append(base, 0, kCutNameLength).append(hash);
    }
    stem += '.';
    return stem;
}

bool all_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The pid in the name of a temporary file of the stem's target; 0 when the name is not one.
pid_t writer_of(std::string_view name, std::string_view stem)
{
    constexpr std::string_view kSuffix = ".tmp";
    if (name.size() <= stem.size() + kSuffix.size() || !name.starts_with(stem) || !name.ends_with(kSuffix))
        return 0;
    const std::string_view numbers = name.substr(stem.size(), name.size() - stem.size() - kSuffix.size());
    const auto dot = numbers.find('.');
    if (dot == std::string_view::npos || !all_digits(numbers.substr(0, dot)) || !all_digits(numbers.substr(dot + 1)))
        return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(numbers.data(), numbers.data() + dot, pid);
    return error == std::errc() ? pid : 0;
}

// Whether the process is known to be gone. A process of another user still answers (EPERM).
bool process_gone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files that writers of the target left when they were killed half way.
// Only files whose writer is gone go: a writer still at work, in this process (another thread)
// or another, keeps its file, and so does one whose pid a new process has taken meanwhile (a
// later write removes it). Another target's files never match the stem. A writer in another
// pid namespace that shares the folder looks gone; should its file go, its rename fails and its
// write answers false with the old file whole, so nothing is lost.
void remove_leftovers(const std::string& folder, const std::string& stem)
{
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const pid_t writer = writer_of(name, stem);
        if (writer <= 0 || writer == ::getpid() || !process_gone(writer))
            continue;
        std::error_code kind;
        if (entry->symlink_status(kind).type() != fs::file_type::regular)
            continue;
        if (::unlink(entry->path().c_str()) != 0 && errno != ENOENT)  // another writer may be quicker
            SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(errno), "Unable to remove left temporary file [%s]",
                               entry->path().c_str());
    }
}

// Opens a file of a name nobody else uses in the folder. The mode lets the umask decide, as a
// plain create of the file would have.
int create_temporary(const std::string& folder, const std::string& stem, std::string& name)
{
    static std::atomic<unsigned> counter{0};
    const std::string prefix = folder + "/" + stem + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + std::to_string(counter++) + ".tmp";
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

// Whether the user may write the file or folder: it has a write bit (a file or folder without
// any is read-only even for root, who passes every permission check) and the permission check
// lets this user write it.
bool may_write(const std::string& path, const struct stat& status)
{
    return (status.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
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

AtomicReplacement::AtomicReplacement(const std::string& path, ReadOnlyTarget readOnly, std::optional<mode_t> mode)
    : m_path(path), m_mode(mode)
{
    const fs::path target(path);
    const std::string base = target.filename().string();
    if (!SYSERR_VERIFY(!base.empty()))
        return;
    m_folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");

    struct stat previous {};
    const bool exists = ::stat(path.c_str(), &previous) == 0 && S_ISREG(previous.st_mode);
    if (readOnly == ReadOnlyTarget::refuse) {
        if (exists && !may_write(path, previous)) {
            SYSERR_PRINT(3, "The file [%s] is read-only and is not replaced", path.c_str());
            errno = EACCES;
            return;
        }
        struct stat folder {};
        if (::stat(m_folder.c_str(), &folder) == 0 && !may_write(m_folder, folder)) {
            SYSERR_PRINT(3, "The folder [%s] is read-only: [%s] is not written", m_folder.c_str(), path.c_str());
            errno = EACCES;
            return;
        }
    }
    if (!m_mode && exists)
        m_mode = previous.st_mode & 07777;

    const std::string stem = temporary_stem(base);
    remove_leftovers(m_folder, stem);
    m_fd = create_temporary(m_folder, stem, m_temporary);
    if (!SYSERR_CHECK_ERR(m_fd >= 0))
        m_temporary.clear();
}

AtomicReplacement::~AtomicReplacement()
{
    Discard();
}

void AtomicReplacement::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool AtomicReplacement::Flush()
{
    if (m_flushed)
        return true;
    bool ok = true;
    if (m_mode)
        ok = SYSERR_CHECK_ERR(::fchmod(m_fd, *m_mode) == 0);
    m_flushed = ok && SYSERR_CHECK_ERR(::fsync(m_fd) == 0);
    return m_flushed;
}

bool AtomicReplacement::CommitAsNew(const std::string& path)
{
    if (!SYSERR_ASSERT(IsReady()))
        return false;
    const int error = !Flush() ? errno : ::link(m_temporary.c_str(), path.c_str()) != 0 ? errno : 0;
    if (error == EEXIST) {
        errno = error;
        return false;
    }
    if (error != 0) {
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error), "Unable to name the file [%s]", path.c_str());
        Discard();
        errno = error;
        return false;
    }
    Discard();  // the file lives on under its new name
    sync_folder(m_folder);
    return true;
}

bool AtomicReplacement::Commit()
{
    if (!SYSERR_ASSERT(IsReady()))
        return false;
    bool ok = Flush();
    const int fd = m_fd;
    m_fd = -1;
    ok = SYSERR_CHECK_ERR(::close(fd) == 0) && ok;
    ok = ok && SYSERR_CHECK_ERR(::rename(m_temporary.c_str(), m_path.c_str()) == 0);
    if (!ok) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    m_temporary.clear();
    sync_folder(m_folder);
    return true;
}

bool write_file_atomically(const std::string& path, std::string_view contents, std::optional<mode_t> mode,
                           AtomicReplacement::ReadOnlyTarget readOnly)
{
    AtomicReplacement replacement(path, readOnly, mode);
    if (!replacement.IsReady())
        return false;
    if (!SYSERR_CHECK_ERR(write_all(replacement.Descriptor(), contents)))
        return false;
    return replacement.Commit();
}

std::optional<std::string> copy_to_free_name(const std::string& source, int count,
                                             const std::function<std::string(int)>& name)
{
    int first = 0;
    while (first < count && ::access(name(first).c_str(), F_OK) == 0)
        ++first;
    if (first == count) {
        errno = EEXIST;
        return std::nullopt;
    }

    const auto fail = [](int error, const char* what, const std::string& path) {
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error), "%s [%s]", what, path.c_str());
        errno = error;
        return std::nullopt;
    };
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno, "Unable to open the file to copy", source);
    struct stat status {};
    const bool known = ::fstat(in, &status) == 0;
    AtomicReplacement copy(name(first), AtomicReplacement::ReadOnlyTarget::replace,
                           known ? std::optional<mode_t>(status.st_mode & 07777) : std::nullopt);
    int error = copy.IsReady() ? 0 : errno;
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        if (!write_all(copy.Descriptor(), std::string_view(buffer, static_cast<std::size_t>(n))))
            error = errno;
    }
    ::close(in);
    if (error != 0)
        return fail(error, "Unable to copy the file", source);
    for (int number = first; number < count; ++number) {
        const std::string candidate = name(number);
        if (copy.CommitAsNew(candidate))
            return candidate;
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}
