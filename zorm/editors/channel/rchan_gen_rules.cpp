/*
 * Turns the state of a channel being edited into numbers and structs of steps, and leaves applying
 * them to the caller. Two functions write into records themselves: ApplyCallerIdDefaults into the
 * working channel and CleanMultiSelectGroups into the groups. The rules for transmitting through
 * another channel's radio meet in ComputeIndirectFrequencies, which builds on
 * IndirectFrequencyCount and BarsIndirectTarget. Method and mode numbers partly appear as bare
 * case labels, so a renumbering has to reach those as well as the constants.
 */
#include "zorm/editors/channel/rchan_gen_rules.h"

#include "zorm/editors/common/default_names.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kSignalingNone = 2;
constexpr int kSignalingMobile = 4;
constexpr int kSignalingPelmo = 5;
constexpr int kSignalingVexa = 6;
constexpr int kModeTxRx = 0;
constexpr int kModeRx = 1;
constexpr int kModeIndirectTx = 2;
constexpr int kRepeaterLocal = 1;

bool IsBarringMethod(int method)
{
    return method == kSignalingPelmo || method == kSignalingMobile || method == kSignalingNone;
}

bool IsChannel(unsigned index) { return index < DbChannel::MAX_NUM_CHANNELS; }

}  // namespace

// The tests run in order of weight: deletion, adding, interface, page, levels; the first that
// applies hides the rest. In the pairs 0/1, 2/3, 4/5, 6/7 and 8/9 the even number is the main
// interface's. If only the main interface and its levels changed, the answer is 4, not 8.
std::uint16_t ComputeChangeKind(const ChannelChangeMarkers& m, bool adding, bool deleting, bool mainCurrent,
                                int interfaceMode)
{
    if (deleting) {
        if (m.deleteAltRequested)
            return 12;
        return mainCurrent ? 2 : 3;
    }
    if (adding) {
        if (mainCurrent)
            return 0;
        // An added alternate is a plain 1 while neither channel nor pair changed. A channel change
        // alone makes it 14; together with a routing change, or with any pair change, it is 13.
        if (!m.channelChanged && !m.pairChanged)
            return 1;
        return !m.routingChanged && !m.pairChanged ? 14 : 13;
    }
    if (m.interfaceChanged) {
        if (m.routingChanged || (m.pairChanged && interfaceMode == kInterfaceMainAlt))
            return 10;
        return mainCurrent ? 4 : 5;
    }
    if (!m.noPageChange) {
        if (m.channelChanged)
            return 11;
        return mainCurrent ? 6 : 7;
    }
    if (m.levelsChanged)
        return mainCurrent ? 8 : 9;
    return kNoChannelChange;
}

// Kinds 3, 4 and 5 are tested before pairChanged is looked at. One kind can give opposite answers:
// with a changed pair, 11 yields 1 from the main interface and 0 from the alternate. Everything
// else is -1, so the result must not be used as a plain truth value.
int PrepareRequestFlag(std::uint16_t kind, const ChannelChangeMarkers& m, bool mainCurrent, int interfaceMode)
{
    const bool pair = interfaceMode == kInterfaceMainAlt;
    if (pair && kind == 4)
        return 0;
    if (kind == 5 || kind == 3)
        return 1;
    if (pair && m.pairChanged) {
        if (mainCurrent && (kind == 6 || kind == 11))
            return 1;
        if (!mainCurrent && (kind == 7 || kind == 11))
            return 0;
    }
    return -1;
}

ModeChoices DecideModeChoices(int mode, int method, bool freeCircuit, bool freeAudio, bool unused, bool candidate)
{
    ModeChoices choices;
    // TX/RX stays offered to a channel already in that mode, even when no circuit is free.
    choices.txRx = freeCircuit || mode == kModeTxRx;
    if (method == kSignalingMobile || method == kSignalingPelmo || method == kSignalingVexa)
        return choices;
    if (mode == kModeIndirectTx || (candidate && freeAudio)) {
        choices.rx = choices.indirectTx = true;
    } else if ((unused && freeAudio) || mode == kModeRx) {
        // A candidate with free audio was handled above, so candidate can be true here only for a
        // channel already in RX mode without a free audio port.
        choices.rx = true;
        choices.indirectTx = candidate;
    }
    return choices;
}

