// The name of the file a writer appends to next, taken for a while by what another user of the
// machine can put there or do to it: a symbolic link, a second name of the file in a folder of
// his own (a hard link), a FIFO, a folder, or the file's lock held. Freed, the name is the
// writer's plain file again (for a second name and a lock: the file that was there, with one name
// and no lock).
#pragma once

#include "support/scoped_handle.h"

#include <string>

namespace test_util {

enum class NameTakenBy { symbolicLink, secondName, fifo, folder, heldLock };

inline constexpr NameTakenBy kEveryWayToTakeAName[] = {NameTakenBy::symbolicLink, NameTakenBy::secondName,
                                                       NameTakenBy::fifo, NameTakenBy::folder,
                                                       NameTakenBy::heldLock};

const char* NameTakenByText(NameTakenBy way);

class TakenName {
public:
    // Takes `path`; `elsewhere` is a folder of the other user's (his home) for a link's target
    // or second name. A second name or a lock needs the file: an empty one is made when missing.
    TakenName(NameTakenBy way, const std::string& path, const std::string& elsewhere);
    ~TakenName() { Free(); }
    TakenName(const TakenName&) = delete;
    TakenName& operator=(const TakenName&) = delete;

    // Whether the name could be taken.
    bool IsTaken() const { return m_taken; }
    // Gives the name back.
    void Free();

private:
    NameTakenBy m_way;
    std::string m_path;
    std::string m_other;
    ScopedHandle m_lock;
    bool m_taken = false;
};

}  // namespace test_util
