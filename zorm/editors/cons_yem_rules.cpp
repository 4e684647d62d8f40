/*
 * Works out what may be done with a console's audio box and what each change leads to in the
 * resource model, the change log and the live-update regions. FindYemBlockers gathers the reasons
 * against disabling the box, and ReserveYemPorts and ReleaseYemPorts set and lift the marker on
 * its ports. ApplyRelayChoice changes the relay record and its reservation together. CompareYem
 * turns the differences between two records into log lines and change numbers, which YemRegions
 * then turns into regions. The texts come from the program string table that LoadYemStrings fills.
 */
#include "zorm/editors/cons_yem_rules.h"

#include "support/stdstringx.h"
#include "support/string_table.h"
#include "zorm/dbase/buffer.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/cons_gen_rules.h"
#include "zorm/shell/core/resource_model.h"

#include <algorithm>

namespace {

// The audio box I/O of a console sits at position 0 of its location.
constexpr int kYemPosition = 0;

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

const DbYEMRelay& Relay(const DbYEM& yem, int k)
{
    return yem.m_RelayAr[static_cast<std::uint32_t>(k)];
}

DbYEMRelay& Relay(DbYEM& yem, int k)
{
    return yem.m_RelayAr[static_cast<std::uint32_t>(k)];
}

// The bound for the relay loops: a shorter array is walked only to its end, and entries beyond
// kNumRelays are ignored.
int RelayCount(const DbYEM& yem)
{
    return static_cast<int>(std::min<std::uint32_t>(yem.m_RelayAr.GetNumOfObjs(), DbYEM::kNumRelays));
}

// A use without a text of its own is shown as its number, so a log line still tells which one it
// was.
std::string UseName(int use)
{
    if (use == DbYEMRelay::kFunctionLocalPtt)
        return Text(kLocalPttUseTextId);
    if (use == DbYEMRelay::kFunctionSelectedActivity)
        return Text(kSelActivityUseTextId);
    return std::to_string(use);
}

std::string RelayName(int k)
{
    // Relays are indexed from 0 but shown from 1: k = 0 gives "Relay 1".
    return FormatWithNumber(Text(kRelayNameId), k + 1);
}

std::string TypeName(int type)
{
    switch (type) {
    case DbCallDir::kTypeNone:
        return Text(kCallDirNoneTextId);
    case DbCallDir::kTypeBasic:
        return Text(kCallDirBasicTextId);
    case DbCallDir::kTypeEnhanced:
        return Text(kCallDirEnhancedTextId);
    default:
        return std::to_string(type);
    }
}

std::string InterfaceName(int value)
{
    if (value == DbCallDir::kInterface600Ohms)
        return Text(kInterface600OhmsTextId);
    if (value == DbCallDir::kInterfaceHandset)
        return Text(kInterfaceHandsetTextId);
    return std::to_string(value);
}

LiveUpdateRegion ChangeRegion(int kind, int console, int change, std::uint32_t offset, std::uint32_t length)
{
    LiveUpdateRegion region;
    region.kind = kind;
    // Change 9 on console 2 gives 0x0902. Only the low eight bits of each value survive, so change
    // numbers have to stay below 256.
    region.index = static_cast<std::uint16_t>(((change & 0xFF) << 8) | (console & 0xFF));
    region.sub = 0;
    region.offset = static_cast<int>(offset);
    region.length = static_cast<int>(length);
    return region;
}

}  // namespace

// The recorder source texts sit at a first id plus the source number, and CompareYem computes
// their ids the same way. "Relay %i" must keep its placeholder, since RelayName puts the number
// there.
void LoadYemStrings()
{
    StringTable::Program().Set({
        {kYemCannotDisableId, "Cannot disable YEM because:"},
        {kCallDirNoneTextId, "None"},
        {kCallDirBasicTextId, "Basic"},
        {kCallDirEnhancedTextId, "Enhanced"},
        {kInterface600OhmsTextId, "600 Ohms"},
        {kInterfaceHandsetTextId, "Handset"},
        {kLocalPttUseTextId, "Local PTT Relay"},
        {kRelayClosedTextId, "Closed"},
        {kSelActivityUseTextId, "Select Channel Activity Relay"},
        {kRecorderSourceFirstId + kSourceSelectRadio, "Select Radio"},
        {kRecorderSourceFirstId + kSourceTelephone, "Telephone"},
        {kRecorderSourceFirstId + kSourceUnselectSpkr, "Unselect Spkr"},
        {kRecorderSourceFirstId + kSourceCallDirector, "Call Director"},
        {kRecorderSourceFirstId + kSourceMonitorSpkrs, "Monitor Spkrs"},
        {kRecorderLabelId, "Recorder"},
        {kAddLocalPttTextId, "Add Local PTT Relay"},
        {kEditLocalPttTextId, "Edit Local PTT Relay"},
        {kSpeakersOnZurId, "- Monitor Speaker on ZUR are configured"},
        {kRelaysOnYemId, "- Relays on YEM are configured"},
        {kOptosOnYemId, "- Optos on YEM are configured"},
        {kRelayOpenTextId, "Open"},
        {kExternalPagerId, "- An External Pager is configured"},
        {kAddSelActTextId, "Add Sel Act Relay"},
        {kEditSelActTextId, "Edit Sel Act Relay"},
        {kRelayNameId, "Relay %i"},
    });
}

