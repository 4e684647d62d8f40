// Files in the data folders that several users of the machine share. Every member of a role group
// may put an entry into those folders, so a name there says nothing about what it stands for: a
// symbolic link, or a second name of somebody else's file (a hard link), under the name of the
// next day file would make the program cut and write a file it never meant to touch. So a file
// there is opened without following a link, must be a plain file with one name, and is refused
// otherwise; a missing file is made by the program itself (an exclusive create, which no entry
// put there beforehand can pass for).
//
// The programs of two users append to the same files (two consoles on one machine, two database
// managers): a writer that appends holds the file's advisory lock for its pass, so that the end
// it finds stays the end until its whole records are in, and a cut last line it takes off is
// nobody's record in the making.
#pragma once

#include "platform/clock.h"
#include "support/appendfile.h"
#include "support/scoped_handle.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

struct SharedFileRequest {
    enum class Access { read, readWrite };
    Access access = Access::readWrite;
    // Whether a missing file is made (empty, with what the umask and the folder's default access
    // list give).
    bool create = true;
    // Whether the file's exclusive lock is taken for the caller's pass (held until the file is
    // closed), and how long a pass of another process may keep it before the open gives up.
    bool lock = false;
    std::chrono::milliseconds lockPatience{1000};
};

// How long a writer on the user-interface thread waits, in all, for other programs' passes on its
// files while it handles one event: a pass of a few lines takes far less, and a window must not
// hang behind a lock that another user keeps (the record waits for the next event instead).
inline constexpr std::chrono::milliseconds kSharedFileWindowPatience{40};

// The clock the waits for a file's lock are timed by and pause on: the steady clock unless a
// test named another (null puts it back). The caller keeps a clock it sets alive while it is set.
platform::Clock& lock_wait_clock();
void set_lock_wait_clock(platform::Clock* clock);

// What is left of one event's patience for locks: each open of the pass takes what the opens
// before it left, so that several files (or a file tried twice) never add up to a longer wait.
class LockWaitBudget {
public:
    explicit LockWaitBudget(std::chrono::milliseconds total = kSharedFileWindowPatience);
    std::chrono::milliseconds Left() const;

private:
    std::int64_t m_deadlineMs;
};

struct SharedFile {
    ScopedHandle handle;
    // The file's length when it was opened (under its lock when one was taken).
    std::int64_t length = 0;
    // The file was made by this open.
    bool created = false;
    // Why it is not open: the errno of the failed call, or ELOOP (a symbolic link), EMLINK (a
    // file with more than one name), EINVAL (no plain file), EWOULDBLOCK (its lock stayed
    // taken), ESTALE (its name kept changing while it was opened).
    int error = 0;

    bool IsOpen() const { return handle.Get() >= 0; }
    int Descriptor() const { return handle.Get(); }
};

// Opens the file at `path` as asked. Never follows a link at the file's name, never opens
// anything but a plain file with one name, and makes a missing file only with an exclusive
// create. With the lock, the name is looked at again once the lock is held, so that a file
// removed or replaced meanwhile is not the one written.
SharedFile open_shared_file(const std::string& path, const SharedFileRequest& request);

// Takes the exclusive lock of a shared file kept open between passes, waiting at most `patience`
// for the pass of another process to end; false (errno EWOULDBLOCK, or the lock's error) when it
// did not come. The pass gives it back with flock(fd, LOCK_UN).
bool take_file_lock(int fd, std::chrono::milliseconds patience);

// The reason a shared file could not be opened, for the error log: "it is a symbolic link", "it
// has more than one name", ... or the system's text of the error.
std::string shared_file_refusal(int error);

// Where the next whole records go in a file opened (and locked) for appending: the end of its
// whole lines at or beyond `start` (after a byte-order mark); a last line left unfinished by a
// writer killed in the middle of its write is cut off (logged as the file of `what`). -1 when the
// file could not be read or cut (logged).
std::int64_t cut_to_whole_lines(int fd, std::int64_t length, LineUnits units, std::int64_t start,
                                const std::string& what, FileCalls& calls);

// The files whose failure a writer has put in the error log: each is logged once, and again only
// after it has been written (or read) since. One object per writer, used by one thread.
class FailureLoggedOnce {
public:
    // True the first time `path` fails since it last worked: the caller logs the failure.
    bool FirstFailure(const std::string& path) { return m_logged.insert(path).second; }
    void Worked(const std::string& path) { m_logged.erase(path); }

private:
    std::set<std::string> m_logged;
};
