// The decisions of the radio channel editor's "Configuration" page that need no window: which
// consoles, VIK vikSlots and circuits or audio ports an interface may be placed on, when the six-wire
// choices exist, which outputs the two auxiliary lists offer, how a saved move of the interface
// changes the hardware resources and the interface's circuit-bound I/O points, whether the voice
// encryption I/O may be added, and the control tables of the main/standby relay dialog. Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_plans.h"

#include <array>
#include <cstdint>
#include <vector>

class ResourceModel;

// What the console list is built from.
struct ConsoleListInputs {
    // The channel mode (0 analog, 1 digital, 2 mixed).
    int mode = 0;
    bool mainEdited = true;
    // The main interface's signalling method.
    int mainMethod = 0;
    // The edited interface's console and the main interface's console.
    int currentConsole = 255;
    int mainConsole = 255;
    // "Local" shown in the access list, the channel's stored access local, the channel a
    // transmitter for an "RX Indirect TX" channel.
    bool localShown = false;
    bool channelLocal = false;
    bool singleFrequency = false;
};
struct ConsoleListResult {
    // The console numbers listed, in order.
    std::vector<int> consoles;
    // The console selected, -1 none.
    int selected = -1;
    // An analog channel that found no console with a radio circuit goes digital.
    bool switchToDigital = false;
};
ConsoleListResult BuildConsoleList(const ConsoleListInputs& in, const DbRArray<DbConsole>& consoles,
                                   const ResourceModel& resources);

// The three VIK vikSlots of a console's shelf (index 0 is position 1).
struct ShelfSlot {
    bool vik = false;
    bool dual = false;
    bool usable = false;
};
struct ShelfDecision {
    std::array<ShelfSlot, 3> vikSlots{};
    // The position chosen when the interface's own is not usable, 0 none.
    int defaultPosition = 0;
};
struct ShelfInputs {
    int console = 0;
    int mode = 0;
    bool mainEdited = true;
    int mainMethod = 0;
    int interfacePosition = 255;
    int standbyMode = 0;
    bool altDeletionConfirmed = false;
};
ShelfDecision DecideShelf(const ShelfInputs& in, const DbConsole& console, const ResourceModel& resources);

// The circuits (analog) or audio ports of one VIK that the circuit list offers, and the one chosen.
struct CircuitInputs {
    int console = 0;
    int position = 1;
    int mode = 0;
    bool mainEdited = true;
    int mainMethod = 0;
    int standbyMode = 0;
    int interfaceConsole = 255;
    int interfacePosition = 255;
    int interfaceCircuit = 255;
};
struct CircuitChoices {
    std::vector<int> numbers;
    // The number selected, -1 none.
    int selected = -1;
};
CircuitChoices DecideCircuits(const CircuitInputs& in, const ResourceModel& resources);

// Whether "6 Wire Half Duplex" and "6 Wire Full Duplex" are offered for `circuit` (0..11) of the
// console's VIK entry: a second-generation VIK whose group of the circuit is set to 3, and no
// channel that the channel's frequencies 2 to 4 carry uses main/standby relays with audio
// steering. `unhandledGroup` is raised for a circuit outside 0..11.
bool OffersSixWire(const DbPeripheral& vik, int circuit, const DbChannel& channel, const DbRArray<DbChannel>* channels,
                   bool* unhandledGroup = nullptr);

// The output indexes the first and second auxiliary lists offer: outputs of type A or B that no
// channel uses, and those the channel itself uses in that list.
struct AuxOutputLists {
    std::vector<int> first;
    std::vector<int> second;
};
AuxOutputLists BuildAuxOutputLists(const DbRArray<DbOutput>& outputs, const DbRArray<DbChannel>& channels,
                                   const DbChannel& channel);

// A saved move of the interface from (oldConsole, oldPosition, oldCircuit) to its present place:
// the old place released and the new one reserved (radio circuit in analog mode, audio port
// otherwise, each only when all three numbers are valid), then the PTT relay, call detect opto,
// circuit relay and circuit opto pointed at the new place.
void MoveInterfaceLocation(DbChnInterface& face, int oldConsole, int oldPosition, int oldCircuit, bool analog,
                           ResourceModel* resources);

// "Add Voice Encryption I/O" / "Edit Voice Encryption I/O".
struct EncryptButton {
    bool available = false;
    bool edit = false;
};
EncryptButton DecideEncryptButton(int mode, int method, const DbChnInterface* face, const DbRArray<DbTonePlan>* plans,
                                  int console, const ResourceModel* resources);

// The console other than `except` whose external pager steers `channel`, -1 none.
int SteeringPagerConsole(const DbRArray<DbConsole>& consoles, int channel, int except);

// The main/standby relay dialog's control tables, one per column of its five relay rows.
enum class RelayControlTable { Console = 0, Peripheral, Position, Port, IdleState, Label };
inline constexpr int kRelayTables = 6;
// The row (0..4) of `controlId` in table `table` (0..5), 255 when absent or for another table.
int RelayControlRow(int table, int controlId);
// The control of `row` in table `table`, -1 for a row above 4 or another table.
int RelayControlId(int table, int row);

// The texts of the lists.
const char* WiresText(int wires);
const char* ParallelUnitText(int unit);
