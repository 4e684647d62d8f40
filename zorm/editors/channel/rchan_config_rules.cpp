/*
 * Works out, from channel, console and plan records and a ResourceModel that knows what is taken,
 * what a channel interface may be set to. The placement narrows in steps: BuildConsoleList picks
 * the console, DecideShelf the position on it, DecideCircuits the circuit or port at that
 * position. All three rest on one split: analog interfaces need a radio circuit, other modes an
 * audio port. MoveInterfaceLocation is the one function here that changes an interface and the
 * resources, after the new place has been stored in the interface.
 */
#include "zorm/editors/channel/rchan_config_rules.h"

#include "zorm/shell/core/resource_model.h"

#include <algorithm>

namespace {

constexpr int kConsoles = DbConsole::MAX_NUM_CONSOLES;
constexpr int kCircuits = 12;
constexpr int kModeAnalog = DbChannel::kModeAnalog;
constexpr int kModeMixed = DbChannel::kModeMixed;
constexpr int kPair = DbChannel::kStandbyAltInterface;

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Positions count from 1 and index the array directly, so entry 0 is not reachable here. A console
// whose array is too short gives null, which callers have to test.
const DbPeripheral* PeripheralAt(const DbConsole& console, int position)
{
    if (position < 1 || position > 3 || static_cast<std::uint32_t>(position) >= console.m_PeripheralAr.GetNumOfObjs())
        return nullptr;
    return &console.m_PeripheralAr[static_cast<std::uint32_t>(position)];
}

// A position or circuit of 255, the unset default of the input structs, fails here, so an unplaced
// interface neither releases nor reserves anything.
bool ValidPlace(int console, int position, int circuit)
{
    return console >= 0 && console < kConsoles && position >= 1 && position <= 3 && circuit >= 0 &&
           circuit < kCircuits;
}

}  // namespace

// Remembers the first hit of the radio circuit test and of the audio port test, and settles only
// after the loop which kind wins. Example for analog: console 0 has just audio ports, console 1 a
// free circuit. The loop lists 0 and 1, then the end drops 0 and selects 1. Without console 1,
// console 0 is selected and switchToDigital is raised.
ConsoleListResult BuildConsoleList(const ConsoleListInputs& in, const DbRArray<DbConsole>& consoles,
                                   const ResourceModel& resources)
{
    ConsoleListResult result;
    int firstRadio = -1;
    int firstAudio = -1;
    const bool analog = in.mode == kModeAnalog;
    const std::uint32_t count = std::min<std::uint32_t>(consoles.GetNumOfObjs(), kConsoles);
    for (std::uint32_t slot = 0; slot < count; ++slot) {
        if (!consoles[slot].m_bIsDefined)
            continue;
        const int i = static_cast<int>(slot);
        // While "Local" is shown, a console other than the main interface's can be listed for the
        // alternate, but it cannot become firstRadio or firstAudio.
        const bool strangerAlt = in.localShown && !in.mainEdited && i != in.mainConsole;
        bool judgeAudio = !analog;
        if (analog) {
            bool candidate = in.mainEdited ? resources.HasFreeRadioCircuit(i)
                                           : resources.HasCircuitForMode(i, in.mainMethod);
            // The current console counts even with nothing free, as long as no earlier one was
            // taken. For a local channel with singleFrequency the console is struck out and
            // firstRadio stays -1, so each later candidate meets the same test.
            if (firstRadio < 0 && (candidate || i == in.currentConsole) && !strangerAlt) {
                if (in.channelLocal && in.singleFrequency) {
                    candidate = false;
                } else {
                    firstRadio = i;
                    candidate = true;
                }
            }
            // A console without radio circuits is left to the audio test below, so it is not
            // listed twice.
            if (resources.HasNoRadioCircuits(i))
                judgeAudio = true;
            else if (candidate)
                result.consoles.push_back(i);
        }
        if (!judgeAudio)
            continue;
        const bool candidate = resources.HasFreeAudioPort(i);
        if (firstAudio < 0 && (candidate || i == in.currentConsole)) {
            if (strangerAlt) {
                if (candidate)
                    result.consoles.push_back(i);
            } else if (!(in.mode == kModeMixed && in.channelLocal)) {
                firstAudio = i;
                result.consoles.push_back(i);
            }
        } else if (candidate) {
            result.consoles.push_back(i);
        }
    }
    // A radio console beats an audio one even if that came earlier. The last fallback serves a
    // list made up only of consoles that were barred from being the default.
    if (firstRadio >= 0) {
        result.selected = firstRadio;
        std::erase_if(result.consoles, [&resources](int c) { return resources.HasNoRadioCircuits(c); });
    } else if (firstAudio >= 0) {
        result.selected = firstAudio;
        result.switchToDigital = analog;
    } else if (!result.consoles.empty()) {
        result.selected = result.consoles.front();
    }
    return result;
}

