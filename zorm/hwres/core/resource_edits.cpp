// The changes of the tree's shape as consoles, VIKs and I/O modules are removed or reconfigured,
// and the checks that refuse them while something uses what they would take away.
#include "zorm/hwres/core/system_resources.h"

#include "zorm/hwres/core/resource_matching.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ResourceManagement {

namespace {

// Refusal texts: a heading, then its reasons, each starting on a line of its own.
constexpr unsigned kDeleteConsoleId = 560;
constexpr unsigned kConsoleCOLinesId = 561;
constexpr unsigned kConsoleViksId = 562;
constexpr unsigned kConsoleIOModulesId = 563;
constexpr unsigned kConsoleZurRelaysId = 564;
constexpr unsigned kConsoleZurSpeakerId = 565;
constexpr unsigned kConsoleZurOptosId = 566;
constexpr unsigned kConsoleYemRelaysId = 567;
constexpr unsigned kConsoleYemOptosId = 568;
constexpr unsigned kConsoleExternalPagerId = 662;
constexpr unsigned kDeleteVikId = 569;
constexpr unsigned kVikAudioPortsId = 570;
constexpr unsigned kVikRadioCircuitsId = 571;
constexpr unsigned kVikRelaysId = 572;
constexpr unsigned kVikOptosId = 573;
constexpr unsigned kDeleteIOModuleId = 574;
constexpr unsigned kModuleRelaysId = 575;
constexpr unsigned kModuleOptosId = 576;
constexpr unsigned kMakeSingleId = 577;
constexpr unsigned kSecondAudioPortsId = 578;
constexpr unsigned kSecondRadioCircuitsId = 579;
constexpr unsigned kSecondRelaysId = 580;
constexpr unsigned kSecondOptosId = 581;
constexpr unsigned kChangeCircuitId = 583;
constexpr unsigned kCircuitAudioPortsId = 584;
// Follows the heading without a line break of its own.
constexpr unsigned kCircuitSixWireId = 795;
constexpr unsigned kCircuitRadioPortsId = 585;
constexpr unsigned kCircuitRelaysId = 586;
constexpr unsigned kCircuitOptosId = 587;
// The model change message: "Cannot change %s to %s because:\n- ", the kinds of channel it names
// and the end.
constexpr unsigned kChangeModelId = 582;
constexpr unsigned kMobileChannelId = 660;
constexpr unsigned kPelmoChannelId = 661;
constexpr unsigned kVexaChannelId = 789;
constexpr unsigned kOrId = 791;
constexpr unsigned kIsConfiguredId = 659;
// The names of the models 0 to 4: Analog, Digital, Mobile, None, Vexa.
constexpr unsigned kModelNameIds[] = {512, 513, 242, 193, 786};

// The reasons a check found, each once, in the order found.
class Reasons {
public:
    // The search keeps a reason single when a loop reports it repeatedly: audio ports 6 and 7 both
    // in use add one line to the message.
    void AddIf(bool found, unsigned id)
    {
        if (found && std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
            m_ids.push_back(id);
    }
    bool Any() const { return !m_ids.empty(); }
    std::string Text(unsigned heading) const
    {
        std::string text = ZormString(heading);
        for (const unsigned id : m_ids)
            text += ZormString(id);
        return text;
    }

private:
    std::vector<unsigned> m_ids;
};

void Show(const std::string& text)
{
    ZormFrame::Services().ShowMessageBox(text, MB_OK, IDOK);
}

// A number that the list does not hold counts as not in use, so the checks may ask for resources
// that the circuit's present kind does not provide. User kind 0 marks a free node.
template <class List>
bool NumberInUse(const List& list, int number)
{
    const auto* node = FindNumber(list, number);
    return node && node->m_dwUserKind != 0;
}

// An empty list answers false, so a part without resources gives no reason to refuse.
template <class List>
bool AnyInUse(const List& list)
{
    return std::any_of(list.begin(), list.end(), [](const auto& node) { return node.m_dwUserKind != 0; });
}

// In use by a user other than the YEM settings, which hold all of the YEM's relays and optos.
template <class List>
bool AnyYemInUse(const List& list)
{
    // Besides the free nodes only kResourceNoYem is let pass; a relay held as kResourceYemFunction
    // counts as in use and stops the deletion of the console.
    return std::any_of(list.begin(), list.end(), [](const auto& node) {
        return node.m_dwUserKind != 0 && node.m_dwUserKind != kResourceNoYem;
    });
}

// Removes the node whatever its user, so a caller has to check the use beforehand. An absent
// number changes nothing.
template <class List>
void EraseNumber(List& list, int number)
{
    std::erase_if(list, [number](const auto& node) { return node.m_byNumber == Byte(number); });
}

// Adds the resource with no user. A node that already has the number is left alone, which keeps
// its present user and prevents duplicates.
template <class Node, class List>
void AddFree(List& list, const VIK& vik, int number)
{
    if (FindNumber(list, number))
        return;
    // The constructors differ: a port is placed by console, position and number, while relays and
    // optos also need a location, which for a VIK is the shelf. The choice has to be made at
    // compile time, as only one of the two calls fits a given node type.
    if constexpr (std::is_base_of_v<Port, Node>)
        list.push_back(Node(vik.m_byConsole, vik.m_byPosition, Byte(number)));
    else
        list.push_back(Node(vik.m_byConsole, kLocationShelf, vik.m_byPosition, Byte(number)));
}

// The circuits a VIK of its type has: 1 and 2, and 3 and 4 on a dual VIK.
bool HasCircuit(const VIK& vik, int circuit)
{
    return circuit >= 1 && circuit <= (vik.m_byType == 1 ? 4 : 2);
}

// A monitor speaker user on the central processor's own audio (position 5, port 0 or 1).
bool SpeakerOnZur(const DbRArray<DbSpeaker>& speakers, int console)
{
    return AnyDefined(speakers, Dbase::kSpeakers, [console](const DbSpeaker& speaker) {
        return AnyDefined(speaker.m_UserAr, Dbase::kConsoles, [console](const DbSpkrUser& user) {
            return user.m_byConsole == Byte(console) && user.m_byPosition == kShelfCentralPosition &&
                   user.m_byPort <= 1;
        });
    });
}

// A channel of six wires whose main interface is on the first port of the circuit.
bool SixWireChannelOn(const DbRArray<DbChannel>& channels, int console, int position, int firstPort)
{
    return AnyDefined(channels, Dbase::kChannels, [&](const DbChannel& channel) {
        const DbChnInterface& main = channel.m_MainInterface;
        return main.m_byConsole == Byte(console) && main.m_byPosition == Byte(position) &&
               main.m_byCircuit == Byte(firstPort) &&
               (main.m_eNumOfWires == DbChnInterface::SixWireHalfDuplex ||
                main.m_eNumOfWires == DbChnInterface::SixWireFullDuplex);
    });
}

// Whether a channel interface of this type can stay on a VIK half of the new model; genII is
// the half's generation value.
bool TypeSuitsModel(int newModel, int genII, int type)
{
    // Each case joins a condition on the channel's type with one on the generation. A genII other
    // than 0 or 1 suits no model here, so every interface on that half is then refused. The model
    // None does not arrive, because ChannelsAllowCircuitKind answers for it earlier.
    switch (newModel) {
    case DbPeripheral::kModelDigital:
        return type != DbChnInterface::kSignalingVexa && (genII == 0 || genII == 1);
    case DbPeripheral::kModelMobile:
        return genII == 1 && type != DbChnInterface::kSignalingConventionalPelmo &&
               type != DbChnInterface::kSignalingVexa;
    case DbPeripheral::kModelVexa:
        // No signaling type is excluded here; the generation alone decides.
        return genII == 1;
    default:  // Analog and the models above Vexa.
        // Generation 0 keeps a conventional Pelmo channel and generation 1 refuses it; Mobile and
        // Vexa channels are refused on both.
        return type != DbChnInterface::kSignalingMobile &&
               ((genII == 0 && type != DbChnInterface::kSignalingVexa) ||
                (genII == 1 && type != DbChnInterface::kSignalingConventionalPelmo &&
                 type != DbChnInterface::kSignalingVexa));
    }
}

// The interface is on the VIK at one of the half's two first ports.
bool OnHalf(const DbChnInterface& chnInterface, int console, int position, int half)
{
    // Half 0 covers the circuits that start at ports 0 and 3, half 1 those at 6 and 9. Any other
    // circuit number matches neither half.
    const int first = half ? 6 : 0;
    return chnInterface.m_byConsole == Byte(console) && chnInterface.m_byPosition == Byte(position) &&
           (chnInterface.m_byCircuit == first || chnInterface.m_byCircuit == first + 3);
}

// The kinds of channel a change of models excludes, as the message names them; empty when the
// pair of models names none.
std::vector<unsigned> ExcludedChannelKinds(int newModel, int oldModel, int genII)
{
    // Begins with the "or" text so that it can be appended behind a kind already in the list; on
    // generation 0 it is empty and adds nothing.
    const std::vector<unsigned> mobileToo = genII != 0 ? std::vector<unsigned>{kOrId, kMobileChannelId}
                                                       : std::vector<unsigned>{};
    std::vector<unsigned> kinds;
    // The result is a run of text ids to be joined as they stand. Digital to Analog with genII 1
    // gives Pelmo, "or", Mobile; with genII 0 it gives Pelmo alone.
    if (newModel == DbPeripheral::kModelAnalog) {
        if (oldModel == DbPeripheral::kModelDigital) {
            kinds = {kPelmoChannelId};
            kinds.insert(kinds.end(), mobileToo.begin(), mobileToo.end());
        } else if (oldModel == DbPeripheral::kModelMobile) {
            kinds = {kMobileChannelId};
        } else if (oldModel == DbPeripheral::kModelVexa) {
            kinds = {kVexaChannelId, kOrId, kPelmoChannelId};
            kinds.insert(kinds.end(), mobileToo.begin(), mobileToo.end());
        }
    } else if (newModel == DbPeripheral::kModelDigital) {
        // Holds for whichever model the VIK had before.
        kinds = {kVexaChannelId};
    } else if (newModel == DbPeripheral::kModelMobile) {
        if (oldModel == DbPeripheral::kModelDigital)
            kinds = {kPelmoChannelId};
        else if (oldModel == DbPeripheral::kModelVexa)
            kinds = {kVexaChannelId, kOrId, kPelmoChannelId};
    }
    // Still empty for pairs without a branch above, such as Analog to Mobile or any change to
    // Vexa.
    return kinds;
}

// The heading with the old and the new model's names; blank names when either is no model.
std::string ModelHeading(int newModel, int oldModel)
{
    const auto name = [](int model) {
        return model >= 0 && model < 5 ? ZormString(kModelNameIds[model]) : std::string();
    };
    const bool named = newModel >= 0 && newModel < 5 && oldModel >= 0 && oldModel < 5;
    std::string text = ZormString(kChangeModelId);
    // Each pass fills the first %s still left, so the old model must come before the new one:
    // Digital to Analog reads "Cannot change Digital to Analog because:". Blank values are put in
    // as well, so that no %s remains in the text.
    for (const std::string& value : {named ? name(oldModel) : std::string(), named ? name(newModel) : std::string()}) {
        const std::size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, value);
    }
    return text;
}

}  // namespace

