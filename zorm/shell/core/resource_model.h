// The hardware resource tree of a configuration, as the editors see it: which audio ports, radio
// circuits, relays, optos and I/O addresses of the console system exist and which kind of user
// holds each. The editors never look into the tree; they ask these questions, reserve and release
// single resources, and change the tree's shape when consoles, VIKs and I/O modules come and go.
// The document keeps one tree, built from the application database by the factory the program
// installs (SetResourceModelFactory); an editor works on a copy and hands it back when it saves.
//
// Addresses: consoles 0 to 35; VIK positions 1 to 3 with audio ports 0 to 11 and radio circuits
// 0, 3, 6, 9; the console's own relay 0 and optos 2 and 3; I/O module positions with relays 0 to 5
// and optos 0 to 11; the audio box's relays and optos 0 to 3. By location: 0 the shelf (position
// 5, the central processor), 1 an I/O module (its position), 2 the audio box. A resource is free
// while its user kind is 0. User-interface thread only.
//
// NoResourceModel stands in while the program has no tree: nothing is free, reservations and
// tree edits fail, releases find nothing, and the refusal checks refuse with a log record.
#pragma once

#include <functional>
#include <memory>

class Dbase;

// The kinds of user that hold a resource.
enum ResourceUserKind : int {
    kResourceFree = 0,
    kResourcePA = 1,
    kResourceMonitorSpeaker = 2,
    kResourceAuxIO = 3,
    kResourceRadioChannel = 4,
    kResourceYemFunction = 5,
    kResourceReceiverCell = 6,
    kResourceFireAmplifier = 7,
    kResourceNoYem = 8,
};

// Where a relay or opto lies.
enum ResourceLocation : int { kLocationShelf = 0, kLocationIOModule = 1, kLocationYem = 2 };
// The position of the central processor's own relays and optos on the shelf.
inline constexpr int kShelfCentralPosition = 5;

class ResourceModel {
public:
    virtual ~ResourceModel() = default;
    virtual void Build(const Dbase& dbase) = 0;
    virtual std::unique_ptr<ResourceModel> Clone() const = 0;
    // The relays and optos of VIK circuits are reserved by nobody: their users are found afresh
    // in the database, as a build finds them. The document does it whenever a tree comes back.
    virtual void FindCircuitIOUsers(const Dbase& /*dbase*/) {}

    // Audio ports.
    virtual bool HasFreeAudioPort(int console) const = 0;
    virtual bool HasFreeAudioPortOnVik(int console, int position) const = 0;
    virtual bool IsAudioPortAvailable(int console, int position, int port, int userKind) const = 0;
    virtual bool ReserveAudioPort(int console, int position, int port, int userKind) = 0;
    virtual bool ReleaseAudioPort(int console, int position, int port) = 0;
    virtual bool FirstFreeAudioPort(int& console, int& position, int& port) const = 0;
    virtual bool GetAudioPortUsage(int console, int position, int port, int& userKind) const = 0;

    // Audio ports for fire amplifiers: free, on a circuit of kind 1 of a Gen II VIK.
    virtual bool HasFreeFireAmpPort(int console) const = 0;
    virtual bool HasFreeFireAmpPortOnVik(int console, int position) const = 0;
    virtual bool IsFireAmpPortAvailable(int console, int position, int port) const = 0;
    virtual bool FirstFreeFireAmpPort(int& console, int& position, int& port) const = 0;
    virtual bool AnyConsoleHasFireAmpPort() const = 0;

    // Radio circuits.
    virtual bool HasFreeRadioCircuit(int console) const = 0;
    virtual bool HasFreeRadioCircuitOnVik(int console, int position) const = 0;
    virtual bool IsRadioCircuitFree(int console, int position, int circuit) const = 0;
    virtual bool ReserveRadioCircuit(int console, int position, int circuit) = 0;
    virtual bool ReleaseRadioCircuit(int console, int position, int circuit) = 0;
    virtual bool FirstFreeRadioCircuit(int& console, int& position, int& circuit) const = 0;
    // True when no VIK of the console has a radio circuit, and when the console is not in the tree.
    virtual bool HasNoRadioCircuits(int console) const = 0;
    virtual bool GetRadioCircuitUsage(int console, int position, int circuit, int& userKind) const = 0;

