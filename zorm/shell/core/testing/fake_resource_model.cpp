/*
 * Keeps an in-memory table of consoles, their Viks and I/O modules, and answers resource queries
 * from it, so that a test can set up ports and then watch them being reserved. Each port set maps
 * a port number to its user kind: a number absent from the map does not exist, and kResourceFree
 * marks one that can be taken. The public methods find the node by console number and position,
 * then leave the work to the small helpers on port sets, for which a missing node has nothing
 * free. Tree edits and permission checks also append a text line to calls, and the permission
 * checks take their result from answers. A console must be present before AddVik or AddIOModule
 * accepts a child for it, whereas the AddFake methods create it on demand.
 */
#include "zorm/shell/core/testing/fake_resource_model.h"

#include <algorithm>

namespace {

using Ports = FakeResourceModel::Ports;

// An empty set gives false, so a circuit without ports looks the same as one whose ports are all
// taken.
bool AnyFree(const Ports& ports)
{
    return std::any_of(ports.begin(), ports.end(), [](const auto& port) { return port.second == kResourceFree; });
}

int CountFree(const Ports& ports)
{
    return static_cast<int>(
        std::count_if(ports.begin(), ports.end(), [](const auto& port) { return port.second == kResourceFree; }));
}

// Returns the first free number in the map's iteration order, or -1 when none is free. Port 0 is a
// valid result, so callers must test for >= 0 and not for a nonzero value.
int FirstFree(const Ports& ports)
{
    for (const auto& [number, kind] : ports)
        if (kind == kResourceFree)
            return number;
    return -1;
}

// A null set, which is how a missing node arrives here, and a number that is not in the set both
// count as not free.
bool IsFree(const Ports* ports, int number)
{
    if (!ports)
        return false;
    const auto it = ports->find(number);
    return it != ports->end() && it->second == kResourceFree;
}

// Looser than IsFree: a port already held by the same kind of user also passes, so a user can keep
// the port it has. A true result therefore does not promise that Reserve succeeds, because Reserve
// takes free ports only.
bool IsAvailable(const Ports* ports, int number, int userKind)
{
    if (!ports)
        return false;
    const auto it = ports->find(number);
    return it != ports->end() && (it->second == kResourceFree || it->second == userKind);
}

// Goes through IsFree first, which covers the null set and the unknown number, so the subscript
// below can only overwrite an existing entry and never adds a port. A second reservation fails
// even for the same user kind.
bool Reserve(Ports* ports, int number, int userKind)
{
    if (!IsFree(ports, number))
        return false;
    (*ports)[number] = userKind;
    return true;
}

// Frees the port whoever holds it, and succeeds on one that is already free; only a null set or an
// unknown number gives false. The lookup comes first because the subscript would otherwise create
// the missing port.
bool Release(Ports* ports, int number)
{
    if (!ports || ports->find(number) == ports->end())
        return false;
    (*ports)[number] = kResourceFree;
    return true;
}

// True means that the port exists, not that it is taken: a free port reports kResourceFree. On
// false, userKind keeps the caller's value.
bool Usage(const Ports* ports, int number, int& userKind)
{
    if (!ports)
        return false;
    const auto it = ports->find(number);
    if (it == ports->end())
        return false;
    userKind = it->second;
    return true;
}

// The circuit (1 to 4) that a port or radio circuit number belongs to.
int CircuitOf(int number)
{
    // Three consecutive numbers share a circuit: 0 to 2 give 1, 3 to 5 give 2, and 11 gives 11 / 3
    // + 1 = 4. The result counts from 1, so it needs 1 subtracted before it indexes kinds.
    return number / 3 + 1;
}

// The ports of one circuit of the kind.
void BuildCircuit(FakeResourceModel::Vik& vik, int circuit, int kind)
{
    // The inverse of CircuitOf: circuit 3 starts at 3 * 2 = 6 and owns the numbers 6 to 8 in each
    // of the four sets.
    const int first = 3 * (circuit - 1);
    // The old ports go first, so a circuit that changes kind keeps none of them. Reservations on
    // them are lost as well, even when the new kind equals the old one.
    for (Ports* ports : {&vik.audioPorts, &vik.radioCircuits, &vik.relays, &vik.optos})
        for (int number = first; number < first + 3; ++number)
            ports->erase(number);
    // For circuit 3, where first is 6, kind 1 gives audio ports 6, 7 and 8 with relay 7 and opto
    // 7; kind 3 gives radio circuit 6 alone; kind 5 gives audio port 8 and radio circuit 6. With
    // another value, such as 255, the circuit stays without ports.
    if (kind == 1) {
        for (int number = first; number < first + 3; ++number)
            vik.audioPorts[number] = kResourceFree;
        vik.relays[first + 1] = kResourceFree;
        vik.optos[first + 1] = kResourceFree;
    } else if (kind == 3) {
        vik.radioCircuits[first] = kResourceFree;
    } else if (kind == 5) {
        vik.audioPorts[first + 2] = kResourceFree;
        vik.radioCircuits[first] = kResourceFree;
    }
}

}  // namespace

// Returns the console already in the table when the number is known, so repeated calls do not
// create duplicates and leave its ports as they are. A new console gets only its number here; its
// own relays and optos are not filled in by this method.
FakeResourceModel::Console& FakeResourceModel::AddFakeConsole(int number)
{
    if (Console* existing = FindFakeConsole(number))
        return *existing;
    consoles.push_back(Console{});
    consoles.back().number = number;
    return consoles.back();
}