// Deletion checks ----------------------------------------------------------------------------------

bool SystemResources::CanDeleteConsole(int console)
{
    // Does more than ask: when nothing stands against it, the console is taken out of the tree
    // before true is returned. Do not call it merely to test whether a deletion would be possible.
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || console < 0 || console >= static_cast<int>(Dbase::kConsoles))
        return false;
    const std::unique_ptr<DbRArray<DbConsole>> consoles = doc->GetConsoles(1);
    // The document's table is indexed by the console number, but the tree's list has to be
    // searched for it. The iterator found here is the one erased at the end, so nothing in between
    // may change m_Consoles.
    const auto node = std::find_if(m_Consoles.begin(), m_Consoles.end(),
                                   [console](const Console& c) { return c.m_byNumber == Byte(console); });
    // A console unknown to either side is refused without a message.
    if (!consoles || static_cast<std::uint32_t>(console) >= consoles->GetNumOfObjs() || node == m_Consoles.end())
        return false;
    const DbConsole& record = (*consoles)[static_cast<std::uint32_t>(console)];
    const std::unique_ptr<DbRArray<DbSpeaker>> speakers = doc->GetSpeakers(1);

    Reasons reasons;
    // The order of these lines is the order of the reasons in the message. Phone lines, pager and
    // speakers are read from the document's records, the rest from the tree, so the tree must be
    // up to date with the document when this runs.
    reasons.AddIf(record.m_bDualCOLines, kConsoleCOLinesId);
    reasons.AddIf(!node->m_Viks.empty(), kConsoleViksId);
    reasons.AddIf(!node->m_IOModules.empty(), kConsoleIOModulesId);
    reasons.AddIf(record.m_ExtPager.m_bPresent, kConsoleExternalPagerId);
    reasons.AddIf(AnyInUse(node->m_ZurRelays), kConsoleZurRelaysId);
    // When the document gives no speaker table, this reason is left out and does not stop the
    // deletion.
    reasons.AddIf(speakers && SpeakerOnZur(*speakers, console), kConsoleZurSpeakerId);
    reasons.AddIf(AnyInUse(node->m_ZurOptos), kConsoleZurOptosId);
    reasons.AddIf(AnyYemInUse(node->m_Yem.m_Relays), kConsoleYemRelaysId);
    reasons.AddIf(AnyYemInUse(node->m_Yem.m_Optos), kConsoleYemOptosId);
    if (reasons.Any()) {
        Show(reasons.Text(kDeleteConsoleId));
        return false;
    }
    // The node goes with its relays, optos and YEM part; by now it has no VIKs or I/O modules
    // left.
    m_Consoles.erase(node);
    return true;
}

