// The questions, reservations and releases of the tree, as the editors ask them.
#include "zorm/hwres/core/system_resources.h"

#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

#include <algorithm>

namespace ResourceManagement {

namespace {

// A node counts as free by its user kind of 0 alone; an info object plays no part.
template <class List>
int CountFree(const List& list)
{
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& node) { return node.m_dwUserKind == 0; }));
}

template <class List>
bool AnyFree(const List& list)
{
    return CountFree(list) > 0;
}

// The number of the first free one, -1 when none.
template <class List>
int FirstFree(const List& list)
{
    for (const auto& node : list)
        if (node.m_dwUserKind == 0)
            return node.m_byNumber;
    // Node numbers are bytes, 0 to 255, so -1 cannot be mistaken for one. Callers must test for >=
    // 0, because 0 is a valid number.
    return -1;
}

// A null node, one that FindNumber did not find, is not free. That lets callers pass the result of
// a search straight in.
template <class Node>
bool IsFree(const Node* node)
{
    return node && node->m_dwUserKind == 0;
}

// Free, or held by that same kind of user.
template <class Node>
bool IsAvailable(const Node* node, int userKind)
{
    // Only the kind is compared, not which user it is: a port held by one public address also
    // counts as available to another.
    return node && (node->m_dwUserKind == 0 || node->m_dwUserKind == static_cast<std::uint32_t>(userKind));
}

// Refuses a node that is held, even by the same kind of user, so a true answer from IsAvailable
// does not promise that a reservation succeeds. An editor that keeps its own resource must release
// it first or skip the call. A kind of 0 would report success and leave the node free.
template <class Node>
bool Reserve(Node* node, int userKind)
{
    if (!IsFree(node))
        return false;
    node->m_dwUserKind = static_cast<std::uint32_t>(userKind);
    return true;
}

// Asks neither who holds the node nor whether it is held: releasing a free one also returns true.
// False means that the node does not exist.
template <class Node>
bool Release(Node* node)
{
    if (!node)
        return false;
    node->Release();
    return true;
}

// A free node gives true with kind 0. For a node that does not exist the result is false and
// userKind keeps the caller's value.
template <class Node>
bool Usage(const Node* node, int& userKind)
{
    if (!node)
        return false;
    userKind = static_cast<int>(node->m_dwUserKind);
    return true;
}

// A cell needs at least two free relays and three free optos on the same module. A module with six
// free relays but two free optos is refused.
bool FitsReceiverCell(const IOModule& module)
{
    return CountFree(module.m_Relays) > 1 && CountFree(module.m_Optos) > 2;
}

// The application database's console table of the document, null without a document.
std::unique_ptr<DbRArray<DbConsole>> DocumentConsoles()
{
    // The caller owns the table returned, so it must hold the pointer for as long as it uses
    // records from it. The questions below fetch it anew on each call and keep nothing between
    // calls.
    CZORMWinDoc* doc = ZormFrame::Doc();
    return doc ? doc->GetConsoles(1) : nullptr;
}

// Finds the database record behind a VIK node: the console number indexes the table, the VIK's
// position its peripheral list. The tree may hold numbers the table lacks, so both are checked and
// null is returned. The result points into the table and is valid no longer than it.
const DbPeripheral* PeripheralOf(const DbRArray<DbConsole>& consoles, const Console& console, const VIK& vik)
{
    if (console.m_byNumber >= consoles.GetNumOfObjs())
        return nullptr;
    const DbEArray<DbPeripheral>& peripherals = consoles[console.m_byNumber].m_PeripheralAr;
    return vik.m_byPosition < peripherals.GetNumOfObjs() ? &peripherals[vik.m_byPosition] : nullptr;
}

// A free audio port on a circuit of kind 1 of a Gen II VIK.
bool IsFireAmpPort(const AudioPort& port, const VIK& vik, const Console& console, const DbRArray<DbConsole>& consoles)
{
    // The tests that need only the tree come first. A port number outside the VIK gives kind 255
    // and fails here.
    if (port.m_dwUserKind != 0 || vik.GetCircuitKind(port.m_byNumber) != 1)
        return false;
    const DbPeripheral* peripheral = PeripheralOf(consoles, console, vik);
    return peripheral && peripheral->m_bGen2 == 1;
}

// A VIK without audio ports gives false.
bool VikHasFireAmpPort(const VIK& vik, const Console& console, const DbRArray<DbConsole>& consoles)
{
    return std::any_of(vik.m_AudioPorts.begin(), vik.m_AudioPorts.end(),
                       [&](const AudioPort& port) { return IsFireAmpPort(port, vik, console, consoles); });
}

// The table is handed in, so that one question over many VIKs and ports loads it once.
bool ConsoleHasFireAmpPort(const Console& console, const DbRArray<DbConsole>& consoles)
{
    return std::any_of(console.m_Viks.begin(), console.m_Viks.end(),
                       [&](const VIK& vik) { return VikHasFireAmpPort(vik, console, consoles); });
}

