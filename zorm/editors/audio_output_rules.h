// Where public address outputs and monitor speakers may go: the free places of a configuration
// for each, worked out from the editors' copies of the console and output tables and the
// document's hardware resource tree, and rebuilt after every change so that an entry's own place
// shows as taken for the others. Plain C++ over the records; no window.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_console.h"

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

// The places a PA output may use now.
class PaFreeLocationTree {
public:
    using Vik = FreeVikPorts;
    struct Module {
        int address = 0;
        std::vector<int> relays;
    };
    struct Console {
        int console = 0;
        std::vector<Vik> viks;
        bool consoleRelay = false;
        std::vector<Module> modules;
    };

    // Drops every node and walks the 36 consoles of the copy. Without a resource tree nothing is
    // free.
    void Rebuild(const DbRArray<DbConsole>* consoles, const DbRArray<DbPA>& pas, const ResourceModel* resources);

    const std::vector<Console>& Consoles() const { return m_consoles; }
    bool AnyFreePort() const;
    bool HasFreePort(int console) const;
    bool HasFreePort(int console, int position) const;
    bool IsPortFree(int console, int position, int port) const;
    // The console's relay 0 is free for a PA.
    bool HasFreeConsoleRelay(int console) const;
    bool HasFreeModuleRelay(int console) const;
    bool ModuleHasFreeRelay(int console, int address) const;
    bool IsModuleRelayFree(int console, int address, int relay) const;

private:
    const Console* Find(int console) const;
    const Vik* FindVik(int console, int position) const;
    const Module* FindModule(int console, int address) const;

    std::vector<Console> m_consoles;
};

// The VIK audio ports a monitor speaker may use now.
class SpeakerFreePortTree {
public:
    using Vik = FreeVikPorts;
    struct Console {
        int console = 0;
        std::vector<Vik> viks;
    };

    void Rebuild(const DbRArray<DbConsole>* consoles, const DbRArray<DbSpeaker>& speakers,
                 const ResourceModel* resources);

    const std::vector<Console>& Consoles() const { return m_consoles; }
    bool HasFreePort(int console) const;
    bool HasFreePort(int console, int position) const;
    bool IsPortFree(int console, int position, int port) const;
    // The free ports of a VIK, lowest first.
    std::vector<int> FreePorts(int console, int position) const;

private:
    const Vik* FindVik(int console, int position) const;

    std::vector<Console> m_consoles;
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