    // Radio circuits fit for a channel interface type (type 6 needs a Vexa half).
    virtual bool AnyCircuitForMode(int interfaceType) const = 0;
    virtual bool HasCircuitForMode(int console, int interfaceType) const = 0;
    virtual bool HasCircuitForModeOnVik(int console, int position, int interfaceType) const = 0;
    virtual bool IsCircuitUsableForMode(int console, int position, int circuit, int interfaceType) const = 0;

    // Relays and optos per place.
    virtual bool HasFreeRelay(int console) const = 0;
    virtual bool HasFreeOpto(int console) const = 0;
    virtual bool HasFreeIOModuleRelay(int console) const = 0;
    virtual bool HasFreeIOModuleOpto(int console) const = 0;
    virtual bool HasFreeRelayOnIOModule(int console, int module) const = 0;
    virtual bool HasFreeOptoOnIOModule(int console, int module) const = 0;
    virtual bool HasFreeConsoleRelay(int console) const = 0;
    virtual bool HasFreeConsoleOpto(int console) const = 0;
    virtual bool HasFreeYemRelay(int console) const = 0;
    virtual bool HasFreeYemOpto(int console) const = 0;
    virtual bool IsIOModuleRelayAvailable(int console, int module, int number, int userKind) const = 0;
    virtual bool IsIOModuleOptoFree(int console, int module, int number) const = 0;
    virtual bool IsConsoleRelayAvailable(int console, int number, int userKind) const = 0;
    virtual bool IsConsoleOptoFree(int console, int number) const = 0;
    virtual bool IsYemRelayFree(int console, int number) const = 0;
    virtual bool IsYemOptoFree(int console, int number) const = 0;
    virtual bool ReserveIOModuleRelay(int console, int module, int number, int userKind) = 0;
    virtual bool ReserveIOModuleOpto(int console, int module, int number, int userKind) = 0;
    virtual bool ReserveConsoleRelay(int console, int number, int userKind) = 0;
    virtual bool ReserveConsoleOpto(int console, int number, int userKind) = 0;
    virtual bool ReserveRelay(int console, int location, int position, int number, int userKind) = 0;
    virtual bool ReserveOpto(int console, int location, int position, int number, int userKind) = 0;
    virtual bool ReleaseIOModuleRelay(int console, int module, int number) = 0;
    virtual bool ReleaseIOModuleOpto(int console, int module, int number) = 0;
    virtual bool ReleaseConsoleRelay(int console, int number) = 0;
    virtual bool ReleaseConsoleOpto(int console, int number) = 0;
    virtual bool ReleaseRelay(int console, int location, int position, int number) = 0;
    virtual bool ReleaseOpto(int console, int location, int position, int number) = 0;
    virtual bool GetIOModuleRelayUsage(int console, int module, int number, int& userKind) const = 0;
    virtual bool GetIOModuleOptoUsage(int console, int module, int number, int& userKind) const = 0;
    virtual bool GetConsoleRelayUsage(int console, int number, int& userKind) const = 0;
    virtual bool GetConsoleOptoUsage(int console, int number, int& userKind) const = 0;
    virtual bool GetYemRelayUsage(int console, int number, int& userKind) const = 0;
    virtual bool GetYemOptoUsage(int console, int number, int& userKind) const = 0;