// Position p is stored in slot p - 1, and a position without a VIK keeps the all-false default.
// The interface's own position stays usable even when nothing is free there.
ShelfDecision DecideShelf(const ShelfInputs& in, const DbConsole& console, const ResourceModel& resources)
{
    ShelfDecision decision;
    for (int position = 1; position <= 3; ++position) {
        ShelfSlot& slot = decision.vikSlots[static_cast<std::size_t>(position - 1)];
        const DbPeripheral* entry = PeripheralAt(console, position);
        if (!entry || entry->m_nType != DbPeripheral::kTypeVik)
            continue;
        slot.vik = true;
        slot.dual = entry->m_bDual == 1;
        bool fits = true;
        const bool own = position == in.interfacePosition;
        if (in.mode != kModeAnalog) {
            slot.usable = resources.HasFreeAudioPortOnVik(in.console, position) || own;
        } else {
            fits = resources.HasCircuitForModeOnVik(in.console, position, in.mainMethod);
            const bool free = in.mainEdited ? resources.HasFreeRadioCircuitOnVik(in.console, position) : fits;
            slot.usable = free || own;
        }
        // A usable slot may still be passed over as default. If a pair's main interface finds
        // position 1 merely free and position 2 also suited to its method, the default is 2, or 1
        // once the alternate's deletion was confirmed.
        if (slot.usable && decision.defaultPosition == 0 &&
            (fits || in.standbyMode != kPair || in.altDeletionConfirmed))
            decision.defaultPosition = position;
    }
    return decision;
}

CircuitChoices DecideCircuits(const CircuitInputs& in, const ResourceModel& resources)
{
    CircuitChoices choices;
    int first = -1;
    const bool analog = in.mode == kModeAnalog;
    for (int n = 0; n < kCircuits; ++n) {
        if (!analog) {
            if (resources.IsAudioPortAvailable(in.console, in.position, n, kResourceRadioChannel)) {
                choices.numbers.push_back(n);
                if (first < 0)
                    first = n;
            }
            continue;
        }
        const bool usable = resources.IsCircuitUsableForMode(in.console, in.position, n, in.mainMethod);
        const bool listed = in.mainEdited ? resources.IsRadioCircuitFree(in.console, in.position, n) : usable;
        if (!listed)
            continue;
        choices.numbers.push_back(n);
        // In a pair, a circuit that is free but unsuited to the method is listed without being
        // preselected.
        if (first < 0 && (usable || in.standbyMode != kPair))
            first = n;
    }
    // An interface already on this VIK keeps its circuit in preference to a free one. The upper
    // limit keeps the unset value 255 out.
    if (in.interfaceConsole == in.console && in.interfacePosition == in.position && in.interfaceCircuit < kCircuits)
        first = in.interfaceCircuit;
    int kind = 0;
    const bool exists = first >= 0 && (analog ? resources.GetRadioCircuitUsage(in.console, in.position, first, kind)
                                              : resources.GetAudioPortUsage(in.console, in.position, first, kind));
    if (exists) {
        // The own circuit is in use and so may be missing from the free ones. With 0, 3 and 9
        // listed and own circuit 6, the list becomes 0, 3, 6, 9 with 6 selected.
        if (!Contains(choices.numbers, first)) {
            choices.numbers.push_back(first);
            std::sort(choices.numbers.begin(), choices.numbers.end());
        }
        choices.selected = first;
    } else if (!choices.numbers.empty()) {
        choices.selected = choices.numbers.front();
    }
    return choices;
}