// Creates the console if needed, but does not check whether the position is taken: a second Vik at
// the same position is stored, while FindVik keeps returning the first. AddVik makes that check
// before it calls this.
FakeResourceModel::Vik& FakeResourceModel::AddFakeVik(int console, int position, std::array<int, 4> kinds, bool genII)
{
    Console& node = AddFakeConsole(console);
    node.viks.push_back(Vik{});
    Vik& vik = node.viks.back();
    vik.position = position;
    vik.kinds = kinds;
    // A circuit kind of 255 stands for no circuit, so one real kind in the second half is enough:
    // {1, 3, 255, 255} is single and {1, 3, 1, 255} is dual. AddVik overwrites this value from its
    // type argument.
    vik.dual = kinds[2] != 255 || kinds[3] != 255;
    vik.genII = genII;
    // Circuits count from 1 while kinds is indexed from 0, hence the subtraction. The port sets
    // must be built from the same kinds that are stored above, since the fire amplifier check
    // reads both.
    for (int circuit = 1; circuit <= 4; ++circuit)
        BuildCircuit(vik, circuit, kinds[static_cast<std::size_t>(circuit - 1)]);
    return vik;
}

// Gives the module relays 0 to 5 and optos 0 to 11, all free. Like AddFakeVik it creates a missing
// console and does not look for a module already at the position.
FakeResourceModel::IOModule& FakeResourceModel::AddFakeIOModule(int console, int position)
{
    Console& node = AddFakeConsole(console);
    node.modules.push_back(IOModule{});
    IOModule& module = node.modules.back();
    module.position = position;
    for (int number = 0; number < 6; ++number)
        module.relays[number] = kResourceFree;
    for (int number = 0; number < 12; ++number)
        module.optos[number] = kResourceFree;
    return module;
}

// The pointer leads into the live table, so changes made through it are seen by later queries.
// Null means that no console has the number.
FakeResourceModel::Console* FakeResourceModel::FindFakeConsole(int number)
{
    for (Console& console : consoles)
        if (console.number == number)
            return &console;
    return nullptr;
}

const FakeResourceModel::Console* FakeResourceModel::FindFakeConsole(int number) const
{
    // The cast lets both overloads share one search loop. It holds as long as the non-const
    // overload only searches; a version that created missing consoles would change the table from
    // const queries.
    return const_cast<FakeResourceModel*>(this)->FindFakeConsole(number);
}

const FakeResourceModel::Vik* FakeResourceModel::FindVik(int console, int position) const
{
    // The same cast as in FindFakeConsole, on the same condition: the non-const search must not
    // modify the table.
    return const_cast<FakeResourceModel*>(this)->FindVik(console, position);
}

FakeResourceModel::Vik* FakeResourceModel::FindVik(int console, int position)
{
    Console* node = FindFakeConsole(console);
    if (!node)
        return nullptr;
    for (Vik& vik : node->viks)
        if (vik.position == position)
            return &vik;
    return nullptr;
}

const FakeResourceModel::IOModule* FakeResourceModel::FindModule(int console, int module) const
{
    return const_cast<FakeResourceModel*>(this)->FindModule(console, module);
}

FakeResourceModel::IOModule* FakeResourceModel::FindModule(int console, int module)
{
    Console* node = FindFakeConsole(console);
    if (!node)
        return nullptr;
    for (IOModule& candidate : node->modules)
        if (candidate.position == module)
            return &candidate;
    return nullptr;
}

// Turns a location and position into the relay set itself, not a copy, so that Reserve and Release
// can write to it. An unknown console, module or location gives null, which those helpers turn
// into false.
FakeResourceModel::Ports* FakeResourceModel::RelaysAt(int console, int location, int position)
{
    Console* node = FindFakeConsole(console);
    if (!node)
        return nullptr;
    // On the shelf only kShelfCentralPosition has relays in this lookup. The relays of a Vik are
    // kept in its own set and cannot be reached from here.
    if (location == kLocationShelf)
        return position == kShelfCentralPosition ? &node->zurRelays : nullptr;
    if (location == kLocationIOModule) {
        IOModule* module = FindModule(console, position);
        return module ? &module->relays : nullptr;
    }
    // The position is ignored for this location, since a console has a single yemRelays set.
    return location == kLocationYem ? &node->yemRelays : nullptr;
}

// Follows the same rules as RelaysAt, on the opto sets.
FakeResourceModel::Ports* FakeResourceModel::OptosAt(int console, int location, int position)
{
    Console* node = FindFakeConsole(console);
    if (!node)
        return nullptr;
    if (location == kLocationShelf)
        return position == kShelfCentralPosition ? &node->zurOptos : nullptr;
    if (location == kLocationIOModule) {
        IOModule* module = FindModule(console, position);
        return module ? &module->optos : nullptr;
    }
    return location == kLocationYem ? &node->yemOptos : nullptr;
}

// Builds one line of the name and the arguments, each after a single blank: AddIOModule on console
// 4, module 2 is stored as "AddIOModule 4 2". Tests that compare calls depend on this form and on
// the argument order.
void FakeResourceModel::Record(const std::string& name, const std::vector<int>& arguments)
{
    std::string call = name;
    for (int argument : arguments) {
        call += ' ';
        call += std::to_string(argument);
    }
    calls.push_back(call);
}

// Records the question first, so a refused one is logged too. A name without an entry in answers
// gets true, so a test has to register only its refusals. The answer depends on the name alone,
// not on the arguments.
bool FakeResourceModel::Answer(const std::string& name, const std::vector<int>& arguments)
{
    Record(name, arguments);
    const auto it = answers.find(name);
    return it == answers.end() || it->second;
}

