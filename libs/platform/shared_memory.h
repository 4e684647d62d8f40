// Named shared-memory sections over POSIX shared memory. A section is made with mode 0600, so
// only processes of its owner share it, and it lives while a process holds it: the last holder
// to close it removes its name, and a name left behind by a process that ended without closing is
// replaced by a new, zero-filled section. Nothing is logged here. Every call that can fail returns
// an int: 0 (or a count, or a descriptor) on success, a negative errno value on failure; what else
// it produces comes back through an out-parameter.
#pragma once

#include "platform/clock.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class SharedSection {
public:
    SharedSection() = default;
    ~SharedSection() { Close(); }
    SharedSection(const SharedSection&) = delete;
    SharedSection& operator=(const SharedSection&) = delete;

    // Maps the section of that name (closing what this object held), making it zero-filled with
    // size bytes when nobody holds one; created tells whether this call made it. -EINVAL for a
    // name that is empty, holds a '/' or is too long, -EPROTO for a section of another size. A
    // section whose maker has not yet given it its size is waited for, at most a second of the
    // clock's time.
    int Open(const std::string& name, std::size_t size, bool& created, Clock& clock = DefaultClock());
    void Close();

    bool IsOpen() const { return m_data != nullptr; }
    std::uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    int Map(int fd, std::size_t size);

    std::string m_name;  // the name given to shm_open, with its leading '/'
    int m_fd = -1;
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace platform
