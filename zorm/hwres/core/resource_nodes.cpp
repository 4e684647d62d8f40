#include "zorm/hwres/core/resource_nodes.h"

#include "zorm/shell/core/resource_model.h"

#include <algorithm>

namespace ResourceManagement {

namespace {

// Slots below both the table's length and the limit.
template <class Table>
std::uint32_t Slots(const Table& table, std::uint32_t limit)
{
    return std::min(table.GetNumOfObjs(), limit);
}

std::unique_ptr<ResourceManagementInfo> CopyInfo(const std::unique_ptr<ResourceManagementInfo>& info)
{
    return info ? std::make_unique<ResourceManagementInfo>(*info) : nullptr;
}

bool SamePort(const Port& port, std::uint8_t console, std::uint8_t position, std::uint8_t number)
{
    return port.m_byConsole == console && port.m_byPosition == position && port.m_byNumber == number;
}

bool InterfaceNames(const Port& port, const DbChnInterface& chnInterface)
{
    return SamePort(port, chnInterface.m_byConsole, chnInterface.m_byPosition, chnInterface.m_byCircuit);
}

// The channel's interfaces that name the port: the main, and the alternate one with the standby
// mode of alternate interfaces.
bool ChannelNames(const Port& port, const DbChannel& channel)
{
    return InterfaceNames(port, channel.m_MainInterface) ||
           (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface && InterfaceNames(port, channel.m_AltInterface));
}

bool SamePlace(const IOPort& io, int location, std::uint8_t position, std::uint8_t number)
{
    return location >= 0 && io.m_dwLocation == static_cast<std::uint32_t>(location) && io.m_byPosition == position &&
           io.m_byNumber == number;
}

bool RadioRelayIs(const IOPort& io, const DbRadioRelay& relay)
{
    return SamePlace(io, relay.m_eKind, relay.m_byPosition, relay.m_byPort);
}

bool RadioOptoIs(const IOPort& io, const DbRadioOpto& opto)
{
    return SamePlace(io, opto.m_eKind, opto.m_byPosition, opto.m_byPort);
}

// The relays the interface keys: the channel relay while it enables PTT, the repeat-disable
// relay of a remote repeater disabled by relay, the voice encryption relay in use.
bool InterfaceUsesRelay(const IOPort& relay, const DbChnInterface& chnInterface)
{
    if (chnInterface.m_byChannelRelay == DbChnInterface::RCHN_PTT_ENABLE && RadioRelayIs(relay, chnInterface.m_PttRelay))
        return true;
    const bool remoteRelay = chnInterface.m_eRepeaterType == 2 &&
                             (chnInterface.m_eRemoteRepeatDisable == 0 || chnInterface.m_eRemoteRepeatDisable == 2);
    if (remoteRelay && RadioRelayIs(relay, chnInterface.m_RepeatDisableRelay))
        return true;
    return chnInterface.m_bEncryptRelayUsed && RadioRelayIs(relay, chnInterface.m_EncryptRelay);
}

// The optos the interface watches: the call detect opto, the circuit's second opto and the voice
// encryption opto, each while in use.
bool InterfaceUsesOpto(const IOPort& opto, const DbChnInterface& chnInterface)
{
    if (chnInterface.m_byCallDetectOpto == 1 && RadioOptoIs(opto, chnInterface.m_CallDetectOpto))
        return true;
    if (chnInterface.m_bCircuitOptoUsed && RadioOptoIs(opto, chnInterface.m_CircuitOpto))
        return true;
    return chnInterface.m_bEncryptOptoUsed && RadioOptoIs(opto, chnInterface.m_EncryptOpto);
}

bool RelayOfChannel(const IOPort& relay, const DbChannel& channel)
{
    const std::uint8_t console = relay.m_byConsole;
    if (channel.m_MainInterface.m_byConsole == console && InterfaceUsesRelay(relay, channel.m_MainInterface))
        return true;
    if (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface) {
        return channel.m_AltInterface.m_byConsole == console && InterfaceUsesRelay(relay, channel.m_AltInterface);
    }
    if ((channel.m_eStandbyMode == DbChannel::kStandbyAudioRelays ||
         channel.m_eStandbyMode == DbChannel::kStandbyControlRelays) &&
        channel.m_Relays.m_byHostCslId == console) {
        const DbFArray<DbRadioRelay>& relays = channel.m_Relays.m_aRelays;
        for (std::uint32_t i = 0; i < Slots(relays, DbChnRelay::kNumRelays); ++i)
            if (RadioRelayIs(relay, relays[i]))
                return true;
    }
    return false;
}

bool OptoOfChannel(const IOPort& opto, const DbChannel& channel)
{
    const std::uint8_t console = opto.m_byConsole;
    if (channel.m_MainInterface.m_byConsole == console && InterfaceUsesOpto(opto, channel.m_MainInterface))
        return true;
    return channel.m_eStandbyMode == DbChannel::kStandbyAltInterface &&
           channel.m_AltInterface.m_byConsole == console && InterfaceUsesOpto(opto, channel.m_AltInterface);
}

// A receiver cell on the console whose I/O module is the place of the relay or opto.
bool CellModuleIs(const IOPort& io, const DbReceiverCell& cell)
{
    return cell.m_byConsole == io.m_byConsole && io.m_dwLocation == kLocationIOModule &&
           io.m_byPosition == cell.m_byPosition;
}

}  // namespace

DbCopies DbCopies::Of(const Dbase& dbase)
{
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
    if (this != &other) {
        m_dwUserKind = other.m_dwUserKind;
        m_pInfo = CopyInfo(other.m_pInfo);
    }
    return *this;
}

// User searches ----------------------------------------------------------------------------------

namespace {

// Whether a defined entry of the table's first `limit` slots answers the question.
template <class Table, class Question>
bool AnyDefined(const Table& table, std::uint32_t limit, Question question)
{
    for (std::uint32_t i = 0; i < Slots(table, limit); ++i)
        if (table[i].m_bIsDefined && question(table[i]))
            return true;
    return false;
}

// The receiver cell's relays or optos (by their numbers) include the relay or opto.
template <class CellPorts>
bool CellUses(const IOPort& io, const DbReceiverCell& cell, const CellPorts& ports, std::uint32_t count)
{
    if (!CellModuleIs(io, cell))
        return false;
    for (std::uint32_t i = 0; i < Slots(ports, count); ++i)
        if (ports[i].m_byPort == io.m_byNumber)
            return true;
    return false;
}

}  // namespace

bool AudioPort::DetermineUsage(const DbCopies* copies)
{
    if (!copies)
        return true;
    if (!copies->pas || !copies->speakers || !copies->channels || !copies->fireAmps)
        return false;
    auto named = [this](std::uint8_t console, std::uint8_t position, std::uint8_t number) {
        return SamePort(*this, console, position, number);
    };
    if (AnyDefined(*copies->pas, Dbase::kPublicAddress, [&](const DbPA& pa) {
            return named(pa.m_byAudioConsole, pa.m_byAudioPosition, pa.m_byAudioPort);
        }))
        m_dwUserKind = kResourcePA;
    else if (AnyDefined(*copies->speakers, Dbase::kSpeakers, [&](const DbSpeaker& speaker) {
                 return AnyDefined(speaker.m_UserAr, Dbase::kConsoles, [&](const DbSpkrUser& user) {
                     return named(user.m_byConsole, user.m_byPosition, user.m_byPort);
                 });
             }))
        m_dwUserKind = kResourceMonitorSpeaker;
    else if (AnyDefined(*copies->channels, Dbase::kChannels, [&](const DbChannel& channel) {
                 return (channel.m_eMode == DbChannel::kModeDigital || channel.m_eMode == DbChannel::kModeMixed) &&
                        ChannelNames(*this, channel);
             }))
        m_dwUserKind = kResourceRadioChannel;
    else if (AnyDefined(*copies->fireAmps, Dbase::kFireAmps, [&](const DbFireAmp& amp) {
                 return named(amp.m_byConsole, amp.m_byPosition, amp.m_byCircuit);
             }))
        m_dwUserKind = kResourceFireAmplifier;
    return true;
}

bool RadioCircuit::DetermineUsage(const DbCopies* copies)
{
    if (!copies)
        return true;
    if (!copies->channels)
        return false;
    if (AnyDefined(*copies->channels, Dbase::kChannels, [this](const DbChannel& channel) {
            return channel.m_eMode == DbChannel::kModeAnalog && ChannelNames(*this, channel);
        }))
        m_dwUserKind = kResourceRadioChannel;
    return true;
}

bool Relay::DetermineUsage(const DbCopies* copies)
{
    if (!copies)
        return true;
    if (!copies->consoles || !copies->pas || !copies->outputs || !copies->channels || !copies->receiverCells)
        return false;
    // Only local PTT relays of the YEM record are recognised; a Sel Activity relay comes out free.
    const DbRArray<DbConsole>& consoles = *copies->consoles;
    const bool localPtt = m_byConsole < Slots(consoles, Dbase::kConsoles) && consoles[m_byConsole].m_bIsDefined &&
                          m_dwLocation == kLocationYem && m_byPosition == 0 &&
                          m_byNumber < Slots(consoles[m_byConsole].m_YEM.m_RelayAr, 4) &&
                          consoles[m_byConsole].m_YEM.m_RelayAr[m_byNumber].m_nFunction == DbYEMRelay::kFunctionLocalPtt;
    if (localPtt)
        m_dwUserKind = kResourceYemFunction;
    else if (AnyDefined(*copies->pas, Dbase::kPublicAddress, [this](const DbPA& pa) {
                 return pa.m_bRelay && pa.m_byAudioConsole == m_byConsole &&
                        SamePlace(*this, pa.m_nRelayPeriphKind, pa.m_byRelayPosition, pa.m_byRelayPort);
             }))
        m_dwUserKind = kResourcePA;
    else if (AnyDefined(*copies->outputs, Dbase::kOutputs, [this](const DbOutput& output) {
                 if (output.m_byConsole != m_byConsole)
                     return false;
                 for (std::uint32_t a = 0; a < Slots(output.m_AddrAr, DbOutput::kNumRelays); ++a) {
                     const DbOutputAddr& address = output.m_AddrAr[a];
                     if (address.m_bUsed &&
                         SamePlace(*this, address.m_nPeriphKind, address.m_byPosition, address.m_byPort))
                         return true;
                 }
                 return false;
             }))
        m_dwUserKind = kResourceAuxIO;
    else if (AnyDefined(*copies->channels, Dbase::kChannels,
                        [this](const DbChannel& channel) { return RelayOfChannel(*this, channel); }))
        m_dwUserKind = kResourceRadioChannel;
    else if (AnyDefined(*copies->receiverCells, Dbase::kReceiverCells, [this](const DbReceiverCell& cell) {
                 return CellUses(*this, cell, cell.m_aRelays, DbReceiverCell::kNumRelays);
             }))
        m_dwUserKind = kResourceReceiverCell;
    return true;
}

bool Opto::DetermineUsage(const DbCopies* copies)
{
    if (!copies)
        return true;
    if (!copies->inputs || !copies->channels || !copies->receiverCells)
        return false;
    if (AnyDefined(*copies->inputs, Dbase::kInputs, [this](const DbInput& input) {
            return input.m_byConsole == m_byConsole &&
                   SamePlace(*this, input.m_nPeriphKind, input.m_byPosition, input.m_byPort);
        }))
        m_dwUserKind = kResourceAuxIO;
    else if (AnyDefined(*copies->channels, Dbase::kChannels,
                        [this](const DbChannel& channel) { return OptoOfChannel(*this, channel); }))
        m_dwUserKind = kResourceRadioChannel;
    else if (AnyDefined(*copies->receiverCells, Dbase::kReceiverCells, [this](const DbReceiverCell& cell) {
                 return CellUses(*this, cell, cell.m_aOptos, DbReceiverCell::kNumOptos);
             }))
        m_dwUserKind = kResourceReceiverCell;
    return true;
}

// Building ---------------------------------------------------------------------------------------

namespace {

template <class Node, class List>
void AddIfUsed(List& list, Node node, const DbCopies* copies)
{
    if (node.DetermineUsage(copies))
        list.push_back(std::move(node));
}

}  // namespace

bool VIK::BuildPorts(int type, int kind1, int kind2, int kind3, int kind4, const DbCopies* copies)
{
    if (copies) {
        if (!copies->consoles)
            return false;
        const DbRArray<DbConsole>& consoles = *copies->consoles;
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
    if (std::find(m_abyCircuitKind.begin(), m_abyCircuitKind.end(), 0) != m_abyCircuitKind.end())
        return false;

    for (int number = 0; number <= lastPort; ++number) {
        const std::uint8_t kind = GetCircuitKind(number);
        if (kind == 3 || (kind == 5 && (number + 1) % 3 != 0))
            continue;
        AddIfUsed(m_AudioPorts, AudioPort(m_byConsole, m_byPosition, static_cast<std::uint8_t>(number)), copies);
    }
    for (int number = 0; number <= lastPort; number += 3) {
        const std::uint8_t kind = GetCircuitKind(number);
        if (kind == 3 || kind == 5)
            AddIfUsed(m_RadioCircuits, RadioCircuit(m_byConsole, m_byPosition, static_cast<std::uint8_t>(number)),
                      copies);
    }
    for (int number = 1; number <= lastPort; number += 3) {
        if (GetCircuitKind(number) == 1)
            AddIfUsed(m_Relays, Relay(m_byConsole, kLocationShelf, m_byPosition, static_cast<std::uint8_t>(number)),
                      copies);
    }
    for (int number = 1; number <= lastPort; number += 3) {
        if (GetCircuitKind(number) == 1)
            AddIfUsed(m_Optos, Opto(m_byConsole, kLocationShelf, m_byPosition, static_cast<std::uint8_t>(number)),
                      copies);
    }
    return true;
}

std::uint8_t VIK::GetCircuitKind(int port) const
{
    if (port < 0 || port >= 12)
        return 255;
    return m_abyCircuitKind[static_cast<std::size_t>(port / 3)];
}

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

bool Console::BuildPeripherals(const DbCopies* copies)
{
    if (copies) {
        if (!copies->consoles || m_byNumber >= copies->consoles->GetNumOfObjs())
            return false;
        const DbConsole& record = (*copies->consoles)[m_byNumber];
        for (std::uint32_t slot = 1; slot <= 3 && slot < record.m_PeripheralAr.GetNumOfObjs(); ++slot) {
            if (record.m_PeripheralAr[slot].m_nType != DbPeripheral::kTypeVik)
                continue;
            VIK vik(m_byNumber, static_cast<std::uint8_t>(slot));
            if (vik.BuildPorts(0, 0, 0, 0, 0, copies))
                m_Viks.push_back(std::move(vik));
        }
        for (std::uint32_t i = 0; i < Slots(record.m_OprModuleAr, DbConsole::kNumOprModules); ++i) {
            const DbOprModule& entry = record.m_OprModuleAr[i];
            if (entry.m_bUsed != 1)
                continue;
            IOModule module(m_byNumber, entry.m_byAddress);
            module.BuildPorts(copies);
            m_IOModules.push_back(std::move(module));
        }
    }
    AddIfUsed(m_ZurRelays, Relay(m_byNumber, kLocationShelf, kShelfCentralPosition, 0), copies);
    AddIfUsed(m_ZurOptos, Opto(m_byNumber, kLocationShelf, kShelfCentralPosition, 2), copies);
    AddIfUsed(m_ZurOptos, Opto(m_byNumber, kLocationShelf, kShelfCentralPosition, 3), copies);
    m_Yem = IOModule(m_byNumber, 0);
    m_Yem.BuildYemPorts(copies);
    return true;
}

}  // namespace ResourceManagement
