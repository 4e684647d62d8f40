// The nodes of the hardware resource tree: a console with its VIKs (audio ports, radio circuits,
// relays and optos of their circuits), its I/O modules, the relay and optos of its central
// processor (ZUR) and the relays and optos of its position audio box (YEM). Every port, circuit,
// relay and opto carries the kind of user that holds it (0 free).
//
// A node finds its user in the application database tables of a DbCopies while the tree is
// built; without them (a node the editors add) it starts free. The tables belong to the build
// that passes them down, never to the module.
#pragma once

#include "zorm/dbase/dbase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ResourceManagement {

// The application database tables a build reads the users from. A null table is a copy that is
// missing: a node that needs it is left out.
struct DbCopies {
    const DbRArray<DbConsole>* consoles = nullptr;
    const DbRArray<DbPA>* pas = nullptr;
    const DbRArray<DbSpeaker>* speakers = nullptr;
    const DbRArray<DbChannel>* channels = nullptr;
    const DbRArray<DbInput>* inputs = nullptr;
    const DbRArray<DbOutput>* outputs = nullptr;
    const DbEArray<DbReceiverCell>* receiverCells = nullptr;
    const DbEArray<DbFireAmp>* fireAmps = nullptr;

    // The eight tables of the database, which must outlive the copies.
    static DbCopies Of(const Dbase& dbase);
};

}  // namespace ResourceManagement

// What a user could attach to a resource; nothing attaches one.
class ResourceManagementInfo {
public:
    virtual ~ResourceManagementInfo() = default;
};

namespace ResourceManagement {

// What every port, circuit, relay and opto carries: the kind of user that holds it (0 free) and
// an optional info object, owned; a copy gets an info object of its own.
class ResourceUse {
public:
    ResourceUse() = default;
    ResourceUse(const ResourceUse& other);
    ResourceUse& operator=(const ResourceUse& other);
    ResourceUse(ResourceUse&&) = default;
    ResourceUse& operator=(ResourceUse&&) = default;
    ~ResourceUse() = default;

    // Free, without an info object.
    void Release()
    {
        m_dwUserKind = 0;
        m_pInfo.reset();
    }

    std::uint32_t m_dwUserKind = 0;
    std::unique_ptr<ResourceManagementInfo> m_pInfo;
};

// An audio port or radio circuit of a VIK.
class Port : public ResourceUse {
public:
    Port(std::uint8_t console, std::uint8_t position, std::uint8_t number)
        : m_byConsole(console), m_byPosition(position), m_byNumber(number)
    {
    }
    Port(const Port&) = default;
    Port& operator=(const Port&) = default;
    Port(Port&&) = default;
    Port& operator=(Port&&) = default;
    virtual ~Port() = default;

    // Finds the user of this port in the copies and keeps its kind (unchanged when nobody uses
    // it); true at once without copies. False only when a copy the search needs is missing.
    virtual bool DetermineUsage(const DbCopies* copies) = 0;

    std::uint8_t m_byConsole;
    std::uint8_t m_byPosition;
    std::uint8_t m_byNumber;
};

class AudioPort : public Port {
public:
    using Port::Port;
    bool DetermineUsage(const DbCopies* copies) override;
};

// A radio circuit, numbered like the first port of its circuit (0, 3, 6, 9).
class RadioCircuit : public Port {
public:
    using Port::Port;
    bool DetermineUsage(const DbCopies* copies) override;
};

// A relay or opto: location 0 the shelf (a VIK slot, or the ZUR at position 5), 1 an I/O module
// (its position byte), 2 the YEM (position 0).
class IOPort : public ResourceUse {
public:
    IOPort(std::uint8_t console, std::uint32_t location, std::uint8_t position, std::uint8_t number)
        : m_byConsole(console), m_dwLocation(location), m_byPosition(position), m_byNumber(number)
    {
    }
    IOPort(const IOPort&) = default;
    IOPort& operator=(const IOPort&) = default;
    IOPort(IOPort&&) = default;
    IOPort& operator=(IOPort&&) = default;
    virtual ~IOPort() = default;

