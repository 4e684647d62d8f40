/*
 * Decides whether a database can be stored under an older schema, 2 to 8, and rewrites it to fit.
 * Sanitize works on a copy: it runs the checks area by area, gathers the refusals, and only
 * without one calls Finish and moves the copy over the caller's database. The schema classes form
 * a chain in which an older schema's rule tests its own limit and then calls the next newer
 * class's rule. From schema 4 down the checks also compact tables and fill m_maps, which Finish
 * reads to correct references between tables.
 */
#include "zorm/dbase/schema_conversion.h"

#include "support/message_box_codes.h"
#include "zorm/dbase/dbase_prompt.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The highest console value an entry may name, so it is tested with `>`: 35 passes, 36 is refused.
// kMaxConsoles is a count of consoles.
constexpr int kMaxConsole = 35;
constexpr std::uint32_t kMaxConsoles = 36;
constexpr std::uint32_t kMaxOlderOutputs = 512;
constexpr std::uint32_t kMaxOlderInputs = 1024;
constexpr std::uint32_t kMaxOlderAuxIndex = 512;
constexpr std::uint32_t kMaxOlderSpeakers = 6;
constexpr std::uint32_t kMaxOlderSpeakerUsers = 35;
constexpr std::uint32_t kMaxOlderLines = 72;
constexpr std::uint32_t kMaxPlans = 32;
constexpr std::uint32_t kMaxOlderPA = 4;
constexpr std::uint32_t kMaxOlderPageFormats = 32;
constexpr std::uint32_t kMaxOlderCustomPages = 255;
constexpr std::uint32_t kMaxOlderTimeslots = 168;
constexpr std::uint32_t kOlderAlertTones = 3;
// Custom labels 82 to 124 have no place in the older label list.
constexpr std::uint32_t kFirstNewerCustomLabel = 82;
// Size of the auxiliary number range Finish works in: 0 to 2047 are renumbered, and a value from
// 2048 up is left alone because it would index past the vectors there.
constexpr std::uint32_t kNumbered = 2048;
constexpr std::uint16_t kOlderMixedModeStopDelay = 150;
// The system link "Extended T3" and older have no other setting.
constexpr std::int32_t kSystemLinkT3Extended = 0;
// The call event logging host kind of a console.
constexpr std::int32_t kHostKindConsole = 3;
// Four-wire full duplex is the widest wiring an older interface can have.
constexpr int kFirstSixWire = 3;
constexpr int kMaxOlderRepeaterType = 2;
constexpr int kMaxSchema2SignalingMethod = 5;
constexpr int kMobileRadioTypeNewer = 4;
constexpr std::uint8_t kMaxFrequencies = 16;
// Channel references below 128 are looked up in the channel map; 128 and above are left unchanged.
constexpr std::uint8_t kNoReference = 128;

// A VIK circuit configuration that schemas 2 to 4 know.
bool OlderCircuit(int circuit)
{
    return circuit == 1 || circuit == 5;
}

// Walks the whole table, undefined entries included, so the predicate alone decides what counts.
template <class Table, class Counts>
std::uint32_t CountOf(const Table& table, Counts counts)
{
    std::uint32_t count = 0;
    for (std::uint32_t n = 0; n < table.GetNumOfObjs(); ++n)
        count += counts(table[n]) ? 1 : 0;
    return count;
}

template <class Table>
std::uint32_t DefinedCount(const Table& table)
{
    return CountOf(table, [](const auto& entry) { return entry.m_bIsDefined; });
}

const auto kDefined = [](const auto& entry) { return entry.m_bIsDefined; };

// The interfaces a channel uses: the main one, and the alternate one in standby mode 2.
template <class Channel, class Visit>
int ForInterfacesInUse(Channel& channel, Visit visit)
{
    // The first nonzero result ends the visit, so a visitor that must reach both interfaces has to
    // return 0.
    if (const int result = visit(channel.m_MainInterface); result != 0)
        return result;
    if (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface)
        return visit(channel.m_AltInterface);
    return 0;
}

// A plan table compacted with its number and reference maps filled: `refused` when no plan or
// more than 32 are defined.
template <class Table, class SetNumber>
int CompactPlans(Table& table, NumberMap<32>& references, SetNumber setNumber, int refused)
{
    // The count is taken before anything moves, so a table with 0 or 33 defined plans is refused
    // with its entries still in place.
    const std::uint32_t defined = DefinedCount(table);
    if (defined < 1 || defined > kMaxPlans)
        return refused;
    // The reference map and the caller's number map are filled in the same pass and so describe
    // the same move. The visitor returns 0 for each plan; a plan's contents are not tested here.
    return CompactTable(table, kDefined, [&](auto&, std::uint32_t number, std::uint32_t position) {
        references.Set(static_cast<int>(position), static_cast<int>(number), static_cast<int>(kMaxPlans) - 1);
        setNumber(static_cast<int>(number), static_cast<int>(position));
        return 0;
    });
}

