/*
 * Decides what the "TX/RX" page allows and what its edits mean, from plain input values and
 * channel records. One group of functions derives the frequency range and the usable controls from
 * mode and signalling method. Another builds the list of indirect channels and frequencies:
 * IndirectCandidates must come first, because ChooseIndirectChannel relies on its ascending order.
 * For saving, TxRxDifferences names the fields that differ and MarkersOf tells what a difference
 * in one field raises. Nothing is remembered between calls; ChooseIndirectChannel may extend the
 * candidate list it is given.
 */
#include "zorm/editors/channel/txrx_rules.h"

#include "zorm/editors/channel/rchan_gen_rules.h"
#include "zorm/editors/channel/signal_rules.h"

#include <algorithm>

namespace {

// "None", "Mobile" and "Conv. Pelmo" carry a single frequency.
bool SingleFrequencyMethod(int method)
{
    return method == kMethodNone || method == kMethodMobile || method == kMethodPelmo;
}

bool OneOf(int method, std::initializer_list<int> methods)
{
    return std::find(methods.begin(), methods.end(), method) != methods.end();
}

}  // namespace

FrequencyRange DecideFrequencyRange(const FrequencyRangeInputs& in)
{
    // The maximum is settled first because the pager minimum below is clamped to it. Without a
    // selected channel it is the only limit that applies, and the minimum stays 1.
    FrequencyRange range;
    if (in.method == kMethodDc || in.method == kMethodToneDc)
        range.max = 4;
    else if (in.method == kMethodPelmo)
        range.max = 255;
    if (!in.channelSelected)
        return range;
    if (in.pagerSteering != 0 && !OneOf(in.method, {kMethodNone, kMethodMobile, kMethodVexa})) {
        // Clamping keeps the range valid: with DC (maximum 4) and a pager steering to frequency 6
        // the result is 4 to 4, not 6 to 4.
        range.min = std::min(in.pagerSteering, range.max);
        return range;
    }
    if (in.frequencies < 2 || SingleFrequencyMethod(in.method) || SingleFrequencyMethod(in.otherMethod) ||
        in.offeredCount < 1)
        return range;
    // Searches downwards so that the highest frequency in use sets the minimum. Entry k - 1 stands
    // for frequency k: with 4 offered, free[3] true and free[2] false, the minimum becomes 3. If
    // all are free it stays 1.
    for (int k = std::min(in.offeredCount, 4); k >= 2; --k)
        if (!in.free[static_cast<std::size_t>(k - 1)]) {
            range.min = k;
            break;
        }
    return range;
}

TxRxEnabling DecideTxRxEnabling(const TxRxEnablingInputs& in)
{
    TxRxEnabling on;
    // In any other mode every control stays off, as TxRxEnabling starts out.
    if (in.mode != kChannelModeTxRx)
        return on;
    const int m = in.method;
    on.txLevel = true;
    on.timeout = true;
    on.timeoutValue = in.timeoutChecked;
    // Only talkgroup 0 under Vexa turns the marker tone off; an empty talkgroup edit arrives as -1
    // and leaves it on.
    on.markerTone = !(m == kMethodVexa && in.talkgroup == 0);
    on.deEmphasis = on.preTone = OneOf(m, {kMethodTone, kMethodDc, kMethodNone, kMethodToneDc, kMethodPelmo});
    on.callDetection = OneOf(m, {kMethodTone, kMethodDc, kMethodNone, kMethodToneDc});
    // A call detection that is not offered reads "Voice Detect".
    const bool voice = in.voiceDetect || !on.callDetection;
    // Methods without call detection pass the voice test by themselves, so Conv. Pelmo and Vexa
    // get the mute whatever voiceDetect says. Mobile passes it too but is not in the list, so its
    // mute stays off.
    on.highSpeedMute =
        voice && OneOf(m, {kMethodTone, kMethodDc, kMethodNone, kMethodToneDc, kMethodPelmo, kMethodVexa});
    on.wildcards = on.squelchCodes = OneOf(m, {kMethodTone, kMethodToneDc});
    on.frequencies = on.pelkStrip = OneOf(m, {kMethodTone, kMethodDc, kMethodToneDc, kMethodPelmo});
    on.talkgroup = m == kMethodVexa;
    on.monitor = m == kMethodMobile && in.mobileType == kMonitorRadioType;
    return on;
}

