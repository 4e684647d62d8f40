// One byte ring of the shared-memory medium's section (mmf_layer1.h), used under its lock: two
// processes use a ring at the same time, one writing into it and the other reading from it.
//
// A ring is 1040 bytes: [lock word][count][read offset][write offset][1024 data bytes], the
// numbers 32-bit in the machine's order. The lock word is 0 while the ring is free. A holder marks
// it, with one atomic compare-and-exchange, with its process id times 256 plus 1: the word's low
// byte, the ring's first byte on this little-endian machine and so its lock byte, then reads 1 as
// a held lock always has, and the other three bytes name the holder. A mark that names no process
// (such as a lone 1), or whose low byte is not 1, is a holder this side cannot name.
//
// A waiter tries again and again, pausing a millisecond of the medium's clock between tries. A
// ring operation takes microseconds, so a mark that stays the same for a second is looked into:
// a holder that no longer exists (it died inside a ring operation), or that cannot be named, has
// its lock taken over, and the ring, which it may have left half written, is emptied as a
// damaged ring is (logged at level 3). A holder that still exists keeps its lock (taking it would
// let two sides write the ring at once): the operation is given up as if nothing could be read or
// written, logged once until a lock is taken again.
#pragma once

#include "platform/clock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class LockedRing {
public:
    static constexpr std::size_t kRingSize = 1040;
    static constexpr std::int32_t kCapacity = 1024;
    // How long a mark may stay the same before its holder is looked into.
    static constexpr std::int64_t kStuckLockMs = 1000;

    // The mark of a holder; a process id too large to fit gives the nameless mark 1.
    static std::uint32_t LockMark(int processId);

    // Takes the lock of the ring (which starts on a 4-byte boundary, as the section's rings do).
    // `stuckLogged` is the medium's note that a live holder's stuck lock has been logged.
    LockedRing(std::uint8_t* ring, platform::Clock& clock, std::atomic<bool>& stuckLogged);
    ~LockedRing();
    LockedRing(const LockedRing&) = delete;
    LockedRing& operator=(const LockedRing&) = delete;

    // False when a holder that still exists kept the lock: the ring must not be touched then.
    bool IsLocked() const { return m_locked; }

    // Of a locked ring: the bytes it holds.
    std::int32_t Count() const;
    // Copies the block in whole: false, with nothing written, when the ring lacks room for all of it
    // (unread bytes are never overwritten).
    bool Put(const std::uint8_t* data, std::int32_t length);
    // Takes at most size bytes: the number taken.
    std::int32_t Take(std::uint8_t* buffer, std::int32_t size);

private:
    bool Lock(platform::Clock& clock, std::atomic<bool>& stuckLogged);
    // Takes over the lock of a holder that has gone: false when another side was quicker.
    bool TakeOver(std::uint32_t mark);
    void EmptyIfDamaged();
    void Empty();
    std::uint8_t* Data() const;
    std::uint32_t Get(std::size_t offset) const;
    void Set(std::size_t offset, std::uint32_t value);

    std::uint8_t* const m_ring;
    std::atomic_ref<std::uint32_t> m_lock;
    const std::uint32_t m_mark;
    bool m_locked = false;
};
