/*
 * Works out which VIK ports, relays and ZUR outputs are still free for PA outputs and monitor
 * speakers. Each Rebuild walks the defined consoles and keeps a place when neither the editor's
 * table nor the resource tree holds it. Nodes without a free place are dropped, so the queries can
 * take a node's presence as the answer. The trees are snapshots and need another Rebuild after the
 * tables change.
 */
#include "zorm/editors/audio_output_rules.h"

#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/core/resource_model.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int kCircuitKindThirdPortOnly = 5;
constexpr int kVikPositions = 3;
constexpr int kMaxPorts = 12;
constexpr int kModuleRelays = 6;

// Each circuit field covers three consecutive ports, so the group is the port number divided by 3.
// A group outside 0 to 3 gives kNotSet.
int CircuitKind(const DbPeripheral& vik, int group)
{
    switch (group) {
    case 0:
        return vik.m_nCircuit1;
    case 1:
        return vik.m_nCircuit2;
    case 2:
        return vik.m_nCircuit3;
    case 3:
        return vik.m_nCircuit4;
    default:
        return DbPeripheral::kNotSet;
    }
}

// Bounds a loop by the smaller of the table's real size and its limit, so a short table is not
// read past its end and a longer one is cut off.
template <class Table>
std::uint32_t Slots(const Table& table, std::uint32_t most)
{
    return std::min(table.GetNumOfObjs(), most);
}

// Undefined slots are skipped even when their fields still match, so leftover values in a deleted
// record do not block a port.
bool PaUsesPort(const DbRArray<DbPA>& pas, int console, int position, int port)
{
    for (std::uint32_t i = 0; i < Slots(pas, MAX_NUM_PA); ++i) {
        const DbPA& pa = pas[i];
        if (pa.m_bIsDefined && pa.m_byAudioConsole == console && pa.m_byAudioPosition == position &&
            pa.m_byAudioPort == port)
            return true;
    }
    return false;
}

// The kind separates relays whose numbers would otherwise coincide: Rebuild asks with 0 for the
// console's own relay and with 1 for an I/O module's, where the position is the module address.
bool PaUsesRelay(const DbRArray<DbPA>& pas, int console, int kind, int position, int relay)
{
    for (std::uint32_t i = 0; i < Slots(pas, MAX_NUM_PA); ++i) {
        const DbPA& pa = pas[i];
        if (pa.m_bIsDefined && pa.m_bRelay && pa.m_byAudioConsole == console && pa.m_nRelayPeriphKind == kind &&
            pa.m_byRelayPosition == position && pa.m_byRelayPort == relay)
            return true;
    }
    return false;
}

bool SpeakerUsesPort(const DbRArray<DbSpeaker>& speakers, int console, int position, int port)
{
    for (std::uint32_t s = 0; s < Slots(speakers, MAX_NUM_SPEAKERS); ++s) {
        const DbSpeaker& speaker = speakers[s];
        if (!speaker.m_bIsDefined)
            continue;
        for (std::uint32_t u = 0; u < Slots(speaker.m_UserAr, MAX_NUM_SPKR_USERS); ++u) {
            const DbSpkrUser& user = speaker.m_UserAr[u];
            if (user.m_bIsDefined && user.m_byConsole == console && user.m_byPosition == position &&
                user.m_byPort == port)
                return true;
        }
    }
    return false;
}

// The console's VIKs with the ports they have free for the user kind: offered by the VIK, held by
// no entry of the editor's copy (`taken`) and available in the resource tree.
std::vector<FreeVikPorts> FreeVikNodes(const DbConsole& record, int console, const ResourceModel& resources,
                                       int userKind, const std::function<bool(int, int, int)>& taken)
{
    std::vector<FreeVikPorts> viks;
    for (int position = 1; position <= kVikPositions; ++position) {
        const DbPeripheral* vik = VikAt(record, position);
        if (!vik)
            continue;
        FreeVikPorts node;
        node.position = position;
        // VikOffersAudioPort comes first, so the two later checks see only ports this VIK has.
        // Counting upward gives the lowest-first order that FreePorts promises.
        for (int port = 0; port < kMaxPorts; ++port)
            if (VikOffersAudioPort(*vik, port) && !taken(console, position, port) &&
                resources.IsAudioPortAvailable(console, position, port, userKind))
                node.ports.push_back(port);
        // A VIK with no free port is left out, which lets HasFreePort for a position test just
        // whether the VIK is found.
        if (!node.ports.empty())
            viks.push_back(std::move(node));
    }
    return viks;
}