// TX/RX returns early with its own set of steps. The other modes share the tail, which switches
// off everything tied to transmitting and clears the wires selection with -1; only indirect TX
// also fills the channel list.
ModeSteps DecideModeSteps(const ModeInputs& in)
{
    ModeSteps steps;
    steps.mode = in.mode;
    const int s = in.method;
    if (in.mode == kModeTxRx) {
        // A mobile radio on connection 1 has no parallel unit, as the channel record itself rules.
        const bool noParallel = s == kSignalingVexa || (s == kSignalingMobile && in.connection == 1);
        steps.parallelUnitEnabled = !noParallel;
        steps.parallelUnitReset = noParallel;
        steps.wiresEnabled = s != kSignalingVexa;
        // A mode change replaces the stored wires value by a default, 2 for kSignalingVexa and 1
        // for the other methods.
        steps.wiresSelection = in.modeChanged ? (s == kSignalingVexa ? 2 : 1) : in.wires;
        // Enabled and checked are decided apart: with a local repeater the box is locked but still
        // shows a nonzero stored value.
        steps.muteEnabled = in.mainCurrent && in.txTarget && in.repeaterType != kRepeaterLocal;
        steps.muteChecked = in.txTarget && in.muteValue != 0;
        steps.signalingEnabled = in.mainCurrent || s != kSignalingVexa;
        const bool noRepeater = s == kSignalingMobile || s == kSignalingVexa;
        steps.repeaterEnabled = !noRepeater;
        steps.repeaterReset = noRepeater;
        steps.checkDeEmphasis = in.modeChangePending;
        return steps;
    }
    steps.fillIndirectList = in.mode == kModeIndirectTx;
    steps.parallelUnitEnabled = steps.channelRelayEnabled = false;
    steps.audioPortLabel = true;
    steps.wiresEnabled = false;
    steps.wiresSelection = -1;
    steps.muteEnabled = steps.muteChecked = false;
    steps.signalingEnabled = steps.plansEnabled = steps.repeaterEnabled = false;
    steps.repeaterReset = true;
    return steps;
}

SignalingSteps DecideSignalingSteps(int method, int interfaceMode, bool freeIoRelays)
{
    SignalingSteps steps;
    steps.method = method;
    const bool relayMethod = method != kSignalingMobile && method != kSignalingPelmo && method != kSignalingVexa;
    // A channel already using relays keeps the choice even when no I/O relay is free. A
    // main/alternate pair rules it out in either case.
    const bool relayMode = interfaceMode == DbChannel::kStandbyAudioRelays ||
                           interfaceMode == DbChannel::kStandbyControlRelays;
    steps.addRelaysEnabled = relayMethod && interfaceMode != kInterfaceMainAlt && (freeIoRelays || relayMode);
    // A negative method stands for no selection, so only the relay choice is decided.
    if (method < 0)
        return steps;
    switch (method) {
    case 1:
        steps.dcPlan = steps.repeater = true;
        break;
    case kSignalingNone:
        steps.repeater = true;
        break;
    case 3:
        steps.tonePlan = steps.dcPlan = steps.repeater = true;
        break;
    case kSignalingMobile:
        steps.repeaterReset = steps.mobileType = steps.connection = true;
        steps.updateRepeatDisable = steps.refreshModes = true;
        break;
    case kSignalingPelmo:
        steps.tonePlan = steps.repeater = true;
        steps.refreshModes = steps.callerIdSync = true;
        break;
    case kSignalingVexa:
        steps.repeaterReset = steps.refreshModes = steps.callerIdSync = true;
        break;
    // Method 0 and unlisted numbers end here and get the tone plan and the repeater.
    default:
        steps.tonePlan = steps.repeater = true;
        break;
    }
    return steps;
}