// Checks and deletes in one call, as CanDeleteConsole does, but from the tree alone. False can
// mean that the VIK is in use, which the user is told, or that console or VIK was not found, which
// passes silently.
bool SystemResources::CanDeleteVik(int console, int position)
{
    Console* node = FindConsole(console);
    if (!node)
        return false;
    const auto vik = std::find_if(node->m_Viks.begin(), node->m_Viks.end(),
                                  [position](const VIK& v) { return v.m_byPosition == Byte(position); });
    if (vik == node->m_Viks.end())
        return false;
    Reasons reasons;
    reasons.AddIf(AnyInUse(vik->m_AudioPorts), kVikAudioPortsId);
    reasons.AddIf(AnyInUse(vik->m_RadioCircuits), kVikRadioCircuitsId);
    reasons.AddIf(AnyInUse(vik->m_Relays), kVikRelaysId);
    reasons.AddIf(AnyInUse(vik->m_Optos), kVikOptosId);
    if (reasons.Any()) {
        Show(reasons.Text(kDeleteVikId));
        return false;
    }
    node->m_Viks.erase(vik);
    return true;
}

// `module` is the module's position on the console and not its index in the list. On success the
// module has already left the tree.
bool SystemResources::CanDeleteIOModule(int console, int module)
{
    Console* node = FindConsole(console);
    if (!node)
        return false;
    const auto found = std::find_if(node->m_IOModules.begin(), node->m_IOModules.end(),
                                    [module](const IOModule& m) { return m.m_byPosition == Byte(module); });
    if (found == node->m_IOModules.end())
        return false;
    // One reason at most: the optos count only while no relay is in use.
    Reasons reasons;
    const bool relays = AnyInUse(found->m_Relays);
    reasons.AddIf(relays, kModuleRelaysId);
    reasons.AddIf(!relays && AnyInUse(found->m_Optos), kModuleOptosId);
    if (reasons.Any()) {
        Show(reasons.Text(kDeleteIOModuleId));
        return false;
    }
    node->m_IOModules.erase(found);
    return true;
}

