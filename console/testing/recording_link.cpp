/*
 * Collects sent frames and dispatched messages in vectors that Take moves out, so each check sees
 * only what came since the last one.
 */
#include "console/testing/recording_link.h"

#include <utility>

RecordingMsgLink::RecordingMsgLink()
{
    SetMsgLink(this);
}

RecordingMsgLink::~RecordingMsgLink()
{
    SetMsgLink(nullptr);
}

std::int32_t RecordingMsgLink::SendMsgToCOM(const Msg& message)
{
    // Sizes are read at each send, so a test may change them between messages.
    m_frames.push_back(BuildFrame(message, sizes));
    if (log)
        log->Record("Msg", message.GetCode());
    return answer;
}

std::vector<std::vector<std::uint8_t>> RecordingMsgLink::Take()
{
    return std::exchange(m_frames, {});
}

RecordingDispatcher::RecordingDispatcher()
{
    SetMsgDispatcher([this](const Msg& message) { m_messages.push_back({message.GetCode(), message.GetPayload()}); });
}

RecordingDispatcher::~RecordingDispatcher()
{
    SetMsgDispatcher({});
}

std::vector<RecordingDispatcher::Dispatched> RecordingDispatcher::Take()
{
    return std::exchange(m_messages, {});
}