CallerIdSteps DecideCallerIdSteps(int format, bool pelmoKnown, int method)
{
    CallerIdSteps steps;
    steps.pelmoKnown = pelmoKnown;
    steps.pelmoEnabled = pelmoKnown && method == kSignalingPelmo;
    switch (format) {
    case -1:
        steps.selectFirst = true;
        break;
    // Formats 2 and 5 share a tab and both show the stop delay, but only 5 enables it.
    case 2:
    case 5:
        steps.innerTab = 0;
        steps.showStopDelay = true;
        steps.enableStopDelay = format == 5;
        break;
    case 3:
        steps.innerTab = 1;
        break;
    case 6:
    case 7:
        steps.innerTab = 2;
        break;
    default:
        break;
    }
    return steps;
}

// Defaults are written only if the stored channel did not yet use the format's family, so
// switching between 2 and 5 keeps the ids already entered. The stored alternate counts only in a
// pair. A false result means the working record was left untouched.
bool ApplyCallerIdDefaults(DbChannel& working, const DbChannel& stored, int index, int format)
{
    const auto had = [&stored](std::initializer_list<int> formats) {
        const auto in = [&formats](int f) { return std::find(formats.begin(), formats.end(), f) != formats.end(); };
        return in(stored.m_MainInterface.m_eCallerIdFormat) ||
               (stored.m_eStandbyMode == kInterfaceMainAlt && in(stored.m_AltInterface.m_eCallerIdFormat));
    };
    if (format == 2 || format == 5) {
        if (had({2, 5}))
            return false;
        // The index counts from 0 and the unit id from 1: index 11 gives 12, stored as 0x012 in
        // every entry.
        working.m_awQuorvexUnitId.fill(ToBcd(index + 1));
        working.m_awQuorvexGroupId.fill(1);
        return true;
    }
    if (format == 3) {
        if (had({3}))
            return false;
        DbChnInterface& main = working.m_MainInterface;
        main.m_byMinDigits = 4;
        main.m_byMaxDigits = 6;
        main.m_wDigitDuration = 40;
        main.m_wLastDigitWait = 200;
        main.m_bDtmfSelectiveCall = 0;
        working.m_adwDtmfUnitId.fill(1);
        working.m_abyDtmfUnitIdDigits.fill(4);
        return true;
    }
    return false;
}

// Each decimal digit takes four bits, so 345 becomes 0x345. Only three digits are handled, hence
// the clamp: 1000 gives 0x999 and a negative value 0.
std::uint16_t ToBcd(int value)
{
    const int v = std::clamp(value, 0, 999);
    return static_cast<std::uint16_t>(((v / 100) << 8) | (((v / 10) % 10) << 4) | (v % 10));
}

// In a pair the smaller count rules: 6 and 3 give 3. Without an alternate, 6 is cut to 4.
int IndirectFrequencyCount(const DbChannel& channel)
{
    int count = channel.m_MainInterface.m_byNumOfFrequencies;
    if (channel.m_eStandbyMode == kInterfaceMainAlt)
        count = std::min<int>(count, channel.m_AltInterface.m_byNumOfFrequencies);
    return std::min(count, 4);
}

bool BarsIndirectTarget(const DbChannel& channel)
{
    return IsBarringMethod(channel.m_MainInterface.m_eSignalingMethod) ||
           IsBarringMethod(channel.m_AltInterface.m_eSignalingMethod);
}

// The order of the passes matters: the first opens frequencies, the later ones close them.
// Frequency f sits at index f - 1, and index 0 is left closed, so frequency 1 is not offered. If
// channel 2 has three frequencies, indexes 1 and 2 open; a channel transmitting through it on
// frequency 3 closes index 2, which leaves frequency 2.
IndirectFrequencies ComputeIndirectFrequencies(const DbRArray<DbChannel>& channels,
                                               const DbRArray<DbConsole>* consoles)
{
    IndirectFrequencies result;
    const auto count = std::min<std::uint32_t>(channels.GetNumOfObjs(), DbChannel::MAX_NUM_CHANNELS);
    const auto usable = [&channels](std::uint32_t i) {
        const DbChannel& channel = channels[i];
        return channel.m_bIsDefined && IndirectFrequencyCount(channel) >= 2 && !BarsIndirectTarget(channel);
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!usable(i))
            continue;
        const int n = IndirectFrequencyCount(channels[i]);
        for (int k = 1; k < n; ++k)
            result.free[i][static_cast<std::size_t>(k)] = true;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const DbChannel& channel = channels[i];
        const unsigned u = channel.m_byTxIndirectChn;
        const unsigned f = channel.m_byTxIndirectFreq;
        if (channel.m_bIsDefined && u < count && usable(u) && f >= 1 && f <= 4)
            result.free[u][f - 1] = false;
    }
    if (!consoles)
        return result;
    for (std::uint32_t c = 0; c < consoles->GetNumOfObjs(); ++c) {
        const DbConsole& console = (*consoles)[c];
        const DbExtPager& pager = console.m_ExtPager;
        if (!console.m_bIsDefined || !pager.m_bPresent || !pager.m_bChnSteering || !pager.m_bFreqSteering)
            continue;
        const unsigned u = pager.m_byChannel;
        if (!IsChannel(u))
            continue;
        // Several consoles may steer one channel, so the highest frequency is kept. Steering
        // closes frequencies 2 to 4 together.
        result.pagerSteering[u] = std::max(result.pagerSteering[u], pager.m_byFrequency);
        for (std::size_t k = 1; k < 4; ++k)
            result.free[u][k] = false;
    }
    return result;
}

