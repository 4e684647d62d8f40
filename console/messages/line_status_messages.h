// The run-time state of lines, the call director, general I/O points, receiver cells, patches,
// the transmit time-out and cross-busy state of channels, the T1 and T3 links and the audio box
// link's error numbers.
#pragma once

#include "console/messages/cg_msg_virtual.h"

QVS_RECEIVED_MSG(ZurPcT1Status);
QVS_RECEIVED_MSG(ZurPcT3Status);
QVS_RECEIVED_MSG(ZurPcTelephoneAtOtherCsleStatus);
QVS_RECEIVED_MSG(ZurPcKeypadLeds);
QVS_RECEIVED_MSG(ZurPcIntercomStatus);
QVS_RECEIVED_MSG(ZurPcTelephoneStatus);
QVS_RECEIVED_MSG(ZurPcGeneralIOStatus);
QVS_RECEIVED_MSG(ZurPcCallDirectorMsg);
QVS_RECEIVED_MSG(ZurPcPatchMsg);
QVS_RECEIVED_MSG(ZurPcTxTimeoutMsg);
QVS_RECEIVED_MSG(ZurPcReceiverCellStatus);
QVS_RECEIVED_MSG(ZurPcUpdateXBusy);

// The main window's timers: a channel's transmit time-out indication (base + channel) and a
// patch window's status text (base + patch), both 3000 ms.
inline constexpr unsigned kTxTimeoutTimer = 5000;
inline constexpr unsigned kPatchStatusTimer = 6000;
inline constexpr unsigned kIndicationMs = 3000;
// What the main window does when the transmit time-out timer of a channel fires.
void OnTxTimeoutTimer(int channelIndex);