// Dual and single VIKs -------------------------------------------------------------------------------

bool SystemResources::CanMakeVikSingle(int console, int position, bool show)
{
    // A pure check: it works on the const tree and changes nothing. MakeVikSingle does the change.
    const VIK* vik = std::as_const(*this).FindVik(console, position);
    if (!vik)
        return false;
    // Asks about what circuits 3 and 4 would take along: audio ports 6 to 11, radio circuits 6 and
    // 9, and relays and optos 7 and 10. With port 8 and relay 10 in use, the message gives two
    // reasons.
    Reasons reasons;
    for (int port = 6; port <= 11; ++port)
        reasons.AddIf(NumberInUse(vik->m_AudioPorts, port), kSecondAudioPortsId);
    for (const int number : {6, 9})
        reasons.AddIf(NumberInUse(vik->m_RadioCircuits, number), kSecondRadioCircuitsId);
    for (const int number : {7, 10})
        reasons.AddIf(NumberInUse(vik->m_Relays, number), kSecondRelaysId);
    for (const int number : {7, 10})
        reasons.AddIf(NumberInUse(vik->m_Optos, number), kSecondOptosId);
    if (!reasons.Any())
        return true;
    // `show` affects only the message; the answer is the same without it.
    if (show)
        Show(reasons.Text(kMakeSingleId));
    return false;
}