// The monitor speakers value is returned as the number it holds, not reduced to 0 or 1. An unknown
// source reads as 0.
int RecorderFlag(const DbYEMRecorder& recorder, int source)
{
    switch (source) {
    case kSourceSelectRadio:
        return recorder.m_bSelectRadio;
    case kSourceTelephone:
        return recorder.m_bTelephone;
    case kSourceUnselectSpkr:
        return recorder.m_bUnselectSpkr;
    case kSourceCallDirector:
        return recorder.m_bCallDirector;
    case kSourceMonitorSpkrs:
        return recorder.m_nMonitorSpkrs;
    default:
        return 0;
    }
}

void SetRecorderFlag(DbYEMRecorder& recorder, int source, int value)
{
    // Four of the sources store a byte, while monitor speakers keeps the whole int. An unknown
    // source changes nothing.
    const auto byte = static_cast<std::uint8_t>(value);
    switch (source) {
    case kSourceSelectRadio:
        recorder.m_bSelectRadio = byte;
        break;
    case kSourceTelephone:
        recorder.m_bTelephone = byte;
        break;
    case kSourceUnselectSpkr:
        recorder.m_bUnselectSpkr = byte;
        break;
    case kSourceCallDirector:
        recorder.m_bCallDirector = byte;
        break;
    case kSourceMonitorSpkrs:
        recorder.m_nMonitorSpkrs = value;
        break;
    default:
        break;
    }
}

// Collects every reason instead of stopping at the first, because the message lists them all.
YemBlockers FindYemBlockers(const ResourceModel& resources, int console, const DbConsole& record,
                            const DbRArray<DbSpeaker>* speakers)
{
    YemBlockers blockers;
    for (int k = 0; k < 4; ++k) {
        // The kind is reset before each query so that no answer carries over from the one before.
        // A port blocks only when the query succeeds and the kind is neither free nor the
        // kResourceNoYem marker.
        int kind = kResourceFree;
        if (resources.GetYemRelayUsage(console, k, kind) && kind != kResourceFree && kind != kResourceNoYem)
            blockers.relays = true;
        kind = kResourceFree;
        if (resources.GetYemOptoUsage(console, k, kind) && kind != kResourceFree && kind != kResourceNoYem)
            blockers.optos = true;
    }
    // Without a speaker table the speaker reason stays unset.
    if (speakers)
        for (std::uint32_t s = 0; s < speakers->GetNumOfObjs(); ++s) {
            const DbSpeaker& speaker = (*speakers)[s];
            if (!speaker.m_bIsDefined)
                continue;
            for (std::uint32_t u = 0; u < speaker.m_UserAr.GetNumOfObjs(); ++u) {
                const DbSpkrUser& user = speaker.m_UserAr[u];
                // Only a defined user of a defined speaker counts, and only on port 0 or 1 of this
                // console's kZurPosition.
                if (user.m_bIsDefined && user.m_byConsole == console && user.m_byPosition == kZurPosition &&
                    user.m_byPort <= 1)
                    blockers.speaker = true;
            }
        }
    blockers.pager = record.m_ExtPager.m_bPresent;
    return blockers;
}

// With no blocker set the result is the heading alone, so the caller has to test the blockers to
// know whether there is anything to report.
std::string YemBlockersMessage(const YemBlockers& blockers)
{
    std::string message = Text(kYemCannotDisableId);
    // The line break comes before each reason, so the message never ends in one.
    const auto line = [&message](bool applies, unsigned id) {
        if (applies) {
            message += '\n';
            message += Text(id);
        }
    };
    line(blockers.relays, kRelaysOnYemId);
    line(blockers.optos, kOptosOnYemId);
    line(blockers.speaker, kSpeakersOnZurId);
    line(blockers.pager, kExternalPagerId);
    return message;
}