// A table whose undefined entries are taken out, refused (`refused`) when more than `limit` are
// defined or when `fits` turns a defined entry down.
template <class Table, class Fits>
int CompactWithin(Table& table, std::uint32_t limit, int refused, Fits fits)
{
    if (DefinedCount(table) > limit)
        return refused;
    // For some tables `fits` is more than a test: it also records the entry in a map or compacts a
    // list inside it, so leaving the call out would lose that work.
    return CompactTable(table, kDefined, [&](auto& entry, std::uint32_t number, std::uint32_t position) {
        return fits(entry, number, position) ? 0 : refused;
    });
}

template <class Table>
bool AnyDefined(const Table& table)
{
    return DefinedCount(table) > 0;
}

// The box's list of refused areas ("- area" lines) as one line of the error log.
std::string RefusedAreasInOneLine(const std::string& lines)
{
    std::string line;
    std::size_t from = 0;
    // The lines "- Output database" and "- PA database" become "Output database, PA database".
    // Empty lines add no separator.
    while (from < lines.size()) {
        std::size_t end = lines.find('\n', from);
        if (end == std::string::npos)
            end = lines.size();
        std::string area = lines.substr(from, end - from);
        if (area.rfind("- ", 0) == 0)
            area.erase(0, 2);
        if (!area.empty())
            line += (line.empty() ? "" : ", ") + area;
        // Steps past the newline; after a last line without one this lands beyond the size and
        // ends the loop.
        from = end + 1;
    }
    return line;
}

}  // namespace

// Each area text starts with "- " and ends with a newline: Sanitize joins them into the box's list
// and RefusedAreasInOneLine takes the same marks off again, so a new text has to keep that form.
// An unknown code adds nothing.
const char* SanitizeText(int code)
{
    switch (code) {
    case kSanitizeSystem: return "- System configuration\n";
    case kSanitizeConsoles: return "- Console database\n";
    case kSanitizePeripherals: return "- Peripheral configuration\n";
    case kSanitizeYEM: return "- YEM database\n";
    case kSanitizeInputs: return "- Input database\n";
    case kSanitizeOutputs: return "- Output database\n";
    case kSanitizeChannels: return "- Channel database\n";
    case kSanitizeSpeakers: return "- Monitor speaker database\n";
    case kSanitizeLines: return "- Phone line database\n";
    case kSanitizeConsoleXMute: return "- Console XMute configuration\n";
    case kSanitizeRadioXMute: return "- Channel XMute configuration\n";
    case kSanitizeRadioXBusy: return "- Channel XBusies configuration\n";
    case kSanitizeTonePlans: return "- Tone Plan database\n";
    case kSanitizeDCPlans: return "- DC Plan database\n";
    case kSanitizePA: return "- PA database\n";
    case kSanitizeClockSync: return "- Clock Sync configuration\n";
    case kSanitizeChannelAccess: return "- Channel access configuration\n";
    case kSanitizePageFormats: return "- Page format database\n";
    case kSanitizeCustomPages: return "- Custom page database\n";
    case kSanitizeCallEventLogging: return "- Call Event Logging configuration\n";
    case kSanitizeCustomLabels: return "- Custom Label database\n";
    case kSanitizeAlertTones: return "- Alert Tone configuration\n";
    case kSanitizeLinePools: return "- Line Pool database\n";
    case kSanitizeReceiverCells: return "- Receiver cell database\n";
    case kSanitizeTimeslots: return "- Timeslot configuration\n";
    case kSanitizeMSel: return "- Preprogrammable MSL configuration\n";
    case kSanitizeFireAmps: return "- Fire Amplifier database\n";
    default: return "";
    }
}