    // As Port::DetermineUsage.
    virtual bool DetermineUsage(const DbCopies* copies) = 0;

    std::uint8_t m_byConsole;
    std::uint32_t m_dwLocation;
    std::uint8_t m_byPosition;
    std::uint8_t m_byNumber;
};

class Relay : public IOPort {
public:
    using IOPort::IOPort;
    bool DetermineUsage(const DbCopies* copies) override;
};

class Opto : public IOPort {
public:
    using IOPort::IOPort;
    bool DetermineUsage(const DbCopies* copies) override;
};

// Console numbers, positions and numbers are compared as bytes.
inline std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value);
}

// The node of a list with that number, null when none has it.
template <class List>
auto FindNumber(List& list, int number) -> decltype(&*list.begin())
{
    for (auto& node : list)
        if (node.m_byNumber == Byte(number))
            return &node;
    return nullptr;
}

// What a VIK circuit of a kind provides: kind 3 no audio port, kind 5 only the circuit's third
// (2, 5, 8, 11), the others all three; kinds 3 and 5 a radio circuit (numbered like the circuit's
// first port); kind 1 a relay and an opto (numbered like its middle port).
bool KindHasAudioPort(int kind, int port);
bool KindHasRadioCircuit(int kind);
bool KindHasRelayAndOpto(int kind);

// One audio processor module in peripheral slot 1, 2 or 3.
class VIK {
public:
    VIK(std::uint8_t console, std::uint8_t position) : m_byConsole(console), m_byPosition(position) {}

    // Makes the ports of a single (type 0) or dual (type 1) VIK with these circuit kinds, or,
    // with copies, with the type and kinds of the console record's peripheral at the VIK's slot.
    // False for another type or a kind of 0 (after a single VIK's circuits 3 and 4 are set to
    // 255), and when the console copy is missing.
    bool BuildPorts(int type, int kind1, int kind2, int kind3, int kind4, const DbCopies* copies);
    // The kind of the circuit that covers the port number; 255 for 12 and above.
    std::uint8_t GetCircuitKind(int port) const;

    std::uint8_t m_byConsole;
    std::uint8_t m_byPosition;
    std::uint8_t m_byType = 0;
    std::array<std::uint8_t, 4> m_abyCircuitKind{};
    std::vector<AudioPort> m_AudioPorts;
    std::vector<RadioCircuit> m_RadioCircuits;
    std::vector<Relay> m_Relays;
    std::vector<Opto> m_Optos;
};

// An I/O module at its position byte, or the YEM's I/O (no position).
class IOModule {
public:
    IOModule(std::uint8_t console, std::uint8_t position) : m_byConsole(console), m_byPosition(position) {}

    // Relays 0 to 5 and optos 0 to 11 at location 1; each kept when its user search succeeds.
    bool BuildPorts(const DbCopies* copies);
    // Relays 0 to 3 and optos 0 to 3 at location 2, position 0.
    bool BuildYemPorts(const DbCopies* copies);

    std::uint8_t m_byConsole;
    std::uint8_t m_byPosition;
    std::vector<Relay> m_Relays;
    std::vector<Opto> m_Optos;
};

class Console {
public:
    explicit Console(std::uint8_t number) : m_byNumber(number), m_Yem(number, 0) {}

    // With copies: the VIKs of peripheral slots 1 to 3 of kind 9 and the I/O modules of the used
    // operator-module entries (false when the console copy is missing); in both modes the ZUR
    // relay 0, ZUR optos 2 and 3 and the YEM I/O.
    bool BuildPeripherals(const DbCopies* copies);

    std::uint8_t m_byNumber;
    std::vector<VIK> m_Viks;
    std::vector<IOModule> m_IOModules;
    std::vector<Relay> m_ZurRelays;
    std::vector<Opto> m_ZurOptos;
    IOModule m_Yem;
};

}  // namespace ResourceManagement
