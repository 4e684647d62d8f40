/*
 * Occupies a path in one of five ways and undoes it again. The constructor does the taking and
 * records in m_taken whether it worked; Free() undoes only a taking that succeeded, by the way
 * kept in m_way. The destructor calls Free() too, so an early call by the test is optional.
 */
#include "testing/taken_name.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace test_util {

const char* NameTakenByText(NameTakenBy way)
{
    switch (way) {
    case NameTakenBy::symbolicLink:
        return "a symbolic link";
    case NameTakenBy::secondName:
        return "a second name elsewhere";
    case NameTakenBy::fifo:
        return "a FIFO";
    case NameTakenBy::folder:
        return "a folder";
    case NameTakenBy::heldLock:
        return "its lock held";
    }
    return "?";
}

TakenName::TakenName(NameTakenBy way, const std::string& path, const std::string& elsewhere)
    : m_way(way), m_path(path), m_other(elsewhere + "/taken-" + std::to_string(static_cast<int>(way)))
{
    const auto ensureFile = [&] {
        // O_NOFOLLOW makes this fail on a symbolic link already at the path, instead of creating
        // or opening its target.
        const ScopedHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0660));
        return file.Get() >= 0;
    };
    switch (way) {
    case NameTakenBy::symbolicLink: {
        const ScopedHandle target(::open(m_other.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        m_taken = target.Get() >= 0 && ::symlink(m_other.c_str(), path.c_str()) == 0;
        break;
    }
    case NameTakenBy::secondName:
        m_taken = ensureFile() && ::link(path.c_str(), m_other.c_str()) == 0;
        break;
    case NameTakenBy::fifo:
        m_taken = ::mkfifo(path.c_str(), 0660) == 0;
        break;
    case NameTakenBy::folder:
        m_taken = ::mkdir(path.c_str(), 0770) == 0;
        break;
    case NameTakenBy::heldLock:
        // Another program's descriptor: read-only is enough to hold the lock.
        if (ensureFile())
            m_lock.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        // flock belongs to this separate open of the file, so it conflicts even with other
        // descriptors opened in the same process.
        m_taken = m_lock.Get() >= 0 && ::flock(m_lock.Get(), LOCK_EX) == 0;
        break;
    }
}

void TakenName::Free()
{
    if (!m_taken)
        return;
    // Cleared first, so that the destructor's call after an explicit Free() does nothing.
    m_taken = false;
    std::error_code ignored;
    switch (m_way) {
    case NameTakenBy::symbolicLink:
    case NameTakenBy::fifo:
    case NameTakenBy::folder:
        // Removes a link itself, not its target, and a folder only while it is empty. For a FIFO
        // or folder m_other was never made, and removing a missing file is no error.
        std::filesystem::remove(m_path, ignored);
        std::filesystem::remove(m_other, ignored);
        break;
    case NameTakenBy::secondName:
        std::filesystem::remove(m_other, ignored);
        // Only the second name goes; the file keeps its contents under m_path.
        break;
    case NameTakenBy::heldLock:
        m_lock.Close();
        break;
    }
}

}  // namespace test_util