// The table may be null here, unlike in the fire amplifier helpers; CircuitFitsMode then refuses
// every circuit.
bool VikHasCircuitForMode(const VIK& vik, const Console& console, int interfaceType,
                          const DbRArray<DbConsole>* consoles)
{
    return std::any_of(vik.m_RadioCircuits.begin(), vik.m_RadioCircuits.end(), [&](const RadioCircuit& circuit) {
        return SystemResources::CircuitFitsMode(circuit, vik, console, interfaceType, consoles);
    });
}

bool ConsoleHasCircuitForMode(const Console& console, int interfaceType, const DbRArray<DbConsole>* consoles)
{
    return std::any_of(console.m_Viks.begin(), console.m_Viks.end(), [&](const VIK& vik) {
        return VikHasCircuitForMode(vik, console, interfaceType, consoles);
    });
}

}  // namespace

// Finders ----------------------------------------------------------------------------------------

Console* SystemResources::FindConsole(int console)
{
    // The argument is cut to a byte before the comparison, so 256 finds console 0 and -1 finds
    // console 255. Callers that use -1 for "none" must test for it themselves.
    for (Console& node : m_Consoles)
        if (node.m_byNumber == Byte(console))
            return &node;
    return nullptr;
}

// The cast only serves to share the search; the other overload changes nothing, and the result is
// const again.
const Console* SystemResources::FindConsole(int console) const
{
    return const_cast<SystemResources*>(this)->FindConsole(console);
}

// The position is the peripheral slot, 1 to 3 for VIKs made by Console::BuildPeripherals, not an
// index into m_Viks. A slot whose VIK was left out of the tree gives null.
const VIK* SystemResources::FindVik(const Console& console, int position)
{
    for (const VIK& vik : console.m_Viks)
        if (vik.m_byPosition == Byte(position))
            return &vik;
    return nullptr;
}

// The position is the module's address byte, not its index in the list. If two modules share an
// address, the first one is found.
const IOModule* SystemResources::FindIOModule(const Console& console, int position)
{
    for (const IOModule& module : console.m_IOModules)
        if (module.m_byPosition == Byte(position))
            return &module;
    return nullptr;
}

const VIK* SystemResources::FindVik(int console, int position) const
{
    const Console* node = FindConsole(console);
    return node ? FindVik(*node, position) : nullptr;
}

VIK* SystemResources::FindVik(int console, int position)
{
    // std::as_const selects the const overload; without it the method would call itself without
    // end. Casting the const away again is valid because this object is not const here.
    return const_cast<VIK*>(std::as_const(*this).FindVik(console, position));
}

const IOModule* SystemResources::FindIOModule(int console, int module) const
{
    const Console* node = FindConsole(console);
    return node ? FindIOModule(*node, module) : nullptr;
}

IOModule* SystemResources::FindIOModule(int console, int module)
{
    // Goes through the const overload for the same reason as FindVik above.
    return const_cast<IOModule*>(std::as_const(*this).FindIOModule(console, module));
}

// Audio ports ------------------------------------------------------------------------------------

bool SystemResources::HasFreeAudioPort(int console) const
{
    // An unknown console answers false, the same as one whose ports are all held.
    const Console* node = FindConsole(console);
    return node && std::any_of(node->m_Viks.begin(), node->m_Viks.end(),
                               [](const VIK& vik) { return AnyFree(vik.m_AudioPorts); });
}

bool SystemResources::HasFreeAudioPortOnVik(int console, int position) const
{
    const VIK* vik = FindVik(console, position);
    return vik && AnyFree(vik->m_AudioPorts);
}

// Suits an editor that shows a user's present port among the choices: a port already held by
// userKind passes. Compare ReserveAudioPort, which accepts only a free one.
bool SystemResources::IsAudioPortAvailable(int console, int position, int port, int userKind) const
{
    const VIK* vik = FindVik(console, position);
    return vik && IsAvailable(FindNumber(vik->m_AudioPorts, port), userKind);
}

// Marks the node in the tree and nothing else; the database record of the user is not written
// here.
bool SystemResources::ReserveAudioPort(int console, int position, int port, int userKind)
{
    VIK* vik = FindVik(console, position);
    return vik && Reserve(FindNumber(vik->m_AudioPorts, port), userKind);
}

bool SystemResources::ReleaseAudioPort(int console, int position, int port)
{
    VIK* vik = FindVik(console, position);
    return vik && Release(FindNumber(vik->m_AudioPorts, port));
}

