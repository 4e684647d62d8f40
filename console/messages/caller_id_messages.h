// What the central processor reports about calls: the caller ID and dialled digits of a line,
// calls starting and ending on a channel, callers identified on a channel, the activity log's
// call records, and the speed-dial result or a line pool's name.
#pragma once

#include "console/messages/cg_msg_virtual.h"

QVS_RECEIVED_MSG(ZurPcCallerId);
QVS_RECEIVED_MSG(ZurPcActLogCallDetect);
QVS_RECEIVED_MSG(ZurPcActLogCallerIDDetect);
QVS_RECEIVED_MSG(ZurPcSpeedDialMsg);
QVS_RECEIVED_MSG(ZurPcPhoneDialedDigits);

// 90: a call record of the activity log, made from the 28-byte copy of its payload.
class ZurPcActivityLogMsg : public CGMsgVirtual {
public:
    explicit ZurPcActivityLogMsg(const MsgRecord& record) : m_data(record) {}
    void Process() override;

private:
    MsgRecord m_data;
};