// Returns 0 on success, otherwise one refusal code. When several areas of the table below refuse,
// the code is that of the last one while the text names them all: outputs and PA refused give
// kSanitizePA and two lines. A refusal leaves the caller's database as it was.
int SupportPrevDb::Sanitize(Dbase& db)
{
    // The checks may compact tables and resize lists before a later one refuses, so they need a
    // copy that can be dropped halfway.
    Dbase copy(db);
    std::string text;
    int code = 0;

    // The system result is held back because a console refusal takes precedence over it in the
    // code; the text still lists the system first.
    const bool systemRefused = CheckSystem(copy) != 0;
    if (systemRefused)
        text += SanitizeText(kSanitizeSystem);
    // Peripheral and YEM refusals come out of the console check but get their own text; any other
    // nonzero result is shown as the console database.
    if (const int consoles = CheckConsoles(copy); consoles != 0) {
        text += SanitizeText(consoles == kSanitizePeripherals || consoles == kSanitizeYEM ? consoles
                                                                                           : kSanitizeConsoles);
        code = consoles;
    } else if (systemRefused) {
        code = kSanitizeSystem;
    }

    using Check = int (SupportPrevDb::*)(Dbase&);
    struct Area {
        Check check;
        int code;
    };
    // The message lists the areas in this order. A new area needs its check and code here and a
    // text in SanitizeText, or its refusal is returned without being named.
    static constexpr Area kAreas[] = {
        {&SupportPrevDb::CheckOutputs, kSanitizeOutputs},
        {&SupportPrevDb::CheckInputs, kSanitizeInputs},
        {&SupportPrevDb::CheckChannels, kSanitizeChannels},
        {&SupportPrevDb::CheckSpeakers, kSanitizeSpeakers},
        {&SupportPrevDb::CheckLines, kSanitizeLines},
        {&SupportPrevDb::CheckConsoleXMute, kSanitizeConsoleXMute},
        {&SupportPrevDb::CheckRadioXMute, kSanitizeRadioXMute},
        {&SupportPrevDb::CheckRadioXBusy, kSanitizeRadioXBusy},
        {&SupportPrevDb::CheckTonePlans, kSanitizeTonePlans},
        {&SupportPrevDb::CheckDCPlans, kSanitizeDCPlans},
        {&SupportPrevDb::CheckPA, kSanitizePA},
        {&SupportPrevDb::CheckClockSync, kSanitizeClockSync},
        {&SupportPrevDb::CheckChannelAccess, kSanitizeChannelAccess},
        {&SupportPrevDb::CheckPageFormats, kSanitizePageFormats},
        {&SupportPrevDb::CheckCustomPages, kSanitizeCustomPages},
        {&SupportPrevDb::CheckCallEventLogging, kSanitizeCallEventLogging},
        {&SupportPrevDb::CheckCustomLabels, kSanitizeCustomLabels},
        {&SupportPrevDb::CheckAlertTones, kSanitizeAlertTones},
        {&SupportPrevDb::CheckLinePools, kSanitizeLinePools},
        {&SupportPrevDb::CheckReceiverCells, kSanitizeReceiverCells},
        {&SupportPrevDb::CheckTimeslots, kSanitizeTimeslots},
        {&SupportPrevDb::CheckMSel, kSanitizeMSel},
        {&SupportPrevDb::CheckFireAmps, kSanitizeFireAmps},
    };
    // Every area is checked even after one refused, so that the user sees all of them at once.
    for (const Area& area : kAreas) {
        // The call through the member pointer reaches the override of the actual schema class, so
        // one table serves all schemas.
        if ((this->*area.check)(copy) != 0) {
            text += SanitizeText(area.code);
            code = area.code;
        }
    }

    if (code == 0) {
        // Finish needs the maps the checks filled, so it runs after all of them passed and before
        // the copy replaces the original.
        Finish(copy);
        db = std::move(copy);
    } else if (!DbaseIsComparing()) {
        // During a comparison of two databases a refusal stays silent: no log line and no box,
        // only the returned code.
        SYSERR_PRINT(3, "The database is not converted to the older schema; incompatible: %s",
                     RefusedAreasInOneLine(text).c_str());
        // With a timeout of 0 the box waits for the user instead of closing itself with IDCANCEL.
        // The answer is ignored, since nothing is converted either way.
        ShowDbaseMessage(kSanitizeRefusedText + text, MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDCANCEL, 0);
    }
    return code;
}

// ---- Schema 8 and newer rules ----

int SupportPrevDbSchema8::CheckChannels(Dbase& db)
{
    // Only reads the table: undefined channels are skipped and stay in place, unlike in the schema
    // 4 override, which compacts them away.
    for (std::uint32_t n = 0; n < db.m_ChnsAr.GetNumOfObjs(); ++n) {
        const DbChannel& channel = db.m_ChnsAr[n];
        if (channel.m_bIsDefined && CheckChannel(channel) != 0)
            return kSanitizeChannels;
    }
    return 0;
}

// The alternate interface is examined only when the standby mode uses it, so leftover values in an
// unused one do not refuse the channel.
int SupportPrevDbSchema8::CheckChannel(const DbChannel& channel)
{
    return ForInterfacesInUse(channel, [this](const DbChnInterface& chnInterface) {
        return CheckInterface(chnInterface) != 0 ? kSanitizeChannels : 0;
    });
}

// The end of the chain of interface rules, so these limits also hold for the older schemas. Radio
// type 4, a nonzero monitor value or too many frequencies refuse: 16 frequencies pass, 17 do not.
int SupportPrevDbSchema8::CheckInterface(const DbChnInterface& chnInterface)
{
    const bool refused = chnInterface.m_eMobileRadioType == kMobileRadioTypeNewer || chnInterface.m_nMonitor != 0 ||
                         chnInterface.m_byNumOfFrequencies > kMaxFrequencies;
    return refused ? kSanitizeChannels : 0;
}

int SupportPrevDbSchema7::CheckInterface(const DbChnInterface& chnInterface)
{
    if (chnInterface.m_byPrivateIdLoad != 0)
        return kSanitizeChannels;
    // The class name in the call matters: an unqualified CheckInterface would start again at the
    // override of the actual class and recurse without end. The other chained rules call their
    // newer class the same way.
    return SupportPrevDbSchema8::CheckInterface(chnInterface);
}

