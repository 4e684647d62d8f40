// The audio box's USB interface: opens the first present device that has an interrupt pipe each
// way, keeps up to five reads in flight on the input pipe and writes synchronously to the output
// pipe. Used by the USB medium only.
//
// Statuses of Read and Write: 0 success, kStatusNotOpen, kStatusPending (a read was started and
// has no data yet), or the errno value of the failure.
#pragma once

#include "communication/windrv/usb_device.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The registry values (HKEY_LOCAL_MACHINE "Software\VRN\Strand") that identify the audio box.
inline constexpr const char* kUsbVendorIdValue = "UsbVendorId";
inline constexpr const char* kUsbProductIdValue = "UsbProductId";

class WinUsbInterface {
public:
    static constexpr std::uint32_t kStatusNotOpen = 0x85340002;
    static constexpr std::uint32_t kStatusPending = 0x45340003;
    static constexpr int kReadsInFlight = 5;
    // How long Close waits for the cancelled reads.
    static constexpr std::int32_t kCloseWaitMs = 200;

    // The audio box on the USB buses, identified by the registry values above.
    WinUsbInterface();
    explicit WinUsbInterface(std::unique_ptr<windrv::UsbBus> bus);
    virtual ~WinUsbInterface();
    WinUsbInterface(const WinUsbInterface&) = delete;
    WinUsbInterface& operator=(const WinUsbInterface&) = delete;

    // 0 when a device was opened, else the error of the last device tried (ENODEV for none). The
    // clock times the opened device's waits.
    std::uint32_t Open(platform::Clock& clock = platform::DefaultClock());
    void Close();
    bool IsOpen() const { return m_device != nullptr; }
    std::uint32_t Read(std::uint8_t* buffer, std::int32_t size, std::int32_t& count);
    std::uint32_t Write(const std::uint8_t* data, std::int32_t length, std::int32_t& count);

private:
    struct ReadRecord {
        std::unique_ptr<windrv::UsbRead> read;
        bool pending = false;
    };

    bool LookUpPipes(windrv::UsbDevice& device);
    ReadRecord* ChooseRecord(std::int32_t size, std::uint32_t& status);
    std::int32_t TakeLeftover(std::uint8_t* buffer, std::int32_t size);
    void FreeReads();

    std::unique_ptr<windrv::UsbBus> m_bus;
    std::unique_ptr<windrv::UsbDevice> m_device;  // null while closed
    std::uint8_t m_pipe_in_id = 0;
    std::uint8_t m_pipe_out_id = 0;
    std::array<ReadRecord, kReadsInFlight> m_overlapped_list;
    int m_issueIndex = 0;
    int m_completionIndex = 0;
    // Bytes of a finished read beyond what its caller's buffer took, handed out first next time.
    std::vector<std::uint8_t> m_leftover;
    // Bit 0 set would make the output pipe a bulk pipe; the audio box uses interrupt pipes.
    const std::uint32_t m_pipeTypeOption = 0;
};
