// The hardware resource tree of the whole console system, derived from the application database:
// every defined console with its VIKs, I/O modules, ZUR relay and optos and YEM I/O, each resource
// with the kind of user that holds it, and the number of free auxiliary I/O addresses. The
// document owns one and rebuilds it whenever its application database is replaced; the editors
// ask questions of their own copies, reserve and release in them, and hand them back.
//
// Resources are addressed by console number, VIK or I/O module position and number, compared as
// bytes. A missing console, module or resource answers false (a count 0, a number -1); a
// reservation fails on a resource that is not free, even when it carries the requested kind; a
// release always frees. The fire amplifier and circuit fitness questions read the document's
// console table afresh on each call and answer false without a document.
#pragma once

#include "zorm/hwres/core/resource_nodes.h"
#include "zorm/shell/core/resource_model.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ResourceManagement {

// All of the 2048 auxiliary I/O addresses.
inline constexpr int kIOAddresses = 2048;

class SystemResources : public ResourceModel {
public:
    // An empty tree with no free I/O address. The reset flag is the document's: the tables a
    // build reads belong to that build, so there is nothing left over to forget.
    explicit SystemResources(bool reset = false);
    SystemResources(const SystemResources& other) = default;
    // Replaces this tree by a deep copy of the other's consoles and its free I/O address count.
    SystemResources& operator=(const SystemResources& other) = default;
    ~SystemResources() override = default;

    // Rebuilds the tree from the database: its defined consoles 0 to 35 and the free I/O
    // addresses left by the outputs, inputs and receiver cells.
    void Build(const Dbase& dbase) override;
    std::unique_ptr<ResourceModel> Clone() const override;
    // The users of every VIK relay and opto as Build finds them in the database.
    void FindCircuitIOUsers(const Dbase& dbase) override;

    const std::vector<Console>& Consoles() const { return m_Consoles; }
    int GetFreeIOAddressCount() const { return m_wFreeIOAddresses; }

    // Finders: the node, null when it is not in the tree.
    Console* FindConsole(int console);
    const Console* FindConsole(int console) const;
    static const VIK* FindVik(const Console& console, int position);
    static const IOModule* FindIOModule(const Console& console, int position);

    // Audio ports.
    bool HasFreeAudioPort(int console) const override;
    bool HasFreeAudioPortOnVik(int console, int position) const override;
    bool IsAudioPortAvailable(int console, int position, int port, int userKind) const override;
    bool ReserveAudioPort(int console, int position, int port, int userKind) override;
    bool ReleaseAudioPort(int console, int position, int port) override;
    bool FirstFreeAudioPort(int& console, int& position, int& port) const override;
    bool GetAudioPortUsage(int console, int position, int port, int& userKind) const override;

    // Audio ports for fire amplifiers.
    bool HasFreeFireAmpPort(int console) const override;
    bool HasFreeFireAmpPortOnVik(int console, int position) const override;
    bool IsFireAmpPortAvailable(int console, int position, int port) const override;
    bool FirstFreeFireAmpPort(int& console, int& position, int& port) const override;
    bool AnyConsoleHasFireAmpPort() const override;

    // Radio circuits.
    bool HasFreeRadioCircuit(int console) const override;
    bool HasFreeRadioCircuitOnVik(int console, int position) const override;
    bool IsRadioCircuitFree(int console, int position, int circuit) const override;
    bool ReserveRadioCircuit(int console, int position, int circuit) override;
    bool ReleaseRadioCircuit(int console, int position, int circuit) override;
    bool FirstFreeRadioCircuit(int& console, int& position, int& circuit) const override;
    bool HasNoRadioCircuits(int console) const override;
    bool GetRadioCircuitUsage(int console, int position, int circuit, int& userKind) const override;

    // Radio circuits fit for a channel interface type.
    bool AnyCircuitForMode(int interfaceType) const override;
    bool HasCircuitForMode(int console, int interfaceType) const override;
    bool HasCircuitForModeOnVik(int console, int position, int interfaceType) const override;
    bool IsCircuitUsableForMode(int console, int position, int circuit, int interfaceType) const override;
    // The rule: a free circuit; for type 6 (Vexa) also on a VIK half of model 4, by the console
    // table given.
    static bool CircuitFitsMode(const RadioCircuit& circuit, const VIK& vik, const Console& console,
                                int interfaceType, const DbRArray<DbConsole>* consoles);

    // Relays and optos per place.
    bool HasFreeRelay(int console) const override;
    bool HasFreeOpto(int console) const override;
    bool HasFreeIOModuleRelay(int console) const override;
    bool HasFreeIOModuleOpto(int console) const override;
    bool HasFreeRelayOnIOModule(int console, int module) const override;
    bool HasFreeOptoOnIOModule(int console, int module) const override;
    bool HasFreeConsoleRelay(int console) const override;
    bool HasFreeConsoleOpto(int console) const override;
    bool HasFreeYemRelay(int console) const override;
    bool HasFreeYemOpto(int console) const override;
    bool IsIOModuleRelayAvailable(int console, int module, int number, int userKind) const override;
    bool IsIOModuleOptoFree(int console, int module, int number) const override;
    bool IsConsoleRelayAvailable(int console, int number, int userKind) const override;
    bool IsConsoleOptoFree(int console, int number) const override;
    bool IsYemRelayFree(int console, int number) const override;
    bool IsYemOptoFree(int console, int number) const override;
    bool ReserveIOModuleRelay(int console, int module, int number, int userKind) override;
    bool ReserveIOModuleOpto(int console, int module, int number, int userKind) override;
    bool ReserveConsoleRelay(int console, int number, int userKind) override;
    bool ReserveConsoleOpto(int console, int number, int userKind) override;
    bool ReserveRelay(int console, int location, int position, int number, int userKind) override;
    bool ReserveOpto(int console, int location, int position, int number, int userKind) override;
    bool ReleaseIOModuleRelay(int console, int module, int number) override;
    bool ReleaseIOModuleOpto(int console, int module, int number) override;
    bool ReleaseConsoleRelay(int console, int number) override;
    bool ReleaseConsoleOpto(int console, int number) override;
    bool ReleaseRelay(int console, int location, int position, int number) override;
    bool ReleaseOpto(int console, int location, int position, int number) override;
    bool GetIOModuleRelayUsage(int console, int module, int number, int& userKind) const override;
    bool GetIOModuleOptoUsage(int console, int module, int number, int& userKind) const override;
    bool GetConsoleRelayUsage(int console, int number, int& userKind) const override;
    bool GetConsoleOptoUsage(int console, int number, int& userKind) const override;
    bool GetYemRelayUsage(int console, int number, int& userKind) const override;
    bool GetYemOptoUsage(int console, int number, int& userKind) const override;