// Calls `visit(record, console)` for each defined console, in slot order.
template <class Visit>
void ForEachDefinedConsole(const DbRArray<DbConsole>& consoles, Visit&& visit)
{
    for (std::uint32_t c = 0; c < Slots(consoles, DbConsole::MAX_NUM_CONSOLES); ++c)
        if (consoles[c].m_bIsDefined)
            visit(consoles[c], static_cast<int>(c));
}

}  // namespace

bool VikOffersAudioPort(const DbPeripheral& vik, int port)
{
    const int ports = vik.m_bDual == 0 ? 6 : vik.m_bDual == 1 ? kMaxPorts : 0;
    if (port < 0 || port >= ports)
        return false;
    // For port 7, 7 / 3 selects group 2, the third circuit field, and 7 % 3 is 1, so a group of
    // kind 5 refuses it; port 8 has remainder 2 and is offered.
    return CircuitKind(vik, port / 3) != kCircuitKindThirdPortOnly || port % 3 == 2;
}

const DbPeripheral* VikAt(const DbConsole& console, int position)
{
    // The shelf position is used directly as the array index, so the array needs more than
    // `position` entries: position 3 requires at least four.
    if (position < 1 || position > kVikPositions || static_cast<std::uint32_t>(position) >= console.m_PeripheralAr.GetNumOfObjs())
        return nullptr;
    const DbPeripheral& peripheral = console.m_PeripheralAr[static_cast<std::uint32_t>(position)];
    return peripheral.m_nType == DbPeripheral::kTypeVik ? &peripheral : nullptr;
}

// PA outputs --------------------------------------------------------------------------------------

void PaFreeLocationTree::Rebuild(const DbRArray<DbConsole>* consoles, const DbRArray<DbPA>& pas,
                                 const ResourceModel* resources)
{
    // Clearing comes before the null check, so a call without consoles or resources leaves an
    // empty tree instead of the previous answers.
    m_consoles.clear();
    if (!consoles || !resources)
        return;
    ForEachDefinedConsole(*consoles, [&](const DbConsole& record, int console) {
        Console node;
        node.console = console;
        node.viks = FreeVikNodes(record, console, *resources, kResourcePA, [&pas](int c, int position, int port) {
            return PaUsesPort(pas, c, position, port);
        });
        // The console relay must be free in both sources, like a port: no PA of the editor's copy
        // may use it, and the resource tree must offer it.
        node.consoleRelay = !PaUsesRelay(pas, console, 0, kShelfCentralPosition, 0) &&
                            resources->IsConsoleRelayAvailable(console, 0, kResourcePA);
        for (std::uint32_t m = 0; m < Slots(record.m_OprModuleAr, DbConsole::kNumOprModules); ++m) {
            const DbOprModule& module = record.m_OprModuleAr[m];
            // Only the exact value 1 counts as used; a module with any other flag value adds no
            // relays.
            if (module.m_bUsed != 1)
                continue;
            Module moduleNode;
            moduleNode.address = module.m_byAddress;
            for (int relay = 0; relay < kModuleRelays; ++relay)
                if (!PaUsesRelay(pas, console, 1, module.m_byAddress, relay) &&
                    resources->IsIOModuleRelayAvailable(console, module.m_byAddress, relay, kResourcePA))
                    moduleNode.relays.push_back(relay);
            // HasFreeModuleRelay and ModuleHasFreeRelay look no further than the presence of a
            // module node, so one with an empty relay list must not be added.
            if (!moduleNode.relays.empty())
                node.modules.push_back(std::move(moduleNode));
        }
        // A console stays in the tree when any one of the three kinds of place is free, so a
        // listed console may have no VIK ports. AnyFreePort therefore still checks the VIK lists.
        if (!node.viks.empty() || node.consoleRelay || !node.modules.empty())
            m_consoles.push_back(std::move(node));
    });
}

// The result points into m_consoles and is invalid after the next Rebuild. Null means the console
// is not listed or the module has no free relay.
const PaFreeLocationTree::Module* PaFreeLocationTree::FindModule(int console, int address) const
{
    const Console* node = Find(console);
    if (!node)
        return nullptr;
    const auto it = std::find_if(node->modules.begin(), node->modules.end(),
                                 [address](const Module& module) { return module.address == address; });
    return it == node->modules.end() ? nullptr : &*it;
}

bool PaFreeLocationTree::HasFreeConsoleRelay(int console) const
{
    const Console* node = Find(console);
    return node && node->consoleRelay;
}

bool PaFreeLocationTree::HasFreeModuleRelay(int console) const
{
    const Console* node = Find(console);
    return node && !node->modules.empty();
}

bool PaFreeLocationTree::ModuleHasFreeRelay(int console, int address) const
{
    return FindModule(console, address) != nullptr;
}

bool PaFreeLocationTree::IsModuleRelayFree(int console, int address, int relay) const
{
    const Module* module = FindModule(console, address);
    return module && std::find(module->relays.begin(), module->relays.end(), relay) != module->relays.end();
}

