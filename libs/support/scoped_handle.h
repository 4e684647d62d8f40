// The owner of one file descriptor: it is closed when the owner goes, so no path of a function
// can leak it. -1 means empty.
#pragma once

namespace support_detail {
inline constexpr int kNoHandle = -1;
}

class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(int handle) : m_handle(handle) {}
    ~ScopedHandle() { CloseAndClear(); }

    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept;
    ScopedHandle& operator=(ScopedHandle&& other) noexcept;

    // Closes a held descriptor and empties the holder; true when a descriptor was closed without
    // error, false for an empty holder or a failed close (the descriptor is gone either way).
    bool Close();
    int Get() const { return m_handle; }
    // Close without a result, for the paths that have no use for one.
    void CloseAndClear() { Close(); }
    // Takes `handle`; the old descriptor is closed unless it is the same one.
    void Reset(int handle);

private:
    int Release();

    int m_handle = support_detail::kNoHandle;
};