// Searches in the order of the tree: consoles, then their VIKs, then the ports. The three outputs
// are written together on success and keep their old values on false.
bool SystemResources::FirstFreeAudioPort(int& console, int& position, int& port) const
{
    for (const Console& node : m_Consoles)
        for (const VIK& vik : node.m_Viks)
            for (const AudioPort& audioPort : vik.m_AudioPorts)
                if (audioPort.m_dwUserKind == 0) {
                    console = audioPort.m_byConsole;
                    position = audioPort.m_byPosition;
                    port = audioPort.m_byNumber;
                    return true;
                }
    return false;
}

// False means that there is no such port, not that it is free; a free port gives true and kind 0.
bool SystemResources::GetAudioPortUsage(int console, int position, int port, int& userKind) const
{
    const VIK* vik = FindVik(console, position);
    return vik && Usage(FindNumber(vik->m_AudioPorts, port), userKind);
}

// Audio ports for fire amplifiers -----------------------------------------------------------------

bool SystemResources::HasFreeFireAmpPort(int console) const
{
    const Console* node = FindConsole(console);
    const auto consoles = DocumentConsoles();
    // Both the tree and the document's table are needed: the tree knows which ports are free, the
    // table which VIKs are Gen II. Without a document the answer is false.
    return node && consoles && ConsoleHasFireAmpPort(*node, *consoles);
}

bool SystemResources::HasFreeFireAmpPortOnVik(int console, int position) const
{
    // The console node is kept as well as the VIK, because the table record is looked up by the
    // console's number.
    const Console* node = FindConsole(console);
    const VIK* vik = node ? FindVik(*node, position) : nullptr;
    const auto consoles = DocumentConsoles();
    return vik && consoles && VikHasFireAmpPort(*vik, *node, *consoles);
}

bool SystemResources::IsFireAmpPortAvailable(int console, int position, int port) const
{
    const Console* node = FindConsole(console);
    const VIK* vik = node ? FindVik(*node, position) : nullptr;
    const AudioPort* audioPort = vik ? FindNumber(vik->m_AudioPorts, port) : nullptr;
    // The table is fetched only once the port is found. A non-null table therefore also proves
    // that audioPort, vik and node are set, which the next line relies on.
    const auto consoles = audioPort ? DocumentConsoles() : nullptr;
    return consoles && IsFireAmpPort(*audioPort, *vik, *node, *consoles);
}

bool SystemResources::FirstFreeFireAmpPort(int& console, int& position, int& port) const
{
    // Loaded once before the loops and held until the end, as the ports are all tested against the
    // same table.
    const auto consoles = DocumentConsoles();
    if (!consoles)
        return false;
    for (const Console& node : m_Consoles)
        for (const VIK& vik : node.m_Viks)
            for (const AudioPort& audioPort : vik.m_AudioPorts)
                if (IsFireAmpPort(audioPort, vik, node, *consoles)) {
                    console = audioPort.m_byConsole;
                    position = audioPort.m_byPosition;
                    port = audioPort.m_byNumber;
                    return true;
                }
    return false;
}

// Needs no console number: it is true as soon as one VIK on one console has a fitting port.
bool SystemResources::AnyConsoleHasFireAmpPort() const
{
    const auto consoles = DocumentConsoles();
    return consoles && std::any_of(m_Consoles.begin(), m_Consoles.end(), [&](const Console& node) {
               return ConsoleHasFireAmpPort(node, *consoles);
           });
}

// Radio circuits ---------------------------------------------------------------------------------

bool SystemResources::HasFreeRadioCircuit(int console) const
{
    const Console* node = FindConsole(console);
    return node && std::any_of(node->m_Viks.begin(), node->m_Viks.end(),
                               [](const VIK& vik) { return AnyFree(vik.m_RadioCircuits); });
}

bool SystemResources::HasFreeRadioCircuitOnVik(int console, int position) const
{
    const VIK* vik = FindVik(console, position);
    return vik && AnyFree(vik->m_RadioCircuits);
}

// Takes no user kind, unlike the question for audio ports: a circuit held by a radio channel is
// refused, even to a channel.
bool SystemResources::IsRadioCircuitFree(int console, int position, int circuit) const
{
    const VIK* vik = FindVik(console, position);
    return vik && IsFree(FindNumber(vik->m_RadioCircuits, circuit));
}

bool SystemResources::ReserveRadioCircuit(int console, int position, int circuit)
{
    VIK* vik = FindVik(console, position);
    // The kind is fixed, matching the build, where a radio channel is the only user found for a
    // circuit.
    return vik && Reserve(FindNumber(vik->m_RadioCircuits, circuit), kResourceRadioChannel);
}

bool SystemResources::ReleaseRadioCircuit(int console, int position, int circuit)
{
    VIK* vik = FindVik(console, position);
    return vik && Release(FindNumber(vik->m_RadioCircuits, circuit));
}