// Marks four relays and four optos with kResourceNoYem. FindYemBlockers does not count that kind
// as a use, and ReleaseYemPorts recognises its own ports by it.
void ReserveYemPorts(ResourceModel& resources, int console)
{
    for (int k = 0; k < 4; ++k) {
        resources.ReserveRelay(console, kLocationYem, kYemPosition, k, kResourceNoYem);
        resources.ReserveOpto(console, kLocationYem, kYemPosition, k, kResourceNoYem);
    }
}

void ReleaseYemPorts(ResourceModel& resources, int console)
{
    for (int k = 0; k < 4; ++k) {
        int kind = kResourceFree;
        // Only ports that still carry the marker are released; one reserved for a real use keeps
        // its reservation.
        if (resources.GetYemRelayUsage(console, k, kind) && kind == kResourceNoYem)
            resources.ReleaseRelay(console, kLocationYem, kYemPosition, k);
        kind = kResourceFree;
        if (resources.GetYemOptoUsage(console, k, kind) && kind == kResourceNoYem)
            resources.ReleaseOpto(console, kLocationYem, kYemPosition, k);
    }
}

// Returns the first match. Asked for kFunctionNone it finds a free relay, which is how RelayButton
// learns whether one is left.
int RelayWithUse(const DbYEM& yem, int use)
{
    for (int k = 0; k < RelayCount(yem); ++k)
        if (Relay(yem, k).m_nFunction == use)
            return k;
    return -1;
}

RelayButtonState RelayButton(const DbYEM& yem, int use)
{
    RelayButtonState state;
    // A relay that already has the use makes this an edit, which is possible even with no relay
    // free. When other uses hold all the relays, both flags are false.
    state.edit = RelayWithUse(yem, use) >= 0;
    state.enabled = state.edit || RelayWithUse(yem, DbYEMRelay::kFunctionNone) >= 0;
    return state;
}

std::vector<int> OfferedRelayPorts(const DbYEM& yem, int use)
{
    std::vector<int> ports;
    for (int k = 0; k < RelayCount(yem); ++k) {
        const int function = Relay(yem, k).m_nFunction;
        // The relay that has the use is listed beside the free ones, so an edit can keep its port.
        if (function == DbYEMRelay::kFunctionNone || function == use)
            ports.push_back(k);
    }
    return ports;
}

// Answers without touching the record or any reservation. The port is expected to be one that
// OfferedRelayPorts lists, either free or already holding the use.
bool RelayChoiceChanges(const DbYEM& yem, int use, const RelayChoice& choice)
{
    if (choice.deleted)
        return RelayWithUse(yem, use) >= 0;
    if (choice.port < 0 || choice.port >= RelayCount(yem))
        return false;
    const DbYEMRelay& relay = Relay(yem, choice.port);
    // Taking a free relay is a change in itself, whatever the idle choice.
    if (relay.m_nFunction == DbYEMRelay::kFunctionNone)
        return true;
    // An idle value other than 0 or 1 stands for no choice and never counts as a change.
    return (choice.idle == 0 || choice.idle == 1) && choice.idle != relay.m_nIdleState;
}

bool ApplyRelayChoice(DbYEM& yem, ResourceModel& resources, int console, int use, const RelayChoice& choice)
{
    // Looked up before anything is altered, because release clears the function that this search
    // goes by.
    const int current = RelayWithUse(yem, use);
    // Gives back the reservation and resets both fields, so the relay is free for any use. Returns
    // false when no relay had the use, so deleting nothing reports no change.
    const auto release = [&] {
        if (current < 0)
            return false;
        resources.ReleaseRelay(console, kLocationYem, kYemPosition, current);
        Relay(yem, current).m_nFunction = DbYEMRelay::kFunctionNone;
        Relay(yem, current).m_nIdleState = 0;
        return true;
    };
    if (choice.deleted)
        return release();
    const int port = choice.port;
    if (port < 0 || port >= RelayCount(yem))
        return false;
    DbYEMRelay& relay = Relay(yem, port);
    // Only a free relay or the one with the use can take it.
    if (port != current && relay.m_nFunction != DbYEMRelay::kFunctionNone)
        return false;
    bool changed = false;
    // Moving a use from relay 0 to relay 2 frees relay 0 first, then reserves relay 2 and gives it
    // the use. For a newly added use there is no old relay, and release does nothing.
    if (port != current) {
        release();
        resources.ReserveRelay(console, kLocationYem, kYemPosition, port, kResourceYemFunction);
        relay.m_nFunction = use;
        changed = true;
    }
    // Checked after a move, so the idle choice lands on the relay that now has the use. Without a
    // valid choice that relay keeps the state it had.
    if ((choice.idle == 0 || choice.idle == 1) && choice.idle != relay.m_nIdleState) {
        relay.m_nIdleState = choice.idle;
        changed = true;
    }
    return changed;
}

