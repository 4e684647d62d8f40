/*
 * Builds the hardware nodes of a console and works out which kind of user holds each port,
 * circuit, relay and opto. Console::BuildPeripherals reads the console record, makes the VIKs and
 * I/O modules it describes and passes the same DbCopies down to them. AddIfUsed then runs
 * DetermineUsage on every leaf before storing it. Each search asks the tables in a fixed order and
 * stops at the first hit, so that order decides who owns a doubly booked resource. A missing table
 * drops the leaf instead of showing it free. The build methods append to their lists, so they need
 * a freshly constructed node.
 */
#include "zorm/hwres/core/resource_nodes.h"

#include "zorm/hwres/core/resource_matching.h"

#include "zorm/shell/core/resource_model.h"

#include <algorithm>

namespace ResourceManagement {

namespace {

// Null stays null. Otherwise the copy is a new object of the base class, so two nodes never share
// one info object.
std::unique_ptr<ResourceManagementInfo> CopyInfo(const std::unique_ptr<ResourceManagementInfo>& info)
{
    return info ? std::make_unique<ResourceManagementInfo>(*info) : nullptr;
}

}  // namespace

DbCopies DbCopies::Of(const Dbase& dbase)
{
    // Only addresses are taken, so the copies follow later changes of the database, and none of
    // the eight pointers is null.
    DbCopies copies;
    copies.consoles = &dbase.m_CslsAr;
    copies.pas = &dbase.m_PAAr;
    copies.speakers = &dbase.m_SpeakerAr;
    copies.channels = &dbase.m_ChnsAr;
    copies.inputs = &dbase.m_InputAr;
    copies.outputs = &dbase.m_OutputAr;
    copies.receiverCells = &dbase.m_RCellsAr;
    copies.fireAmps = &dbase.m_FireAmpsAr;
    return copies;
}

// Nodes ------------------------------------------------------------------------------------------

ResourceUse::ResourceUse(const ResourceUse& other)
    : m_dwUserKind(other.m_dwUserKind), m_pInfo(CopyInfo(other.m_pInfo))
{
}

ResourceUse& ResourceUse::operator=(const ResourceUse& other)
{
    // Skips a needless new info object on self-assignment.
    if (this != &other) {
        m_dwUserKind = other.m_dwUserKind;
        // The new info object is complete before the assignment frees the old one.
        m_pInfo = CopyInfo(other.m_pInfo);
    }
    return *this;
}

// User searches ----------------------------------------------------------------------------------

namespace {

// The relay or opto lies on the audio box of a defined console.
bool OnDefinedConsoleYem(const IOPort& io, const DbRArray<DbConsole>& consoles)
{
    // The console number is tested against the table before it serves as an index, so this order
    // must stay. Position 0 is the one BuildYemPorts gives to the box's relays and optos.
    return io.m_byConsole < Slots(consoles, Dbase::kConsoles) && consoles[io.m_byConsole].m_bIsDefined &&
           io.m_dwLocation == kLocationYem && io.m_byPosition == 0;
}

bool IsYemFunction(int function)
{
    return function == DbYEMRelay::kFunctionLocalPtt || function == DbYEMRelay::kFunctionSelectedActivity;
}

// A console without its audio box holds the box's relays and optos that nobody else uses, as
// the audio box editor books them, so that no user is placed on a box that is not there.
bool OnAbsentYem(const IOPort& io, const DbRArray<DbConsole>& consoles)
{
    return OnDefinedConsoleYem(io, consoles) && consoles[io.m_byConsole].m_YEM.m_bWithoutYEM;
}

}  // namespace

// Asks for a public address, then a monitor speaker, a radio channel and a fire amplifier; the
// first match sets the kind. Without a match the kind stays as it was, which is 0 for a new port.
bool AudioPort::DetermineUsage(const DbCopies* copies)
{
    if (!copies)
        return true;
    // All four tables are required before the first search. Otherwise a port whose user sits in
    // the missing table would pass as free.
    if (!copies->pas || !copies->speakers || !copies->channels || !copies->fireAmps)
        return false;
    if (AnyDefined(*copies->pas, Dbase::kPublicAddress, [this](const DbPA& pa) { return PAOnPort(*this, pa); }))
        m_dwUserKind = kResourcePA;
    else if (AnyDefined(*copies->speakers, Dbase::kSpeakers,
                        [this](const DbSpeaker& speaker) { return SpeakerOnPort(*this, speaker); }))
        m_dwUserKind = kResourceMonitorSpeaker;
    else if (AnyDefined(*copies->channels, Dbase::kChannels, [&](const DbChannel& channel) {
                 // The mode decides which resource a channel holds: a digital or mixed one takes
                 // an audio port here, an analog one a circuit in RadioCircuit::DetermineUsage.
                 return (channel.m_eMode == DbChannel::kModeDigital || channel.m_eMode == DbChannel::kModeMixed) &&
                        ChannelNames(*this, channel);
             }))
        m_dwUserKind = kResourceRadioChannel;
    else if (AnyDefined(*copies->fireAmps, Dbase::kFireAmps,
                        [this](const DbFireAmp& amp) { return FireAmpOnPort(*this, amp); }))
        m_dwUserKind = kResourceFireAmplifier;
    return true;
}

bool RadioCircuit::DetermineUsage(const DbCopies* copies)
{
    if (!copies)
        return true;
    if (!copies->channels)
        return false;
    // Only the channel table matters here, as no other kind of user is looked for on a radio
    // circuit.
    if (AnyDefined(*copies->channels, Dbase::kChannels, [this](const DbChannel& channel) {
            return channel.m_eMode == DbChannel::kModeAnalog && ChannelNames(*this, channel);
        }))
        m_dwUserKind = kResourceRadioChannel;
    return true;
}

// The order of the searches is the priority: audio box function, public address, auxiliary output,
// radio channel, receiver cell, and last the mark for an absent audio box.
bool Relay::DetermineUsage(const DbCopies* copies)
{
    if (!copies)
        return true;
    if (!copies->consoles || !copies->pas || !copies->outputs || !copies->channels || !copies->receiverCells)
        return false;
    // The audio box's own functions hold their relays as the audio box editor books them: a
    // Sel Activity relay as much as a local PTT relay, so that no other user is given it.
    const DbRArray<DbConsole>& consoles = *copies->consoles;
    // OnDefinedConsoleYem comes first because it proves that the console index is valid; the relay
    // number is then checked before it indexes the box's relay array.
    const bool yemFunction = OnDefinedConsoleYem(*this, consoles) &&
                             m_byNumber < Slots(consoles[m_byConsole].m_YEM.m_RelayAr, 4) &&
                             IsYemFunction(consoles[m_byConsole].m_YEM.m_RelayAr[m_byNumber].m_nFunction);
    if (yemFunction)
        m_dwUserKind = kResourceYemFunction;
    else if (AnyDefined(*copies->pas, Dbase::kPublicAddress,
                        [this](const DbPA& pa) { return pa.m_bRelay && PAKeysRelay(*this, pa); }))
        m_dwUserKind = kResourcePA;
    else if (AnyDefined(*copies->outputs, Dbase::kOutputs,
                        [this](const DbOutput& output) { return OutputKeysRelay(*this, output); }))
        m_dwUserKind = kResourceAuxIO;
    else if (AnyDefined(*copies->channels, Dbase::kChannels,
                        [this](const DbChannel& channel) { return RelayOfChannel(*this, channel); }))
        m_dwUserKind = kResourceRadioChannel;
    else if (AnyDefined(*copies->receiverCells, Dbase::kReceiverCells,
                        [this](const DbReceiverCell& cell) { return CellUsesRelay(*this, cell); }))
        m_dwUserKind = kResourceReceiverCell;
    else if (OnAbsentYem(*this, consoles))
        m_dwUserKind = kResourceNoYem;
    return true;
}

// Unlike a relay, an opto has no audio box function to test. The console table is still required,
// for the absent box check that comes after all real users.
bool Opto::DetermineUsage(const DbCopies* copies)
{
    if (!copies)
        return true;
    if (!copies->consoles || !copies->inputs || !copies->channels || !copies->receiverCells)
        return false;
    if (AnyDefined(*copies->inputs, Dbase::kInputs,
                   [this](const DbInput& input) { return InputReadsOpto(*this, input); }))
        m_dwUserKind = kResourceAuxIO;
    else if (AnyDefined(*copies->channels, Dbase::kChannels,
                        [this](const DbChannel& channel) { return OptoOfChannel(*this, channel); }))
        m_dwUserKind = kResourceRadioChannel;
    else if (AnyDefined(*copies->receiverCells, Dbase::kReceiverCells,
                        [this](const DbReceiverCell& cell) { return CellUsesOpto(*this, cell); }))
        m_dwUserKind = kResourceReceiverCell;
    else if (OnAbsentYem(*this, *copies->consoles))
        m_dwUserKind = kResourceNoYem;
    return true;
}

// Building ---------------------------------------------------------------------------------------

namespace {

// Keeps the node when its search could be run, whether or not a user was found: a free node is
// stored too, with kind 0. It is dropped when DetermineUsage lacks a table.
template <class Node, class List>
void AddIfUsed(List& list, Node node, const DbCopies* copies)
{
    if (node.DetermineUsage(copies))
        list.push_back(std::move(node));
}

}  // namespace

// In a kind 5 circuit port 5 passes, since 5 + 1 is divisible by 3, while ports 3 and 4 do not.
bool KindHasAudioPort(int kind, int port)
{
    return kind != 3 && (kind != 5 || (port + 1) % 3 == 0);
}

bool KindHasRadioCircuit(int kind)
{
    return kind == 3 || kind == 5;
}

// Kind 1 also passes KindHasAudioPort, so such a circuit yields three audio ports besides its
// relay and opto.
bool KindHasRelayAndOpto(int kind)
{
    return kind == 1;
}

// With copies the type and kind arguments are ignored and replaced from the record. A refusal can
// come after the type and kinds are stored, so a caller must discard the VIK on false, as
// Console::BuildPeripherals does.
bool VIK::BuildPorts(int type, int kind1, int kind2, int kind3, int kind4, const DbCopies* copies)
{
    if (copies) {
        if (!copies->consoles)
            return false;
        const DbRArray<DbConsole>& consoles = *copies->consoles;
        // Both indexes are checked against the real table sizes, the console first, because the
        // peripheral list is reached through it.
        if (m_byConsole >= consoles.GetNumOfObjs())
            return false;
        const DbEArray<DbPeripheral>& peripherals = consoles[m_byConsole].m_PeripheralAr;
        if (m_byPosition >= peripherals.GetNumOfObjs())
            return false;
        const DbPeripheral& peripheral = peripherals[m_byPosition];
        type = peripheral.m_bDual;
        kind1 = peripheral.m_nCircuit1;
        kind2 = peripheral.m_nCircuit2;
        kind3 = peripheral.m_nCircuit3;
        kind4 = peripheral.m_nCircuit4;
    }
    int lastPort = 0;
    if (type == 0) {
        lastPort = 5;
        // A single VIK has ports 0 to 5, so circuits 3 and 4 do not exist. The value 255 keeps
        // whatever was passed for them from failing the test for 0 below.
        kind3 = 255;
        kind4 = 255;
    } else if (type == 1) {
        lastPort = 11;
    } else {
        return false;
    }
    m_byType = static_cast<std::uint8_t>(type);
    m_abyCircuitKind = {static_cast<std::uint8_t>(kind1), static_cast<std::uint8_t>(kind2),
                        static_cast<std::uint8_t>(kind3), static_cast<std::uint8_t>(kind4)};
    // The test sees the stored bytes, so a kind of 256 would have become 0 and be refused as well.
    if (std::find(m_abyCircuitKind.begin(), m_abyCircuitKind.end(), 0) != m_abyCircuitKind.end())
        return false;

    // A dual VIK with kinds 1, 3, 5, 1 gets audio ports 0, 1, 2, 8, 9, 10 and 11, radio circuits 3
    // and 6, and a relay and an opto at 1 and 10.
    for (int number = 0; number <= lastPort; ++number) {
        if (!KindHasAudioPort(GetCircuitKind(number), number))
            continue;
        AddIfUsed(m_AudioPorts, AudioPort(m_byConsole, m_byPosition, static_cast<std::uint8_t>(number)), copies);
    }
    for (int number = 0; number <= lastPort; number += 3) {
        if (KindHasRadioCircuit(GetCircuitKind(number)))
            AddIfUsed(m_RadioCircuits, RadioCircuit(m_byConsole, m_byPosition, static_cast<std::uint8_t>(number)),
                      copies);
    }
    // Starting at 1 in steps of 3 visits the middle port of each circuit: 1, 4 and, on a dual VIK,
    // 7 and 10.
    for (int number = 1; number <= lastPort; number += 3) {
        if (KindHasRelayAndOpto(GetCircuitKind(number)))
            AddIfUsed(m_Relays, Relay(m_byConsole, kLocationShelf, m_byPosition, static_cast<std::uint8_t>(number)),
                      copies);
    }
    for (int number = 1; number <= lastPort; number += 3) {
        if (KindHasRelayAndOpto(GetCircuitKind(number)))
            AddIfUsed(m_Optos, Opto(m_byConsole, kLocationShelf, m_byPosition, static_cast<std::uint8_t>(number)),
                      copies);
    }
    return true;
}

std::uint8_t VIK::GetCircuitKind(int port) const
{
    if (port < 0 || port >= 12)
        return 255;
    // Three ports share a circuit, so port 7 falls to index 2, the third circuit.
    return m_abyCircuitKind[static_cast<std::size_t>(port / 3)];
}

// Returns true even when single relays or optos were left out for a missing table, so the result
// says nothing about completeness.
bool IOModule::BuildPorts(const DbCopies* copies)
{
    for (int number = 0; number < 6; ++number)
        AddIfUsed(m_Relays, Relay(m_byConsole, kLocationIOModule, m_byPosition, static_cast<std::uint8_t>(number)),
                  copies);
    for (int number = 0; number < 12; ++number)
        AddIfUsed(m_Optos, Opto(m_byConsole, kLocationIOModule, m_byPosition, static_cast<std::uint8_t>(number)),
                  copies);
    return true;
}

bool IOModule::BuildYemPorts(const DbCopies* copies)
{
    for (int number = 0; number < 4; ++number)
        AddIfUsed(m_Relays, Relay(m_byConsole, kLocationYem, 0, static_cast<std::uint8_t>(number)), copies);
    for (int number = 0; number < 4; ++number)
        AddIfUsed(m_Optos, Opto(m_byConsole, kLocationYem, 0, static_cast<std::uint8_t>(number)), copies);
    return true;
}

// Without copies no VIK or I/O module is made, as nothing tells which exist; the central processor
// and audio box nodes are added free.
bool Console::BuildPeripherals(const DbCopies* copies)
{
    if (copies) {
        if (!copies->consoles || m_byNumber >= copies->consoles->GetNumOfObjs())
            return false;
        const DbConsole& record = (*copies->consoles)[m_byNumber];
        // Slot 0 is passed over, and a shorter peripheral list ends the loop early.
        for (std::uint32_t slot = 1; slot <= 3 && slot < record.m_PeripheralAr.GetNumOfObjs(); ++slot) {
            if (record.m_PeripheralAr[slot].m_nType != DbPeripheral::kTypeVik)
                continue;
            VIK vik(m_byNumber, static_cast<std::uint8_t>(slot));
            // The zeros are placeholders, since BuildPorts reads the real values from the copies.
            // A VIK with an unknown type or a kind of 0 is left out of the tree.
            if (vik.BuildPorts(0, 0, 0, 0, 0, copies))
                m_Viks.push_back(std::move(vik));
        }
        for (std::uint32_t i = 0; i < Slots(record.m_OprModuleAr, DbConsole::kNumOprModules); ++i) {
            const DbOprModule& entry = record.m_OprModuleAr[i];
            if (entry.m_bUsed != 1)
                continue;
            // The node is known by the entry's address byte, not by its index in the table; later
            // searches for a module must use that address.
            IOModule module(m_byNumber, entry.m_byAddress);
            module.BuildPorts(copies);
            m_IOModules.push_back(std::move(module));
        }
    }
    // The fixed numbers are those callers must ask for: relay 0, and optos 2 and 3, not 0 and 1.
    AddIfUsed(m_ZurRelays, Relay(m_byNumber, kLocationShelf, kShelfCentralPosition, 0), copies);
    AddIfUsed(m_ZurOptos, Opto(m_byNumber, kLocationShelf, kShelfCentralPosition, 2), copies);
    AddIfUsed(m_ZurOptos, Opto(m_byNumber, kLocationShelf, kShelfCentralPosition, 3), copies);
    // A new module replaces the one from the constructor, so the box's lists start empty.
    m_Yem = IOModule(m_byNumber, 0);
    m_Yem.BuildYemPorts(copies);
    return true;
}

}  // namespace ResourceManagement
