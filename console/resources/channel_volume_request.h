// The channel volume request (message 42, sub-command 3): the volume of one channel, or of every
// defined channel in as few messages as the frame limit to the central processor allows.
#pragma once

#include <cstdint>
#include <vector>

class PcZurChannelVolumeRequestMsg {
public:
    static constexpr int kSingle = 0;
    static constexpr int kSweep = 1;

    // Mode kSweep covers the 128 channels from the first; kSingle the first alone.
    PcZurChannelVolumeRequestMsg(int mode, int firstChannel);
    virtual ~PcZurChannelVolumeRequestMsg() = default;

    // Sends the (channel, volume) pairs of the defined channels: each message is [3, last channel
    // in it, mode, pairs...] and no longer than the frame limit less the frame header.
    void Send();

private:
    int m_mode;
    int m_firstChannel;
    int m_channelCount;
    std::vector<std::uint8_t> m_work;
};
