// Replacing a file's contents so that a reader (or the next start after a crash) sees either the
// old file or the new one, never an empty or half-written file.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The same replacement for a writer that fills the new file itself, by its path: the object
// makes the temporary file in the target's folder (removing what killed writers left), the
// writer writes and closes it, and Commit flushes it to disk and renames it over the target.
// Until Commit succeeds the target is untouched; a replacement that is not committed removes
// its temporary file.
class AtomicReplacement {
public:
    // A target that exists without any write bit, or that the user may not write, is read-only,
    // and so is a folder of that kind: `refuse` leaves them alone (the replacement is then not
    // ready), `replace` replaces the target as a rename would.
    enum class ReadOnlyTarget { replace, refuse };

    explicit AtomicReplacement(const std::string& path, ReadOnlyTarget readOnly = ReadOnlyTarget::replace,
                               std::optional<mode_t> mode = std::nullopt);
    ~AtomicReplacement();
    AtomicReplacement(const AtomicReplacement&) = delete;
    AtomicReplacement& operator=(const AtomicReplacement&) = delete;

    // The temporary file exists and waits for its contents. When it does not after construction,
    // errno says why (EACCES for a read-only target or folder that is refused).
    bool IsReady() const { return m_fd >= 0; }
    const std::string& TemporaryPath() const { return m_temporary; }
    // The open temporary file (read and write), for a writer that writes through it; -1 when not
    // ready.
    int Descriptor() const { return m_fd; }
    // Gives the file its permission bits, flushes it to disk and renames it over the target;
    // false (the target untouched, the temporary file removed, errno the failed step's error)
    // when any step fails.
    bool Commit();
    // For a file that must not replace another: flushes it as Commit does and gives it the name
    // `path` in the same folder only when no file has that name. False with errno EEXIST when the
    // name is taken, the file then staying ready for another name; any other failure discards it
    // (logged, errno its error).
    bool CommitAsNew(const std::string& path);

private:
    void Discard();
    bool Flush();

    std::string m_path;
    std::string m_folder;
    std::string m_temporary;
    std::optional<mode_t> m_mode;
    int m_fd = -1;
    bool m_flushed = false;
};

// Writes the bytes to a new file in the path's folder, flushes it to disk and renames it over
// the path. An existing file keeps its permission bits and a new one gets what the umask leaves
// of 0666, unless a mode is given: the file then gets exactly those bits. On failure the
// temporary file is removed, the previous file is untouched, the failing call is logged and the
// result is false (errno its error). Before it starts, the write removes the temporary files that
// earlier writers of the same path left when they were killed half way. A read-only target is
// replaced or refused as `readOnly` says (AtomicReplacement).
bool write_file_atomically(const std::string& path, std::string_view contents,
                           std::optional<mode_t> mode = std::nullopt,
                           AtomicReplacement::ReadOnlyTarget readOnly = AtomicReplacement::ReadOnlyTarget::replace);

// Copies `source` into a new file under the first of the names `name(0)` to `name(count - 1)`
// (paths in one folder) that no file has, never replacing a file: the copy is written whole and
// flushed to disk under a temporary name and only then linked under a free name, so a name taken
// meanwhile moves on to the next one and a crash never leaves a partial copy under any of the
// names. The copy keeps the source's permission bits. Answers the name given; nothing when every
// name is taken (errno EEXIST) or a step failed (logged, errno its error).
std::optional<std::string> copy_to_free_name(const std::string& source, int count,
                                             const std::function<std::string(int)>& name);
