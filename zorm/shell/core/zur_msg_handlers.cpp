#include "zorm/shell/core/comm.h"

// The handlers of the frames the central processor sends, by frame type.
ZurMsgHandler g_ZurMsgHandlers[kLastZurMsgType + 1] = {};