std::vector<int> IndirectCandidates(const DbRArray<DbChannel>& channels, const std::function<bool(int)>& candidate)
{
    std::vector<int> found;
    const std::uint32_t count = std::min(channels.GetNumOfObjs(), DbChannel::MAX_NUM_CHANNELS);
    for (std::uint32_t i = 0; i < count; ++i) {
        const DbChannel& channel = channels[i];
        // The callback runs only for defined channels, and the frequency count is taken only for
        // those it accepts.
        if (channel.m_bIsDefined && candidate(static_cast<int>(i)) && IndirectFrequencyCount(channel) > 1)
            found.push_back(static_cast<int>(i));
    }
    return found;
}

int ChooseIndirectChannel(std::vector<int>& candidates, const DbChannel& channel, const DbRArray<DbChannel>& channels)
{
    const unsigned own = channel.m_byTxIndirectChn;
    // A frequency of 0 means that the channel has no indirect target. The bounds test has to
    // precede the array access, as the stored number may lie beyond the array.
    if (channel.m_byTxIndirectFreq != 0 && own < std::min(channels.GetNumOfObjs(), DbChannel::MAX_NUM_CHANNELS) &&
        channels[own].m_MainInterface.m_byNumOfFrequencies > 1) {
        // Inserting at the lower bound keeps the list ascending and free of duplicates: {2, 7}
        // with own channel 5 becomes {2, 5, 7}. This is needed when the candidate filter left out
        // the channel's present target.
        const auto at = std::lower_bound(candidates.begin(), candidates.end(), static_cast<int>(own));
        if (at == candidates.end() || *at != static_cast<int>(own))
            candidates.insert(at, static_cast<int>(own));
        return static_cast<int>(own);
    }
    return candidates.empty() ? -1 : candidates.front();
}

std::vector<int> IndirectFrequencyChoices(int count, const std::array<bool, 4>& free, int own)
{
    std::vector<int> choices;
    for (int k = 2; k <= std::min(count, 4); ++k)
        if (free[static_cast<std::size_t>(k - 1)] || k == own)
            choices.push_back(k);
    // Reached with effect only when own lies above count, since the loop has already taken it
    // otherwise. With count 3, only frequency 3 free and own 4, the choices are {3, 4}, so the
    // stored setting can still be shown.
    if (own >= 2 && own <= 4 && std::find(choices.begin(), choices.end(), own) == choices.end())
        choices.insert(std::lower_bound(choices.begin(), choices.end(), own), own);
    return choices;
}

TxRxFieldMarkers MarkersOf(TxRxField field, bool pairImpedance)
{
    // Starts with pageChange true and the other markers false, so each case sets only what
    // deviates. The last group, from Wildcards on, therefore counts as a page change and raises no
    // other marker.
    TxRxFieldMarkers m;
    switch (field) {
    case TxRxField::Mode:
    case TxRxField::IndirectChannel:
        m.indirectTargets = true;
        // Falls through on purpose: mode and indirect channel also need the channel, interface and
        // routing markers set below.
        [[fallthrough]];
    case TxRxField::IndirectFrequency:
    case TxRxField::UnselectSpeaker:
        m.channelChanged = m.interfaceChanged = m.routingChanged = true;
        break;
    case TxRxField::Frequencies:
    case TxRxField::Talkgroup:
    case TxRxField::SquelchCodes:
    case TxRxField::HighSpeedMute:
    case TxRxField::CallDetection:
        m.interfaceChanged = true;
        break;
    case TxRxField::Impedance:
        m.interfaceChanged = true;
        m.pairChanged = pairImpedance;
        break;
    case TxRxField::MuteReceivers:
    case TxRxField::AudibleMuting:
        m.channelChanged = true;
        break;
    case TxRxField::Monitor:
        m.interfaceChanged = true;
        m.pageChange = false;
        break;
    case TxRxField::TxLevel:
    case TxRxField::RecorderLevel:
    case TxRxField::RxLevel:
    case TxRxField::Hangover:
    case TxRxField::Threshold:
        m.levelsChanged = true;
        m.pageChange = false;
        break;
    case TxRxField::Wildcards:
    case TxRxField::MarkerTone:
    case TxRxField::PreTone:
    case TxRxField::Timeout:
    case TxRxField::DeEmphasis:
    case TxRxField::PelkStrip:
        break;
    }
    return m;
}