bool OffersSixWire(const DbPeripheral& vik, int circuit, const DbChannel& channel, const DbRArray<DbChannel>* channels,
                   bool* unhandledGroup)
{
    if (unhandledGroup)
        *unhandledGroup = false;
    int setting = 0;
    // Circuits form groups of three: circuit 7 gives 7 / 3 + 1 = 3 and reads m_nCircuit3. Negative
    // numbers are sent to 0 explicitly, because -1 / 3 rounds to 0 and would pass as group 1.
    switch (circuit >= 0 ? circuit / 3 + 1 : 0) {
    case 1:
        setting = vik.m_nCircuit1;
        break;
    case 2:
        setting = vik.m_nCircuit2;
        break;
    case 3:
        setting = vik.m_nCircuit3;
        break;
    case 4:
        setting = vik.m_nCircuit4;
        break;
    default:
        if (unhandledGroup)
            *unhandledGroup = true;
        return false;
    }
    if (vik.m_bGen2 != 1 || setting != 3)
        return false;
    // Entries outside the channel range are skipped. With no channel array nothing can object, so
    // the VIK's settings alone decide.
    for (const std::uint8_t user : channel.m_abyIndirectTxChn) {
        if (user >= DbChannel::MAX_NUM_CHANNELS || !channels || user >= channels->GetNumOfObjs())
            continue;
        if ((*channels)[user].m_eStandbyMode == DbChannel::kStandbyAudioRelays)
            return false;
    }
    return true;
}

// The first pass marks outputs held by any defined channel, the second lets the channel's own back
// in, but only to the list that holds them. Output 5 held as the first I/O appears in the first
// list and not in the second.
AuxOutputLists BuildAuxOutputLists(const DbRArray<DbOutput>& outputs, const DbRArray<DbChannel>& channels,
                                   const DbChannel& channel)
{
    std::vector<bool> used(outputs.GetNumOfObjs(), false);
    for (std::uint32_t c = 0; c < channels.GetNumOfObjs(); ++c) {
        const DbChannel& other = channels[c];
        if (!other.m_bIsDefined)
            continue;
        if (other.m_bAuxIO1Used && other.m_wAuxIO1Index < used.size())
            used[other.m_wAuxIO1Index] = true;
        if (other.m_bAuxIO2Used && other.m_wAuxIO2Index < used.size())
            used[other.m_wAuxIO2Index] = true;
    }
    AuxOutputLists lists;
    for (std::uint32_t i = 0; i < outputs.GetNumOfObjs(); ++i) {
        const DbOutput& output = outputs[i];
        if (!output.m_bIsDefined || output.m_byType > 1)
            continue;
        const int index = static_cast<int>(i);
        if (!used[i]) {
            lists.first.push_back(index);
            lists.second.push_back(index);
        } else if (channel.m_bAuxIO1Used && channel.m_wAuxIO1Index == i) {
            lists.first.push_back(index);
        } else if (channel.m_bAuxIO2Used && channel.m_wAuxIO2Index == i) {
            lists.second.push_back(index);
        }
    }
    return lists;
}

// The interface must already hold its new place. Release comes before reserve, so a call with
// identical places ends with the place reserved. Without resources nothing happens, not even to
// the I/O points.
void MoveInterfaceLocation(DbChnInterface& face, int oldConsole, int oldPosition, int oldCircuit, bool analog,
                           ResourceModel* resources)
{
    if (!resources)
        return;
    const int console = face.m_byConsole;
    const int position = face.m_byPosition;
    const int circuit = face.m_byCircuit;
    if (ValidPlace(oldConsole, oldPosition, oldCircuit)) {
        if (analog)
            resources->ReleaseRadioCircuit(oldConsole, oldPosition, oldCircuit);
        else
            resources->ReleaseAudioPort(oldConsole, oldPosition, oldCircuit);
    }
    if (ValidPlace(console, position, circuit)) {
        if (analog)
            resources->ReserveRadioCircuit(console, position, circuit);
        else
            resources->ReserveAudioPort(console, position, circuit, kResourceRadioChannel);
    }
    const auto at = [position](std::uint8_t port) {
        DbRadioRelay relay;
        relay.m_eKind = DbRadioRelay::kKindConsole;
        relay.m_byPosition = static_cast<std::uint8_t>(position);
        relay.m_byPort = port;
        relay.m_eIdleState = DbRadioRelay::kIdleOpen;
        return relay;
    };
    const auto sense = [position](std::uint8_t port, std::uint8_t debounce) {
        DbRadioOpto opto;
        opto.m_eKind = DbRadioRelay::kKindConsole;
        opto.m_byPosition = static_cast<std::uint8_t>(position);
        opto.m_byPort = port;
        opto.m_eDetectState = DbRadioOpto::kCurrent;
        opto.m_byDebounce = debounce;
        return opto;
    };
    // A circuit uses two neighbouring port numbers: circuit 4 puts the PTT relay and call detect
    // opto on port 5, the circuit relay and circuit opto on port 4. Whole records are assigned, so
    // earlier settings of these points are lost.
    face.m_PttRelay = at(static_cast<std::uint8_t>(circuit + 1));
    face.m_CallDetectOpto = sense(static_cast<std::uint8_t>(circuit + 1), 0);
    face.m_CircuitRelay = at(static_cast<std::uint8_t>(circuit));
    face.m_bCircuitOptoUsed = 1;
    face.m_CircuitOpto = sense(static_cast<std::uint8_t>(circuit), 10);
}