// ---- Schemas 5 and 6 ----

int SupportPrevDbSchema6::CheckConsoles(Dbase& db)
{
    // Between 1 and 36 defined consoles are accepted. The first failing console ends the walk, and
    // peripherals are tested before the YEM, so a console wrong in both reports its peripherals.
    const std::uint32_t defined = DefinedCount(db.m_CslsAr);
    if (defined < 1 || defined > kMaxConsoles)
        return kSanitizeConsoles;
    for (std::uint32_t n = 0; n < db.m_CslsAr.GetNumOfObjs(); ++n) {
        const DbConsole& console = db.m_CslsAr[n];
        if (!console.m_bIsDefined)
            continue;
        if (CheckPeripherals(console.m_PeripheralAr) != 0)
            return kSanitizePeripherals;
        if (CheckYEM(console.m_YEM) != 0)
            return kSanitizeYEM;
    }
    return 0;
}

// Only entries of the VIK type go to CheckVIK, where the older schemas add their own limits; other
// types pass unexamined.
int SupportPrevDbSchema6::CheckPeripherals(const DbEArray<DbPeripheral>& peripherals)
{
    for (std::uint32_t n = 0; n < peripherals.GetNumOfObjs(); ++n) {
        if (peripherals[n].m_nType != DbPeripheral::kTypeVik)
            continue;
        if (const int result = CheckVIK(peripherals[n]); result != 0)
            return result;
    }
    return 0;
}

// Either the main or the dual model being a Vexa is enough to refuse.
int SupportPrevDbSchema6::CheckVIK(const DbPeripheral& vik)
{
    const bool vexa = vik.m_nModel == DbPeripheral::kModelVexa || vik.m_nDualModel == DbPeripheral::kModelVexa;
    return vexa ? kSanitizePeripherals : 0;
}

// Any marker tone delay other than 0 refuses before the newer rules are asked.
int SupportPrevDbSchema6::CheckInterface(const DbChnInterface& chnInterface)
{
    if (chnInterface.m_wMarkerToneDelay != 0)
        return kSanitizeChannels;
    return SupportPrevDbSchema7::CheckInterface(chnInterface);
}

// The flag belongs to the channel as a whole, so it is tested here and not in the interface rules
// that the inherited check goes on to.
int SupportPrevDbSchema5::CheckChannel(const DbChannel& channel)
{
    if (channel.m_bMuteRxOnTx != 0)
        return kSanitizeChannels;
    return SupportPrevDbSchema6::CheckChannel(channel);
}

// ---- Schemas 2 to 4: the list layout ----

int SupportPrevDbSchema4::CheckSystem(Dbase& db)
{
    // A database with any other system link is refused, not reset to the accepted value.
    return db.m_SysFeature.m_nSystemLink != kSystemLinkT3Extended ? kSanitizeSystem : 0;
}

int SupportPrevDbSchema4::CheckConsoles(Dbase& db)
{
    // The map starts empty on each run and is emptied again after a refusal, so numbers from a
    // half-finished pass do not stay in it.
    m_maps.ResetConsoleMap();
    const std::uint32_t defined = DefinedCount(db.m_CslsAr);
    if (defined < 1 || defined > kMaxConsoles)
        return kSanitizeConsoles;
    const int result =
        CompactTable(db.m_CslsAr, kDefined, [this](DbConsole& console, std::uint32_t number, std::uint32_t position) {
            m_maps.SetConsoleNumber(static_cast<int>(number), static_cast<int>(position));
            // The casts are there because a lambda without a stated return type must return the
            // same type, here int, at every return.
            if (CheckPeripherals(console.m_PeripheralAr) != 0)
                return static_cast<int>(kSanitizePeripherals);
            if (CheckYEM(console.m_YEM) != 0)
                return static_cast<int>(kSanitizeYEM);
            // Reached only by a console that passed its checks. The console in the copy is changed
            // in place: its module list is padded or cut to the older fixed length.
            ResizeOprModules(console.m_OprModuleAr, DbConsole::kNumOlderOprModules);
            return 0;
        });
    if (result != 0)
        m_maps.ResetConsoleMap();
    return result;
}

// With a main model, circuits 1 and 2 must each be 1 or 5; with a dual model the same holds for
// circuits 3 and 4. The circuits of an absent model are ignored: configurations 1 and 5 pass, 1
// and 3 do not.
int SupportPrevDbSchema4::CheckVIK(const DbPeripheral& vik)
{
    const bool circuits = vik.m_nModel != DbPeripheral::kModelNone &&
                          (!OlderCircuit(vik.m_nCircuit1) || !OlderCircuit(vik.m_nCircuit2));
    const bool dualCircuits = vik.m_nDualModel != DbPeripheral::kModelNone &&
                              (!OlderCircuit(vik.m_nCircuit3) || !OlderCircuit(vik.m_nCircuit4));
    if (circuits || dualCircuits)
        return kSanitizePeripherals;
    return SupportPrevDbSchema5::CheckVIK(vik);
}