// Repeats the check silently before it drops anything, because the nodes below are erased without
// a look at their users. A VIK that is already single gives false.
bool SystemResources::MakeVikSingle(int console, int position)
{
    VIK* vik = FindVik(console, position);
    if (!vik || vik->m_byType != 1 || !CanMakeVikSingle(console, position, false))
        return false;
    vik->m_byType = 0;
    // Indexes 2 and 3 belong to circuits 3 and 4, which no longer exist on a single VIK; 255 takes
    // the place of their kinds.
    vik->m_abyCircuitKind[2] = 255;
    vik->m_abyCircuitKind[3] = 255;
    // In all four lists the numbers from 6 up belong to circuits 3 and 4, so one test serves them
    // all.
    const auto secondHalf = [](const auto& node) { return node.m_byNumber >= 6; };
    std::erase_if(vik->m_AudioPorts, secondHalf);
    std::erase_if(vik->m_RadioCircuits, secondHalf);
    std::erase_if(vik->m_Relays, secondHalf);
    std::erase_if(vik->m_Optos, secondHalf);
    return true;
}

// Takes a single VIK only, and gives it the two further circuits with free resources. The kinds
// are those of circuits 3 and 4.
bool SystemResources::MakeVikDual(int console, int position, int kind3, int kind4)
{
    VIK* vik = FindVik(console, position);
    if (!vik || vik->m_byType != 0)
        return false;
    vik->m_byType = 1;
    // Both kinds are stored before the loops, which ask the VIK for the kind behind each number to
    // decide what to add.
    vik->m_abyCircuitKind[2] = Byte(kind3);
    vik->m_abyCircuitKind[3] = Byte(kind4);
    // Ports 6 to 8 belong to circuit 3 and ports 9 to 11 to circuit 4. KindHasAudioPort is given
    // the port as well, since a kind may provide some of the three and not the others.
    for (int port = 6; port <= 11; ++port)
        if (KindHasAudioPort(vik->GetCircuitKind(port), port))
            AddFree<AudioPort>(vik->m_AudioPorts, *vik, port);
    for (const int number : {6, 9})
        if (KindHasRadioCircuit(vik->GetCircuitKind(number)))
            AddFree<RadioCircuit>(vik->m_RadioCircuits, *vik, number);
    for (const int number : {7, 10})
        if (KindHasRelayAndOpto(vik->GetCircuitKind(number)))
            AddFree<Relay>(vik->m_Relays, *vik, number);
    for (const int number : {7, 10})
        if (KindHasRelayAndOpto(vik->GetCircuitKind(number)))
            AddFree<Opto>(vik->m_Optos, *vik, number);
    return true;
}

// Circuit kinds --------------------------------------------------------------------------------------

bool SystemResources::CanChangeVikCircuit(int console, int position, int circuit, int kind, bool show)
{
    // Judges a change without making it; ChangeVikCircuit relies on it before it edits the lists.
    const VIK* vik = std::as_const(*this).FindVik(console, position);
    if (!vik || !HasCircuit(*vik, circuit))
        return false;
    // Circuits are counted from 1, their kinds from 0. HasCircuit above has already limited the
    // number to 2 or 4, so the index stays inside the array.
    const int current = vik->m_abyCircuitKind[static_cast<std::size_t>(circuit - 1)];
    // Keeping the same kind is accepted at once, whatever is in use.
    if (current == kind)
        return true;
    // Each circuit owns three numbers in a row: circuit 3 has the audio ports 6 to 8, the radio
    // circuit 6, and the relay and opto 7.
    const int first = 3 * (circuit - 1);

    Reasons reasons;
    if (kind == 3 || kind == 5) {
        // Kind 3 gives up all three audio ports, kind 5 just the first two. For circuit 2 that
        // means ports 3 to 5, or 3 and 4, so a user on port 5 does not hinder kind 5.
        const int dropped = kind == 3 ? 3 : 2;
        for (int port = first; port < first + dropped; ++port)
            reasons.AddIf(NumberInUse(vik->m_AudioPorts, port), kCircuitAudioPortsId);
    }
    // A six-wire channel on this circuit hinders leaving kind 3. This is the one question that
    // needs the document; if its channels cannot be had, the change is refused without a message.
    if (current == 3 && kind != 3) {
        CZORMWinDoc* doc = ZormFrame::Doc();
        const std::unique_ptr<DbRArray<DbChannel>> channels = doc ? doc->GetChannels(1) : nullptr;
        if (!channels)
            return false;
        reasons.AddIf(SixWireChannelOn(*channels, console, position, first), kCircuitSixWireId);
    }
    // Kind 1 has no radio circuit, so the present one must be free before it is taken away.
    reasons.AddIf(kind == 1 && NumberInUse(vik->m_RadioCircuits, first), kCircuitRadioPortsId);
    reasons.AddIf((kind == 3 || kind == 5) && NumberInUse(vik->m_Relays, first + 1), kCircuitRelaysId);
    reasons.AddIf(kind == 5 && NumberInUse(vik->m_Optos, first + 1), kCircuitOptosId);
    if (!reasons.Any())
        return true;
    if (show)
        Show(reasons.Text(kChangeCircuitId));
    return false;
}

