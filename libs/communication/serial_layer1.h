// The serial medium (layer-1 type 0): a COM port. Its address is five decimal integers, "port
// data-bits parity stop-bits bit-rate" (parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits
// 0 one, 1 one and a half, 2 two); the database manager uses "1 8 0 0 115200".
//
// Port n is the device the registry store names for it (HKLM "Software\VRN\Strand\Ports", string
// value "COMn"), else /dev/ttyS(n-1). Reads never wait. A write waits for room for the whole
// frame in the output queue, then until the line has taken it, bounded by twice the frame's line
// time and a second, so that a stalled line cannot hold the link thread for ever; a frame the line
// did not take whole in that time counts as not written (0), and the failure is logged once.
//
// A line that is gone (the device removed, its far end hung up or closed: EIO, ENXIO, ENODEV or a
// hang-up) is a failure of the medium: it is logged once and the endpoint is asked to disconnect;
// from then on reads and writes fail (-1) and the medium offers nothing to wait on, until it is
// opened again.
#pragma once

#include "communication/layer1.h"
#include "platform/serial_port.h"

#include <cstdint>
#include <memory>
#include <string>

class CSerialLayer1 : public CLayer1 {
public:
    // Errors queued by the medium (value 0).
    static constexpr std::int32_t kErrorOpen = 1;
    static constexpr std::int32_t kErrorAddress = 10;
    static constexpr std::int32_t kQueueSize = 4096;

    // A malformed or missing address gives port 1, 8 data bits, no parity, one stop bit and
    // 9600 bit/s, and queues error 10.
    explicit CSerialLayer1(const char* address);
    ~CSerialLayer1() override;

    // The factory of the type table.
    static std::unique_ptr<CLayer1> Create(const char* address, std::int32_t* result, int* acceptedSocket);
    // The device of COM port n; empty for a number below 1.
    static std::string DevicePath(std::int32_t port);

    bool IsConnected() override { return true; }
    std::int32_t GetBitRate() override { return m_settings.bitRate; }
    std::int32_t GetTxFree() override;
    std::int32_t GetRxPending() override;
    int WaitDescriptor() override { return m_lineGone ? -1 : m_port.Descriptor(); }
    std::int32_t Open() override;
    std::int32_t Close() override;
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

    // Where errors raised from Open go instead of this medium's own queue (a modem passes
    // itself, so that its port's failures reach its owner).
    void ReportThrough(CLayer1* target) { m_reportTo = target; }
    // 1 carrier detected, 0 not, negative when the device cannot tell or the port is closed.
    int CarrierDetect() const { return m_port.CarrierDetect(); }

    bool IsOpen() const { return m_open; }
    // The line went away while the port was open.
    bool IsLineGone() const { return m_lineGone; }
    std::int32_t GetPortNumber() const { return m_portNumber; }
    const platform::SerialSettings& GetSettings() const { return m_settings; }

private:
    void Report(std::int32_t code);
    int WriteTimeoutMs(std::int32_t length) const;
    // Waits on the medium's clock until the output queue has room for `needed` bytes: 1 when it
    // has, 0 when the clock reached the deadline first, or the port's negative errno.
    int WaitForRoom(std::int32_t needed, std::int64_t deadline);
    void WriteFailed(int error);
    // A failure of the port: a line that is gone fails the medium (true), any other is logged once.
    bool LineGone(int error, const char* during);

    bool m_open = false;
    std::int32_t m_portNumber = 1;
    platform::SerialSettings m_settings;  // handshake flags stay 0 in this system
    platform::SerialPort m_port;
    CLayer1* m_reportTo = nullptr;
    bool m_ioFailureLogged = false;
    bool m_lineGone = false;
};
