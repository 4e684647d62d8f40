/*
 * Collects channel volumes into a work array and sends them as one or more messages. The
 * constructor fixes the channel range from the mode; Send walks it, skips undefined channels,
 * sends whenever no further pair would fit, and sends any remainder at the end.
 */
#include "console/resources/channel_volume_request.h"

#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"

namespace {

constexpr std::uint8_t kChannelCommand = 42;
constexpr std::uint8_t kVolumeCommand = 3;
constexpr int kChannels = 128;
constexpr std::size_t kFirstPair = 3;

}  // namespace

PcZurChannelVolumeRequestMsg::PcZurChannelVolumeRequestMsg(int mode, int firstChannel)
    : m_mode(mode), m_firstChannel(firstChannel), m_channelCount(mode == kSweep ? kChannels : 1)
{
}

void PcZurChannelVolumeRequestMsg::Send()
{
    // The frame limit is at least 8, so the work array holds one pair at least.
    const std::size_t limit = static_cast<std::size_t>(Msg::ZurFrameLimit()) - 2;
    m_work.assign(limit, 0);
    m_work[0] = kVolumeCommand;
    m_work[2] = static_cast<std::uint8_t>(m_mode);
    std::size_t offset = kFirstPair;
    int lastWritten = -1;
    const auto send = [this](std::size_t length, int lastChannel) {
        m_work[1] = static_cast<std::uint8_t>(lastChannel);
        Msg(kChannelCommand, m_work.data(), length).Send();
    };
    for (int channel = m_firstChannel; channel < m_firstChannel + m_channelCount; ++channel) {
        const auto* record = static_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
        if (!record)
            continue;
        m_work[offset] = static_cast<std::uint8_t>(channel);
        m_work[offset + 1] = record->m_volume;
        // Tests whether another pair fits behind this one. With a limit of 7, the pair at 3 passes
        // (6 < 7) and the pair at 5 does not (8), so a 7-byte message goes out.
        if (offset + 3 < limit) {
            offset += 2;
            lastWritten = channel;
        } else {
            send(offset + 2, channel);
            offset = kFirstPair;
            lastWritten = -1;
        }
    }
    // After a full message lastWritten is -1, so no message without pairs is sent.
    if (lastWritten >= 0)
        send(offset, lastWritten);
}