// The circuit number returned is that of its first port, 0, 3, 6 or 9, and goes back unchanged
// into ReserveRadioCircuit.
bool SystemResources::FirstFreeRadioCircuit(int& console, int& position, int& circuit) const
{
    for (const Console& node : m_Consoles)
        for (const VIK& vik : node.m_Viks)
            for (const RadioCircuit& radioCircuit : vik.m_RadioCircuits)
                if (radioCircuit.m_dwUserKind == 0) {
                    console = radioCircuit.m_byConsole;
                    position = radioCircuit.m_byPosition;
                    circuit = radioCircuit.m_byNumber;
                    return true;
                }
    return false;
}

// True for an unknown console and for one without VIKs, too. Circuits that are held still count as
// present, so this is not the opposite of HasFreeRadioCircuit.
bool SystemResources::HasNoRadioCircuits(int console) const
{
    const Console* node = FindConsole(console);
    return !node || std::all_of(node->m_Viks.begin(), node->m_Viks.end(),
                                [](const VIK& vik) { return vik.m_RadioCircuits.empty(); });
}

bool SystemResources::GetRadioCircuitUsage(int console, int position, int circuit, int& userKind) const
{
    const VIK* vik = FindVik(console, position);
    return vik && Usage(FindNumber(vik->m_RadioCircuits, circuit), userKind);
}

// Radio circuits for a channel interface type ------------------------------------------------------

bool SystemResources::CircuitFitsMode(const RadioCircuit& circuit, const VIK& vik, const Console& console,
                                      int interfaceType, const DbRArray<DbConsole>* consoles)
{
    // Without the table no circuit fits, not even for interface types that do not depend on the
    // model.
    if (!consoles)
        return false;
    // The record must exist for every interface type, so a free circuit on a VIK that the table
    // does not know is refused.
    const DbPeripheral* peripheral = PeripheralOf(*consoles, console, vik);
    if (!peripheral || circuit.m_dwUserKind != 0)
        return false;
    // Any other interface type takes every free circuit; only Vexa signalling depends on the
    // model.
    if (interfaceType != DbChnInterface::kSignalingVexa)
        return true;
    // A dual VIK has one model for circuits 0 and 3 and another for 6 and 9. If only the dual
    // model is Vexa, circuit 6 fits and circuit 3 does not. Any other number keeps kModelNone.
    int model = DbPeripheral::kModelNone;
    if (circuit.m_byNumber == 0 || circuit.m_byNumber == 3)
        model = peripheral->m_nModel;
    else if (circuit.m_byNumber == 6 || circuit.m_byNumber == 9)
        model = peripheral->m_nDualModel;
    return model == DbPeripheral::kModelVexa;
}

bool SystemResources::AnyCircuitForMode(int interfaceType) const
{
    // The pointer may be null and is passed on as it is; CircuitFitsMode turns that into false.
    const auto consoles = DocumentConsoles();
    return std::any_of(m_Consoles.begin(), m_Consoles.end(), [&](const Console& node) {
        return ConsoleHasCircuitForMode(node, interfaceType, consoles.get());
    });
}

bool SystemResources::HasCircuitForMode(int console, int interfaceType) const
{
    const Console* node = FindConsole(console);
    if (!node)
        return false;
    // Fetched after the console is found, so an unknown number costs no table load.
    const auto consoles = DocumentConsoles();
    return ConsoleHasCircuitForMode(*node, interfaceType, consoles.get());
}

// Narrows HasCircuitForMode to the VIK in one slot, with the same rules for a missing document.
bool SystemResources::HasCircuitForModeOnVik(int console, int position, int interfaceType) const
{
    const Console* node = FindConsole(console);
    const VIK* vik = node ? FindVik(*node, position) : nullptr;
    if (!vik)
        return false;
    const auto consoles = DocumentConsoles();
    return VikHasCircuitForMode(*vik, *node, interfaceType, consoles.get());
}

// Tests one exact circuit. False may mean an unknown node, a held circuit, a missing table or a
// model that does not match; the caller cannot tell which.
bool SystemResources::IsCircuitUsableForMode(int console, int position, int circuit, int interfaceType) const
{
    const Console* node = FindConsole(console);
    const VIK* vik = node ? FindVik(*node, position) : nullptr;
    const RadioCircuit* radioCircuit = vik ? FindNumber(vik->m_RadioCircuits, circuit) : nullptr;
    if (!radioCircuit)
        return false;
    const auto consoles = DocumentConsoles();
    return CircuitFitsMode(*radioCircuit, *vik, *node, interfaceType, consoles.get());
}

// Relays and optos: questions ---------------------------------------------------------------------

bool SystemResources::HasFreeRelay(int console) const
{
    // The relays of VIK circuits are left out, so a console whose only free relays sit on VIKs
    // answers false.
    return HasFreeIOModuleRelay(console) || HasFreeConsoleRelay(console) || HasFreeYemRelay(console);
}

