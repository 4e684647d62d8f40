/*
 * Drives one USB device through the bus object given at construction. Open accepts the first
 * device with a fitting pipe each way and resets the read state; until then Read and Write return
 * kStatusNotOpen. Read hands out kept bytes first, then lets ChooseRecord pick either the oldest
 * finished read to collect or a free record to start. The records form a ring with one index for
 * starting and one for collecting, so data comes out in the order the reads were started. Close
 * cancels the reads and frees them while the device still exists.
 */
#include "communication/windrv/winusbif.h"

#include "communication/strand_registry.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

std::unique_ptr<windrv::UsbBus> AudioBoxBus()
{
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    // Without both ids nothing is looked for: the medium then behaves as without a device.
    if (ReadStrandRegistryValue(kUsbVendorIdValue, vendor) != 0 || ReadStrandRegistryValue(kUsbProductIdValue, product) != 0 ||
        vendor > 0xFFFF || product > 0xFFFF)
        vendor = product = 0;
    // The range check comes before these casts because they would cut a larger value down to
    // another id: 0x10001 would become 0x0001.
    return windrv::CreateLibusbBus(static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product));
}

}  // namespace

WinUsbInterface::WinUsbInterface() : WinUsbInterface(AudioBoxBus()) {}

WinUsbInterface::WinUsbInterface(std::unique_ptr<windrv::UsbBus> bus) : m_bus(std::move(bus)) {}

WinUsbInterface::~WinUsbInterface()
{
    Close();
}

std::uint32_t WinUsbInterface::Open(platform::Clock& clock)
{
    if (!m_bus)
        return ENODEV;
    return m_bus->OpenFirst([this, &clock](std::unique_ptr<windrv::UsbDevice>& device) {
        // Turning a device down leaves it in the bus's pointer. It may also leave one pipe id set,
        // which does no harm since an accepted device has set both.
        if (!device || !LookUpPipes(*device))
            return false;
        device->SetClock(clock);
        // A failure here is only logged; the device is opened all the same.
        if (const std::uint32_t status = device->SetAutoClearStall(m_pipe_in_id); status != 0)
            SYSERR_PRINT_WIN32(4, status, "Verify failed [%s].", "device->SetAutoClearStall(m_pipe_in_id)");
        m_device = std::move(device);
        m_issueIndex = m_completionIndex = 0;
        m_leftover.clear();
        return true;
    });
}

// The first interrupt pipe towards the host, and the first pipe of the output type away from it.
bool WinUsbInterface::LookUpPipes(windrv::UsbDevice& device)
{
    const windrv::UsbPipeType outputType =
        (m_pipeTypeOption & 1) ? windrv::UsbPipeType::Bulk : windrv::UsbPipeType::Interrupt;
    bool haveIn = false;
    bool haveOut = false;
    for (const windrv::UsbPipeInfo& pipe : device.QueryPipes()) {
        // Bit 7 of a USB endpoint address gives the direction: 0x81 leads to the host, 0x02 away
        // from it.
        if (!haveIn && pipe.type == windrv::UsbPipeType::Interrupt && (pipe.id & 0x80)) {
            m_pipe_in_id = pipe.id;
            haveIn = true;
        } else if (!haveOut && pipe.type == outputType && !(pipe.id & 0x80)) {
            m_pipe_out_id = pipe.id;
            haveOut = true;
        }
        if (haveIn && haveOut)
            return true;
    }
    return false;
}

void WinUsbInterface::Close()
{
    if (!m_device)
        return;
    if (const std::uint32_t status = m_device->CancelIo(); status != 0)
        SYSERR_PRINT_WIN32(4, status, "Verify failed [%s].", "m_device->CancelIo()");
    // Must come before the reset below, since waiting for the cancelled reads needs the device.
    FreeReads();
    m_device.reset();
    m_leftover.clear();
}