// Leaves reservations in place and, unlike the tree edits, adds nothing to calls.
void FakeResourceModel::Build(const Dbase& /*dbase*/)
{
    // The table is what the test set up.
}

// Audio ports -------------------------------------------------------------------------------------

bool FakeResourceModel::HasFreeAudioPort(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node && std::any_of(node->viks.begin(), node->viks.end(), [](const Vik& vik) { return AnyFree(vik.audioPorts); });
}

bool FakeResourceModel::HasFreeAudioPortOnVik(int console, int position) const
{
    const Vik* vik = FindVik(console, position);
    return vik && AnyFree(vik->audioPorts);
}

// Accepts a port that userKind already holds, as IsAvailable does; ReserveAudioPort on that same
// port would still fail.
bool FakeResourceModel::IsAudioPortAvailable(int console, int position, int port, int userKind) const
{
    const Vik* vik = FindVik(console, position);
    return vik && IsAvailable(&vik->audioPorts, port, userKind);
}

bool FakeResourceModel::ReserveAudioPort(int console, int position, int port, int userKind)
{
    Vik* vik = FindVik(console, position);
    return vik && Reserve(&vik->audioPorts, port, userKind);
}

bool FakeResourceModel::ReleaseAudioPort(int console, int position, int port)
{
    Vik* vik = FindVik(console, position);
    return vik && Release(&vik->audioPorts, port);
}

// Searches consoles and Viks in list order, which need not be the order of their numbers. The
// three outputs are written together on success and keep the caller's values otherwise.
bool FakeResourceModel::FirstFreeAudioPort(int& console, int& position, int& port) const
{
    for (const Console& node : consoles) {
        for (const Vik& vik : node.viks) {
            const int number = FirstFree(vik.audioPorts);
            if (number >= 0) {
                console = node.number;
                position = vik.position;
                port = number;
                return true;
            }
        }
    }
    return false;
}

bool FakeResourceModel::GetAudioPortUsage(int console, int position, int port, int& userKind) const
{
    const Vik* vik = FindVik(console, position);
    return vik && Usage(&vik->audioPorts, port, userKind);
}

// Fire amplifier ports ----------------------------------------------------------------------------

bool FakeResourceModel::IsFireAmpPortAvailable(int console, int position, int port) const
{
    const Vik* vik = FindVik(console, position);
    // The range test must come before the index into kinds: port 12 would give circuit 5 and read
    // past the four entries. Port 7 gives circuit 3 and so checks kinds[2]. The kind must be 1, so
    // the one audio port of a kind 5 circuit does not qualify even when it is free.
    return vik && vik->genII && port >= 0 && port < 12 &&
           vik->kinds[static_cast<std::size_t>(CircuitOf(port) - 1)] == 1 && IsFree(&vik->audioPorts, port);
}

bool FakeResourceModel::HasFreeFireAmpPortOnVik(int console, int position) const
{
    const Vik* vik = FindVik(console, position);
    if (!vik)
        return false;
    // Walks the audio ports that exist and lets IsFireAmpPortAvailable decide on each, so this
    // query and FirstFreeFireAmpPort cannot disagree about what qualifies.
    for (const auto& port : vik->audioPorts)
        if (IsFireAmpPortAvailable(console, position, port.first))
            return true;
    return false;
}

bool FakeResourceModel::HasFreeFireAmpPort(int console) const
{
    const Console* node = FindFakeConsole(console);
    if (!node)
        return false;
    for (const Vik& vik : node->viks)
        if (HasFreeFireAmpPortOnVik(console, vik.position))
            return true;
    return false;
}

// Returns the first match in list order of consoles and Viks, and leaves the outputs alone when
// there is none.
bool FakeResourceModel::FirstFreeFireAmpPort(int& console, int& position, int& port) const
{
    for (const Console& node : consoles) {
        for (const Vik& vik : node.viks) {
            for (const auto& candidate : vik.audioPorts) {
                if (IsFireAmpPortAvailable(node.number, vik.position, candidate.first)) {
                    console = node.number;
                    position = vik.position;
                    port = candidate.first;
                    return true;
                }
            }
        }
    }
    return false;
}

bool FakeResourceModel::AnyConsoleHasFireAmpPort() const
{
    // Probes the numbers 0 to 35 instead of walking the console list, so a console numbered
    // outside that range does not count here. Numbers without a console simply answer false.
    for (int console = 0; console < 36; ++console)
        if (HasFreeFireAmpPort(console))
            return true;
    return false;
}

// Radio circuits ----------------------------------------------------------------------------------

bool FakeResourceModel::HasFreeRadioCircuit(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node &&
           std::any_of(node->viks.begin(), node->viks.end(), [](const Vik& vik) { return AnyFree(vik.radioCircuits); });
}

bool FakeResourceModel::HasFreeRadioCircuitOnVik(int console, int position) const
{
    const Vik* vik = FindVik(console, position);
    return vik && AnyFree(vik->radioCircuits);
}

bool FakeResourceModel::IsRadioCircuitFree(int console, int position, int circuit) const
{
    const Vik* vik = FindVik(console, position);
    return vik && IsFree(&vik->radioCircuits, circuit);
}