// As for relays, the optos of VIK circuits do not count.
bool SystemResources::HasFreeOpto(int console) const
{
    return HasFreeIOModuleOpto(console) || HasFreeConsoleOpto(console) || HasFreeYemOpto(console);
}

// An unknown console counts 0 and so answers false.
bool SystemResources::HasFreeIOModuleRelay(int console) const
{
    return CountFreeIOModuleRelays(console) > 0;
}

bool SystemResources::HasFreeIOModuleOpto(int console) const
{
    return CountFreeIOModuleOptos(console) > 0;
}

bool SystemResources::HasFreeRelayOnIOModule(int console, int module) const
{
    const IOModule* node = FindIOModule(console, module);
    return node && AnyFree(node->m_Relays);
}

bool SystemResources::HasFreeOptoOnIOModule(int console, int module) const
{
    const IOModule* node = FindIOModule(console, module);
    return node && AnyFree(node->m_Optos);
}

// Console relay here means the central processor's own list, m_ZurRelays, not every relay of the
// console.
bool SystemResources::HasFreeConsoleRelay(int console) const
{
    return CountFreeConsoleRelays(console) > 0;
}

bool SystemResources::HasFreeConsoleOpto(int console) const
{
    return CountFreeConsoleOptos(console) > 0;
}

bool SystemResources::HasFreeYemRelay(int console) const
{
    return CountFreeYemRelays(console) > 0;
}

bool SystemResources::HasFreeYemOpto(int console) const
{
    return CountFreeYemOptos(console) > 0;
}

// Relays may be shared by kind, so a relay held by userKind passes; the opto question below
// demands a free one.
bool SystemResources::IsIOModuleRelayAvailable(int console, int module, int number, int userKind) const
{
    const IOModule* node = FindIOModule(console, module);
    return node && IsAvailable(FindNumber(node->m_Relays, number), userKind);
}

bool SystemResources::IsIOModuleOptoFree(int console, int module, int number) const
{
    const IOModule* node = FindIOModule(console, module);
    return node && IsFree(FindNumber(node->m_Optos, number));
}

bool SystemResources::IsConsoleRelayAvailable(int console, int number, int userKind) const
{
    const Console* node = FindConsole(console);
    return node && IsAvailable(FindNumber(node->m_ZurRelays, number), userKind);
}

// With the numbers the build gives, only 2 and 3 can be found; 0 and 1 answer false.
bool SystemResources::IsConsoleOptoFree(int console, int number) const
{
    const Console* node = FindConsole(console);
    return node && IsFree(FindNumber(node->m_ZurOptos, number));
}

// The audio box relay has no variant with a user kind: one booked as a box function or as
// belonging to an absent box is simply not free.
bool SystemResources::IsYemRelayFree(int console, int number) const
{
    const Console* node = FindConsole(console);
    return node && IsFree(FindNumber(node->m_Yem.m_Relays, number));
}

bool SystemResources::IsYemOptoFree(int console, int number) const
{
    const Console* node = FindConsole(console);
    return node && IsFree(FindNumber(node->m_Yem.m_Optos, number));
}

// Relays and optos: reservations and releases -----------------------------------------------------

bool SystemResources::ReserveIOModuleRelay(int console, int module, int number, int userKind)
{
    IOModule* node = FindIOModule(console, module);
    // A missing console, module or relay and a relay already held all give false, and the tree is
    // then unchanged.
    return node && Reserve(FindNumber(node->m_Relays, number), userKind);
}

bool SystemResources::ReserveIOModuleOpto(int console, int module, int number, int userKind)
{
    IOModule* node = FindIOModule(console, module);
    return node && Reserve(FindNumber(node->m_Optos, number), userKind);
}

bool SystemResources::ReserveConsoleRelay(int console, int number, int userKind)
{
    Console* node = FindConsole(console);
    return node && Reserve(FindNumber(node->m_ZurRelays, number), userKind);
}

bool SystemResources::ReserveConsoleOpto(int console, int number, int userKind)
{
    Console* node = FindConsole(console);
    return node && Reserve(FindNumber(node->m_ZurOptos, number), userKind);
}

// The location decides what position means: the central processor's place on the shelf, an I/O
// module's address, or nothing for the audio box. An unknown location is refused.
bool SystemResources::ReserveRelay(int console, int location, int position, int number, int userKind)
{
    switch (location) {
    case kLocationShelf:
        // A shelf position of a VIK is refused: the relays of VIK circuits cannot be reserved by
        // this route.
        return position == kShelfCentralPosition && ReserveConsoleRelay(console, number, userKind);
    case kLocationIOModule:
        return ReserveIOModuleRelay(console, position, number, userKind);
    case kLocationYem: {
        // The position is not looked at, as a console has one audio box.
        Console* node = FindConsole(console);
        return node && Reserve(FindNumber(node->m_Yem.m_Relays, number), userKind);
    }
    default:
        return false;
    }
}