void WinUsbInterface::FreeReads()
{
    const bool anyPending = std::any_of(m_overlapped_list.begin(), m_overlapped_list.end(),
                                        [](const ReadRecord& record) { return record.pending; });
    // The wait is bounded: after kCloseWaitMs the records are dropped whether or not the reads
    // have ended.
    if (anyPending && !m_device->WaitForReads(kCloseWaitMs))
        SYSERR_PRINT(3, "USB reads were still in flight %d ms after they were cancelled.", kCloseWaitMs);
    for (ReadRecord& record : m_overlapped_list)
        record = ReadRecord{};
    m_issueIndex = m_completionIndex = 0;
}

// The oldest read in flight when it has ended; otherwise the next record to start a read with,
// or null (status 0) while five reads are in flight.
WinUsbInterface::ReadRecord* WinUsbInterface::ChooseRecord(std::int32_t size, std::uint32_t& status)
{
    status = 0;
    ReadRecord& oldest = m_overlapped_list[static_cast<std::size_t>(m_completionIndex)];
    // Only the oldest read is asked. A later one that ended first waits its turn, which keeps the
    // bytes in order.
    if (oldest.read && oldest.pending && oldest.read->HasEnded()) {
        m_completionIndex = (m_completionIndex + 1) % kReadsInFlight;
        return &oldest;
    }
    ReadRecord& next = m_overlapped_list[static_cast<std::size_t>(m_issueIndex)];
    if (!next.read) {
        // The read object is made on first use and then reused, so its capacity stays that of the
        // call that made it, whatever size later calls pass.
        next.read = m_device->CreateRead(m_pipe_in_id, size);
        if (!next.read) {
            status = ENOMEM;
            return nullptr;
        }
    } else if (next.pending) {
        return nullptr;
    }
    m_issueIndex = (m_issueIndex + 1) % kReadsInFlight;
    return &next;
}

std::int32_t WinUsbInterface::TakeLeftover(std::uint8_t* buffer, std::int32_t size)
{
    const std::int32_t count = std::min<std::int32_t>(size, static_cast<std::int32_t>(m_leftover.size()));
    std::memcpy(buffer, m_leftover.data(), static_cast<std::size_t>(count));
    // With 10 bytes kept and room for 4, the first 4 go out and the other 6 move to the front for
    // the next call.
    m_leftover.erase(m_leftover.begin(), m_leftover.begin() + count);
    return count;
}

std::uint32_t WinUsbInterface::Read(std::uint8_t* buffer, std::int32_t size, std::int32_t& count)
{
    count = 0;
    if (!m_device)
        return kStatusNotOpen;
    if (!buffer || size <= 0)
        return EINVAL;
    // These bytes are older than anything still in the ring, so they go out before a newer read is
    // collected.
    if (!m_leftover.empty()) {
        count = TakeLeftover(buffer, size);
        return 0;
    }
    std::uint32_t status = 0;
    ReadRecord* record = ChooseRecord(size, status);
    if (!record)
        return status;
    // ChooseRecord returns two kinds of record: one not pending is to be started, one still marked
    // pending has ended and is to be collected.
    if (!record->pending) {
        status = record->read->Start();
        if (status != 0)
            return status;
        record->pending = true;
        return kStatusPending;
    }
    // Cleared before the result is known, so that the record can be started again even when its
    // read failed.
    record->pending = false;
    std::int32_t transferred = 0;
    status = record->read->Result(transferred);
    // A read that failed is reported, not taken for one still running: an unplugged device then
    // closes the medium at once.
    if (status != 0)
        return status;
    // Keeps the copies below inside the read's own buffer, whatever count was reported.
    transferred = std::clamp(transferred, 0, record->read->Capacity());
    count = std::min(transferred, size);
    std::memcpy(buffer, record->read->Data(), static_cast<std::size_t>(count));
    // If 64 bytes arrived and the caller took 20, the other 44 are kept; if all fitted, this
    // leaves the store empty.
    m_leftover.assign(record->read->Data() + count, record->read->Data() + transferred);
    return 0;
}

std::uint32_t WinUsbInterface::Write(const std::uint8_t* data, std::int32_t length, std::int32_t& count)
{
    count = 0;
    if (!m_device)
        return kStatusNotOpen;
    return m_device->Write(m_pipe_out_id, data, length, count);
}