EncryptButton DecideEncryptButton(int mode, int method, const DbChnInterface* face, const DbRArray<DbTonePlan>* plans,
                                  int console, const ResourceModel* resources)
{
    EncryptButton button;
    if (mode != kModeAnalog || (method != DbChnInterface::kSignalingTone && method != DbChnInterface::kSignalingToneAndDc) ||
        !face || !plans || face->m_byTonePlan >= plans->GetNumOfObjs())
        return button;
    const DbTonePlan& plan = (*plans)[face->m_byTonePlan];
    if (!plan.m_bIsDefined || !plan.m_bEncryptionSupported)
        return button;
    // With both points set the button edits and needs no spare hardware. With only one set it
    // remains an add and asks for a spare opto and a spare relay alike, each from the console or
    // an I/O module.
    if (face->m_bEncryptOptoUsed && face->m_bEncryptRelayUsed) {
        button.available = button.edit = true;
        return button;
    }
    if (console >= 0 && console < kConsoles && resources)
        button.available =
            (resources->HasFreeConsoleOpto(console) || resources->HasFreeIOModuleOpto(console)) &&
            (resources->HasFreeConsoleRelay(console) || resources->HasFreeIOModuleRelay(console));
    return button;
}

// The first match in console order wins. An except of -1 leaves out no console, since slots start
// at 0.
int SteeringPagerConsole(const DbRArray<DbConsole>& consoles, int channel, int except)
{
    for (std::uint32_t c = 0; c < consoles.GetNumOfObjs(); ++c) {
        const DbConsole& console = consoles[c];
        if (static_cast<int>(c) != except && console.m_bIsDefined && console.m_ExtPager.m_bPresent &&
            console.m_ExtPager.m_bChnSteering && console.m_ExtPager.m_byChannel == channel)
            return static_cast<int>(c);
    }
    return -1;
}

namespace {

// The outer order is that of RelayControlTable, the inner one the dialog row. Table 2, Position,
// holds 1696 in row 2, so RelayControlRow(2, 1696) is 2 and RelayControlId(2, 2) is 1696.
constexpr std::array<std::array<int, 5>, kRelayTables> kRelayControls{{
    {1684, 1685, 1686, 1687, 1688},
    {1150, 1151, 1152, 1153, 1154},
    {1694, 1695, 1696, 1697, 1698},
    {1250, 1251, 1252, 1253, 1254},
    {1689, 1690, 1691, 1692, 1693},
    {1438, 1439, 1440, 1441, 1442},
}};

}  // namespace

// A miss is 255 here but -1 in RelayControlId, so one test does not serve both.
int RelayControlRow(int table, int controlId)
{
    if (table < 0 || table >= kRelayTables)
        return 255;
    const auto& ids = kRelayControls[static_cast<std::size_t>(table)];
    for (std::size_t row = 0; row < ids.size(); ++row)
        if (ids[row] == controlId)
            return static_cast<int>(row);
    return 255;
}

int RelayControlId(int table, int row)
{
    if (table < 0 || table >= kRelayTables || row < 0 || row > 4)
        return -1;
    return kRelayControls[static_cast<std::size_t>(table)][static_cast<std::size_t>(row)];
}

// An unknown value gives an empty text, not null. The texts are static and must not be freed;
// ParallelUnitText works alike.
const char* WiresText(int wires)
{
    static constexpr std::array<const char*, 5> kTexts{"2W Half Duplex", "4W Half Duplex", "4W Full Duplex",
                                                       "6 Wire Half Duplex", "6 Wire Full Duplex"};
    return wires >= 0 && wires < 5 ? kTexts[static_cast<std::size_t>(wires)] : "";
}

const char* ParallelUnitText(int unit)
{
    static constexpr std::array<const char*, 3> kTexts{"Off", "On", "X-Muted"};
    return unit >= 0 && unit < 3 ? kTexts[static_cast<std::size_t>(unit)] : "";
}