    // First-free finders.
    bool FirstFreeRelay(int console, int& number, int& location, int& position) const override;
    bool FirstFreeOpto(int console, int& number, int& location, int& position) const override;
    bool FirstFreeRelayInSystem(int& console, int& location, int& position, int& number) const override;
    bool FirstFreeOptoInSystem(int& console, int& location, int& position, int& number) const override;
    bool FirstFreeIOModuleRelay(int console, int& module, int& number) const override;
    bool FirstFreeIOModuleOpto(int console, int& module, int& number) const override;
    int FirstFreeRelayOnIOModule(int console, int module) const override;
    int FirstFreeOptoOnIOModule(int console, int module) const override;
    int FirstFreeConsoleRelay(int console) const override;
    int FirstFreeConsoleOpto(int console) const override;
    int FirstFreeYemRelay(int console) const override;
    int FirstFreeYemOpto(int console) const override;

    // Counts and system-wide questions.
    int CountFreeIOModuleRelays(int console) const override;
    int CountFreeConsoleRelays(int console) const override;
    int CountFreeYemRelays(int console) const override;
    int CountFreeRelays(int console) const override;
    int CountFreeIOModuleOptos(int console) const override;
    int CountFreeConsoleOptos(int console) const override;
    int CountFreeYemOptos(int console) const override;
    int CountFreeOptos(int console) const override;
    int CountFreeOptosInSystem() const override;
    bool AnyFreeIORelay() const override;
    bool AnyFreeIOOpto() const override;
    bool HasFreeIORelays(int count) const override;

    // I/O modules for receiver cells.
    bool AnyIOModuleFitsReceiverCell() const override;
    bool ConsoleHasIOModuleForReceiverCell(int console) const override;
    bool IOModuleFitsReceiverCell(int console, int module) const override;
    bool FirstIOModuleForReceiverCell(int& console, int& module) const override;
    bool FirstIOModuleForReceiverCellOnConsole(int console, int& module) const override;

    // I/O addresses: never below 0, never above 2048.
    void UseIOAddress() override;
    int FreeIOAddress() override;
    bool HasFreeIOAddress() const override;

    void ReleaseUsage(int userKind) override;

    // New nodes with every resource free: a console with its ZUR relay, ZUR optos and YEM I/O; a
    // VIK of the type and circuit kinds given; an I/O module. False when the console has no node
    // or the node is already there, for a console number beyond 0 to 35, a VIK position beyond 1
    // to 3 and a VIK that cannot be built.
    bool AddConsole(int console) override;
    bool AddVik(int console, int position, int type, int kind1, int kind2, int kind3, int kind4) override;
    bool AddIOModule(int console, int module) override;
    // A single VIK becomes dual with circuits 3 and 4 of these kinds, or a dual VIK single
    // (when nothing uses its second half); a circuit of a VIK takes another kind (when the check
    // allows it). The resources a new shape adds are free; those it drops go.
    bool MakeVikDual(int console, int position, int kind3, int kind4) override;
    bool MakeVikSingle(int console, int position) override;
    bool ChangeVikCircuit(int console, int position, int circuit, int kind) override;
    // The checks refuse with one message box (OK, the program's name as caption): a heading and
    // a line for each reason found. A deletion they allow has happened when they answer true.
    // The checks that read the application database take the document's tables afresh and
    // refuse silently without a document; a console, VIK or I/O module without a node is
    // refused silently too.
    bool CanDeleteConsole(int console) override;
    bool CanDeleteVik(int console, int position) override;
    bool CanDeleteIOModule(int console, int module) override;
    bool CanMakeVikSingle(int console, int position, bool show) override;
    bool CanChangeVikCircuit(int console, int position, int circuit, int kind, bool show) override;
    // Whether the channels on the half's radio circuits (circuits 1 and 2 for half 0, else 3 and
    // 4) suit the VIK model the half is changing to; when they do not, ShowVikModelConflict.
    bool ChannelsAllowCircuitKind(int console, int position, int newModel, int oldModel, int genII,
                                  int half) override;

private:
    VIK* FindVik(int console, int position);
    const VIK* FindVik(int console, int position) const;
    IOModule* FindIOModule(int console, int module);
    const IOModule* FindIOModule(int console, int module) const;

    std::vector<Console> m_Consoles;
    std::uint16_t m_wFreeIOAddresses = 0;
};

// The message of a VIK model change that channels refuse: "Cannot change <old> to <new>
// because:" and the kinds of channel the change of models excludes; for the pairs of models that
// exclude none, no message.
void ShowVikModelConflict(int newModel, int oldModel, int genII);

// The factory the program installs: the document's tree, made with the reset flag.
ResourceModelFactory SystemResourcesFactory();

}  // namespace ResourceManagement
