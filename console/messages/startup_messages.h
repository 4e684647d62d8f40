// The received messages of the link start-up and the configuration download: what the audio box
// (YEM, codes 192 to 196) and the central processor (ZUR) say about themselves, the download's
// begin, milestones, count and end, the time, and the console-wide options.
#pragma once

#include "console/messages/cg_msg_virtual.h"

#include <string_view>

// The seven-digit hardware number the audio box reports while its bootstrap loader runs.
inline constexpr std::string_view kBootstrapHardwareNumber = "9700000";

// 192: hardware version, software number, compatibility and frame size of the audio box.
QVS_RECEIVED_MSG(YemPcHwAndSwNumberMsg);
// 193: the audio box is ready to connect to the central processor.
QVS_RECEIVED_MSG(YemPcReadyToConnectToZur);
// 194: the audio box lost the central processor.
QVS_RECEIVED_MSG(YemPcLinkWithZurDown);
// 195: the eight sense states of the position (microphones, headsets, switches).
QVS_RECEIVED_MSG(YemPcSenseState);
// 196: the audio box's hardware texts.
QVS_RECEIVED_MSG(YemPcHardwareInfo);
// 87: the central processor's capability answer.
QVS_RECEIVED_MSG(ZurPcCommCapability);
// 22, 23, 24, 31: the configuration download's begin, milestones, end and message count.
QVS_RECEIVED_MSG(ZurPcBeginConfig);
QVS_RECEIVED_MSG(ZurPcMileStoneConfig);
QVS_RECEIVED_MSG(ZurPcEndConfig);
QVS_RECEIVED_MSG(ZurPcNumOfConfigMsg);
// 28: this console's number and whether it is the master console.
QVS_RECEIVED_MSG(ZurPcConfigNodeID);
// 38: the central processor's software version and database revision.
QVS_RECEIVED_MSG(ZurPcSoftwareNumber);
// 15: the date and time, and the clock format.
QVS_RECEIVED_MSG(ZurPcTimeDate);
// 57: the console-wide options.
QVS_RECEIVED_MSG(ZurPcConfigGeneralInfo);
// 82: the groups and selection of the preprogrammed multi-select buttons.
QVS_RECEIVED_MSG(ZurPcConfigPpMSel);
// 6: accepted and ignored.
QVS_RECEIVED_MSG(ZurPcLogErrorToPc);