// The check has to come first, since EraseNumber drops nodes without regard to their users. It
// runs without a message, so a caller that wants the user told calls CanChangeVikCircuit with
// `show` set.
bool SystemResources::ChangeVikCircuit(int console, int position, int circuit, int kind)
{
    VIK* vik = FindVik(console, position);
    if (!vik || !CanChangeVikCircuit(console, position, circuit, kind, false))
        return false;
    vik->m_abyCircuitKind[static_cast<std::size_t>(circuit - 1)] = Byte(kind);
    const int first = 3 * (circuit - 1);
    // Kind 3 loses its ports and kind 1 gets all three, while kind 5 does both: on circuit 2,
    // ports 3 and 4 go and port 5 is added if it is missing. A kind other than these leaves the
    // ports as they are.
    for (int port = first; port < first + 3; ++port) {
        const bool third = port == first + 2;
        if (kind == 3 || (kind == 5 && !third))
            EraseNumber(vik->m_AudioPorts, port);
        else if (kind == 1 || (kind == 5 && third))
            AddFree<AudioPort>(vik->m_AudioPorts, *vik, port);
    }
    // The radio circuit goes by the circuit's first port number. Kind 1 gives it up; kinds 3 and 5
    // get it back free, or keep the one that is there with its user.
    if (kind == 1)
        EraseNumber(vik->m_RadioCircuits, first);
    else if (kind == 3 || kind == 5)
        AddFree<RadioCircuit>(vik->m_RadioCircuits, *vik, first);
    if (kind == 5) {
        // Relay and opto carry the circuit's middle number, 4 for circuit 2.
        EraseNumber(vik->m_Relays, first + 1);
        EraseNumber(vik->m_Optos, first + 1);
    } else if (kind == 1) {
        AddFree<Relay>(vik->m_Relays, *vik, first + 1);
        AddFree<Opto>(vik->m_Optos, *vik, first + 1);
    }
    return true;
}

// VIK models -----------------------------------------------------------------------------------------

bool SystemResources::ChannelsAllowCircuitKind(int console, int position, int newModel, int oldModel, int genII,
                                               int half)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return false;
    // The model None is accepted without looking at any channel.
    if (newModel == DbPeripheral::kModelNone)
        return true;
    const std::unique_ptr<DbRArray<DbChannel>> channels = doc->GetChannels(1);
    if (!channels)
        return false;
    // The alternate interface of a channel whose main interface already refuses is not looked at.
    const bool refused = AnyDefined(*channels, Dbase::kChannels, [&](const DbChannel& channel) {
        // One unsuitable interface on this half is enough to refuse. For a change to Analog, a
        // Vexa channel on port 3 refuses half 0 but has no bearing on half 1.
        const DbChnInterface& main = channel.m_MainInterface;
        if (OnHalf(main, console, position, half) && !TypeSuitsModel(newModel, genII, main.m_eSignalingMethod))
            return true;
        const DbChnInterface& alternate = channel.m_AltInterface;
        // The alternate interface counts only while the channel's standby mode uses it; whatever
        // its fields hold under another mode is ignored.
        return channel.m_eStandbyMode == DbChannel::kStandbyAltInterface && OnHalf(alternate, console, position, half) &&
               !TypeSuitsModel(newModel, genII, alternate.m_eSignalingMethod);
    });
    if (!refused)
        return true;
    // The message is made from the models and the generation, not from the channel that caused the
    // refusal, so it names kinds of channel and no particular one.
    ShowVikModelConflict(newModel, oldModel, genII);
    return false;
}

// Joins heading, kinds and ending into one sentence. Digital to Analog with genII 1 gives the
// heading with both names, then Pelmo, "or" and Mobile, then the closing text.
void ShowVikModelConflict(int newModel, int oldModel, int genII)
{
    const std::vector<unsigned> kinds = ExcludedChannelKinds(newModel, oldModel, genII);
    // Without a kind to name, no message is shown; the refusal in ChannelsAllowCircuitKind stands
    // all the same, and its caller learns of it from the false alone.
    if (kinds.empty())
        return;
    std::string text = ModelHeading(newModel, oldModel);
    for (const unsigned id : kinds)
        text += ZormString(id);
    text += ZormString(kIsConfiguredId);
    Show(text);
}

}  // namespace ResourceManagement