namespace {

// Whether `later` transmits through the same radio as `entry`.
bool SharesRadio(const DbRArray<DbChannel>& channels, unsigned entry, unsigned later)
{
    const DbChannel& channel = channels[entry];
    const auto usersOf = [&channels](unsigned index, unsigned candidate) {
        if (!IsChannel(index) || index >= channels.GetNumOfObjs())
            return false;
        const auto& users = channels[index].m_abyIndirectTxChn;
        return std::find(users.begin(), users.end(), candidate) != users.end();
    };
    // A channel on another's radio conflicts with that carrier and with the carrier's listed
    // users. Otherwise the conflict is with the users listed in its own record.
    if (channel.m_eMode == kModeIndirectTx) {
        const unsigned u = channel.m_byTxIndirectChn;
        return later == u || usersOf(u, later);
    }
    return usersOf(entry, later);
}

}  // namespace

// The list is packed, and the first value that is no channel number ends it. An entry goes when it
// is undefined or shares a radio with a later one, so of two in conflict the later stays: 3, 5, 8
// with 3 transmitting through 8 becomes 5, 8, none.
bool CleanMultiSelectGroups(DbEArray<DbRadMSel>& groups, const DbRArray<DbChannel>& channels)
{
    bool changed = false;
    for (std::uint32_t g = 0; g < groups.GetNumOfObjs(); ++g) {
        DbRadMSel& group = groups[g];
        auto& list = group.m_abyChannels;
        bool removed = false;
        std::size_t i = 0;
        while (i < list.size() && IsChannel(list[i])) {
            const unsigned entry = list[i];
            bool remove = entry >= channels.GetNumOfObjs() || !channels[entry].m_bIsDefined;
            for (std::size_t j = i + 1; !remove && j < list.size() && IsChannel(list[j]); ++j)
                remove = SharesRadio(channels, entry, list[j]);
            if (!remove) {
                ++i;
                continue;
            }
            // The member flag and the list record the same membership and have to change together.
            // After the shift i stays put, because the next entry has slid into its slot.
            group.m_abyIsMember[entry] = 0;
            std::copy(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end(),
                      list.begin() + static_cast<std::ptrdiff_t>(i));
            list.back() = DbRadMSel::kNoChannel;
            removed = changed = true;
        }
        // Only a group emptied by this run loses its defined state; one that was empty before is
        // left as it is.
        if (removed && group.m_bIsDefined && !IsChannel(list.front())) {
            group.m_bIsDefined = false;
            changed = true;
        }
    }
    return changed;
}

// Joins prefix and number without a separator: prefix "RChn" and number 4 give "RChn4".
std::string MakeDefaultChannelName(const std::vector<std::string>& listedNames, const std::string& prefix)
{
    return prefix + std::to_string(ContainedDefaultNumber(listedNames, prefix));
}

std::string ChannelName(const DbChannel& channel)
{
    std::string name = channel.m_strName.GetCString();
    // For a blank or empty name the search returns npos, and npos + 1 wraps to 0, so the whole
    // text is erased. Only the copy is trimmed, not the record.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}