// Relay functions are compared by value: anything above the auxiliary output function refuses. A
// console without a YEM passes whatever its relay entries hold.
int SupportPrevDbSchema4::CheckYEM(const DbYEM& yem)
{
    if (yem.m_bWithoutYEM)
        return 0;
    for (std::uint32_t n = 0; n < yem.m_RelayAr.GetNumOfObjs(); ++n) {
        if (yem.m_RelayAr[n].m_nFunction > DbYEMRelay::kFunctionAuxOutput)
            return kSanitizeYEM;
    }
    return 0;
}

// Outputs are refused by count, as with 513 defined, or by entry: a console above 35, or a number
// or auxiliary index above 512. RemapChannelReferences later uses the map filled here to correct
// the channels' auxiliary outputs.
int SupportPrevDbSchema4::CheckOutputs(Dbase& db)
{
    m_maps.outputs.Reset();
    return CompactWithin(db.m_OutputAr, kMaxOlderOutputs, kSanitizeOutputs,
                         [this](const DbOutput& output, std::uint32_t number, std::uint32_t position) {
                             // The map is written before the entry is tested. If the test then
                             // fails, Finish does not run, so no channel is remapped with that
                             // entry.
                             m_maps.outputs.Set(static_cast<int>(position), static_cast<int>(number),
                                                static_cast<int>(kMaxOlderOutputs));
                             return output.m_byConsole <= kMaxConsole && number <= kMaxOlderOutputs &&
                                    output.m_wAuxIndex <= kMaxOlderAuxIndex;
                         });
}

// Uses the same console and auxiliary limits as the outputs but allows 1024 entries. No map is
// filled, because Finish looks up no reference to an input's position.
int SupportPrevDbSchema4::CheckInputs(Dbase& db)
{
    return CompactWithin(db.m_InputAr, kMaxOlderInputs, kSanitizeInputs,
                         [](const DbInput& input, std::uint32_t number, std::uint32_t) {
                             return input.m_byConsole <= kMaxConsole && number <= kMaxOlderInputs &&
                                    input.m_wAuxIndex <= kMaxOlderAuxIndex;
                         });
}

// Replaces the read-only walk of schema 8 with a compacting one. A channel enters the map only
// after it passed, and Finish needs that map for channels and pagers that name other channels.
int SupportPrevDbSchema4::CheckChannels(Dbase& db)
{
    m_maps.channels.Reset();
    return CompactTable(db.m_ChnsAr, kDefined, [this](const DbChannel& channel, std::uint32_t number,
                                                      std::uint32_t position) {
        if (CheckChannel(channel) != 0)
            return static_cast<int>(kSanitizeChannels);
        m_maps.channels.Set(static_cast<int>(position), static_cast<int>(number),
                            static_cast<int>(DbChannel::MAX_NUM_CHANNELS) - 1);
        return 0;
    });
}

// Standby by control relays is refused whatever its settings, while standby by audio relays passes
// if the relays' host console is at most 35. The host is tested in that mode only, so a leftover
// value does not matter in others.
int SupportPrevDbSchema4::CheckChannel(const DbChannel& channel)
{
    if (channel.m_eStandbyMode == DbChannel::kStandbyAudioRelays && channel.m_Relays.m_byHostCslId > kMaxConsole)
        return kSanitizeChannels;
    if (channel.m_eStandbyMode == DbChannel::kStandbyControlRelays)
        return kSanitizeChannels;
    return SupportPrevDbSchema5::CheckChannel(channel);
}

// Passes consoles up to 35, wiring values below 3 and repeater types up to 2; one value beyond its
// limit refuses the channel.
int SupportPrevDbSchema4::CheckInterface(const DbChnInterface& chnInterface)
{
    if (chnInterface.m_byConsole > kMaxConsole || chnInterface.m_eNumOfWires >= kFirstSixWire ||
        chnInterface.m_eRepeaterType > kMaxOlderRepeaterType)
        return kSanitizeChannels;
    return SupportPrevDbSchema5::CheckInterface(chnInterface);
}

// Accepts up to 6 speakers with at most 34 defined users each: the user test is `>=`, so 35
// already refuse. One user on a console above 35 refuses the whole table.
int SupportPrevDbSchema4::CheckSpeakers(Dbase& db)
{
    m_maps.ResetSpeakerMap();
    const int result = CompactWithin(
        db.m_SpeakerAr, kMaxOlderSpeakers, kSanitizeSpeakers,
        [this](DbSpeaker& speaker, std::uint32_t number, std::uint32_t position) {
            if (DefinedCount(speaker.m_UserAr) >= kMaxOlderSpeakerUsers)
                return false;
            // Number and position are stored plus 1 because 0 in a channel's m_byUnselectSpeaker
            // means no speaker; speaker 0 is therefore entered as 1.
            m_maps.speakers.Set(static_cast<int>(position) + 1, static_cast<int>(number) + 1,
                                static_cast<int>(kMaxOlderSpeakers));
            return CompactTable(speaker.m_UserAr, kDefined, [](const DbSpkrUser& user, std::uint32_t, std::uint32_t) {
                       // The 1 is only a mark that the comparison with 0 turns into false;
                       // CompactWithin then supplies the real refusal code.
                       return user.m_byConsole > kMaxConsole ? 1 : 0;
                   }) == 0;
        });
    if (result != 0)
        m_maps.ResetSpeakerMap();
    return result;
}