// Radio circuits take no user kind from the caller: the entry is always kResourceRadioChannel,
// which is also the value that ReleaseUsage needs to free them in bulk.
bool FakeResourceModel::ReserveRadioCircuit(int console, int position, int circuit)
{
    Vik* vik = FindVik(console, position);
    return vik && Reserve(&vik->radioCircuits, circuit, kResourceRadioChannel);
}

bool FakeResourceModel::ReleaseRadioCircuit(int console, int position, int circuit)
{
    Vik* vik = FindVik(console, position);
    return vik && Release(&vik->radioCircuits, circuit);
}

// The circuit returned is the key in radioCircuits, the first number of its group of three (0, 3,
// 6 or 9 as BuildCircuit makes them), not the circuit number 1 to 4.
bool FakeResourceModel::FirstFreeRadioCircuit(int& console, int& position, int& circuit) const
{
    for (const Console& node : consoles) {
        for (const Vik& vik : node.viks) {
            const int number = FirstFree(vik.radioCircuits);
            if (number >= 0) {
                console = node.number;
                position = vik.position;
                circuit = number;
                return true;
            }
        }
    }
    return false;
}

// Asks whether circuits exist, not whether any is free: a console whose radio circuits are all
// reserved gives false here and also false from HasFreeRadioCircuit. An unknown console gives
// true.
bool FakeResourceModel::HasNoRadioCircuits(int console) const
{
    const Console* node = FindFakeConsole(console);
    return !node ||
           std::none_of(node->viks.begin(), node->viks.end(), [](const Vik& vik) { return !vik.radioCircuits.empty(); });
}

bool FakeResourceModel::GetRadioCircuitUsage(int console, int position, int circuit, int& userKind) const
{
    const Vik* vik = FindVik(console, position);
    return vik && Usage(&vik->radioCircuits, circuit, userKind);
}

bool FakeResourceModel::IsCircuitUsableForMode(int console, int position, int circuit, int interfaceType) const
{
    const Vik* vik = FindVik(console, position);
    if (!vik || !IsFree(&vik->radioCircuits, circuit))
        return false;
    // Only interface type 6 puts a demand on the model; for the other types a free circuit is
    // enough.
    if (interfaceType != 6)
        return true;
    // Circuits 0 and 3 belong to the first half of the Vik and use models[0]; 6 and 9 belong to
    // the second and use models[1]. Any other number gets 3, which fails the test for 4 below.
    // AddFakeVik does not set models, so a test of type 6 has to do it itself.
    const int model = circuit == 0 || circuit == 3 ? vik->models[0] : circuit == 6 || circuit == 9 ? vik->models[1] : 3;
    return model == 4;
}

bool FakeResourceModel::HasCircuitForModeOnVik(int console, int position, int interfaceType) const
{
    const Vik* vik = FindVik(console, position);
    if (!vik)
        return false;
    // Only the keys are taken from the set; whether the circuit is free is checked again inside
    // IsCircuitUsableForMode.
    for (const auto& circuit : vik->radioCircuits)
        if (IsCircuitUsableForMode(console, position, circuit.first, interfaceType))
            return true;
    return false;
}

bool FakeResourceModel::HasCircuitForMode(int console, int interfaceType) const
{
    const Console* node = FindFakeConsole(console);
    if (!node)
        return false;
    for (const Vik& vik : node->viks)
        if (HasCircuitForModeOnVik(console, vik.position, interfaceType))
            return true;
    return false;
}

bool FakeResourceModel::AnyCircuitForMode(int interfaceType) const
{
    for (const Console& node : consoles)
        if (HasCircuitForMode(node.number, interfaceType))
            return true;
    return false;
}

// Relays and optos --------------------------------------------------------------------------------

bool FakeResourceModel::HasFreeIOModuleRelay(int console) const
{
    return CountFreeIOModuleRelays(console) > 0;
}

bool FakeResourceModel::HasFreeIOModuleOpto(int console) const
{
    return CountFreeIOModuleOptos(console) > 0;
}

// Covers the I/O modules, the console's own relays and yemRelays together, through
// CountFreeRelays. Free relays on a Vik do not count.
bool FakeResourceModel::HasFreeRelay(int console) const
{
    return CountFreeRelays(console) > 0;
}

bool FakeResourceModel::HasFreeOpto(int console) const
{
    return CountFreeOptos(console) > 0;
}

bool FakeResourceModel::HasFreeRelayOnIOModule(int console, int module) const
{
    const IOModule* node = FindModule(console, module);
    return node && AnyFree(node->relays);
}

bool FakeResourceModel::HasFreeOptoOnIOModule(int console, int module) const
{
    const IOModule* node = FindModule(console, module);
    return node && AnyFree(node->optos);
}

bool FakeResourceModel::HasFreeConsoleRelay(int console) const
{
    return CountFreeConsoleRelays(console) > 0;
}

bool FakeResourceModel::HasFreeConsoleOpto(int console) const
{
    return CountFreeConsoleOptos(console) > 0;
}

bool FakeResourceModel::HasFreeYemRelay(int console) const
{
    return CountFreeYemRelays(console) > 0;
}

bool FakeResourceModel::HasFreeYemOpto(int console) const
{
    return CountFreeYemOptos(console) > 0;
}

// Relays are tested with the user kind, so one already held by that kind passes. The opto
// counterpart takes no kind and accepts free optos only.
bool FakeResourceModel::IsIOModuleRelayAvailable(int console, int module, int number, int userKind) const
{
    const IOModule* node = FindModule(console, module);
    return node && IsAvailable(&node->relays, number, userKind);
}

