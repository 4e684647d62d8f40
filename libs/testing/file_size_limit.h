// A limit on the size of the files this process writes, for the life of a scope: a write past it
// fails (EFBIG) instead of raising the signal that would end the process. The old limit and the
// old signal handling come back afterwards. The limit holds for the whole process, so a test
// that uses it writes nothing else meanwhile.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace test_util {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::size_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    // Whether the limit could be set.
    bool Active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

}  // namespace test_util
