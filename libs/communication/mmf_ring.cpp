/*
 * Guards a byte ring in shared memory with a lock word and copies data in and out of it. The
 * constructor takes the lock and checks the ring's numbers, Put, Take and Count work on them, and
 * the destructor releases the lock. Callers must test IsLocked before using the ring, since the
 * constructor can give up. The lock word carries the holder's process id, so that a lock left by
 * an ended process can be recognised and taken over.
 */
#include "communication/mmf_ring.h"

#include "platform/process.h"
#include "support/syserrx.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Byte offsets from the start of the ring; the lock word is at 0. The count is stored besides both
// offsets because read and write are equal in an empty ring and in a full one.
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kReadOffset = 8;
constexpr std::size_t kWriteOffset = 12;
constexpr std::size_t kDataOffset = 16;
// Tries without a pause first: the other side holds the lock for microseconds.
constexpr int kQuickTries = 50;
constexpr std::int32_t kPauseMs = 1;
constexpr std::uint32_t kHeld = 1;
// The id is shifted up by 8 bits in a 32-bit mark, which leaves 24 bits for it.
constexpr int kLargestMarkedId = 0xFFFFFF;

// The other side is another process: the lock word must work without a lock of its own.
static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);

// The process a mark names; 0 for one that names none.
int HolderOf(std::uint32_t mark)
{
    return (mark & 0xFF) == kHeld ? static_cast<int>(mark >> 8) : 0;
}

}  // namespace

// Process 1000 gives 1000 * 256 + 1 = 256001, from which HolderOf gets 1000 back. An id that does
// not fit gives the plain mark 1, which HolderOf reads as naming no process.
std::uint32_t LockedRing::LockMark(int processId)
{
    if (processId <= 0 || processId > kLargestMarkedId)
        return kHeld;
    return static_cast<std::uint32_t>(processId) << 8 | kHeld;
}

// The ring must be aligned for a 32-bit atomic, as its first four bytes are used as the lock word.
LockedRing::LockedRing(std::uint8_t* ring, platform::Clock& clock, std::atomic<bool>& stuckLogged)
    : m_ring(ring), m_lock(*reinterpret_cast<std::uint32_t*>(ring)), m_mark(LockMark(::getpid()))
{
    m_locked = Lock(clock, stuckLogged);
    if (m_locked)
        EmptyIfDamaged();
}

LockedRing::~LockedRing()
{
    // Only this side's own mark is cleared, never a lock another side holds.
    std::uint32_t mine = m_mark;
    // The release order makes the ring's changes visible to the next holder, whose exchange uses
    // acquire order.
    if (m_locked)
        m_lock.compare_exchange_strong(mine, 0, std::memory_order_release, std::memory_order_relaxed);
}

bool LockedRing::Lock(platform::Clock& clock, std::atomic<bool>& stuckLogged)
{
    for (int i = 0; i < kQuickTries; ++i) {
        std::uint32_t free = 0;
        // The weak form may fail even on a free lock, which the loop absorbs by trying again.
        if (m_lock.compare_exchange_weak(free, m_mark, std::memory_order_acquire, std::memory_order_relaxed)) {
            stuckLogged.store(false, std::memory_order_relaxed);
            return true;
        }
        std::this_thread::yield();
    }
    // From here the same mark must be seen unchanged for kStuckLockMs before the lock counts as
    // stuck; a different mark restarts the time.
    std::uint32_t watched = m_lock.load(std::memory_order_relaxed);
    std::int64_t since = clock.NowMs();
    for (;;) {
        std::uint32_t seen = m_lock.load(std::memory_order_relaxed);
        if (seen == 0) {
            if (m_lock.compare_exchange_strong(seen, m_mark, std::memory_order_acquire, std::memory_order_relaxed)) {
                stuckLogged.store(false, std::memory_order_relaxed);
                return true;
            }
            continue;
        }
        if (seen != watched) {
            watched = seen;
            since = clock.NowMs();
        } else if (clock.NowMs() - since >= kStuckLockMs) {
            const int holder = HolderOf(seen);
            // A holder whose existence cannot be told is left its lock, as a live one is.
            if (holder == 0 || platform::ProcessExists(holder) == 0) {
                // A failed takeover means the mark changed in the meantime, so the loop looks at
                // the lock afresh.
                if (TakeOver(seen))
                    return true;
                continue;
            }
            // The flag outlives this object, so the message comes once and not at every operation;
            // taking a free lock allows it again.
            if (!stuckLogged.exchange(true, std::memory_order_relaxed))
                SYSERR_PRINT(3, "A shared-memory ring has stayed locked by process %d for more than a second; "
                                "its operations are given up while that process holds it.", holder);
            return false;
        }
        clock.SleepMs(kPauseMs);
    }
}