    // First-free finders: the console's own first, then its audio box, then its I/O modules.
    virtual bool FirstFreeRelay(int console, int& number, int& location, int& position) const = 0;
    virtual bool FirstFreeOpto(int console, int& number, int& location, int& position) const = 0;
    virtual bool FirstFreeRelayInSystem(int& console, int& location, int& position, int& number) const = 0;
    virtual bool FirstFreeOptoInSystem(int& console, int& location, int& position, int& number) const = 0;
    virtual bool FirstFreeIOModuleRelay(int console, int& module, int& number) const = 0;
    virtual bool FirstFreeIOModuleOpto(int console, int& module, int& number) const = 0;
    // The number, -1 when none.
    virtual int FirstFreeRelayOnIOModule(int console, int module) const = 0;
    virtual int FirstFreeOptoOnIOModule(int console, int module) const = 0;
    virtual int FirstFreeConsoleRelay(int console) const = 0;
    virtual int FirstFreeConsoleOpto(int console) const = 0;
    virtual int FirstFreeYemRelay(int console) const = 0;
    virtual int FirstFreeYemOpto(int console) const = 0;

    // Counts and system-wide questions.
    virtual int CountFreeIOModuleRelays(int console) const = 0;
    virtual int CountFreeConsoleRelays(int console) const = 0;
    virtual int CountFreeYemRelays(int console) const = 0;
    virtual int CountFreeRelays(int console) const = 0;
    virtual int CountFreeIOModuleOptos(int console) const = 0;
    virtual int CountFreeConsoleOptos(int console) const = 0;
    virtual int CountFreeYemOptos(int console) const = 0;
    virtual int CountFreeOptos(int console) const = 0;
    virtual int CountFreeOptosInSystem() const = 0;
    virtual bool AnyFreeIORelay() const = 0;
    virtual bool AnyFreeIOOpto() const = 0;
    // The I/O modules of one console together have at least `count` free relays.
    virtual bool HasFreeIORelays(int count) const = 0;

    // I/O modules for receiver cells: at least 2 free relays and 3 free optos on one module.
    virtual bool AnyIOModuleFitsReceiverCell() const = 0;
    virtual bool ConsoleHasIOModuleForReceiverCell(int console) const = 0;
    virtual bool IOModuleFitsReceiverCell(int console, int module) const = 0;
    virtual bool FirstIOModuleForReceiverCell(int& console, int& module) const = 0;
    virtual bool FirstIOModuleForReceiverCellOnConsole(int console, int& module) const = 0;

    // The free I/O addresses (2048 in all) of auxiliary I/Os and receiver cells.
    virtual void UseIOAddress() = 0;
    virtual int FreeIOAddress() = 0;
    virtual bool HasFreeIOAddress() const = 0;

    // Frees everything held by that user kind.
    virtual void ReleaseUsage(int userKind) = 0;

    // Tree edits; true when the tree changed.
    virtual bool AddConsole(int console) = 0;
    virtual bool AddVik(int console, int position, int type, int kind1, int kind2, int kind3, int kind4) = 0;
    virtual bool AddIOModule(int console, int module) = 0;
    virtual bool MakeVikDual(int console, int position, int kind3, int kind4) = 0;
    virtual bool MakeVikSingle(int console, int position) = 0;
    virtual bool ChangeVikCircuit(int console, int position, int circuit, int kind) = 0;

    // Checks. An allowed deletion has happened when the check answers true; a refusal is
    // explained to the user (always for deletions, with the show flag for the others).
    virtual bool CanDeleteConsole(int console) = 0;
    virtual bool CanDeleteVik(int console, int position) = 0;
    virtual bool CanDeleteIOModule(int console, int module) = 0;
    virtual bool CanMakeVikSingle(int console, int position, bool show) = 0;
    virtual bool CanChangeVikCircuit(int console, int position, int circuit, int kind, bool show) = 0;
    virtual bool ChannelsAllowCircuitKind(int console, int position, int newModel, int oldModel, int genII,
                                          int half) = 0;
};

