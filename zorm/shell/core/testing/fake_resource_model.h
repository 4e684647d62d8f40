// A hardware resource tree for the editors' tests, set up as a table: per console its VIKs (audio
// ports or radio circuits by circuit kind, Gen II, dual, the models of the two halves), its own
// relay 0 and optos 2 and 3, its audio box relays and optos 0 to 3 and its I/O modules (relays 0
// to 5, optos 0 to 11), each resource with its user kind, and the free I/O addresses. The queries
// answer from the table; reservations, releases and tree edits change it. The refusal checks
// answer as the test scripts them (allowed unless told) and record the call; they show nothing.
// Every check and tree edit is recorded as its name and arguments ("CanDeleteConsole 3").
#pragma once

#include "zorm/shell/core/resource_model.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class FakeResourceModel : public ResourceModel {
public:
    // Number to user kind; a number that is not there does not exist.
    using Ports = std::map<int, int>;
    struct Vik {
        int position = 1;
        bool dual = false;
        std::array<int, 4> kinds{1, 1, 255, 255};
        bool genII = false;
        std::array<int, 2> models{0, 0};
        Ports audioPorts;
        Ports radioCircuits;
        Ports relays;
        Ports optos;
    };
    struct IOModule {
        int position = 0x30;
        Ports relays;
        Ports optos;
    };
    struct Console {
        int number = 0;
        Ports zurRelays{{0, 0}};
        Ports zurOptos{{2, 0}, {3, 0}};
        Ports yemRelays{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
        Ports yemOptos{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
        std::vector<Vik> viks;
        std::vector<IOModule> modules;
    };

    // The table. Consoles are kept in the order they were added.
    std::vector<Console> consoles;
    int freeIOAddresses = 2048;
    // The answers of the refusal checks by name ("CanDeleteConsole", ...); true when not set.
    std::map<std::string, bool> answers;
    // The checks and tree edits called, in order.
    std::vector<std::string> calls;

    // Table set-up: a console with its own and audio box resources free; a VIK whose ports follow
    // the circuit kinds (kind 1: three audio ports, a relay and an opto; kind 3: a radio circuit;
    // kind 5: the third audio port and a radio circuit); an I/O module with everything free.
    Console& AddFakeConsole(int number);
    Vik& AddFakeVik(int console, int position, std::array<int, 4> kinds, bool genII = false);
    IOModule& AddFakeIOModule(int console, int position);
    Console* FindFakeConsole(int number);
    const Console* FindFakeConsole(int number) const;

    void Build(const Dbase& dbase) override;
    std::unique_ptr<ResourceModel> Clone() const override { return std::make_unique<FakeResourceModel>(*this); }

    bool HasFreeAudioPort(int console) const override;
    bool HasFreeAudioPortOnVik(int console, int position) const override;
    bool IsAudioPortAvailable(int console, int position, int port, int userKind) const override;
    bool ReserveAudioPort(int console, int position, int port, int userKind) override;
    bool ReleaseAudioPort(int console, int position, int port) override;
    bool FirstFreeAudioPort(int& console, int& position, int& port) const override;
    bool GetAudioPortUsage(int console, int position, int port, int& userKind) const override;
    bool HasFreeFireAmpPort(int console) const override;
    bool HasFreeFireAmpPortOnVik(int console, int position) const override;
    bool IsFireAmpPortAvailable(int console, int position, int port) const override;
    bool FirstFreeFireAmpPort(int& console, int& position, int& port) const override;
    bool AnyConsoleHasFireAmpPort() const override;
    bool HasFreeRadioCircuit(int console) const override;
    bool HasFreeRadioCircuitOnVik(int console, int position) const override;
    bool IsRadioCircuitFree(int console, int position, int circuit) const override;
    bool ReserveRadioCircuit(int console, int position, int circuit) override;
    bool ReleaseRadioCircuit(int console, int position, int circuit) override;
    bool FirstFreeRadioCircuit(int& console, int& position, int& circuit) const override;
    bool HasNoRadioCircuits(int console) const override;
    bool GetRadioCircuitUsage(int console, int position, int circuit, int& userKind) const override;
    bool AnyCircuitForMode(int interfaceType) const override;
    bool HasCircuitForMode(int console, int interfaceType) const override;
    bool HasCircuitForModeOnVik(int console, int position, int interfaceType) const override;
    bool IsCircuitUsableForMode(int console, int position, int circuit, int interfaceType) const override;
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
    bool AnyIOModuleFitsReceiverCell() const override;
    bool ConsoleHasIOModuleForReceiverCell(int console) const override;
    bool IOModuleFitsReceiverCell(int console, int module) const override;
    bool FirstIOModuleForReceiverCell(int& console, int& module) const override;
    bool FirstIOModuleForReceiverCellOnConsole(int console, int& module) const override;
    void UseIOAddress() override;
    int FreeIOAddress() override;
    bool HasFreeIOAddress() const override { return freeIOAddresses != 0; }
    void ReleaseUsage(int userKind) override;
    bool AddConsole(int console) override;
    bool AddVik(int console, int position, int type, int kind1, int kind2, int kind3, int kind4) override;
    bool AddIOModule(int console, int module) override;
    bool MakeVikDual(int console, int position, int kind3, int kind4) override;
    bool MakeVikSingle(int console, int position) override;
    bool ChangeVikCircuit(int console, int position, int circuit, int kind) override;
    bool CanDeleteConsole(int console) override;
    bool CanDeleteVik(int console, int position) override;
    bool CanDeleteIOModule(int console, int module) override;
    bool CanMakeVikSingle(int console, int position, bool show) override;
    bool CanChangeVikCircuit(int console, int position, int circuit, int kind, bool show) override;
    bool ChannelsAllowCircuitKind(int console, int position, int newModel, int oldModel, int genII,
                                  int half) override;

private:
    const Vik* FindVik(int console, int position) const;
    Vik* FindVik(int console, int position);
    const IOModule* FindModule(int console, int module) const;
    IOModule* FindModule(int console, int module);
    // The ports of a place by location: the console's own (position 5 only), a module's, the
    // audio box's; null when not there.
    Ports* RelaysAt(int console, int location, int position);
    Ports* OptosAt(int console, int location, int position);
    // The scripted answer of a check, recorded with its arguments.
    bool Answer(const std::string& name, const std::vector<int>& arguments);
    void Record(const std::string& name, const std::vector<int>& arguments);
};