bool LockedRing::TakeOver(std::uint32_t mark)
{
    // Succeeds only if the stale mark is still there, so of two sides trying at once only one gets
    // the lock.
    if (!m_lock.compare_exchange_strong(mark, m_mark, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    if (const int holder = HolderOf(mark))
        SYSERR_PRINT(3, "A shared-memory ring stayed locked by process %d, which has ended; the lock has been "
                        "taken over and the ring emptied.", holder);
    else
        SYSERR_PRINT(3, "A shared-memory ring stayed locked for a second by a holder that gives no process id "
                        "(mark %u); the lock has been taken over and the ring emptied.", mark);
    // The former holder may have stopped halfway through an update, so its contents cannot be
    // relied on.
    Empty();
    return true;
}

// The other side is another program: numbers it left out of range would lead a copy outside the
// ring, so such a ring is emptied instead.
void LockedRing::EmptyIfDamaged()
{
    const std::uint32_t count = Get(kCountOffset);
    const std::uint32_t read = Get(kReadOffset);
    const std::uint32_t write = Get(kWriteOffset);
    // Unsigned values make a negative number look too large, so it is caught as well. In a sound
    // ring the offsets agree with the count: read 1000 and count 100 need write at 1100 - 1024 =
    // 76.
    if (count > kCapacity || read >= kCapacity || write >= kCapacity || (read + count) % kCapacity != write) {
        SYSERR_PRINT(3, "A shared-memory ring was damaged and has been emptied.");
        Empty();
    }
}

void LockedRing::Empty()
{
    Set(kCountOffset, 0);
    Set(kReadOffset, 0);
    Set(kWriteOffset, 0);
}

std::int32_t LockedRing::Count() const
{
    return static_cast<std::int32_t>(Get(kCountOffset));
}

bool LockedRing::Put(const std::uint8_t* data, std::int32_t length)
{
    // Checked before any copying, so a block that does not fit leaves the ring unchanged.
    if (length < 0 || length > kCapacity - Count())
        return false;
    std::uint32_t write = Get(kWriteOffset);
    // Splits the copy at the end of the ring. With write at 1000 and 100 bytes, 24 go to the end,
    // 76 to the start, and write becomes 76. Without a wrap the second copy has length 0.
    const std::int32_t first = std::min(length, kCapacity - static_cast<std::int32_t>(write));
    std::memcpy(Data() + write, data, static_cast<std::size_t>(first));
    std::memcpy(Data(), data + first, static_cast<std::size_t>(length - first));
    write = static_cast<std::uint32_t>((write + static_cast<std::uint32_t>(length)) % kCapacity);
    Set(kWriteOffset, write);
    Set(kCountOffset, static_cast<std::uint32_t>(Count() + length));
    return true;
}

std::int32_t LockedRing::Take(std::uint8_t* buffer, std::int32_t size)
{
    // Takes what is there, up to size; an empty ring gives 0. The copy wraps as in Put.
    const std::int32_t length = std::min(size, Count());
    const std::uint32_t read = Get(kReadOffset);
    const std::int32_t first = std::min(length, kCapacity - static_cast<std::int32_t>(read));
    std::memcpy(buffer, Data() + read, static_cast<std::size_t>(first));
    std::memcpy(buffer + first, Data(), static_cast<std::size_t>(length - first));
    Set(kReadOffset, static_cast<std::uint32_t>((read + static_cast<std::uint32_t>(length)) % kCapacity));
    Set(kCountOffset, static_cast<std::uint32_t>(Count() - length));
    return length;
}

std::uint8_t* LockedRing::Data() const
{
    return m_ring + kDataOffset;
}

std::uint32_t LockedRing::Get(std::size_t offset) const
{
    std::uint32_t value = 0;
    // The ring is raw bytes, so memcpy is used to read the number without aliasing or alignment
    // trouble.
    std::memcpy(&value, m_ring + offset, sizeof value);
    return value;
}

void LockedRing::Set(std::size_t offset, std::uint32_t value)
{
    std::memcpy(m_ring + offset, &value, sizeof value);
}