YemChanges CompareYem(const DbYEM& view, const DbYEM& app, const YemTimeslots& timeslots, const YemLabels& labels)
{
    YemChanges changes;
    const auto log = [&changes](YemLogLine::Kind kind, std::string label, std::string value = {}) {
        changes.lines.push_back({kind, std::move(label), std::move(value)});
    };
    // The flag is negative: set means there is no box. Here the box was taken out, so the
    // timeslots are those of the app side, with sub 1. Returning early leaves the parts of the box
    // uncompared, as the whole box is reported.
    if (!app.m_bWithoutYEM && view.m_bWithoutYEM) {
        changes.entry2 = {timeslots.appBox, 1};
        log(YemLogLine::kRemoved, labels.presence);
        if (timeslots.appCallDir >= 0)
            changes.entry1 = {timeslots.appCallDir, 1};
        changes.presenceChanged = true;
        return changes;
    }
    // The reverse case: the timeslots come from the view side, with sub 2 for adding.
    if (app.m_bWithoutYEM && !view.m_bWithoutYEM) {
        changes.entry2 = {timeslots.viewBox, 2};
        log(YemLogLine::kAdded, labels.presence);
        if (timeslots.viewCallDir >= 0)
            changes.entry1 = {timeslots.viewCallDir, 2};
        changes.presenceChanged = true;
        return changes;
    }
    const DbCallDir& now = view.m_CallDir;
    const DbCallDir& was = app.m_CallDir;
    // This and the interface check set 1. They must run before the type check, whose more specific
    // number replaces theirs.
    if (now.m_bSwitchRadioToSpeaker != was.m_bSwitchRadioToSpeaker) {
        log(YemLogLine::kChanged, labels.switchToSpeaker, std::to_string(now.m_bSwitchRadioToSpeaker));
        changes.callDirector = 1;
    }
    if (now.m_byInterface != was.m_byInterface) {
        log(YemLogLine::kChanged, labels.callDirector + " - " + labels.interfaceLabel, InterfaceName(now.m_byInterface));
        changes.callDirector = 1;
    }
    if (now.m_eType != was.m_eType) {
        log(YemLogLine::kChanged, labels.callDirector + " - " + labels.typeLabel, TypeName(now.m_eType));
        // None to Basic gives 3, Basic to Enhanced gives 2, and Enhanced to None gives 4.
        if (now.m_eType == DbCallDir::kTypeNone)
            changes.callDirector = 4;
        else
            changes.callDirector = was.m_eType == DbCallDir::kTypeNone ? 3 : 2;
        // Changing to Enhanced reports the view's timeslot with sub 2. Any other new type reports
        // the app's timeslot with sub 1, but only if there was one: Enhanced to Basic does, None
        // to Basic with no timeslot does not.
        if (now.m_eType == DbCallDir::kTypeEnhanced)
            changes.entry1 = {timeslots.viewCallDir, 2};
        else if (timeslots.appCallDir >= 0)
            changes.entry1 = {timeslots.appCallDir, 1};
        changes.presenceChanged = true;
    }
    // The smaller count keeps the index valid in both records.
    const int relays = std::min(RelayCount(view), RelayCount(app));
    for (int k = 0; k < relays; ++k) {
        const DbYEMRelay& r = Relay(view, k);
        const DbYEMRelay& a = Relay(app, k);
        if (r == a)
            continue;
        // Each outcome has its own run of numbers: changed is k + 5, added k + 9, removed k + 13.
        // For relay index 2 these are 7, 11 and 15, and for indexes 0 to 3 the runs do not
        // overlap. A relay unused on both sides gets no number, even if its idle state differs.
        const bool usedNow = r.m_nFunction != DbYEMRelay::kFunctionNone;
        const bool usedBefore = a.m_nFunction != DbYEMRelay::kFunctionNone;
        if (!usedBefore && usedNow) {
            changes.relay[static_cast<std::size_t>(k)] = k + 9;
            log(YemLogLine::kAdded, RelayName(k) + " - " + UseName(r.m_nFunction));
        } else if (usedBefore && !usedNow) {
            changes.relay[static_cast<std::size_t>(k)] = k + 13;
            // Names the old use, since the relay has none now.
            log(YemLogLine::kRemoved, RelayName(k) + " - " + UseName(a.m_nFunction));
        } else if (usedBefore && usedNow) {
            changes.relay[static_cast<std::size_t>(k)] = k + 5;
            // Use and idle state are logged separately, so one relay can give two lines while
            // keeping a single change number.
            if (r.m_nFunction != a.m_nFunction)
                log(YemLogLine::kChanged, RelayName(k), UseName(r.m_nFunction));
            if (r.m_nIdleState != a.m_nIdleState)
                log(YemLogLine::kChanged, RelayName(k), Text(r.m_nIdleState == 0 ? kRelayOpenTextId : kRelayClosedTextId));
        }
    }
    // The change log names the sources in this order.
    constexpr int kLogOrder[kRecorderSources] = {kSourceCallDirector, kSourceMonitorSpkrs, kSourceSelectRadio,
                                                 kSourceTelephone, kSourceUnselectSpkr};
    const auto recorders = std::min({view.m_RecorderAr.GetNumOfObjs(), app.m_RecorderAr.GetNumOfObjs(),
                                     DbYEM::kNumRecorders});
    for (std::uint32_t i = 0; i < recorders; ++i) {
        const DbYEMRecorder& r = view.m_RecorderAr[i];
        const DbYEMRecorder& a = app.m_RecorderAr[i];
        if (r == a)
            continue;
        const std::string output = Text(kRecorderLabelId) + std::to_string(i + 1);
        for (const int source : kLogOrder) {
            const int set = RecorderFlag(r, source);
            if (set == RecorderFlag(a, source))
                continue;
            const std::string label = output + " - " + Text(kRecorderSourceFirstId + static_cast<unsigned>(source));
            log(set == 1 ? YemLogLine::kAdded : YemLogLine::kRemoved, label);
        }
        // Recorder index 0 gives 3 and index 1 gives 4, just under the relay numbers that start at
        // 5. The two must stay apart because YemRegions sends both under the same region kind.
        changes.recorder[i] = static_cast<int>(i) + 3;
    }
    return changes;
}

