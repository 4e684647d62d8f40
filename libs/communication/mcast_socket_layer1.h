// The UDP multicast medium (layer-1 type 5), IPv4: every member sends its writes to the group
// and reads what the group's members send (its own datagrams included, as multicast loops them
// back). Address: "MULTICAST_MEMBER group port [interface [ttl]]". The interface index picks
// the machine's own address: 1024 is 127.0.0.1, any other the address at that position among
// those of the host name, -1 (or none) lets the system choose. The time-to-live is the registry
// value MCastTTL when present, else the address's (-1 for the system's default).
#pragma once

#include "communication/layer1.h"

#include <cstdint>
#include <memory>
#include <string>

class CMCastSocketLayer1 : public CLayer1 {
public:
    static constexpr std::int32_t kErrorSocket = 3;
    static constexpr std::int32_t kErrorAddress = 10;
    static constexpr std::int32_t kErrorLeaveGroup = 17;
    static constexpr std::int32_t kErrorSendSide = 21;
    static constexpr std::int32_t kErrorReceiveSide = 22;
    static constexpr std::int32_t kLoopbackInterface = 1024;

    // An unusable address sets *result (-10011, -10013, -10014, -10016) and queues error 10.
    CMCastSocketLayer1(const char* address, std::int32_t* result);
    ~CMCastSocketLayer1() override;

    static std::unique_ptr<CLayer1> Create(const char* address, std::int32_t* result, int* acceptedSocket);

    bool IsConnected() override { return m_open; }
    std::int32_t GetBitRate() override { return 19200; }
    std::int32_t GetTxFree() override { return 1000; }
    std::int32_t GetRxPending() override;
    int WaitDescriptor() override { return m_receiveSocket; }
    std::int32_t Open() override;
    std::int32_t Close() override;
    // One datagram, whole, or 0; a datagram longer than the protocol carries fails the link as any
    // failed send does (error 3, EMSGSIZE).
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

private:
    std::int32_t ParseAddress(const char* address);
    // The dotted address the interface index names; empty for none.
    std::string InterfaceAddressText() const;
    // 0, or the negative errno value of the socket call that failed.
    int OpenReceiveSide();
    int OpenSendSide();
    void CloseSockets();
    void LinkFailed(int error);

    bool m_open = false;
    int m_sendSocket = -1;
    int m_receiveSocket = -1;
    std::string m_groupText;
    std::uint32_t m_group = 0;      // network order
    std::uint32_t m_interface = 0;  // network order; 0 for the system's choice
    std::uint16_t m_port = 0;
    std::int32_t m_interfaceIndex = -1;
    std::int32_t m_ttl = -1;
};