// A 73rd defined line refuses, and so does a line on console 36.
int SupportPrevDbSchema4::CheckLines(Dbase& db)
{
    return CompactWithin(db.m_PhoneLineAr, kMaxOlderLines, kSanitizeLines,
                         [](const DbLine& line, std::uint32_t, std::uint32_t) { return line.m_byConsole <= kMaxConsole; });
}

int SupportPrevDbSchema4::CheckConsoleXMute(Dbase& /*db*/)
{
    // The older layout holds the same console matrix.
    return 0;
}

int SupportPrevDbSchema4::CheckRadioXMute(Dbase& db)
{
    // The default-built matrix is made once and compared as a whole, so a single changed setting
    // refuses.
    static const DbRadXMute empty;
    return db.m_RadXMute != empty ? kSanitizeRadioXMute : 0;
}

int SupportPrevDbSchema4::CheckRadioXBusy(Dbase& db)
{
    // Accepted only in its default state, like the channel cross-mute.
    static const DbRadXBusy empty;
    return db.m_RadXBusy != empty ? kSanitizeRadioXBusy : 0;
}

// At least one tone plan is required, so an empty table is refused just as 33 plans are. The maps
// are emptied first because CompactPlans can return before it fills them.
int SupportPrevDbSchema4::CheckTonePlans(Dbase& db)
{
    m_maps.ResetTonePlanMaps();
    return CompactPlans(
        db.m_TonePlanAr, m_maps.tonePlanReferences,
        [this](int number, int position) { m_maps.SetTonePlanNumber(number, position); }, kSanitizeTonePlans);
}

// Follows the tone plans' limits and order, with maps of its own so that the two kinds of plan
// number do not mix.
int SupportPrevDbSchema4::CheckDCPlans(Dbase& db)
{
    m_maps.ResetDCPlanMaps();
    return CompactPlans(
        db.m_DCPlanAr, m_maps.dcPlanReferences,
        [this](int number, int position) { m_maps.SetDCPlanNumber(number, position); }, kSanitizeDCPlans);
}

// A fifth defined entry refuses; within the count only the audio console is tested.
int SupportPrevDbSchema4::CheckPA(Dbase& db)
{
    return CompactWithin(db.m_PAAr, kMaxOlderPA, kSanitizePA, [](const DbPA& pa, std::uint32_t, std::uint32_t) {
        return pa.m_byAudioConsole <= kMaxConsole;
    });
}

// The host console matters only while external synchronisation is on; otherwise any stored value
// passes.
int SupportPrevDbSchema4::CheckClockSync(Dbase& db)
{
    return db.m_ClockSync.m_bExternal != 0 && db.m_ClockSync.m_byHostCsl > kMaxConsole ? kSanitizeClockSync : 0;
}

int SupportPrevDbSchema4::CheckChannelAccess(Dbase& /*db*/)
{
    // The older layout holds the same access matrix.
    return 0;
}

// No entry is tested, so only the count can refuse, at 33 defined formats. A table within the
// limit is still compacted.
int SupportPrevDbSchema4::CheckPageFormats(Dbase& db)
{
    return CompactWithin(db.m_PFormatsAr, kMaxOlderPageFormats, kSanitizePageFormats,
                         [](const DbPageFormat&, std::uint32_t, std::uint32_t) { return true; });
}

// Works like the page formats with a limit of 255.
int SupportPrevDbSchema4::CheckCustomPages(Dbase& db)
{
    return CompactWithin(db.m_CusPFormatsAr, kMaxOlderCustomPages, kSanitizeCustomPages,
                         [](const DbCusPageFormat&, std::uint32_t, std::uint32_t) { return true; });
}

// The host console is compared only when the host kind is a console; for other kinds its value is
// ignored.
int SupportPrevDbSchema4::CheckCallEventLogging(Dbase& db)
{
    const DbStatistic& logging = db.m_Statistic;
    return logging.m_nHostKind == kHostKindConsole && logging.m_byHostCsl > kMaxConsole ? kSanitizeCallEventLogging
                                                                                         : 0;
}

