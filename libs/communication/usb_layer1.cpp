#include "communication/usb_layer1.h"

#include "platform/process.h"

#include <cstring>

CUSBLayer1::CUSBLayer1(const char* address) : CUSBLayer1(address, std::make_unique<WinUsbInterface>()) {}

CUSBLayer1::CUSBLayer1(const char* /*address*/, std::unique_ptr<WinUsbInterface> usb) : m_usb(std::move(usb)) {}

CUSBLayer1::~CUSBLayer1()
{
    CloseDevice();
}

std::unique_ptr<CLayer1> CUSBLayer1::Create(const char* address, std::int32_t* result, int* /*acceptedSocket*/)
{
    if (result)
        *result = 0;
    return std::make_unique<CUSBLayer1>(address);
}

bool CUSBLayer1::TryOpen()
{
    if (!m_open && m_usb && m_usb->Open(GetClock()) == 0)
        m_open = true;
    return m_open;
}

void CUSBLayer1::CloseDevice()
{
    if (m_open && m_usb)
        m_usb->Close();
    m_open = false;
}

std::int32_t CUSBLayer1::Open()
{
    TryOpen();
    return 0;
}

// Once the reading thread has opened the box itself, the box is closed only there (where its reads
// run) or when the medium is deleted.
std::int32_t CUSBLayer1::Close()
{
    const int reader = m_readerThread;
    if (reader != 0 && reader != platform::CurrentThreadId())
        return 0;
    CloseDevice();
    return 0;
}

std::int32_t CUSBLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    if (!data || length <= 0 || length > kMaxWrite)
        return 0;
    if (!TryOpen())
        return 0;
    std::uint8_t copy[kMaxWrite];
    std::memcpy(copy, data, static_cast<std::size_t>(length));
    // A transfer that failed, or carried only part of the block, leaves the box with part of a
    // frame: the box is closed as on any failure, and looked for again by the next read or write.
    std::int32_t written = 0;
    if (m_usb->Write(copy, length, written) != 0 || written != length) {
        CloseDevice();
        return 0;
    }
    return length;
}

std::int32_t CUSBLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    if (!m_open) {
        int none = 0;
        m_readerThread.compare_exchange_strong(none, platform::CurrentThreadId());
        if (!TryOpen())
            return 0;
    }
    std::int32_t count = 0;
    const std::uint32_t status = m_usb->Read(buffer, size, count);
    if (status == WinUsbInterface::kStatusPending) {
        m_moreData = 1;
        return 0;
    }
    if (status != 0) {
        CloseDevice();
        m_moreData = 0;
        return 0;
    }
    m_moreData = count > 0 ? 1 : 0;
    return count;
}