// Follows ReserveRelay case by case; a new location must be added to both and to the two release
// methods.
bool SystemResources::ReserveOpto(int console, int location, int position, int number, int userKind)
{
    switch (location) {
    case kLocationShelf:
        return position == kShelfCentralPosition && ReserveConsoleOpto(console, number, userKind);
    case kLocationIOModule:
        return ReserveIOModuleOpto(console, position, number, userKind);
    case kLocationYem: {
        Console* node = FindConsole(console);
        return node && Reserve(FindNumber(node->m_Yem.m_Optos, number), userKind);
    }
    default:
        return false;
    }
}

// Frees the relay whoever holds it, so the caller must be sure that the booking is its own.
bool SystemResources::ReleaseIOModuleRelay(int console, int module, int number)
{
    IOModule* node = FindIOModule(console, module);
    return node && Release(FindNumber(node->m_Relays, number));
}

bool SystemResources::ReleaseIOModuleOpto(int console, int module, int number)
{
    IOModule* node = FindIOModule(console, module);
    return node && Release(FindNumber(node->m_Optos, number));
}

bool SystemResources::ReleaseConsoleRelay(int console, int number)
{
    Console* node = FindConsole(console);
    return node && Release(FindNumber(node->m_ZurRelays, number));
}

bool SystemResources::ReleaseConsoleOpto(int console, int number)
{
    Console* node = FindConsole(console);
    return node && Release(FindNumber(node->m_ZurOptos, number));
}

// Takes the same location and position as ReserveRelay, so what was reserved there can be released
// with the same values. An already free relay also gives true.
bool SystemResources::ReleaseRelay(int console, int location, int position, int number)
{
    switch (location) {
    case kLocationShelf:
        // As with reserving, any shelf position but the central one gives false and frees nothing.
        return position == kShelfCentralPosition && ReleaseConsoleRelay(console, number);
    case kLocationIOModule:
        return ReleaseIOModuleRelay(console, position, number);
    case kLocationYem: {
        Console* node = FindConsole(console);
        return node && Release(FindNumber(node->m_Yem.m_Relays, number));
    }
    default:
        return false;
    }
}

// A caller that moves a user should release the old opto before it looks for a new one, or the old
// one is passed over as held.
bool SystemResources::ReleaseOpto(int console, int location, int position, int number)
{
    switch (location) {
    case kLocationShelf:
        return position == kShelfCentralPosition && ReleaseConsoleOpto(console, number);
    case kLocationIOModule:
        return ReleaseIOModuleOpto(console, position, number);
    case kLocationYem: {
        Console* node = FindConsole(console);
        return node && Release(FindNumber(node->m_Yem.m_Optos, number));
    }
    default:
        return false;
    }
}

// False leaves userKind untouched, so a caller that ignores the result reads its own old value.
bool SystemResources::GetIOModuleRelayUsage(int console, int module, int number, int& userKind) const
{
    const IOModule* node = FindIOModule(console, module);
    return node && Usage(FindNumber(node->m_Relays, number), userKind);
}

bool SystemResources::GetIOModuleOptoUsage(int console, int module, int number, int& userKind) const
{
    const IOModule* node = FindIOModule(console, module);
    return node && Usage(FindNumber(node->m_Optos, number), userKind);
}

bool SystemResources::GetConsoleRelayUsage(int console, int number, int& userKind) const
{
    const Console* node = FindConsole(console);
    return node && Usage(FindNumber(node->m_ZurRelays, number), userKind);
}

bool SystemResources::GetConsoleOptoUsage(int console, int number, int& userKind) const
{
    const Console* node = FindConsole(console);
    return node && Usage(FindNumber(node->m_ZurOptos, number), userKind);
}

// Can also report the kinds the build sets for the box itself, kResourceYemFunction and
// kResourceNoYem.
bool SystemResources::GetYemRelayUsage(int console, int number, int& userKind) const
{
    const Console* node = FindConsole(console);
    return node && Usage(FindNumber(node->m_Yem.m_Relays, number), userKind);
}

bool SystemResources::GetYemOptoUsage(int console, int number, int& userKind) const
{
    const Console* node = FindConsole(console);
    return node && Usage(FindNumber(node->m_Yem.m_Optos, number), userKind);
}

// First-free finders -----------------------------------------------------------------------------

