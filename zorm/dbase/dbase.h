// The whole configuration database of one console system: the system record and every table and
// single record, each sized to its limit. It is what a Buffer turns into an image (StoreDbase)
// and back (LoadDbase): its Serialize writes and reads the image root, a fixed list of stored
// pointers, and through it every table. Writing an older schema lays the image out from a
// converted copy; reading one repairs what that schema could not hold. After every read the
// auxiliary I/O index is rebuilt.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_channel_lists.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_line.h"
#include "zorm/dbase/db_object.h"
#include "zorm/dbase/db_plans.h"
#include "zorm/dbase/db_receiver_cell.h"
#include "zorm/dbase/db_system.h"

#include <cstdint>
#include <string>

// The message after a read whose main/standby relays had to be reset.
inline constexpr const char* kMainStandbyRelaysResetText =
    "Detected errors for Main/Standby Relays in one or more Radio Channels Configuration\n"
    "while upgrading the database. All Main/Standby Relays were reset to default values.";
// The messages after a schema 5 read whose cross-busy or cross-mute entries had to be cleared;
// each closes itself after 5 seconds.
inline constexpr const char* kXBusyModifiedText = "XBusy database was modified due to invalid configurations.";
inline constexpr const char* kXMuteModifiedText = "XMute database was modified due to invalid configurations.";
inline constexpr int kCrossListMessageSeconds = 5;

// The alert tone table cut or grown to `count` tones; each tone added is named "Alert %2d" with
// its number (from 1).
void SetNumOfAlertTones(std::uint32_t count, DbEArray<DbAlertTone>& table);

class Dbase : public DbSObject {
public:
    // The limits of the tables (their slots outside a read of an older schema).
    static constexpr std::uint32_t kConsoles = 36;
    static constexpr std::uint32_t kOutputs = 2048;
    static constexpr std::uint32_t kInputs = 4096;
    static constexpr std::uint32_t kChannels = 128;
    static constexpr std::uint32_t kSpeakers = 6;
    static constexpr std::uint32_t kLines = 72;
    static constexpr std::uint32_t kTonePlans = 32;
    static constexpr std::uint32_t kDCPlans = 32;
    static constexpr std::uint32_t kPublicAddress = 4;
    static constexpr std::uint32_t kPageFormats = 32;
    static constexpr std::uint32_t kCustomPages = 255;
    static constexpr std::uint32_t kCustomLabels = 125;
    static constexpr std::uint32_t kAlertTones = 8;
    static constexpr std::uint32_t kLinePools = 16;
    static constexpr std::uint32_t kReceiverCells = 512;
    static constexpr std::uint32_t kTimeslots = 360;
    static constexpr std::uint32_t kMultiSelectGroups = 16;
    static constexpr std::uint32_t kFireAmps = 128;
    static constexpr std::uint32_t kAuxIOs = 2048;

    // The default database: console 0 "Csl1", tone and DC plan 0, the eight alert tones, and
    // timeslot 0 given to console 0.
    Dbase();
    Dbase(const Dbase&) = default;
    Dbase(Dbase&&) = default;
    Dbase& operator=(const Dbase&) = default;
    Dbase& operator=(Dbase&&) = default;
    ~Dbase() override = default;

    // Writes or reads the whole database in the buffer's schema (5 to 9). Throws DbaseException.
    void Serialize(Buffer& buffer) override;
    // The root's size: 96 for schemas 2 to 4, 104 for 5 to 8, 100 for 9 and above; 0 (logged)
    // for 0 and 1.
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    static std::uint32_t GetRootSize(std::uint32_t schema);

    // Converts this database into the form of an older schema before it is written there, with
    // the numbering it needs kept in `conversion`: 0 when everything converts, else the result of
    // the area that refused (the conversion has then shown what it refused).
    int ConvertToSchema(std::uint32_t schema, ConversionState& conversion);

    // Tables of an older image are as long as their lists: each grows back to its limit.
    void GrowTablesToLimits();
    // The timeslots handed out again, lowest first, to every shareable channel, line, console
    // (and its enhanced call director) and fire amplifier, in that order for each index.
    void RebuildNetAudioTimeslots();
    // The auxiliary I/O index from the outputs and inputs that carry an auxiliary number. The
    // entries keep what they held before.
    void RebuildAuxIOInfo();
    // Reads the retired console-account table of an older image and drops it.
    void ReadDroppedAccounts(Buffer& buffer);

    DbSysFeature m_SysFeature;
    DbRArray<DbConsole> m_CslsAr;
    DbRArray<DbOutput> m_OutputAr;
    DbRArray<DbInput> m_InputAr;
    DbRArray<DbChannel> m_ChnsAr;
    DbRArray<DbSpeaker> m_SpeakerAr;
    DbRArray<DbLine> m_PhoneLineAr;
    DbCslXMute m_CslXMute;
    DbRadXMute m_RadXMute;
    DbRadXBusy m_RadXBusy;
    DbRArray<DbTonePlan> m_TonePlanAr;
    DbRArray<DbDCPlan> m_DCPlanAr;
    DbRArray<DbPA> m_PAAr;
    DbClockSync m_ClockSync;
    DbChnAccess m_ChnAccess;
    DbRArray<DbPageFormat> m_PFormatsAr;
    DbRArray<DbCusPageFormat> m_CusPFormatsAr;
    DbStatistic m_Statistic;
    DbRArray<DbCustomLabel> m_CustomLabelAr;
    DbEArray<DbAlertTone> m_AlertToneAr;
    DbEArray<DbLinePool> m_LinePoolAr;
    DbEArray<DbReceiverCell> m_RCellsAr;
    DbEArray<DbNetAudioTs> m_NetAudioTsAr;
    DbEArray<DbRadMSel> m_RadMSelAr;
    DbEArray<DbFireAmp> m_FireAmpsAr;
    // Derived from the outputs and inputs, never stored.
    DbEArray<AuxIOInfo> m_AuxIOAr;
    // Set when a read met the retired console-account table and dropped it.
    bool m_bAccountsDropped = false;

private:
    // The root entries in their order, written or read as the buffer's direction says.
    void SerializeRoot(Buffer& buffer);
    // The steps after reading schemas 5 to 9.
    void RepairAfterRead(std::uint32_t schema);
    // An image of schemas 2 to 4: its lists, the retired tables read and dropped, then every entry
    // back into its numbered slot, the tables grown to their limits and the repairs.
    void ReadOlderRoot(Buffer& buffer);
    // This converted database in the root of an older image; the patch table is built for the
    // number of consoles the database had before it was converted.
    void WriteOlderRoot(Buffer& buffer, std::uint32_t definedConsoles);
    void RepairAfterOlderRead(Buffer& buffer);
    // A timeslot for the owner, from the lowest free slot; logged when none is free.
    void GiveTimeslot(std::int32_t ownerKind, std::uint32_t ownerIndex);
};
