// What reading an image of schemas 2 to 4 needs after the whole image is read: those images store
// consoles, signalling plans and custom labels as lists without gaps, each entry with its number
// (which the record serialisers note in the buffer's conversion state); these steps put every
// entry back into its numbered slot and turn the channels' plan references from list positions
// into plan numbers. A list that cannot be put back (more entries than slots, a number out of
// range or taken twice) is refused with DbaseException INVALID_DBASE_SIZE and the table is left
// as read.
#pragma once

#include "zorm/dbase/conversion_state.h"
#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_chn_interface.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_plans.h"
#include "zorm/dbase/db_system.h"

// The root of the conversions between schemas: what every direction shares, over the numbering
// of one serialisation.
class SupportPrevDb {
public:
    explicit SupportPrevDb(ConversionState& maps) : m_maps(maps) {}
    SupportPrevDb(const SupportPrevDb&) = delete;
    SupportPrevDb& operator=(const SupportPrevDb&) = delete;
    virtual ~SupportPrevDb() = default;

    // The interface's DC and tone plan references (below 32) through the plans' reference maps:
    // plan number to list position when writing an older schema, list position to plan number
    // when reading one (255 for a reference the map does not hold).
    void RemapSignalingPlans(DbChnInterface& chnInterface) const;

protected:
    ConversionState& m_maps;
};

// The DC plans, then the tone plans, into their numbered slots; then every defined channel's plan
// references (main interface, and the alternate one in standby mode 2). 0 when done.
int ReorderDCPlans(DbRArray<DbDCPlan>& plans, ConversionState& maps);
int ReorderTonePlans(DbRArray<DbTonePlan>& plans, ConversionState& maps);
int UpgradeSignallingPlans(DbRArray<DbDCPlan>& dcPlans, DbRArray<DbChannel>& channels, SupportPrevDb& converter,
                           DbRArray<DbTonePlan>& tonePlans, ConversionState& maps);
// The consoles into the slots of their numbers (36 slots).
int RemapConsoles(DbRArray<DbConsole>& consoles, const ConversionState& maps);
// The used custom labels into the slots of their numbers (125 slots).
int RemapCustomLabels(DbRArray<DbCustomLabel>& labels, const ConversionState& maps);
// Each mixed-mode channel that transmits indirectly on frequency 2, 3 or 4 of another defined
// channel becomes that channel's indirect transmitter for the frequency. 2 when a mixed-mode
// channel fails those conditions (the others are still linked), else 0; nothing for a table of
// more than 128 channels.
int LinkStandbyChannels(DbRArray<DbChannel>& channels);