namespace {

// The first free relay (or opto) of the console: ZUR, then YEM, then the I/O modules.
template <class Select>
bool FirstFreeOnConsole(const Console& node, Select select, int& number, int& location, int& position)
{
    // The selector receives both lists and returns one, so the same search order serves relays and
    // optos. The test is >= 0 because relay 0 is valid.
    if (const int zur = FirstFree(select(node.m_ZurRelays, node.m_ZurOptos)); zur >= 0) {
        number = zur;
        location = kLocationShelf;
        position = kShelfCentralPosition;
        return true;
    }
    if (const int yem = FirstFree(select(node.m_Yem.m_Relays, node.m_Yem.m_Optos)); yem >= 0) {
        number = yem;
        location = kLocationYem;
        // Matches the position that the build gives the box's nodes.
        position = 0;
        return true;
    }
    // Modules are tried in list order, which is that of the operator-module entries, not of their
    // addresses.
    for (const IOModule& module : node.m_IOModules) {
        if (const int free = FirstFree(select(module.m_Relays, module.m_Optos)); free >= 0) {
            number = free;
            location = kLocationIOModule;
            position = module.m_byPosition;
            return true;
        }
    }
    return false;
}

// The return type is spelled out so that the list comes back by reference; a deduced type would
// copy the whole vector at every call.
const auto kRelays = [](const std::vector<Relay>& relays, const std::vector<Opto>&) -> const std::vector<Relay>& {
    return relays;
};
const auto kOptos = [](const std::vector<Relay>&, const std::vector<Opto>& optos) -> const std::vector<Opto>& {
    return optos;
};

// Leaves out the central processor and the audio box, for users that need a place on an I/O
// module. Both outputs stay untouched when nothing is free.
template <class Select>
bool FirstFreeOnModules(const Console& node, Select select, int& module, int& number)
{
    for (const IOModule& ioModule : node.m_IOModules) {
        if (const int free = FirstFree(select(ioModule.m_Relays, ioModule.m_Optos)); free >= 0) {
            module = ioModule.m_byPosition;
            number = free;
            return true;
        }
    }
    return false;
}

}  // namespace

// The outputs come as number, location, position. The last two and the number can be handed to
// ReserveRelay, which takes them in another order.
bool SystemResources::FirstFreeRelay(int console, int& number, int& location, int& position) const
{
    const Console* node = FindConsole(console);
    return node && FirstFreeOnConsole(*node, kRelays, number, location, position);
}

bool SystemResources::FirstFreeOpto(int console, int& number, int& location, int& position) const
{
    const Console* node = FindConsole(console);
    return node && FirstFreeOnConsole(*node, kOptos, number, location, position);
}

// Here the number comes last, whereas FirstFreeRelay has it first. All are int references, so the
// compiler does not notice a swap.
bool SystemResources::FirstFreeRelayInSystem(int& console, int& location, int& position, int& number) const
{
    for (const Console& node : m_Consoles)
        if (FirstFreeOnConsole(node, kRelays, number, location, position)) {
            // Set only on success; the inner search has filled in the other three by then.
            console = node.m_byNumber;
            return true;
        }
    return false;
}

// The first console in the tree with any free opto wins, even if that opto is on an I/O module and
// a later console has one on its central processor.
bool SystemResources::FirstFreeOptoInSystem(int& console, int& location, int& position, int& number) const
{
    for (const Console& node : m_Consoles)
        if (FirstFreeOnConsole(node, kOptos, number, location, position)) {
            console = node.m_byNumber;
            return true;
        }
    return false;
}

// The module comes out as its address byte, the form that ReserveIOModuleRelay expects.
bool SystemResources::FirstFreeIOModuleRelay(int console, int& module, int& number) const
{
    const Console* node = FindConsole(console);
    return node && FirstFreeOnModules(*node, kRelays, module, number);
}

bool SystemResources::FirstFreeIOModuleOpto(int console, int& module, int& number) const
{
    const Console* node = FindConsole(console);
    return node && FirstFreeOnModules(*node, kOptos, module, number);
}

// The value -1 stands both for a full module and for one that is not in the tree.
int SystemResources::FirstFreeRelayOnIOModule(int console, int module) const
{
    const IOModule* node = FindIOModule(console, module);
    return node ? FirstFree(node->m_Relays) : -1;
}

int SystemResources::FirstFreeOptoOnIOModule(int console, int module) const
{
    const IOModule* node = FindIOModule(console, module);
    return node ? FirstFree(node->m_Optos) : -1;
}

int SystemResources::FirstFreeConsoleRelay(int console) const
{
    const Console* node = FindConsole(console);
    return node ? FirstFree(node->m_ZurRelays) : -1;
}

// On an untouched console this gives 2, the lowest number the build adds, not 0.
int SystemResources::FirstFreeConsoleOpto(int console) const
{
    const Console* node = FindConsole(console);
    return node ? FirstFree(node->m_ZurOptos) : -1;
}

// Gives -1 when the box is absent and the build has marked all four of its relays as held.
int SystemResources::FirstFreeYemRelay(int console) const
{
    const Console* node = FindConsole(console);
    return node ? FirstFree(node->m_Yem.m_Relays) : -1;
}

int SystemResources::FirstFreeYemOpto(int console) const
{
    const Console* node = FindConsole(console);
    return node ? FirstFree(node->m_Yem.m_Optos) : -1;
}

// Counts -----------------------------------------------------------------------------------------

