// The paging messages: the status and answers of a running page, the safety button, the channel
// selected for the page list, the last unit ID heard on a paging channel, and the display texts.
#pragma once

#include "console/messages/cg_msg_virtual.h"

#include <string>

QVS_RECEIVED_MSG(ZurPcStringToDisplay);
QVS_RECEIVED_MSG(ZurPcLastInboundID);
QVS_RECEIVED_MSG(ZurPcAnswerManualPage);
QVS_RECEIVED_MSG(ZurPcStatusManualPage);
QVS_RECEIVED_MSG(ZurPcIsPageSafetyOn);
QVS_RECEIVED_MSG(ZurPcSelectedChannelAnswer);
QVS_RECEIVED_MSG(ZurPcVoiceAnnotationAnswer);

// The display texts by position: string ids of formats with one argument.
inline constexpr int kDisplayTexts = 48;
extern const unsigned kStatusTextIds[kDisplayTexts];
// The string id of a position (a blank text beyond the table).
unsigned StatusTextId(int position);