// A change number of 0 means unchanged and yields no region. The regions come out in a fixed
// order: relays, recorders, call director, timeslots, and the whole box last.
std::vector<LiveUpdateRegion> YemRegions(int console, const DbYEM& yem, const YemChanges& changes,
                                         std::uint32_t schema)
{
    std::vector<LiveUpdateRegion> regions;
    Buffer buffer;
    // The image sizes below are taken through this buffer, so its schema must match the one used
    // for the offsets.
    buffer.SetDbSchema(schema);
    for (int k = 0; k < RelayCount(yem); ++k)
        if (const int change = changes.relay[static_cast<std::size_t>(k)]; change > 0)
            regions.push_back(ChangeRegion(kRegionAudioBox, console, change, DbYEM::GetRelayOffset(schema, console, k),
                                           Relay(yem, k).GetImageSize(buffer)));
    for (std::uint32_t i = 0; i < DbYEM::kNumRecorders && i < yem.m_RecorderAr.GetNumOfObjs(); ++i)
        if (const int change = changes.recorder[i]; change > 0)
            regions.push_back(ChangeRegion(kRegionAudioBox, console, change,
                                           DbYEM::GetRecorderOffset(schema, console, static_cast<int>(i)),
                                           yem.m_RecorderAr[i].GetImageSize(buffer)));
    if (changes.callDirector > 0)
        regions.push_back(ChangeRegion(kRegionCallDirector, console, changes.callDirector,
                                       DbYEM::GetCallDirOffset(schema, console), yem.m_CallDir.GetImageSize(buffer)));
    if (changes.entry1.Set())
        regions.push_back(TimeslotRegion(changes.entry1.index, static_cast<std::uint16_t>(changes.entry1.sub), schema));
    if (changes.entry2.Set()) {
        regions.push_back(TimeslotRegion(changes.entry2.index, static_cast<std::uint16_t>(changes.entry2.sub), schema));
        // The numbering turns round here: timeslot sub 1, a removal, becomes box change 2, and sub
        // 2, an addition, becomes box change 1.
        const int change = changes.entry2.sub == 1 ? 2 : 1;
        // The call director's size is added to that of the box, so this one region spans both.
        regions.push_back(ChangeRegion(kRegionAudioBox, console, change, DbConsole::GetYEMOffset(schema, console),
                                       yem.GetImageSize(buffer) + yem.m_CallDir.GetImageSize(buffer)));
    }
    return regions;
}
