#include "support/scoped_handle.h"

#include <unistd.h>

#include <utility>

ScopedHandle::ScopedHandle(ScopedHandle&& other) noexcept : m_handle(other.Release()) {}

ScopedHandle& ScopedHandle::operator=(ScopedHandle&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

bool ScopedHandle::Close()
{
    if (m_handle < 0)
        return false;
    // On Linux the descriptor is released even when close reports an error (EINTR included),
    // so it is never closed twice.
    const int handle = std::exchange(m_handle, support_detail::kNoHandle);
    return ::close(handle) == 0;
}

void ScopedHandle::Reset(int handle)
{
    if (handle != m_handle)
        Close();
    m_handle = handle;
}

int ScopedHandle::Release()
{
    return std::exchange(m_handle, support_detail::kNoHandle);
}