int SystemResources::CountFreeIOModuleRelays(int console) const
{
    const Console* node = FindConsole(console);
    // Stays 0 for an unknown console and for one without I/O modules.
    int count = 0;
    if (node)
        for (const IOModule& module : node->m_IOModules)
            count += CountFree(module.m_Relays);
    return count;
}

// At most 1, as the build adds a single relay for the central processor.
int SystemResources::CountFreeConsoleRelays(int console) const
{
    const Console* node = FindConsole(console);
    return node ? CountFree(node->m_ZurRelays) : 0;
}

int SystemResources::CountFreeYemRelays(int console) const
{
    const Console* node = FindConsole(console);
    return node ? CountFree(node->m_Yem.m_Relays) : 0;
}

// A console with two I/O modules and nothing held gives 12 + 1 + 4 = 17 relays. Those on VIK
// circuits are not counted.
int SystemResources::CountFreeRelays(int console) const
{
    return CountFreeIOModuleRelays(console) + CountFreeConsoleRelays(console) + CountFreeYemRelays(console);
}

int SystemResources::CountFreeIOModuleOptos(int console) const
{
    const Console* node = FindConsole(console);
    int count = 0;
    if (node)
        for (const IOModule& module : node->m_IOModules)
            count += CountFree(module.m_Optos);
    return count;
}

int SystemResources::CountFreeConsoleOptos(int console) const
{
    const Console* node = FindConsole(console);
    return node ? CountFree(node->m_ZurOptos) : 0;
}

int SystemResources::CountFreeYemOptos(int console) const
{
    const Console* node = FindConsole(console);
    return node ? CountFree(node->m_Yem.m_Optos) : 0;
}

// The same untouched console with two I/O modules gives 24 + 2 + 4 = 30 optos.
int SystemResources::CountFreeOptos(int console) const
{
    return CountFreeIOModuleOptos(console) + CountFreeConsoleOptos(console) + CountFreeYemOptos(console);
}

// Each console is looked up again by its number, so the sum is right as long as no two nodes share
// a number.
int SystemResources::CountFreeOptosInSystem() const
{
    int count = 0;
    for (const Console& node : m_Consoles)
        count += CountFreeOptos(node.m_byNumber);
    return count;
}

// Despite the name this also counts the central processor and the audio box, since HasFreeRelay
// does.
bool SystemResources::AnyFreeIORelay() const
{
    return std::any_of(m_Consoles.begin(), m_Consoles.end(),
                       [this](const Console& node) { return HasFreeRelay(node.m_byNumber); });
}

bool SystemResources::AnyFreeIOOpto() const
{
    return std::any_of(m_Consoles.begin(), m_Consoles.end(),
                       [this](const Console& node) { return HasFreeOpto(node.m_byNumber); });
}

// The count must be met by one console, not by all together: two consoles with three free relays
// each do not satisfy a count of 4. Only relays on I/O modules count here, though they may be
// spread over several modules of that console.
bool SystemResources::HasFreeIORelays(int count) const
{
    return std::any_of(m_Consoles.begin(), m_Consoles.end(),
                       [&](const Console& node) { return CountFreeIOModuleRelays(node.m_byNumber) >= count; });
}

// I/O modules for receiver cells -------------------------------------------------------------------

bool SystemResources::AnyIOModuleFitsReceiverCell() const
{
    // The two values are only places for the search to write to; the answer is whether it found
    // anything.
    int console = 0;
    int module = 0;
    return FirstIOModuleForReceiverCell(console, module);
}

bool SystemResources::ConsoleHasIOModuleForReceiverCell(int console) const
{
    int module = 0;
    return FirstIOModuleForReceiverCellOnConsole(console, module);
}

// The module is judged as it stands now, so relays and optos that a cell already holds on it do
// not count in its favour.
bool SystemResources::IOModuleFitsReceiverCell(int console, int module) const
{
    const IOModule* node = FindIOModule(console, module);
    return node && FitsReceiverCell(*node);
}

bool SystemResources::FirstIOModuleForReceiverCell(int& console, int& module) const
{
    // The inner search writes module itself; console is added only when it succeeds, so both stay
    // as they were on false.
    for (const Console& node : m_Consoles)
        if (FirstIOModuleForReceiverCellOnConsole(node.m_byNumber, module)) {
            console = node.m_byNumber;
            return true;
        }
    return false;
}

bool SystemResources::FirstIOModuleForReceiverCellOnConsole(int console, int& module) const
{
    const Console* node = FindConsole(console);
    if (!node)
        return false;
    // The first module with enough of both wins. Free relays on one module and free optos on
    // another are not combined.
    for (const IOModule& ioModule : node->m_IOModules)
        if (FitsReceiverCell(ioModule)) {
            module = ioModule.m_byPosition;
            return true;
        }
    return false;
}

}  // namespace ResourceManagement