namespace {

bool InterfaceFieldDiffers(TxRxField field, const DbChnInterface& a, const DbChnInterface& b)
{
    switch (field) {
    case TxRxField::Frequencies: return a.m_byNumOfFrequencies != b.m_byNumOfFrequencies;
    case TxRxField::Talkgroup: return a.m_byTalkgroup != b.m_byTalkgroup;
    case TxRxField::Monitor: return a.m_nMonitor != b.m_nMonitor;
    case TxRxField::TxLevel: return a.m_cTxLevel != b.m_cTxLevel;
    case TxRxField::RecorderLevel: return a.m_cRecorderLevel != b.m_cRecorderLevel;
    case TxRxField::Wildcards: return a.m_byNumOfWildcards != b.m_byNumOfWildcards;
    case TxRxField::SquelchCodes: return a.m_byNumOfPlDpl != b.m_byNumOfPlDpl;
    case TxRxField::MarkerTone: return a.m_wMarkerToneDelay != b.m_wMarkerToneDelay;
    case TxRxField::PreTone: return a.m_wPagingPreToneDelay != b.m_wPagingPreToneDelay;
    case TxRxField::Timeout: return a.m_byTxTimeout != b.m_byTxTimeout;
    case TxRxField::DeEmphasis: return a.m_bPagingDeEmphasis != b.m_bPagingDeEmphasis;
    case TxRxField::PelkStrip: return a.m_bPlStrip != b.m_bPlStrip;
    case TxRxField::RxLevel: return a.m_cRxLevel != b.m_cRxLevel;
    case TxRxField::HighSpeedMute: return a.m_bHighSpeedMute != b.m_bHighSpeedMute;
    case TxRxField::Hangover: return a.m_wHangoverDelay != b.m_wHangoverDelay;
    case TxRxField::CallDetection: return a.m_byCallDetectOpto != b.m_byCallDetectOpto;
    case TxRxField::Threshold: return a.m_cDetectThreshold != b.m_cDetectThreshold;
    case TxRxField::Impedance: return a.m_byImpedance != b.m_byImpedance;
    default: return false;
    }
}

// Whether the field is the channel's (nothing on the interfaces), and whether it differs.
bool ChannelFieldDiffers(TxRxField field, const DbChannel& a, const DbChannel& b, bool& channelField)
{
    // Set before the switch so that only the default branch has to clear it. The caller needs it
    // to tell an equal channel field from a field that belongs to the interfaces.
    channelField = true;
    switch (field) {
    case TxRxField::Mode: return a.m_eMode != b.m_eMode;
    case TxRxField::IndirectChannel: return a.m_byTxIndirectChn != b.m_byTxIndirectChn;
    case TxRxField::IndirectFrequency: return a.m_byTxIndirectFreq != b.m_byTxIndirectFreq;
    case TxRxField::MuteReceivers: return a.m_bMuteRxOnTx != b.m_bMuteRxOnTx;
    case TxRxField::AudibleMuting: return a.m_bAudibleMutingLevel != b.m_bAudibleMutingLevel;
    case TxRxField::UnselectSpeaker: return a.m_byUnselectSpeaker != b.m_byUnselectSpeaker;
    default: channelField = false; return false;
    }
}

}  // namespace

std::vector<TxRxField> TxRxDifferences(const DbChannel& working, const DbChannel& stored, bool adding)
{
    std::vector<TxRxField> found;
    // Walks the enumeration by number, which requires Mode to stay first, UnselectSpeaker last and
    // the values without gaps. A new field also needs a case in one of the two compare functions,
    // or it is reported as equal.
    for (int f = static_cast<int>(TxRxField::Mode); f <= static_cast<int>(TxRxField::UnselectSpeaker); ++f) {
        const auto field = static_cast<TxRxField>(f);
        bool channelField = false;
        bool differs = ChannelFieldDiffers(field, working, stored, channelField);
        if (!channelField)
            differs = InterfaceFieldDiffers(field, working.m_AltInterface, stored.m_AltInterface) ||
                      (!adding && InterfaceFieldDiffers(field, working.m_MainInterface, stored.m_MainInterface));
        if (differs)
            found.push_back(field);
    }
    return found;
}
