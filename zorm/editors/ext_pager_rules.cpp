/*
 * Decides over the channel table which channels a console's pager may be steered to and how many
 * frequencies one channel offers. Both functions only read the table and answer with a value of
 * their own. A refusal is an empty list or a FrequencySteering left at its defaults, so callers
 * need no error path.
 */
#include "zorm/editors/ext_pager_rules.h"

#include <algorithm>

namespace {

constexpr int kModeTxRx = 0;
constexpr int kModeReceiveOnly = 1;

bool SignalsFrequencies(int method)
{
    return method == DbChnInterface::kSignalingTone || method == DbChnInterface::kSignalingDc ||
           method == DbChnInterface::kSignalingToneAndDc || method == DbChnInterface::kSignalingConventionalPelmo;
}

bool WithoutFrequencySignalling(int method)
{
    return method == DbChnInterface::kSignalingNone || method == DbChnInterface::kSignalingMobile ||
           method == DbChnInterface::kSignalingVexa;
}

}  // namespace

std::vector<int> SteerableChannels(const DbRArray<DbChannel>& channels, int console)
{
    std::vector<int> offered;
    for (std::uint32_t i = 0; i < channels.GetNumOfObjs() && i < DbChannel::MAX_NUM_CHANNELS; ++i) {
        const DbChannel& channel = channels[i];
        if (!channel.m_bIsDefined || channel.m_eMode == kModeReceiveOnly)
            continue;
        // A channel with local access is offered only to the console that holds its main
        // interface; the alternate interface is not looked at.
        if (channel.m_byAccess != DbChannel::RCHN_ACCESS_LOCAL || channel.m_MainInterface.m_byConsole == console)
            offered.push_back(static_cast<int>(i));
    }
    return offered;
}

FrequencySteering FrequencySteeringOf(const DbRArray<DbChannel>& channels, int index)
{
    FrequencySteering steering;
    if (index < 0 || index >= static_cast<int>(DbChannel::MAX_NUM_CHANNELS) ||
        static_cast<std::uint32_t>(index) >= channels.GetNumOfObjs())
        return steering;
    const DbChannel& channel = channels[static_cast<std::uint32_t>(index)];
    const bool pair = channel.m_eStandbyMode == DbChannel::kStandbyAltInterface;
    const DbChnInterface& main = channel.m_MainInterface;
    const DbChnInterface& alt = channel.m_AltInterface;
    // In a pair one signalling interface is enough. The alternate interface of a channel that is
    // not a pair is ignored.
    if (!SignalsFrequencies(main.m_eSignalingMethod) && !(pair && SignalsFrequencies(alt.m_eSignalingMethod)))
        return steering;
    if (channel.m_eMode != kModeTxRx)
        return steering;
    const int smaller = pair ? std::min(main.m_byNumOfFrequencies, alt.m_byNumOfFrequencies) : main.m_byNumOfFrequencies;
    if (smaller < 1)
        return steering;
    // The frequency must be checked too, because 0 is a valid channel index and cannot by itself
    // mean "none".
    for (std::uint32_t i = 0; i < channels.GetNumOfObjs() && i < DbChannel::MAX_NUM_CHANNELS; ++i)
        if (channels[i].m_bIsDefined && channels[i].m_byTxIndirectChn == index && channels[i].m_byTxIndirectFreq != 0)
            return steering;
    steering.available = true;
    // Tone with 4 frequencies beside DC with 2 gives 2. Tone beside None takes the channel's own
    // count instead.
    const bool oneWithout = pair && (WithoutFrequencySignalling(main.m_eSignalingMethod) !=
                                     WithoutFrequencySignalling(alt.m_eSignalingMethod));
    steering.count = oneWithout ? channel.GetNumOfFrequencies() : smaller;
    return steering;
}