bool FakeResourceModel::IsIOModuleOptoFree(int console, int module, int number) const
{
    const IOModule* node = FindModule(console, module);
    return node && IsFree(&node->optos, number);
}

bool FakeResourceModel::IsConsoleRelayAvailable(int console, int number, int userKind) const
{
    const Console* node = FindFakeConsole(console);
    return node && IsAvailable(&node->zurRelays, number, userKind);
}

bool FakeResourceModel::IsConsoleOptoFree(int console, int number) const
{
    const Console* node = FindFakeConsole(console);
    return node && IsFree(&node->zurOptos, number);
}

// Takes no user kind, unlike the console and I/O module relay checks, so a relay already held by
// the asking user gives false.
bool FakeResourceModel::IsYemRelayFree(int console, int number) const
{
    const Console* node = FindFakeConsole(console);
    return node && IsFree(&node->yemRelays, number);
}

bool FakeResourceModel::IsYemOptoFree(int console, int number) const
{
    const Console* node = FindFakeConsole(console);
    return node && IsFree(&node->yemOptos, number);
}

// Needs no check of its own for a missing console or module: RelaysAt gives null and Reserve
// answers false.
bool FakeResourceModel::ReserveIOModuleRelay(int console, int module, int number, int userKind)
{
    return Reserve(RelaysAt(console, kLocationIOModule, module), number, userKind);
}

bool FakeResourceModel::ReserveIOModuleOpto(int console, int module, int number, int userKind)
{
    return Reserve(OptosAt(console, kLocationIOModule, module), number, userKind);
}

// The fixed position matters, because RelaysAt gives null for any other position on the shelf.
bool FakeResourceModel::ReserveConsoleRelay(int console, int number, int userKind)
{
    return Reserve(RelaysAt(console, kLocationShelf, kShelfCentralPosition), number, userKind);
}

bool FakeResourceModel::ReserveConsoleOpto(int console, int number, int userKind)
{
    return Reserve(OptosAt(console, kLocationShelf, kShelfCentralPosition), number, userKind);
}

// The general form, which takes the location, position and number that FirstFreeRelay returns.
// With kLocationYem it reserves from yemRelays.
bool FakeResourceModel::ReserveRelay(int console, int location, int position, int number, int userKind)
{
    return Reserve(RelaysAt(console, location, position), number, userKind);
}

bool FakeResourceModel::ReserveOpto(int console, int location, int position, int number, int userKind)
{
    return Reserve(OptosAt(console, location, position), number, userKind);
}

// Does not ask who holds the relay, so a caller can free one that belongs to another kind of user.
bool FakeResourceModel::ReleaseIOModuleRelay(int console, int module, int number)
{
    return Release(RelaysAt(console, kLocationIOModule, module), number);
}

bool FakeResourceModel::ReleaseIOModuleOpto(int console, int module, int number)
{
    return Release(OptosAt(console, kLocationIOModule, module), number);
}

bool FakeResourceModel::ReleaseConsoleRelay(int console, int number)
{
    return Release(RelaysAt(console, kLocationShelf, kShelfCentralPosition), number);
}

bool FakeResourceModel::ReleaseConsoleOpto(int console, int number)
{
    return Release(OptosAt(console, kLocationShelf, kShelfCentralPosition), number);
}

bool FakeResourceModel::ReleaseRelay(int console, int location, int position, int number)
{
    return Release(RelaysAt(console, location, position), number);
}

bool FakeResourceModel::ReleaseOpto(int console, int location, int position, int number)
{
    return Release(OptosAt(console, location, position), number);
}

// False means that the console, module or relay does not exist; a free relay gives true with
// kResourceFree.
bool FakeResourceModel::GetIOModuleRelayUsage(int console, int module, int number, int& userKind) const
{
    const IOModule* node = FindModule(console, module);
    return node && Usage(&node->relays, number, userKind);
}

bool FakeResourceModel::GetIOModuleOptoUsage(int console, int module, int number, int& userKind) const
{
    const IOModule* node = FindModule(console, module);
    return node && Usage(&node->optos, number, userKind);
}

bool FakeResourceModel::GetConsoleRelayUsage(int console, int number, int& userKind) const
{
    const Console* node = FindFakeConsole(console);
    return node && Usage(&node->zurRelays, number, userKind);
}

bool FakeResourceModel::GetConsoleOptoUsage(int console, int number, int& userKind) const
{
    const Console* node = FindFakeConsole(console);
    return node && Usage(&node->zurOptos, number, userKind);
}

bool FakeResourceModel::GetYemRelayUsage(int console, int number, int& userKind) const
{
    const Console* node = FindFakeConsole(console);
    return node && Usage(&node->yemRelays, number, userKind);
}

bool FakeResourceModel::GetYemOptoUsage(int console, int number, int& userKind) const
{
    const Console* node = FindFakeConsole(console);
    return node && Usage(&node->yemOptos, number, userKind);
}

// First-free finders ------------------------------------------------------------------------------