using ResourceModelFactory = std::function<std::unique_ptr<ResourceModel>()>;
void SetResourceModelFactory(ResourceModelFactory factory);
// The installed factory's new tree; null without a factory.
std::unique_ptr<ResourceModel> MakeResourceModel();

// The stand-in while there is no tree.
class NoResourceModel : public ResourceModel {
public:
    // The record a refused check logs (level 3).
    static constexpr const char* kNoModelText = "No hardware resource model";

    void Build(const Dbase& /*dbase*/) override {}
    std::unique_ptr<ResourceModel> Clone() const override { return std::make_unique<NoResourceModel>(*this); }

    bool HasFreeAudioPort(int) const override { return false; }
    bool HasFreeAudioPortOnVik(int, int) const override { return false; }
    bool IsAudioPortAvailable(int, int, int, int) const override { return false; }
    bool ReserveAudioPort(int, int, int, int) override { return false; }
    bool ReleaseAudioPort(int, int, int) override { return false; }
    bool FirstFreeAudioPort(int&, int&, int&) const override { return false; }
    bool GetAudioPortUsage(int, int, int, int&) const override { return false; }
    bool HasFreeFireAmpPort(int) const override { return false; }
    bool HasFreeFireAmpPortOnVik(int, int) const override { return false; }
    bool IsFireAmpPortAvailable(int, int, int) const override { return false; }
    bool FirstFreeFireAmpPort(int&, int&, int&) const override { return false; }
    bool AnyConsoleHasFireAmpPort() const override { return false; }
    bool HasFreeRadioCircuit(int) const override { return false; }
    bool HasFreeRadioCircuitOnVik(int, int) const override { return false; }
    bool IsRadioCircuitFree(int, int, int) const override { return false; }
    bool ReserveRadioCircuit(int, int, int) override { return false; }
    bool ReleaseRadioCircuit(int, int, int) override { return false; }
    bool FirstFreeRadioCircuit(int&, int&, int&) const override { return false; }
    bool HasNoRadioCircuits(int) const override { return true; }
    bool GetRadioCircuitUsage(int, int, int, int&) const override { return false; }
    bool AnyCircuitForMode(int) const override { return false; }
    bool HasCircuitForMode(int, int) const override { return false; }
    bool HasCircuitForModeOnVik(int, int, int) const override { return false; }
    bool IsCircuitUsableForMode(int, int, int, int) const override { return false; }
    bool HasFreeRelay(int) const override { return false; }
    bool HasFreeOpto(int) const override { return false; }
    bool HasFreeIOModuleRelay(int) const override { return false; }
    bool HasFreeIOModuleOpto(int) const override { return false; }
    bool HasFreeRelayOnIOModule(int, int) const override { return false; }
    bool HasFreeOptoOnIOModule(int, int) const override { return false; }
    bool HasFreeConsoleRelay(int) const override { return false; }
    bool HasFreeConsoleOpto(int) const override { return false; }
    bool HasFreeYemRelay(int) const override { return false; }
    bool HasFreeYemOpto(int) const override { return false; }
    bool IsIOModuleRelayAvailable(int, int, int, int) const override { return false; }
    bool IsIOModuleOptoFree(int, int, int) const override { return false; }
    bool IsConsoleRelayAvailable(int, int, int) const override { return false; }
    bool IsConsoleOptoFree(int, int) const override { return false; }
    bool IsYemRelayFree(int, int) const override { return false; }
    bool IsYemOptoFree(int, int) const override { return false; }
    bool ReserveIOModuleRelay(int, int, int, int) override { return false; }
    bool ReserveIOModuleOpto(int, int, int, int) override { return false; }
    bool ReserveConsoleRelay(int, int, int) override { return false; }
    bool ReserveConsoleOpto(int, int, int) override { return false; }
    bool ReserveRelay(int, int, int, int, int) override { return false; }
    bool ReserveOpto(int, int, int, int, int) override { return false; }
    bool ReleaseIOModuleRelay(int, int, int) override { return false; }
    bool ReleaseIOModuleOpto(int, int, int) override { return false; }
    bool ReleaseConsoleRelay(int, int) override { return false; }
    bool ReleaseConsoleOpto(int, int) override { return false; }
    bool ReleaseRelay(int, int, int, int) override { return false; }
    bool ReleaseOpto(int, int, int, int) override { return false; }
    bool GetIOModuleRelayUsage(int, int, int, int&) const override { return false; }
    bool GetIOModuleOptoUsage(int, int, int, int&) const override { return false; }
    bool GetConsoleRelayUsage(int, int, int&) const override { return false; }
    bool GetConsoleOptoUsage(int, int, int&) const override { return false; }
    bool GetYemRelayUsage(int, int, int&) const override { return false; }
    bool GetYemOptoUsage(int, int, int&) const override { return false; }
    bool FirstFreeRelay(int, int&, int&, int&) const override { return false; }
    bool FirstFreeOpto(int, int&, int&, int&) const override { return false; }
    bool FirstFreeRelayInSystem(int&, int&, int&, int&) const override { return false; }
    bool FirstFreeOptoInSystem(int&, int&, int&, int&) const override { return false; }
    bool FirstFreeIOModuleRelay(int, int&, int&) const override { return false; }
    bool FirstFreeIOModuleOpto(int, int&, int&) const override { return false; }
    int FirstFreeRelayOnIOModule(int, int) const override { return -1; }
    int FirstFreeOptoOnIOModule(int, int) const override { return -1; }
    int FirstFreeConsoleRelay(int) const override { return -1; }
    int FirstFreeConsoleOpto(int) const override { return -1; }
    int FirstFreeYemRelay(int) const override { return -1; }
    int FirstFreeYemOpto(int) const override { return -1; }
    int CountFreeIOModuleRelays(int) const override { return 0; }
    int CountFreeConsoleRelays(int) const override { return 0; }
    int CountFreeYemRelays(int) const override { return 0; }
    int CountFreeRelays(int) const override { return 0; }
    int CountFreeIOModuleOptos(int) const override { return 0; }
    int CountFreeConsoleOptos(int) const override { return 0; }
    int CountFreeYemOptos(int) const override { return 0; }
    int CountFreeOptos(int) const override { return 0; }
    int CountFreeOptosInSystem() const override { return 0; }
    bool AnyFreeIORelay() const override { return false; }
    bool AnyFreeIOOpto() const override { return false; }
    bool HasFreeIORelays(int) const override { return false; }
    bool AnyIOModuleFitsReceiverCell() const override { return false; }
    bool ConsoleHasIOModuleForReceiverCell(int) const override { return false; }
    bool IOModuleFitsReceiverCell(int, int) const override { return false; }
    bool FirstIOModuleForReceiverCell(int&, int&) const override { return false; }
    bool FirstIOModuleForReceiverCellOnConsole(int, int&) const override { return false; }
    void UseIOAddress() override {}
    int FreeIOAddress() override { return 0; }
    bool HasFreeIOAddress() const override { return false; }
    void ReleaseUsage(int) override {}
    bool AddConsole(int) override { return false; }
    bool AddVik(int, int, int, int, int, int, int) override { return false; }
    bool AddIOModule(int, int) override { return false; }
    bool MakeVikDual(int, int, int, int) override { return false; }
    bool MakeVikSingle(int, int) override { return false; }
    bool ChangeVikCircuit(int, int, int, int) override { return false; }

    bool CanDeleteConsole(int console) override;
    bool CanDeleteVik(int console, int position) override;
    bool CanDeleteIOModule(int console, int module) override;
    bool CanMakeVikSingle(int console, int position, bool show) override;
    bool CanChangeVikCircuit(int console, int position, int circuit, int kind, bool show) override;
    bool ChannelsAllowCircuitKind(int console, int position, int newModel, int oldModel, int genII,
                                  int half) override;
};
