// Layer-1 type 3: two byte rings in a named shared-memory section, for two processes (or two
// endpoints) on one machine. The section "STRAND_MMF_" + address is 2080 bytes: a ring at offset 0
// and a ring at offset 1040, each [lock word][count][read offset][write offset][1024 data bytes],
// the numbers 32-bit in the machine's order (mmf_ring.h tells how the lock word is used). The side
// that made the section writes into the second ring and reads from the first; the side that opened
// it, the other way. A frame goes into the ring whole or not at all (0) when the ring lacks room
// for it: the bytes the other side has not read yet are never overwritten.
#pragma once

#include "communication/layer1.h"
#include "communication/mmf_ring.h"
#include "platform/shared_memory.h"

#include <atomic>
#include <memory>
#include <string>

class CMemoryMappedFileLayer1 final : public CLayer1 {
public:
    static constexpr std::size_t kSectionSize = 2080;
    static constexpr std::size_t kRingSize = LockedRing::kRingSize;
    static constexpr std::int32_t kRingCapacity = LockedRing::kCapacity;

    // The address string names the section (null reads as empty).
    explicit CMemoryMappedFileLayer1(const char* address);
    ~CMemoryMappedFileLayer1() override;

    bool IsConnected() override { return true; }
    std::int32_t GetBitRate() override { return 19200; }
    // The room left in the ring this side writes.
    std::int32_t GetTxFree() override;
    std::int32_t GetRxPending() override;
    std::int32_t Open() override;
    std::int32_t Close() override;
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

    bool IsCreator() const { return m_creator; }

    static std::unique_ptr<CLayer1> Create(const char* address, std::int32_t* result, int* acceptedSocket);

private:
    std::uint8_t* ReadRing() const;
    std::uint8_t* WriteRing() const;

    const std::string m_sectionName;
    platform::SharedSection m_section;
    bool m_creator = false;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_stuckLockLogged{false};
};
