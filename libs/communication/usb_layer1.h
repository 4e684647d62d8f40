// Layer-1 type 6: the link to the position's audio box over USB. The medium opens the box when it
// can and never gives up: while it is closed, every read and write looks for the box again, and a
// failed read or write closes it. Connect therefore succeeds without a box; the protocol above
// notices a missing box only by the frames that do not come.
#pragma once

#include "communication/layer1.h"
#include "communication/windrv/winusbif.h"

#include <atomic>
#include <memory>

class CUSBLayer1 final : public CLayer1 {
public:
    // The longest block one Write carries.
    static constexpr std::int32_t kMaxWrite = 256;

    // The address is not used: the box is found by the ids in the registry store.
    explicit CUSBLayer1(const char* address);
    // Over the given device interface (tests).
    CUSBLayer1(const char* address, std::unique_ptr<WinUsbInterface> usb);
    ~CUSBLayer1() override;

    bool IsConnected() override { return true; }
    std::int32_t GetBitRate() override { return 19200; }
    std::int32_t GetTxFree() override { return m_open ? 128 : 0; }
    std::int32_t GetRxPending() override { return m_open ? m_moreData.load() : 0; }
    // Always 0: a box that is not there now is looked for again later.
    std::int32_t Open() override;
    std::int32_t Close() override;
    // Writes at most kMaxWrite bytes at once, in one transfer: the whole block, or 0. A longer block
    // is refused; a transfer that fails or carries only part of the block closes the box.
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    // Never negative.
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

    bool IsOpen() const { return m_open; }

    static std::unique_ptr<CLayer1> Create(const char* address, std::int32_t* result, int* acceptedSocket);

private:
    bool TryOpen();
    void CloseDevice();

    std::atomic<std::int32_t> m_moreData{1};
    std::unique_ptr<WinUsbInterface> m_usb;
    std::atomic<bool> m_open{false};
    // The thread that reads the box once it had to open the box itself; only it may close it.
    std::atomic<int> m_readerThread{0};
};
