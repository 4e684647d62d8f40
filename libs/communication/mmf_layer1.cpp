#include "communication/mmf_layer1.h"

#include "support/syserrx.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kReadOffset = 8;
constexpr std::size_t kWriteOffset = 12;
constexpr std::size_t kDataOffset = 16;
constexpr std::int32_t kCapacity = CMemoryMappedFileLayer1::kRingCapacity;

// One ring of the section, held under its lock byte for as long as this object lives. The lock
// byte is taken with one atomic exchange: the other side runs in another process at the same time.
class LockedRing {
public:
    explicit LockedRing(std::uint8_t* ring) : m_ring(ring), m_lock(ring[0])
    {
        while (m_lock.exchange(1, std::memory_order_acquire) != 0)
            std::this_thread::yield();
        // The other side is another program: numbers it left out of range would lead a copy
        // outside the ring, so such a ring is emptied instead.
        const std::uint32_t count = Get(kCountOffset);
        const std::uint32_t read = Get(kReadOffset);
        const std::uint32_t write = Get(kWriteOffset);
        if (count > kCapacity || read >= kCapacity || write >= kCapacity || (read + count) % kCapacity != write) {
            SYSERR_PRINT(3, "A shared-memory ring was damaged and has been emptied.");
            Set(kCountOffset, 0);
            Set(kReadOffset, 0);
            Set(kWriteOffset, 0);
        }
    }
    ~LockedRing() { m_lock.store(0, std::memory_order_release); }
    LockedRing(const LockedRing&) = delete;
    LockedRing& operator=(const LockedRing&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(Get(kCountOffset)); }

    // Copies the block in whole: false, with nothing written, when the ring lacks room for all of
    // it (unread bytes are never overwritten).
    bool Put(const std::uint8_t* data, std::int32_t length)
    {
        if (length < 0 || length > kCapacity - Count())
            return false;
        std::uint32_t write = Get(kWriteOffset);
        const std::int32_t first = std::min(length, kCapacity - static_cast<std::int32_t>(write));
        std::memcpy(Data() + write, data, static_cast<std::size_t>(first));
        std::memcpy(Data(), data + first, static_cast<std::size_t>(length - first));
        write = static_cast<std::uint32_t>((write + static_cast<std::uint32_t>(length)) % kCapacity);
        Set(kWriteOffset, write);
        Set(kCountOffset, static_cast<std::uint32_t>(Count() + length));
        return true;
    }

    std::int32_t Take(std::uint8_t* buffer, std::int32_t size)
    {
        const std::int32_t length = std::min(size, Count());
        std::uint32_t read = Get(kReadOffset);
        const std::int32_t first = std::min(length, kCapacity - static_cast<std::int32_t>(read));
        std::memcpy(buffer, Data() + read, static_cast<std::size_t>(first));
        std::memcpy(buffer + first, Data(), static_cast<std::size_t>(length - first));
        Set(kReadOffset, static_cast<std::uint32_t>((read + static_cast<std::uint32_t>(length)) % kCapacity));
        Set(kCountOffset, static_cast<std::uint32_t>(Count() - length));
        return length;
    }

private:
    std::uint8_t* Data() const { return m_ring + kDataOffset; }
    std::uint32_t Get(std::size_t offset) const
    {
        std::uint32_t value = 0;
        std::memcpy(&value, m_ring + offset, sizeof value);
        return value;
    }
    void Set(std::size_t offset, std::uint32_t value) { std::memcpy(m_ring + offset, &value, sizeof value); }

    std::uint8_t* const m_ring;
    std::atomic_ref<std::uint8_t> m_lock;
};

}  // namespace

CMemoryMappedFileLayer1::CMemoryMappedFileLayer1(const char* address)
    : m_sectionName(std::string("STRAND_MMF_") + (address ? address : ""))
{
}

CMemoryMappedFileLayer1::~CMemoryMappedFileLayer1()
{
    Close();
}

std::unique_ptr<CLayer1> CMemoryMappedFileLayer1::Create(const char* address, std::int32_t* result, int* /*acceptedSocket*/)
{
    if (result)
        *result = 0;
    return std::make_unique<CMemoryMappedFileLayer1>(address);
}

std::int32_t CMemoryMappedFileLayer1::Open()
{
    Close();
    bool created = false;
    if (m_section.Open(m_sectionName, kSectionSize, created, GetClock()) != 0)
        return -1;
    m_creator = created;
    m_open = true;
    return 0;
}

std::int32_t CMemoryMappedFileLayer1::Close()
{
    m_open = false;
    m_section.Close();
    return 0;
}

std::uint8_t* CMemoryMappedFileLayer1::ReadRing() const
{
    return m_section.Data() + (m_creator ? 0 : kRingSize);
}

std::uint8_t* CMemoryMappedFileLayer1::WriteRing() const
{
    return m_section.Data() + (m_creator ? kRingSize : 0);
}

std::int32_t CMemoryMappedFileLayer1::GetTxFree()
{
    if (!m_open)
        return 0;
    LockedRing ring(WriteRing());
    return kRingCapacity - ring.Count();
}

std::int32_t CMemoryMappedFileLayer1::GetRxPending()
{
    if (!m_open)
        return 0;
    LockedRing ring(ReadRing());
    return ring.Count();
}

std::int32_t CMemoryMappedFileLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    if (!m_open || !data || length <= 0)
        return 0;
    LockedRing ring(WriteRing());
    return ring.Put(data, length) ? length : 0;
}

std::int32_t CMemoryMappedFileLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (!m_open || !buffer || size <= 0)
        return 0;
    LockedRing ring(ReadRing());
    return ring.Take(buffer, size);
}
