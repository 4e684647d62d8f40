// The image regions the editors queue for a live update: the kinds the central processor knows
// them by, and the region of one record, its offset and length taken in the schema of the image
// that the central processor runs (the document's system schema).
#pragma once

#include "zorm/shell/core/live_update.h"

#include <cstdint>
#include <functional>

class DbObject;

enum RegionKind : int {
    kRegionSysFeature = 2,
    kRegionConsole = 3,
    kRegionAudioBox = 4,
    kRegionCallDirector = 5,
    kRegionExtPager = 6,
    kRegionOprModule = 7,
    kRegionPeripheral = 8,
    kRegionAuxOutput = 9,
    kRegionAuxInput = 10,
    kRegionChannel = 11,
    kRegionMonitorSpeakers = 12,
    kRegionPhoneLine = 13,
    kRegionConsoleXMute = 14,
    kRegionRadioXMute = 15,
    kRegionRadioXBusy = 16,
    kRegionTonePlan = 17,
    kRegionDCPlan = 18,
    kRegionPAOutput = 19,
    kRegionClockSync = 20,
    kRegionPageFormat = 22,
    kRegionCustomPage = 23,
    kRegionCallEventLogging = 25,
    kRegionCustomLabels = 26,
    kRegionAlertTone = 27,
    kRegionLinePool = 28,
    kRegionReceiverCell = 29,
    kRegionNetAudioTs = 30,
    kRegionMultiSelect = 31,
    kRegionFireAmplifier = 32,
    kRegionIndirectTxChannel = 33,
    kRegionXBusyBegin = 34,
    kRegionXBusyEnd = 35,
    kRegionXBusyPairAdded = 36,
    kRegionXBusyPairRemoved = 37,
    kRegionXMutePairAdded = 38,
    kRegionXMutePairRemoved = 39,
};

// Where a record lies in an image of a schema.
using ImageOffsetOf = std::function<std::uint32_t(std::uint32_t schema)>;

// The region of `record`: its offset from `offsetOf` and its image size, both in the document's
// system schema (a schema outside 2 to 9 is logged by the buffer, and its sizes are 0, which the
// queue refuses). Without a document the offset and length are 0.
LiveUpdateRegion RecordRegion(RegionKind kind, std::uint16_t index, std::uint16_t sub, const DbObject& record,
                              const ImageOffsetOf& offsetOf);
