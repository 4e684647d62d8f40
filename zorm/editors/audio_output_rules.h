// Where public address outputs and monitor speakers may go: the free places of a configuration
// for each, worked out from the editors' copies of the console and output tables and the
// document's hardware resource tree, and rebuilt after every change so that an entry's own place
// shows as taken for the others. Plain C++ over the records; no window.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_console.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

class ResourceModel;

// Whether a VIK offers the audio port for an output: a single VIK has ports 0 to 5, a dual VIK 0
// to 11 (any other dual flag none), and a circuit group of kind 5 only its third port.
bool VikOffersAudioPort(const DbPeripheral& vik, int port);
// The console's peripheral at shelf position 1 to 3 when it is a VIK; null otherwise.
const DbPeripheral* VikAt(const DbConsole& console, int position);

// A VIK of a console with the audio ports it has free for an output, lowest first.
struct FreeVikPorts {
    int position = 0;
    std::vector<int> ports;
};

// A console with its VIKs that have a free port.
struct FreeVikConsole {
    int console = 0;
    std::vector<FreeVikPorts> viks;
};

// What both trees answer about free VIK ports. `Node` is a FreeVikConsole, or one with more.
template <class Node>
class FreeVikPortTree {
public:
    using Vik = FreeVikPorts;
    using Console = Node;

    const std::vector<Node>& Consoles() const { return m_consoles; }
    bool AnyFreePort() const
    {
        return std::any_of(m_consoles.begin(), m_consoles.end(), [](const Node& node) { return !node.viks.empty(); });
    }
    bool HasFreePort(int console) const
    {
        const Node* node = Find(console);
        return node && !node->viks.empty();
    }
    bool HasFreePort(int console, int position) const { return FindVik(console, position) != nullptr; }
    bool IsPortFree(int console, int position, int port) const
    {
        const Vik* vik = FindVik(console, position);
        return vik && std::find(vik->ports.begin(), vik->ports.end(), port) != vik->ports.end();
    }
    // The free ports of a VIK, lowest first.
    std::vector<int> FreePorts(int console, int position) const
    {
        const Vik* vik = FindVik(console, position);
        return vik ? vik->ports : std::vector<int>{};
    }

protected:
    const Node* Find(int console) const
    {
        const auto it = std::find_if(m_consoles.begin(), m_consoles.end(),
                                     [console](const Node& node) { return node.console == console; });
        return it == m_consoles.end() ? nullptr : &*it;
    }
    const Vik* FindVik(int console, int position) const
    {
        const Node* node = Find(console);
        if (!node)
            return nullptr;
        const auto it = std::find_if(node->viks.begin(), node->viks.end(),
                                     [position](const Vik& vik) { return vik.position == position; });
        return it == node->viks.end() ? nullptr : &*it;
    }

    std::vector<Node> m_consoles;
};

// A console node of the PA tree: its free VIK ports, its own relay, its I/O modules' free relays.
struct PaFreeConsole : FreeVikConsole {
    struct Module {
        int address = 0;
        std::vector<int> relays;
    };
    bool consoleRelay = false;
    std::vector<Module> modules;
};

// The places a PA output may use now.
class PaFreeLocationTree : public FreeVikPortTree<PaFreeConsole> {
public:
    using Module = PaFreeConsole::Module;

    // Drops every node and walks the 36 consoles of the copy. Without a resource tree nothing is
    // free.
    void Rebuild(const DbRArray<DbConsole>* consoles, const DbRArray<DbPA>& pas, const ResourceModel* resources);

    // The console's relay 0 is free for a PA.
    bool HasFreeConsoleRelay(int console) const;
    bool HasFreeModuleRelay(int console) const;
    bool ModuleHasFreeRelay(int console, int address) const;
    bool IsModuleRelayFree(int console, int address, int relay) const;

private:
    const Module* FindModule(int console, int address) const;
};

// The VIK audio ports a monitor speaker may use now.
class SpeakerFreePortTree : public FreeVikPortTree<FreeVikConsole> {
public:
    void Rebuild(const DbRArray<DbConsole>* consoles, const DbRArray<DbSpeaker>& speakers,
                 const ResourceModel* resources);
};

// For each console, whether its two ZUR speaker outputs are used by a defined location of a
// defined speaker.
using ZurOutputFlags = std::array<std::array<bool, 2>, DbConsole::MAX_NUM_CONSOLES>;
ZurOutputFlags MarkZurOutputs(const DbRArray<DbSpeaker>& speakers);
// The slot of the speaker's defined user on that console, -1 when none.
int FindSpeakerUser(const DbRArray<DbSpeaker>& speakers, int speaker, int console);
// How many defined speakers have their location on that console on a VIK (positions 1 to 3).
int CountVikUsers(const DbRArray<DbSpeaker>& speakers, int console);

// Whether a console offers a place to a speaker that has none there: a free VIK port while fewer
// than four speakers use its VIKs, or a free ZUR output.
bool SpeakerConsoleOffersPlace(const SpeakerFreePortTree& tree, const DbRArray<DbSpeaker>& speakers,
                               const ZurOutputFlags& zur, int console);

// The lowest "<prefix>n" (n from 1) that no name in `taken` equals once trimmed.
std::string LowestFreeName(const std::string& prefix, const std::vector<std::string>& taken);
