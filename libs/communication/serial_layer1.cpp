#include "communication/serial_layer1.h"

#include "communication/address_scan.h"
#include "support/registry.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace {
constexpr const char* kPortsKey = "Software\\VRN\\Strand\\Ports";
constexpr int kAddressFields = 5;
// A write may take this long beyond twice the line time of its bytes.
constexpr int kWriteSlackMs = 1000;
// How often a write that waits for room in the output queue looks again.
constexpr std::int32_t kRoomSliceMs = 5;

// The errors of a line that is gone rather than busy.
bool IsLineGoneError(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}
}  // namespace

CSerialLayer1::CSerialLayer1(const char* address)
{
    std::int32_t values[kAddressFields] = {};
    const char* p = address;
    if (ScanIntegers(p, values, kAddressFields) == kAddressFields) {
        m_portNumber = values[0];
        m_settings.dataBits = values[1];
        m_settings.parity = values[2];
        m_settings.stopBits = values[3];
        m_settings.bitRate = values[4];
    } else {
        PostError(kErrorAddress, 0);
    }
}

CSerialLayer1::~CSerialLayer1()
{
    Close();
}

std::unique_ptr<CLayer1> CSerialLayer1::Create(const char* address, std::int32_t* /*result*/, int* /*acceptedSocket*/)
{
    return std::make_unique<CSerialLayer1>(address);
}

std::string CSerialLayer1::DevicePath(std::int32_t port)
{
    if (port < 1)
        return {};
    const std::string name = "COM" + std::to_string(port);
    if (auto device = support::Registry::ReadString(support::RegistryRoot::LocalMachine, kPortsKey, name))
        if (!device->empty())
            return *device;
    return "/dev/ttyS" + std::to_string(port - 1);
}

void CSerialLayer1::Report(std::int32_t code)
{
    if (m_reportTo)
        m_reportTo->PostError(code, 0);
    else
        PostError(code, 0);
}

std::int32_t CSerialLayer1::Open()
{
    if (m_open)
        return -1;
    SetOpenFailure({});
    const std::string device = DevicePath(m_portNumber);
    const int opened = device.empty() ? -ENODEV : m_port.Open(device);
    if (opened != 0) {
        SetOpenFailure("Cannot open COM" + std::to_string(m_portNumber) + " (" + device +
                       "): " + system_error_text(-opened));
        Report(kErrorOpen);
        return -1;
    }
    m_port.Purge();
    const int applied = m_port.Apply(m_settings);
    if (applied != 0) {
        char text[160];
        std::snprintf(text, sizeof text, "COM%d refuses the line settings %d %d %d %d: ", m_portNumber,
                      m_settings.dataBits, m_settings.parity, m_settings.stopBits, m_settings.bitRate);
        SetOpenFailure(text + system_error_text(-applied));
        m_port.Close();
        return -1;
    }
    m_open = true;
    m_ioFailureLogged = false;
    m_lineGone = false;
    return 0;
}

std::int32_t CSerialLayer1::Close()
{
    m_port.Close();
    m_open = false;
    return 0;
}

std::int32_t CSerialLayer1::GetTxFree()
{
    if (!m_open || m_lineGone)
        return 0;
    const int queued = m_port.OutputQueued();
    return queued < 0 ? 0 : std::max(kQueueSize - queued, 0);
}

std::int32_t CSerialLayer1::GetRxPending()
{
    if (!m_open || m_lineGone)
        return 0;
    return std::max(m_port.InputWaiting(), 0);
}

int CSerialLayer1::WriteTimeoutMs(std::int32_t length) const
{
    // Ten bits a character on the line.
    const long long lineMs = m_settings.bitRate > 0 ? 10LL * 1000 * length / m_settings.bitRate : 0;
    return static_cast<int>(std::min<long long>(2 * lineMs + kWriteSlackMs, INT_MAX));
}

int CSerialLayer1::WaitForRoom(std::int32_t needed, std::int64_t deadline)
{
    platform::Clock& clock = GetClock();
    for (;;) {
        const int queued = m_port.OutputQueued();
        if (queued < 0)
            return queued;
        if (kQueueSize - queued >= needed)
            return 1;
        if (clock.NowMs() >= deadline)
            return 0;
        clock.SleepMs(kRoomSliceMs);
    }
}

bool CSerialLayer1::LineGone(int error, const char* during)
{
    if (!IsLineGoneError(error))
        return false;
    if (!m_lineGone) {
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error), "The line of COM%d is gone (%s); the link is closed",
                           m_portNumber, during);
        m_lineGone = true;
        // A modem's port fails its modem, which the endpoint owns.
        (m_reportTo ? m_reportTo : this)->RequestDisconnect();
    }
    return true;
}

void CSerialLayer1::WriteFailed(int error)
{
    // Logged once until the port works again: the protocol retries every few milliseconds.
    if (!m_ioFailureLogged)
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error), "Write to COM%d failed", m_portNumber);
    m_ioFailureLogged = true;
}

// A frame starts only once the output queue has room for all of it, so the line does not stop in
// the middle of it for want of room. A line that stalls all the same (flow control held back, the
// device gone) has sent part of a frame; a serial line has no connection to break, and the
// peer's parser drops the part when the next frame starts. The protocol learns that the frame
// did not go (0), as when none of it went, and sends it again.
std::int32_t CSerialLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    if (m_lineGone)
        return -1;
    if (!m_open || !data || length <= 0)
        return 0;
    platform::Clock& clock = GetClock();
    const std::int64_t deadline = clock.NowMs() + WriteTimeoutMs(length);
    // A frame longer than the queue goes once the queue is empty.
    const int room = WaitForRoom(std::min(length, kQueueSize), deadline);
    if (room < 0 && LineGone(-room, "write"))
        return -1;
    if (room <= 0) {
        WriteFailed(room < 0 ? -room : ETIMEDOUT);
        return 0;
    }
    const int left = static_cast<int>(std::max<std::int64_t>(deadline - clock.NowMs(), 0));
    const int written = m_port.Write(data, static_cast<std::size_t>(length), left, clock);
    if (written < 0 && LineGone(-written, "write"))
        return -1;
    if (written != length) {
        WriteFailed(written < 0 ? -written : ETIMEDOUT);
        return 0;
    }
    m_ioFailureLogged = false;
    return length;
}

std::int32_t CSerialLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (m_lineGone)
        return -1;
    if (!m_open || !buffer || size <= 0)
        return 0;
    const int read = m_port.Read(buffer, static_cast<std::size_t>(size));
    // A line that hung up reads as empty as an idle one: only the port's state tells them apart.
    if ((read < 0 && LineGone(-read, "read")) || (read == 0 && m_port.HasHungUp() && LineGone(EIO, "hang-up")))
        return -1;
    if (read < 0) {
        if (!m_ioFailureLogged)
            SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(-read), "Read from COM%d failed", m_portNumber);
        m_ioFailureLogged = true;
        return 0;
    }
    return read;
}