// Monitor speakers --------------------------------------------------------------------------------

void SpeakerFreePortTree::Rebuild(const DbRArray<DbConsole>* consoles, const DbRArray<DbSpeaker>& speakers,
                                  const ResourceModel* resources)
{
    m_consoles.clear();
    if (!consoles || !resources)
        return;
    ForEachDefinedConsole(*consoles, [&](const DbConsole& record, int console) {
        Console node;
        node.console = console;
        node.viks = FreeVikNodes(record, console, *resources, kResourceMonitorSpeaker,
                                 [&speakers](int c, int position, int port) {
                                     return SpeakerUsesPort(speakers, c, position, port);
                                 });
        // Ports are the only places in this tree, so a console without one is dropped. Its ZUR
        // outputs are tracked separately by MarkZurOutputs.
        if (!node.viks.empty())
            m_consoles.push_back(std::move(node));
    });
}

ZurOutputFlags MarkZurOutputs(const DbRArray<DbSpeaker>& speakers)
{
    ZurOutputFlags flags{};
    for (std::uint32_t s = 0; s < Slots(speakers, MAX_NUM_SPEAKERS); ++s) {
        const DbSpeaker& speaker = speakers[s];
        if (!speaker.m_bIsDefined)
            continue;
        for (std::uint32_t u = 0; u < Slots(speaker.m_UserAr, MAX_NUM_SPKR_USERS); ++u) {
            const DbSpkrUser& user = speaker.m_UserAr[u];
            // Console and port come from the record and index the fixed array, so both are
            // range-checked before the write. A user at the ZUR position on console 4, port 1 sets
            // flags[4][1].
            if (user.m_bIsDefined && user.m_byPosition == kZurPosition && user.m_byConsole < DbConsole::MAX_NUM_CONSOLES &&
                user.m_byPort < 2)
                flags[user.m_byConsole][user.m_byPort] = true;
        }
    }
    return flags;
}

// Returns the first matching slot and does not look at the speaker's own m_bIsDefined; a caller
// that cares must check it first, as CountVikUsers does. A speaker number out of range gives -1.
int FindSpeakerUser(const DbRArray<DbSpeaker>& speakers, int speaker, int console)
{
    if (speaker < 0 || static_cast<std::uint32_t>(speaker) >= Slots(speakers, MAX_NUM_SPEAKERS))
        return -1;
    const DbSpeaker& record = speakers[static_cast<std::uint32_t>(speaker)];
    for (std::uint32_t u = 0; u < Slots(record.m_UserAr, MAX_NUM_SPKR_USERS); ++u) {
        const DbSpkrUser& user = record.m_UserAr[u];
        if (user.m_bIsDefined && user.m_byConsole == console)
            return static_cast<int>(u);
    }
    return -1;
}

// Each speaker adds at most one, because only the first user slot found for the console is
// examined. A speaker whose slot there is at the ZUR position adds nothing.
int CountVikUsers(const DbRArray<DbSpeaker>& speakers, int console)
{
    int count = 0;
    for (std::uint32_t s = 0; s < Slots(speakers, MAX_NUM_SPEAKERS); ++s) {
        const DbSpeaker& speaker = speakers[s];
        if (!speaker.m_bIsDefined)
            continue;
        const int u = FindSpeakerUser(speakers, static_cast<int>(s), console);
        if (u < 0)
            continue;
        const int position = speaker.m_UserAr[static_cast<std::uint32_t>(u)].m_byPosition;
        if (position >= 1 && position <= kVikPositions)
            ++count;
    }
    return count;
}

bool SpeakerConsoleOffersPlace(const SpeakerFreePortTree& tree, const DbRArray<DbSpeaker>& speakers,
                               const ZurOutputFlags& zur, int console)
{
    if (console < 0 || console >= DbConsole::MAX_NUM_CONSOLES)
        return false;
    constexpr int kMaxVikUsers = 4;
    const auto& outputs = zur[static_cast<std::size_t>(console)];
    // The limit of four applies to VIK ports only. With four VIK users and free ports left, the
    // console still qualifies while one ZUR output is unused; with both outputs used it does not.
    return (tree.HasFreePort(console) && CountVikUsers(speakers, console) < kMaxVikUsers) || !outputs[0] || !outputs[1];
}

// With prefix "PA " and the names "PA 1" and "PA 3" taken, n = 1 fails and "PA 2" is returned. A
// gap is thus filled before the numbering grows.
std::string LowestFreeName(const std::string& prefix, const std::vector<std::string>& taken)
{
    for (int n = 1;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (std::none_of(taken.begin(), taken.end(), [&name](const std::string& t) { return TrimmedName(t) == name; }))
            return name;
    }
}