// Labels are kept by m_bUsed, not by m_bIsDefined as in the other tables. A used label numbered 81
// passes and 82 refuses; after a refusal the map is emptied so that it holds no partial numbering.
int SupportPrevDbSchema4::CheckCustomLabels(Dbase& db)
{
    m_maps.ResetCustomLabelMap();
    const int result = CompactTable(
        db.m_CustomLabelAr, [](const DbCustomLabel& label) { return label.m_bUsed != 0; },
        [this](const DbCustomLabel&, std::uint32_t number, std::uint32_t position) {
            if (number >= kFirstNewerCustomLabel)
                return static_cast<int>(kSanitizeCustomLabels);
            m_maps.SetCustomLabelNumber(static_cast<int>(number), static_cast<int>(position));
            return 0;
        });
    if (result != 0)
        m_maps.ResetCustomLabelMap();
    return result;
}

// Adjusts instead of refusing: the list is set to 3 tones and the result is 0 in every case.
int SupportPrevDbSchema4::CheckAlertTones(Dbase& db)
{
    SetNumOfAlertTones(kOlderAlertTones, db.m_AlertToneAr);
    return 0;
}

// One defined pool is enough to refuse; pools are not dropped to make the database fit.
int SupportPrevDbSchema4::CheckLinePools(Dbase& db)
{
    return AnyDefined(db.m_LinePoolAr) ? kSanitizeLinePools : 0;
}

int SupportPrevDbSchema4::CheckReceiverCells(Dbase& db)
{
    return AnyDefined(db.m_RCellsAr) ? kSanitizeReceiverCells : 0;
}

// 168 defined timeslots pass and 169 refuse. The table is only counted, not compacted.
int SupportPrevDbSchema4::CheckTimeslots(Dbase& db)
{
    return DefinedCount(db.m_NetAudioTsAr) > kMaxOlderTimeslots ? kSanitizeTimeslots : 0;
}

int SupportPrevDbSchema4::CheckMSel(Dbase& db)
{
    // There is no defined flag in this test: an entry counts as set when it differs from a
    // default-built one, and one such entry refuses.
    static const DbRadMSel group;
    return CountOf(db.m_RadMSelAr, [](const DbRadMSel& entry) { return entry != group; }) > 0 ? kSanitizeMSel : 0;
}

// As with line pools and receiver cells, a single defined entry refuses.
int SupportPrevDbSchema4::CheckFireAmps(Dbase& db)
{
    return AnyDefined(db.m_FireAmpsAr) ? kSanitizeFireAmps : 0;
}

// Closes the gaps in the auxiliary numbers, then corrects the references that channels and console
// pagers hold. The maps must come from the checks of the same run, since those checks moved the
// entries the references name.
void SupportPrevDbSchema4::Finish(Dbase& db)
{
    // The auxiliary numbers the outputs and inputs carry, numbered from 0 in increasing order.
    std::vector<bool> carried(kNumbered, false);
    // The first pass only marks which numbers occur. Outputs carrying 5 and 20 and inputs carrying
    // 5 and 9 mark 5, 9 and 20; a number carried twice is marked once.
    const auto mark = [&carried](const auto& table) {
        for (std::uint32_t n = 0; n < table.GetNumOfObjs(); ++n) {
            if (table[n].m_bIsDefined && table[n].m_wAuxIndex < kNumbered)
                carried[table[n].m_wAuxIndex] = true;
        }
    };
    mark(db.m_OutputAr);
    mark(db.m_InputAr);
    std::vector<std::uint16_t> renumbered(kNumbered, 0);
    std::uint16_t next = 0;
    // Hands out new numbers in increasing order, so 5, 9 and 20 become 0, 1 and 2. Numbers nobody
    // carries keep 0 here, which is not read because the second pass looks up carried numbers
    // only.
    for (std::uint32_t aux = 0; aux < kNumbered; ++aux) {
        if (carried[aux])
            renumbered[aux] = next++;
    }
    const auto renumber = [&renumbered](auto& table) {
        for (std::uint32_t n = 0; n < table.GetNumOfObjs(); ++n) {
            if (table[n].m_bIsDefined && table[n].m_wAuxIndex < kNumbered)
                table[n].m_wAuxIndex = renumbered[table[n].m_wAuxIndex];
        }
    };
    // Both tables are marked before either is renumbered, so an output and an input that shared a
    // number still share one afterwards.
    renumber(db.m_OutputAr);
    renumber(db.m_InputAr);

    for (std::uint32_t n = 0; n < db.m_ChnsAr.GetNumOfObjs(); ++n)
        RemapChannelReferences(db.m_ChnsAr[n]);

    for (std::uint32_t n = 0; n < db.m_CslsAr.GetNumOfObjs(); ++n) {
        DbConsole& console = db.m_CslsAr[n];
        DbExtPager& pager = console.m_ExtPager;
        // CheckChannels compacted the channel table, so the pager's old value could name a
        // different channel. It is corrected only while channel steering is on.
        if (console.m_bIsDefined && pager.m_bChnSteering && pager.m_byChannel < kNoReference)
            pager.m_byChannel = static_cast<std::uint8_t>(m_maps.channels.Get(pager.m_byChannel));
    }
}

