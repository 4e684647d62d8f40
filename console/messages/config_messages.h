// The configuration of the console's lines, public-address zones, general I/O points, paging,
// function-button labels and receiver cells, during the download and after a change.
#pragma once

#include "console/messages/cg_msg_virtual.h"

QVS_RECEIVED_MSG(ZurPcIntercomConfig);
QVS_RECEIVED_MSG(ZurPcTelephoneConfig);
QVS_RECEIVED_MSG(ZurPcPAConfig);
QVS_RECEIVED_MSG(ZurPcGeneralIOConfig);
QVS_RECEIVED_MSG(ZurPcPageFormatConfiguration);
QVS_RECEIVED_MSG(ZurPcPageCustomConfiguration);
QVS_RECEIVED_MSG(ZurPcFBLabelMsg);
QVS_RECEIVED_MSG(ZurPcReceiverCellConfig);