namespace {

// The console's own place, then its audio box, then its I/O modules.
bool FirstFreeOf(const FakeResourceModel::Console& node, bool relays, int& number, int& location, int& position)
{
    const Ports& own = relays ? node.zurRelays : node.zurOptos;
    const Ports& yem = relays ? node.yemRelays : node.yemOptos;
    // The assignment happens before the test, so number becomes -1 when a set is full. After a
    // failed search it holds -1, while location and position keep the caller's values.
    if ((number = FirstFree(own)) >= 0) {
        location = kLocationShelf;
        // RelaysAt and OptosAt accept only this position on the shelf, so the result can be passed
        // straight to ReserveRelay or ReserveOpto.
        position = kShelfCentralPosition;
        return true;
    }
    if ((number = FirstFree(yem)) >= 0) {
        location = kLocationYem;
        // Just a defined value: the lookup by location ignores the position for kLocationYem.
        position = 0;
        return true;
    }
    // Modules are tried in list order, and only once the two sets above have nothing free. With
    // the shelf and yem sets full and relays 0 and 1 of the first module taken, the result is
    // number 2 at that module's position.
    for (const auto& module : node.modules) {
        if ((number = FirstFree(relays ? module.relays : module.optos)) >= 0) {
            location = kLocationIOModule;
            position = module.position;
            return true;
        }
    }
    return false;
}

}  // namespace

// The number comes first in the outputs here but last in FirstFreeRelayInSystem. All of them are
// int references, so swapped arguments compile without complaint.
bool FakeResourceModel::FirstFreeRelay(int console, int& number, int& location, int& position) const
{
    const Console* node = FindFakeConsole(console);
    return node && FirstFreeOf(*node, true, number, location, position);
}

bool FakeResourceModel::FirstFreeOpto(int console, int& number, int& location, int& position) const
{
    const Console* node = FindFakeConsole(console);
    return node && FirstFreeOf(*node, false, number, location, position);
}

bool FakeResourceModel::FirstFreeRelayInSystem(int& console, int& location, int& position, int& number) const
{
    // The first console in the list with something free wins, wherever on it that is: a free relay
    // on an I/O module of the first console is chosen before a shelf relay of the second. The
    // console is written only on success, but number may be left at -1.
    for (const Console& node : consoles) {
        if (FirstFreeOf(node, true, number, location, position)) {
            console = node.number;
            return true;
        }
    }
    return false;
}

bool FakeResourceModel::FirstFreeOptoInSystem(int& console, int& location, int& position, int& number) const
{
    for (const Console& node : consoles) {
        if (FirstFreeOf(node, false, number, location, position)) {
            console = node.number;
            return true;
        }
    }
    return false;
}

// Looks at I/O modules only. On failure module is untouched, while number is -1 if a module was
// searched and unchanged if there was no console or no module.
bool FakeResourceModel::FirstFreeIOModuleRelay(int console, int& module, int& number) const
{
    const Console* node = FindFakeConsole(console);
    if (!node)
        return false;
    for (const IOModule& candidate : node->modules) {
        if ((number = FirstFree(candidate.relays)) >= 0) {
            module = candidate.position;
            return true;
        }
    }
    return false;
}

bool FakeResourceModel::FirstFreeIOModuleOpto(int console, int& module, int& number) const
{
    const Console* node = FindFakeConsole(console);
    if (!node)
        return false;
    for (const IOModule& candidate : node->modules) {
        if ((number = FirstFree(candidate.optos)) >= 0) {
            module = candidate.position;
            return true;
        }
    }
    return false;
}

// Gives -1 both for a module with no free relay and for one that does not exist, so the caller
// cannot tell the two apart.
int FakeResourceModel::FirstFreeRelayOnIOModule(int console, int module) const
{
    const IOModule* node = FindModule(console, module);
    return node ? FirstFree(node->relays) : -1;
}

int FakeResourceModel::FirstFreeOptoOnIOModule(int console, int module) const
{
    const IOModule* node = FindModule(console, module);
    return node ? FirstFree(node->optos) : -1;
}

int FakeResourceModel::FirstFreeConsoleRelay(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node ? FirstFree(node->zurRelays) : -1;
}

int FakeResourceModel::FirstFreeConsoleOpto(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node ? FirstFree(node->zurOptos) : -1;
}

// Relay 0 is a valid result; -1 means none free or no such console.
int FakeResourceModel::FirstFreeYemRelay(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node ? FirstFree(node->yemRelays) : -1;
}

int FakeResourceModel::FirstFreeYemOpto(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node ? FirstFree(node->yemOptos) : -1;
}

// Counts ------------------------------------------------------------------------------------------

int FakeResourceModel::CountFreeIOModuleRelays(int console) const
{
    // An unknown console counts as 0, which lets the HasFree methods built on these counts answer
    // false without a check of their own.
    const Console* node = FindFakeConsole(console);
    int count = 0;
    if (node)
        for (const IOModule& module : node->modules)
            count += CountFree(module.relays);
    return count;
}

int FakeResourceModel::CountFreeIOModuleOptos(int console) const
{
    const Console* node = FindFakeConsole(console);
    int count = 0;
    if (node)
        for (const IOModule& module : node->modules)
            count += CountFree(module.optos);
    return count;
}

int FakeResourceModel::CountFreeConsoleRelays(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node ? CountFree(node->zurRelays) : 0;
}

int FakeResourceModel::CountFreeConsoleOptos(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node ? CountFree(node->zurOptos) : 0;
}

int FakeResourceModel::CountFreeYemRelays(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node ? CountFree(node->yemRelays) : 0;
}

int FakeResourceModel::CountFreeYemOptos(int console) const
{
    const Console* node = FindFakeConsole(console);
    return node ? CountFree(node->yemOptos) : 0;
}

// Adds the three places where this table looks for a console's relays. A fresh I/O module with two
// relays reserved adds 4, and with 3 free on the shelf and 1 in yemRelays the total is 8. Relays
// that BuildCircuit gives to a Vik stay out of the sum.
int FakeResourceModel::CountFreeRelays(int console) const
{
    return CountFreeIOModuleRelays(console) + CountFreeConsoleRelays(console) + CountFreeYemRelays(console);
}

