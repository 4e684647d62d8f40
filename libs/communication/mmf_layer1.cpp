/*
 * Moves bytes between two endpoints through a pair of rings in one named shared-memory section.
 * Open attaches the section and learns whether this side created it, which decides the ring it
 * reads and the one it writes. Each transfer or count builds a LockedRing, which holds the ring's
 * lock until the method returns.
 */
#include "communication/mmf_layer1.h"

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
    // Lets Open be called again on an open medium; the creator role is then decided anew.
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
    // Cleared before the section goes, so that calls starting later return 0 without touching its
    // memory.
    m_open = false;
    m_section.Close();
    return 0;
}

std::uint8_t* CMemoryMappedFileLayer1::ReadRing() const
{
    // The creator reads at offset 0 and writes at 1040; the other side does the reverse, so one
    // side's write ring is the other's read ring.
    return m_section.Data() + (m_creator ? 0 : kRingSize);
}

std::uint8_t* CMemoryMappedFileLayer1::WriteRing() const
{
    return m_section.Data() + (m_creator ? kRingSize : 0);
}

// A ring whose lock a live holder keeps has nothing to give and no room.
std::int32_t CMemoryMappedFileLayer1::GetTxFree()
{
    if (!m_open)
        return 0;
    LockedRing ring(WriteRing(), GetClock(), m_stuckLockLogged);
    return ring.IsLocked() ? kRingCapacity - ring.Count() : 0;
}

std::int32_t CMemoryMappedFileLayer1::GetRxPending()
{
    if (!m_open)
        return 0;
    LockedRing ring(ReadRing(), GetClock(), m_stuckLockLogged);
    return ring.IsLocked() ? ring.Count() : 0;
}

std::int32_t CMemoryMappedFileLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    if (!m_open || !data || length <= 0)
        return 0;
    LockedRing ring(WriteRing(), GetClock(), m_stuckLockLogged);
    return ring.IsLocked() && ring.Put(data, length) ? length : 0;
}

std::int32_t CMemoryMappedFileLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (!m_open || !buffer || size <= 0)
        return 0;
    LockedRing ring(ReadRing(), GetClock(), m_stuckLockLogged);
    return ring.IsLocked() ? ring.Take(buffer, size) : 0;
}
