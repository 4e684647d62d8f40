// The device access under WinUsbInterface: finding the audio box on the USB buses, its pipes,
// reads that stay in flight while the caller goes on, and synchronous writes. libusb stands under
// it in the programs (CreateLibusbBus); tests put a fake device in its place. Results are 0 or an
// errno value.
#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace windrv {

enum class UsbPipeType : std::uint8_t { Control = 0, Isochronous = 1, Bulk = 2, Interrupt = 3 };

struct UsbPipeInfo {
    UsbPipeType type;
    std::uint8_t id;  // the endpoint address: bit 7 set for a pipe towards the host
};

// One read that stays in flight until it ends; its buffer is made with it.
class UsbRead {
public:
    // A read still in flight is cancelled and waited for.
    virtual ~UsbRead() = default;
    // Starts reading up to Capacity() bytes: 0 when it is on its way, else the error.
    virtual std::uint32_t Start() = 0;
    // Whether the started read has ended, without waiting.
    virtual bool HasEnded() = 0;
    // Once it has ended: 0 with the bytes that came in Data(), or the error that ended it.
    virtual std::uint32_t Result(std::int32_t& transferred) = 0;
    virtual const std::uint8_t* Data() const = 0;
    virtual std::int32_t Capacity() const = 0;
};

// The first interface of an opened device, claimed for this process. Deleting it lets the
// interface go and closes the device.
class UsbDevice {
public:
    virtual ~UsbDevice() = default;
    // The pipes of alternate setting 0, in the order of the interface's descriptors.
    virtual std::vector<UsbPipeInfo> QueryPipes() = 0;
    // From now on a read of the pipe that ends in a stall clears the stall and ends with no data.
    virtual std::uint32_t SetAutoClearStall(std::uint8_t pipeId) = 0;
    // A read of the pipe with a buffer of at least capacity bytes, or null.
    virtual std::unique_ptr<UsbRead> CreateRead(std::uint8_t pipeId, std::int32_t capacity) = 0;
    // Asks every read in flight to end.
    virtual std::uint32_t CancelIo() = 0;
    // Waits at most timeoutMs of the device's clock until no read is in flight; false when one
    // still is.
    virtual bool WaitForReads(std::int32_t timeoutMs) = 0;
    // Writes the block to the pipe and waits until it has gone.
    virtual std::uint32_t Write(std::uint8_t pipeId, const std::uint8_t* data, std::int32_t length,
                                std::int32_t& written) = 0;

    // The clock that times the device's waits (the steady clock unless another is set).
    platform::Clock& GetClock() const { return *m_clock; }
    void SetClock(platform::Clock& clock) { m_clock = &clock; }

private:
    platform::Clock* m_clock = &platform::DefaultClock();
};

class UsbBus {
public:
    virtual ~UsbBus() = default;
    // Opens the devices of the audio box present now, one after the other, and offers each to
    // accept, which keeps the one it wants (moving it out) and answers true. 0 when one was kept;
    // otherwise the error of the last failure, ENODEV when no device is present.
    virtual std::uint32_t OpenFirst(const std::function<bool(std::unique_ptr<UsbDevice>&)>& accept) = 0;
};

// The audio box on the machine's USB buses, found by its vendor and product id. With an id of 0
// nothing is ever found.
std::unique_ptr<UsbBus> CreateLibusbBus(std::uint16_t vendorId, std::uint16_t productId);

}  // namespace windrv