int FakeResourceModel::CountFreeOptos(int console) const
{
    return CountFreeIOModuleOptos(console) + CountFreeConsoleOptos(console) + CountFreeYemOptos(console);
}

// Counts by console number, which relies on numbers being unique in the list, as AddFakeConsole
// keeps them.
int FakeResourceModel::CountFreeOptosInSystem() const
{
    int count = 0;
    for (const Console& node : consoles)
        count += CountFreeOptos(node.number);
    return count;
}

// Not limited to I/O modules: HasFreeRelay also takes in the console's own relays and yemRelays.
// HasFreeIORelays, in contrast, counts module relays only.
bool FakeResourceModel::AnyFreeIORelay() const
{
    return std::any_of(consoles.begin(), consoles.end(), [this](const Console& node) { return HasFreeRelay(node.number); });
}

bool FakeResourceModel::AnyFreeIOOpto() const
{
    return std::any_of(consoles.begin(), consoles.end(), [this](const Console& node) { return HasFreeOpto(node.number); });
}

// One console must reach the count by itself, though its modules are added together. With 3 free
// module relays on each of two consoles, a count of 4 gives false; with both modules on one
// console it gives true.
bool FakeResourceModel::HasFreeIORelays(int count) const
{
    return std::any_of(consoles.begin(), consoles.end(),
                       [this, count](const Console& node) { return CountFreeIOModuleRelays(node.number) >= count; });
}

// Receiver cells ----------------------------------------------------------------------------------

bool FakeResourceModel::IOModuleFitsReceiverCell(int console, int module) const
{
    const IOModule* node = FindModule(console, module);
    // A receiver cell needs at least 2 free relays and 3 free optos on the same module. A new
    // module with 6 and 12 fits; once 5 of its relays are reserved only 1 is left and it no longer
    // does, however many optos are free.
    return node && CountFree(node->relays) > 1 && CountFree(node->optos) > 2;
}

bool FakeResourceModel::FirstIOModuleForReceiverCellOnConsole(int console, int& module) const
{
    const Console* node = FindFakeConsole(console);
    if (!node)
        return false;
    for (const IOModule& candidate : node->modules) {
        if (IOModuleFitsReceiverCell(console, candidate.position)) {
            module = candidate.position;
            return true;
        }
    }
    return false;
}

// Uses the finder and drops the module it returns, so the yes or no answer follows the same rule
// as the search.
bool FakeResourceModel::ConsoleHasIOModuleForReceiverCell(int console) const
{
    int module = 0;
    return FirstIOModuleForReceiverCellOnConsole(console, module);
}

// Both outputs are written only when a module fits, so a failed search leaves the caller's values.
bool FakeResourceModel::FirstIOModuleForReceiverCell(int& console, int& module) const
{
    for (const Console& node : consoles) {
        if (FirstIOModuleForReceiverCellOnConsole(node.number, module)) {
            console = node.number;
            return true;
        }
    }
    return false;
}

bool FakeResourceModel::AnyIOModuleFitsReceiverCell() const
{
    int console = 0;
    int module = 0;
    return FirstIOModuleForReceiverCell(console, module);
}

// I/O addresses and bulk release ------------------------------------------------------------------

void FakeResourceModel::UseIOAddress()
{
    // Stops at zero, so using an address when none is left changes nothing and reports nothing.
    if (freeIOAddresses > 0)
        --freeIOAddresses;
}

// Gives one address back and returns the number then free; it is not a plain getter. The count is
// capped at 2048: from 2047 it returns 2048, and a further call returns 2048 again.
int FakeResourceModel::FreeIOAddress()
{
    if (freeIOAddresses < 2048)
        ++freeIOAddresses;
    return freeIOAddresses;
}

// Frees each port held by the given kind on all consoles. The entries stay in their sets with
// kResourceFree, so the ports still exist and can be reserved again. Ports of other kinds are not
// touched, and the call is not recorded.
void FakeResourceModel::ReleaseUsage(int userKind)
{
    const auto release = [userKind](Ports& ports) {
        for (auto& port : ports)
            if (port.second == userKind)
                port.second = kResourceFree;
    };
    for (Console& node : consoles) {
        for (Ports* ports : {&node.zurRelays, &node.zurOptos, &node.yemRelays, &node.yemOptos})
            release(*ports);
        // This pass includes the relays and optos of a Vik, which the reserve and release methods
        // by location do not reach.
        for (Vik& vik : node.viks)
            for (Ports* ports : {&vik.audioPorts, &vik.radioCircuits, &vik.relays, &vik.optos})
                release(*ports);
        for (IOModule& module : node.modules) {
            release(module.relays);
            release(module.optos);
        }
    }
}

// Tree edits and checks ---------------------------------------------------------------------------

bool FakeResourceModel::AddConsole(int console)
{
    // Recorded before the check, so calls shows attempts that were refused as well. The other tree
    // edits keep the same order.
    Record("AddConsole", {console});
    if (FindFakeConsole(console))
        return false;
    AddFakeConsole(console);
    return true;
}