// Corrects what a defined channel refers to in the compacted tables. It has to run once per
// channel and conversion: a second run would look up values that are already corrected.
void SupportPrevDbSchema4::RemapChannelReferences(DbChannel& channel)
{
    if (!channel.m_bIsDefined)
        return;
    // An auxiliary output goes to the position of its output; one naming an output the
    // conversion did not keep becomes none.
    const auto remapAux = [this](std::uint8_t& used, std::uint16_t& index, std::uint8_t& typed) {
        // An auxiliary entry with neither flag equal to 1, or with an index of 2048 or more, keeps
        // its values; the map is not asked about it.
        if ((used != 1 && typed != 1) || index >= kNumbered)
            return;
        const int position = m_maps.outputs.Get(index);
        if (position < 0) {
            index = DbChannel::kNoAuxIO;
            used = 0;
            typed = 0;
            return;
        }
        index = static_cast<std::uint16_t>(position);
    };
    remapAux(channel.m_bAuxIO1Used, channel.m_wAuxIO1Index, channel.m_bAuxIO1Typed);
    remapAux(channel.m_bAuxIO2Used, channel.m_wAuxIO2Index, channel.m_bAuxIO2Typed);

    const auto remapChannel = [this](std::uint8_t& reference) {
        if (reference < kNoReference)
            reference = static_cast<std::uint8_t>(m_maps.channels.Get(reference));
    };
    for (std::uint8_t& indirect : channel.m_abyIndirectTxChn)
        remapChannel(indirect);
    remapChannel(channel.m_byTxIndirectChn);

    if (channel.m_byUnselectSpeaker != 0) {
        // The map has an entry per speaker number + 1. A speaker the older list does not hold
        // (past the map, not defined, or no map at all) names none, as an entry without a speaker
        // does: an empty entry must not be written as a speaker that does not exist.
        const int speaker = m_maps.speakers.Get(channel.m_byUnselectSpeaker);
        channel.m_byUnselectSpeaker = static_cast<std::uint8_t>(speaker > 0 ? speaker : 0);
    }

    // Signaling plans are corrected in the same interfaces that the checks examined. Returning 0
    // lets the visit go on to the alternate interface.
    ForInterfacesInUse(channel, [this](DbChnInterface& chnInterface) {
        RemapSignalingPlans(chnInterface);
        return 0;
    });
}

// ---- Schemas 3 and 2 ----

int SupportPrevDbSchema3::CheckInterface(const DbChnInterface& chnInterface)
{
    // The delay is compared for equality, not as an upper limit, so 149 is refused just as 151 is.
    if (chnInterface.m_wMixedModeStopDelay != kOlderMixedModeStopDelay)
        return kSanitizeChannels;
    return SupportPrevDbSchema4::CheckInterface(chnInterface);
}

// The main model must be analog, digital or none, and m_bGen2 must be off. The dual model is not
// tested here but by the newer rules called next.
int SupportPrevDbSchema2::CheckVIK(const DbPeripheral& vik)
{
    const bool model = vik.m_nModel == DbPeripheral::kModelAnalog || vik.m_nModel == DbPeripheral::kModelDigital ||
                       vik.m_nModel == DbPeripheral::kModelNone;
    if (vik.m_bGen2 || !model)
        return kSanitizePeripherals;
    return SupportPrevDbSchema3::CheckVIK(vik);
}

// Signaling methods up to 5 pass and 6 refuses. The rules of the newer schemas follow, so this
// class applies the longest chain.
int SupportPrevDbSchema2::CheckInterface(const DbChnInterface& chnInterface)
{
    if (chnInterface.m_eSignalingMethod > kMaxSchema2SignalingMethod)
        return kSanitizeChannels;
    return SupportPrevDbSchema3::CheckInterface(chnInterface);
}

// ---- Factory and helpers ----

std::unique_ptr<SupportPrevDb> MakeSchemaConverter(std::uint32_t schema, ConversionState& maps)
{
    // A schema outside 2 to 8 gives null, so the caller has to test the result before calling
    // Sanitize on it.
    switch (schema) {
    case 2: return std::make_unique<SupportPrevDbSchema2>(maps);
    case 3: return std::make_unique<SupportPrevDbSchema3>(maps);
    case 4: return std::make_unique<SupportPrevDbSchema4>(maps);
    case 5: return std::make_unique<SupportPrevDbSchema5>(maps);
    case 6: return std::make_unique<SupportPrevDbSchema6>(maps);
    case 7: return std::make_unique<SupportPrevDbSchema7>(maps);
    case 8: return std::make_unique<SupportPrevDbSchema8>(maps);
    default: return nullptr;
    }
}

// Brings the list to exactly `count` entries: for a count of 4, a list of 2 gains 2 default
// modules and a list of 6 loses its last 2. A list that already has the right length takes the
// second branch and keeps all its entries.
void ResizeOprModules(DbEArray<DbOprModule>& table, std::uint32_t count)
{
    if (table.GetNumOfObjs() < count)
        table.AppendDefaults(count - table.GetNumOfObjs(), DbOprModule());
    else
        KeepFirst(table, count);
}
