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

class Dbase;

// The root of the conversions between schemas: what every direction shares, over the numbering
// of one serialisation. Writing an older schema goes through a converter for that schema (derived
// from this root, see schema_conversion.h): Sanitize runs every check below on a copy of the
// database and takes the copy only when all of them pass. Here every check accepts everything
// and Finish does nothing; each older schema overrides what it cannot hold. A check answers 0
// when its area converts, else the area's result code.
class SupportPrevDb {
public:
    explicit SupportPrevDb(ConversionState& maps) : m_maps(maps) {}
    SupportPrevDb(const SupportPrevDb&) = delete;
    SupportPrevDb& operator=(const SupportPrevDb&) = delete;
    virtual ~SupportPrevDb() = default;

    // Converts the database into the converter's schema: 0 when every area converts (the
    // database has then been rewritten in the older form), else the code of the last area that
    // refused, the database left as it was and the refused areas shown once (not while the
    // document is comparing).
    virtual int Sanitize(Dbase& db);
    // The renumbering after the checks passed, on the converted copy.
    virtual void Finish(Dbase& /*db*/) {}

    // The interface's DC and tone plan references (below 32) through the plans' reference maps:
    // plan number to list position when writing an older schema, list position to plan number
    // when reading one (255 for a reference the map does not hold).
    void RemapSignalingPlans(DbChnInterface& chnInterface) const;

    virtual int CheckSystem(Dbase& /*db*/) { return 0; }
    virtual int CheckConsoles(Dbase& /*db*/) { return 0; }
    virtual int CheckPeripherals(const DbEArray<DbPeripheral>& /*peripherals*/) { return 0; }
    virtual int CheckVIK(const DbPeripheral& /*vik*/) { return 0; }
    virtual int CheckYEM(const DbYEM& /*yem*/) { return 0; }
    virtual int CheckOutputs(Dbase& /*db*/) { return 0; }
    virtual int CheckInputs(Dbase& /*db*/) { return 0; }
    virtual int CheckChannels(Dbase& /*db*/) { return 0; }
    virtual int CheckChannel(const DbChannel& /*channel*/) { return 0; }
    virtual int CheckInterface(const DbChnInterface& /*chnInterface*/) { return 0; }
    virtual int CheckSpeakers(Dbase& /*db*/) { return 0; }
    virtual int CheckLines(Dbase& /*db*/) { return 0; }
    virtual int CheckConsoleXMute(Dbase& /*db*/) { return 0; }
    virtual int CheckRadioXMute(Dbase& /*db*/) { return 0; }
    virtual int CheckRadioXBusy(Dbase& /*db*/) { return 0; }
    virtual int CheckTonePlans(Dbase& /*db*/) { return 0; }
    virtual int CheckDCPlans(Dbase& /*db*/) { return 0; }
    virtual int CheckPA(Dbase& /*db*/) { return 0; }
    virtual int CheckClockSync(Dbase& /*db*/) { return 0; }
    virtual int CheckChannelAccess(Dbase& /*db*/) { return 0; }
    virtual int CheckPageFormats(Dbase& /*db*/) { return 0; }
    virtual int CheckCustomPages(Dbase& /*db*/) { return 0; }
    virtual int CheckCallEventLogging(Dbase& /*db*/) { return 0; }
    virtual int CheckCustomLabels(Dbase& /*db*/) { return 0; }
    virtual int CheckAlertTones(Dbase& /*db*/) { return 0; }
    virtual int CheckLinePools(Dbase& /*db*/) { return 0; }
    virtual int CheckReceiverCells(Dbase& /*db*/) { return 0; }
    virtual int CheckTimeslots(Dbase& /*db*/) { return 0; }
    virtual int CheckMSel(Dbase& /*db*/) { return 0; }
    virtual int CheckFireAmps(Dbase& /*db*/) { return 0; }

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