bool FakeResourceModel::AddVik(int console, int position, int type, int kind1, int kind2, int kind3, int kind4)
{
    Record("AddVik", {console, position, type, kind1, kind2, kind3, kind4});
    // Stricter than AddFakeVik: the console must exist already and the position must be empty,
    // otherwise the table stays as it was.
    if (!FindFakeConsole(console) || FindVik(console, position))
        return false;
    // The type decides whether the Vik is dual, in place of the value derived from the kinds. A
    // nonzero type with 255 for both kind3 and kind4 is therefore dual, and MakeVikDual will
    // refuse it.
    AddFakeVik(console, position, {kind1, kind2, kind3, kind4}).dual = type != 0;
    return true;
}

bool FakeResourceModel::AddIOModule(int console, int module)
{
    Record("AddIOModule", {console, module});
    // Here too the console has to exist first; AddFakeIOModule alone would create it and would
    // accept a second module at the same position.
    if (!FindFakeConsole(console) || FindModule(console, module))
        return false;
    AddFakeIOModule(console, module);
    return true;
}

bool FakeResourceModel::MakeVikDual(int console, int position, int kind3, int kind4)
{
    Record("MakeVikDual", {console, position, kind3, kind4});
    Vik* vik = FindVik(console, position);
    // A Vik that is already dual is refused, because rebuilding circuits 3 and 4 would wipe the
    // reservations on them.
    if (!vik || vik->dual)
        return false;
    vik->dual = true;
    vik->kinds[2] = kind3;
    vik->kinds[3] = kind4;
    // Only the second half is rebuilt, that is the numbers 6 to 11; reservations on circuits 1 and
    // 2 survive.
    BuildCircuit(*vik, 3, kind3);
    BuildCircuit(*vik, 4, kind4);
    return true;
}

bool FakeResourceModel::MakeVikSingle(int console, int position)
{
    Record("MakeVikSingle", {console, position});
    Vik* vik = FindVik(console, position);
    if (!vik || !vik->dual)
        return false;
    vik->dual = false;
    // Marks both circuits as absent. The stored kinds must change along with the port sets, since
    // the fire amplifier check reads kinds.
    vik->kinds[2] = vik->kinds[3] = 255;
    // With 255 BuildCircuit only erases, so the numbers 6 to 11 vanish from all four sets,
    // reserved or not. Whether that is allowed is a separate question, put to CanMakeVikSingle;
    // this method does not ask it.
    BuildCircuit(*vik, 3, 255);
    BuildCircuit(*vik, 4, 255);
    return true;
}

bool FakeResourceModel::ChangeVikCircuit(int console, int position, int circuit, int kind)
{
    Record("ChangeVikCircuit", {console, position, circuit, kind});
    Vik* vik = FindVik(console, position);
    // The bounds protect the index into kinds, which has four entries for the circuits 1 to 4.
    if (!vik || circuit < 1 || circuit > 4)
        return false;
    vik->kinds[static_cast<std::size_t>(circuit - 1)] = kind;
    // Rebuilds just this circuit and leaves all its new ports free, even if the kind has not
    // changed. The dual flag is not updated here, so giving circuit 3 a kind does not make a
    // single Vik dual.
    BuildCircuit(*vik, circuit, kind);
    return true;
}

// More than a question: when the answer is yes, the console is removed with all its Viks, modules
// and reservations. With no entry in answers the call therefore deletes. It also returns true for
// a console that is not in the table.
bool FakeResourceModel::CanDeleteConsole(int console)
{
    if (!Answer("CanDeleteConsole", {console}))
        return false;
    consoles.erase(std::remove_if(consoles.begin(), consoles.end(),
                                  [console](const Console& node) { return node.number == console; }),
                   consoles.end());
    return true;
}

// Removes the Vik on a yes, as CanDeleteConsole does with a console. The answer is taken first, so
// a refusal leaves the table unchanged, and a missing console or Vik still gives true.
bool FakeResourceModel::CanDeleteVik(int console, int position)
{
    if (!Answer("CanDeleteVik", {console, position}))
        return false;
    if (Console* node = FindFakeConsole(console))
        node->viks.erase(std::remove_if(node->viks.begin(), node->viks.end(),
                                        [position](const Vik& vik) { return vik.position == position; }),
                         node->viks.end());
    return true;
}

bool FakeResourceModel::CanDeleteIOModule(int console, int module)
{
    if (!Answer("CanDeleteIOModule", {console, module}))
        return false;
    // Every module at the position goes, not just the first that FindModule would return.
    if (Console* node = FindFakeConsole(console))
        node->modules.erase(std::remove_if(node->modules.begin(), node->modules.end(),
                                           [module](const IOModule& candidate) { return candidate.position == module; }),
                            node->modules.end());
    return true;
}

// Unlike the CanDelete checks this one changes nothing; the edit itself is MakeVikSingle. The show
// flag has no effect other than being recorded as 1 or 0, so a test can check what the caller
// asked for.
bool FakeResourceModel::CanMakeVikSingle(int console, int position, bool show)
{
    return Answer("CanMakeVikSingle", {console, position, show ? 1 : 0});
}

// Only records and answers; the circuit is changed by ChangeVikCircuit, which does not consult
// this result.
bool FakeResourceModel::CanChangeVikCircuit(int console, int position, int circuit, int kind, bool show)
{
    return Answer("CanChangeVikCircuit", {console, position, circuit, kind, show ? 1 : 0});
}

bool FakeResourceModel::ChannelsAllowCircuitKind(int console, int position, int newModel, int oldModel, int genII,
                                                 int half)
{
    // The arguments are logged in this order and do not influence the result, which is the entry
    // for the name in answers, or true without one.
    return Answer("ChannelsAllowCircuitKind", {console, position, newModel, oldModel, genII, half});
}
