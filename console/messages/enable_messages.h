// Which consoles and channels are enabled (36 for one console during the download, 37 for a
// single change), the current RAC value of an entry (46) and the cross-busy pairs (88).
#pragma once

#include "console/messages/cg_msg_virtual.h"

QVS_RECEIVED_MSG(ZurPcConfigConsoleEnable);
QVS_RECEIVED_MSG(ZurPcEnableDisable);
QVS_RECEIVED_MSG(ZurPcCurrentRAC);
QVS_RECEIVED_MSG(ZurPcCrossBusyInfo);
