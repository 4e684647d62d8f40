/*
 * Builds the default configuration database, moves it to and from an image in the buffer's schema,
 * and brings what older schemas lacked into the current form. Serialize is the hub: from schema 5
 * up, one ordered list of root entries serves both directions, while the older schemas have a
 * separate writer and reader. A write to a schema below 9 goes through a converted copy, so the
 * database itself stays as it is. A read fills the tables first and repairs them afterwards,
 * because the repairs compare tables with each other. The auxiliary I/O index is derived from the
 * outputs and inputs, so it is rebuilt as the last step of a read.
 */
#include "zorm/dbase/dbase.h"

#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/dbase/schema_conversion.h"
#include "zorm/dbase/schema_fields.h"
#include "zorm/dbase/schema_remap.h"
#include "zorm/dbase/schema_upgrade.h"
#include "zorm/dbase/support_prev_db.h"

#include <cstdio>
#include <memory>

namespace {

// The number is padded to two places, so 1 gives "Alert  1" with two blanks and 12 gives "Alert
// 12". snprintf cuts a longer result to the buffer.
std::string AlertToneAlias(std::uint32_t number)
{
    char alias[16];
    std::snprintf(alias, sizeof alias, "Alert %2u", number);
    return alias;
}

// One single record or table of the root, written through its stored pointer or read from where
// it names, as the buffer's direction says.
void MoveEntry(Buffer& buffer, DbObject& single)
{
    if (buffer.IsStoring())
        buffer.WriteObjectPtr(single);
    else
        buffer.ReadObjectPtr(single);
}

// Overload resolution picks the table form from the array type, which lets SerializeRoot list
// records and tables alike.
template <class T>
void MoveEntry(Buffer& buffer, DbRArray<T>& table)
{
    if (buffer.IsStoring())
        buffer.WriteTable(table);
    else
        buffer.ReadTable(table);
}

template <class T>
void MoveEntry(Buffer& buffer, DbEArray<T>& table)
{
    if (buffer.IsStoring())
        buffer.WriteTable(table);
    else
        buffer.ReadTable(table);
}

// `count` default entries appended when the table has fewer.
template <class Table>
void GrowTo(Table& table, std::uint32_t count)
{
    // The test also keeps the unsigned subtraction from wrapping: a table already longer than
    // count is left alone, not cut.
    if (table.GetNumOfObjs() < count)
        table.AppendDefaults(count - table.GetNumOfObjs(), typename Table::Entry());
}

std::string WithoutTrailingBlanks(const std::string& text)
{
    // For "Door  " the last non-blank is at 3, so four characters are kept. An empty or all-blank
    // text gives npos, which the next line turns into an empty string. Tabs are not trimmed.
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

void SetNumOfAlertTones(std::uint32_t count, DbEArray<DbAlertTone>& table)
{
    // Cutting copies the first count tones into a new table, so those keep their aliases and
    // phases.
    if (table.GetNumOfObjs() > count) {
        DbEArray<DbAlertTone> kept;
        for (std::uint32_t tone = 0; tone < count; ++tone)
            kept.AppendDefaults(1, table[tone]);
        table = kept;
        return;
    }
    // The alias comes from the current length, so growing from 3 to 8 adds "Alert  4" to "Alert
    // 8". The added tones have default phases, not the patterns the constructor gives tones 2 and
    // 3.
    while (table.GetNumOfObjs() < count) {
        DbAlertTone tone;
        tone.m_strAlias = AlertToneAlias(table.GetNumOfObjs() + 1);
        table.AppendDefaults(1, tone);
    }
}

Dbase::Dbase()
{
    // Each table gets its slots before an entry is added to it. The first Add must land in slot 0,
    // which the assertions here and at the plans check.
    m_CslsAr.SetNumOfObjs(kConsoles);
    SYSERR_ASSERT(m_CslsAr.Add(DbConsole()) == 0);
    m_CslsAr[0].m_strName = "Csl1";
    m_OutputAr.SetNumOfObjs(kOutputs);
    m_InputAr.SetNumOfObjs(kInputs);
    m_ChnsAr.SetNumOfObjs(kChannels);
    m_SpeakerAr.SetNumOfObjs(kSpeakers);
    m_PhoneLineAr.SetNumOfObjs(kLines);
    m_TonePlanAr.SetNumOfObjs(kTonePlans);
    int iEntIndex = m_TonePlanAr.Add(DbTonePlan());
    SYSERR_ASSERT(iEntIndex == 0);
    m_DCPlanAr.SetNumOfObjs(kDCPlans);
    iEntIndex = m_DCPlanAr.Add(DbDCPlan());
    SYSERR_ASSERT(iEntIndex == 0);
    m_PAAr.SetNumOfObjs(kPublicAddress);
    m_PFormatsAr.SetNumOfObjs(kPageFormats);
    m_CusPFormatsAr.SetNumOfObjs(kCustomPages);
    m_CustomLabelAr.SetNumOfObjs(kCustomLabels);

    // The tones are reached by index right after sizing, so unlike the tables filled with Add, all
    // eight entries exist at once.
    m_AlertToneAr.SetNumOfObjs(kAlertTones);
    for (std::uint32_t tone = 0; tone < kAlertTones; ++tone)
        m_AlertToneAr[tone].m_strAlias = AlertToneAlias(tone + 1);
    // Tone 2 alternates two tones, tone 3 beeps; the rest of their phases keep the defaults.
    using Phase = DbAlertTone::Phase;
    DbAlertTone& alternating = m_AlertToneAr[1];
    // The count covers the two phases before the repeat mark, and the mark itself sits in the
    // third phase. The tone thus runs 1500 for 250, 800 for 250, then starts over.
    alternating.m_byTonePhases = 2;
    alternating.m_aPhases[0].m_byKind = Phase::kTone;
    alternating.m_aPhases[0].m_wFrequency = 1500;
    alternating.m_aPhases[0].m_wDuration = 250;
    alternating.m_aPhases[1].m_byKind = Phase::kTone;
    alternating.m_aPhases[1].m_wFrequency = 800;
    alternating.m_aPhases[1].m_wDuration = 250;
    alternating.m_aPhases[2].m_byKind = Phase::kRepeat;
    DbAlertTone& beeping = m_AlertToneAr[2];
    beeping.m_byTonePhases = 2;
    beeping.m_aPhases[0].m_byKind = Phase::kTone;
    beeping.m_aPhases[0].m_wFrequency = 1004;
    beeping.m_aPhases[0].m_wDuration = 250;
    beeping.m_aPhases[1].m_byKind = Phase::kDelay;
    beeping.m_aPhases[1].m_wDuration = 250;
    beeping.m_aPhases[2].m_byKind = Phase::kRepeat;

    m_LinePoolAr.SetNumOfObjs(kLinePools);
    m_RCellsAr.SetNumOfObjs(kReceiverCells);
    m_FireAmpsAr.SetNumOfObjs(kFireAmps);
    m_NetAudioTsAr.SetNumOfObjs(kTimeslots);
    // Must come after the timeslot table has its slots. It matches what RebuildNetAudioTimeslots
    // would give this database: console 0 is the one defined owner and has an audio box.
    GiveTimeslot(DbNetAudioTs::OWNER_CONSOLE, 0);
    m_RadMSelAr.SetNumOfObjs(kMultiSelectGroups);
    m_AuxIOAr.SetNumOfObjs(kAuxIOs);
    m_bAccountsDropped = false;
}

// Each root entry takes 4 bytes. Schemas 2 to 4 have the end-of-image word and 23 pointers, 24 * 4
// = 96. SerializeRoot moves 25 entries, 100 bytes, and schemas 5 to 8 add the accounts table for
// 104. Adding or removing a root entry means changing these numbers too.
std::uint32_t Dbase::GetRootSize(std::uint32_t schema)
{
    if (schema < MIN_DBASE_SCHEMA) {
        SYSERR_PRINT(4, "%s", "");
        return 0;
    }
    if (IsOlder(schema))
        return 96;
    return schema <= 8 ? 104 : 100;
}

std::uint32_t Dbase::GetImageSize(const Buffer& buffer) const
{
    return GetRootSize(buffer.GetDbSchema());
}

// Changes this object in place, so Serialize calls it on a copy. A schema for which no converter
// is made counts as converted and gives 0.
int Dbase::ConvertToSchema(std::uint32_t schema, ConversionState& conversion)
{
    const std::unique_ptr<SupportPrevDb> converter = MakeSchemaConverter(schema, conversion);
    return converter ? converter->Sanitize(*this) : 0;
}

void Dbase::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    // Nothing is moved for schemas 0 and 1, but a read still leaves the auxiliary index in step
    // with the tables.
    if (schema < MIN_DBASE_SCHEMA) {
        SYSERR_PRINT(4, "%s", "");
        if (!buffer.IsStoring())
            RebuildAuxIOInfo();
        return;
    }
    // The positions go back to 0 before any entry is moved, so that numbering from an earlier pass
    // with the same state does not carry over. The position of an empty table is left untouched.
    ConversionState& conversion = buffer.Conversion();
    if (m_CslsAr.GetNumOfObjs() > 0)
        conversion.consolePosition = 0;
    if (m_CustomLabelAr.GetNumOfObjs() > 0)
        conversion.customLabelPosition = 0;
    if (m_TonePlanAr.GetNumOfObjs() > 0)
        conversion.tonePlanPosition = 0;
    if (m_DCPlanAr.GetNumOfObjs() > 0)
        conversion.dcPlanPosition = 0;
    // Cleared for writes as well as reads; ReadDroppedAccounts sets it again when a schema below 9
    // is read.
    m_bAccountsDropped = false;

    if (IsOlder(schema)) {
        if (buffer.IsStoring()) {
            // The conversion finishes before the first root entry is written, so a refusal throws
            // with no part of the root in the buffer.
            Dbase converted(*this);
            if (converted.ConvertToSchema(schema, conversion) != 0)
                throw DbaseException(DbaseException::INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY);
            // The console count is taken from this database and not from the copy, since the
            // conversion may have changed the copy's consoles.
            converted.WriteOlderRoot(buffer, m_CslsAr.GetNumDefined());
            return;
        }
        ReadOlderRoot(buffer);
        // Runs after the whole root is read, because the repairs need consoles, channels, plans
        // and labels together.
        RepairAfterOlderRead(buffer);
        return;
    }
    if (buffer.IsStoring()) {
        // Schema 9 and above need no conversion, so the database is written directly without the
        // cost of a copy.
        if (schema >= 9) {
            SerializeRoot(buffer);
            return;
        }
        // An older schema is written from a copy converted into its form.
        Dbase converted(*this);
        if (converted.ConvertToSchema(schema, conversion) != 0)
            throw DbaseException(DbaseException::INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY);
        converted.SerializeRoot(buffer);
        return;
    }
    SerializeRoot(buffer);
    RepairAfterRead(schema);
}

// The order of these calls is the image layout. Moving, adding or dropping one shifts every later
// pointer and makes existing images unreadable.
void Dbase::SerializeRoot(Buffer& buffer)
{
    // Schemas 5 to 8 hold the retired console accounts behind the custom pages.
    const std::uint32_t schema = buffer.GetDbSchema();
    MoveEntry(buffer, m_SysFeature);
    MoveEntry(buffer, m_CslsAr);
    MoveEntry(buffer, m_OutputAr);
    MoveEntry(buffer, m_InputAr);
    MoveEntry(buffer, m_ChnsAr);
    MoveEntry(buffer, m_SpeakerAr);
    MoveEntry(buffer, m_PhoneLineAr);
    MoveEntry(buffer, m_CslXMute);
    MoveEntry(buffer, m_RadXMute);
    MoveEntry(buffer, m_RadXBusy);
    MoveEntry(buffer, m_TonePlanAr);
    MoveEntry(buffer, m_DCPlanAr);
    MoveEntry(buffer, m_PAAr);
    MoveEntry(buffer, m_ClockSync);
    MoveEntry(buffer, m_ChnAccess);
    MoveEntry(buffer, m_PFormatsAr);
    MoveEntry(buffer, m_CusPFormatsAr);
    // The accounts still take a root entry in these schemas. A write fills it with a table of
    // default accounts with the slots that schema expects, which keeps m_Statistic and the entries
    // behind it in place.
    if (schema <= 8) {
        if (buffer.IsStoring()) {
            DbRArray<SupportPrevDbCslAccount> accounts;
            accounts.SetNumOfObjs(SupportPrevDbCslAccount::GetTableSlots(schema));
            buffer.WriteTable(accounts);
        } else {
            ReadDroppedAccounts(buffer);
        }
    }
    MoveEntry(buffer, m_Statistic);
    MoveEntry(buffer, m_CustomLabelAr);
    MoveEntry(buffer, m_AlertToneAr);
    MoveEntry(buffer, m_LinePoolAr);
    MoveEntry(buffer, m_RCellsAr);
    MoveEntry(buffer, m_NetAudioTsAr);
    MoveEntry(buffer, m_RadMSelAr);
    MoveEntry(buffer, m_FireAmpsAr);
}

// Expects a database already converted to the older form. The calls must keep the same order as
// those in ReadOlderRoot.
void Dbase::WriteOlderRoot(Buffer& buffer, std::uint32_t definedConsoles)
{
    // The end of the image goes here once it is known (StoreDbase writes it).
    buffer.WriteDword(0);
    buffer.WriteObjectPtr(m_SysFeature);
    buffer.WriteTable(m_CslsAr);
    buffer.WriteTable(m_OutputAr);
    buffer.WriteTable(m_InputAr);
    buffer.WriteTable(m_ChnsAr);
    buffer.WriteTable(m_SpeakerAr);
    buffer.WriteTable(m_PhoneLineAr);
    // A default record fills the root entry of a retired item, so the pointers behind it stay
    // where an older reader looks for them.
    SupportPrevDbClusterSync clusterSync;
    buffer.WriteObjectPtr(clusterSync);
    buffer.WriteObjectPtr(m_CslXMute);
    buffer.WriteObjectPtr(m_RadXMute);
    buffer.WriteTable(m_TonePlanAr);
    buffer.WriteTable(m_DCPlanAr);
    DbRArray<SupportPrevDbPatch> patches;
    // The patches have no table in this database, so they are made here from the console count and
    // the numbering the conversion kept in the buffer.
    BuildPatchTable(patches, definedConsoles, buffer.Conversion());
    buffer.WriteTable(patches);
    buffer.WriteTable(m_PAAr);
    buffer.WriteObjectPtr(m_ClockSync);
    buffer.WriteObjectPtr(m_ChnAccess);
    // A list of its terminating entry only.
    DbEArray<SupportPrevDbSingleId> singleIds;
    singleIds.SetNumOfObjs(1);
    buffer.WriteTable(singleIds);
    buffer.WriteTable(m_PFormatsAr);
    buffer.WriteTable(m_CusPFormatsAr);
    DbRArray<SupportPrevDbCslAccount> accounts;
    accounts.SetNumOfObjs(SupportPrevDbCslAccount::GetTableSlots(buffer.GetDbSchema()));
    buffer.WriteTable(accounts);
    buffer.WriteObjectPtr(m_Statistic);
    buffer.WriteTable(m_CustomLabelAr);
    // The older root ends here. Cross-busy, line pools, receiver cells, timeslots, multi-select
    // groups and fire amplifiers have no entry in it, so their contents are not written.
    buffer.WriteTable(m_AlertToneAr);
}

// Each limit passed to ReadTable bounds a list by its table's size. The tables may come out
// shorter than their limits until RepairAfterOlderRead grows them.
void Dbase::ReadOlderRoot(Buffer& buffer)
{
    // The lists of an older image are as long as they hold, never longer than their tables.
    buffer.ReadDword();  // the end of the image, which the buffer has checked
    buffer.ReadObjectPtr(m_SysFeature);
    buffer.ReadTable(m_CslsAr, kConsoles);
    buffer.ReadTable(m_OutputAr, kOutputs);
    buffer.ReadTable(m_InputAr, kInputs);
    buffer.ReadTable(m_ChnsAr, kChannels);
    buffer.ReadTable(m_SpeakerAr, kSpeakers);
    buffer.ReadTable(m_PhoneLineAr, kLines);
    // Read to get past its root entry and then discarded, as are the patches and single ids below.
    SupportPrevDbClusterSync clusterSync;
    buffer.ReadObjectPtr(clusterSync);
    buffer.ReadObjectPtr(m_CslXMute);
    buffer.ReadObjectPtr(m_RadXMute);
    buffer.ReadTable(m_TonePlanAr, kTonePlans);
    buffer.ReadTable(m_DCPlanAr, kDCPlans);
    DbRArray<SupportPrevDbPatch> patches;
    buffer.ReadTable(patches);
    buffer.ReadTable(m_PAAr, kPublicAddress);
    buffer.ReadObjectPtr(m_ClockSync);
    buffer.ReadObjectPtr(m_ChnAccess);
    DbEArray<SupportPrevDbSingleId> singleIds;
    buffer.ReadSingleIdList(singleIds);
    buffer.ReadTable(m_PFormatsAr, kPageFormats);
    buffer.ReadTable(m_CusPFormatsAr, kCustomPages);
    ReadDroppedAccounts(buffer);
    buffer.ReadObjectPtr(m_Statistic);
    buffer.ReadTable(m_CustomLabelAr, kCustomLabels);
    // The default table of eight is cut to three tones before the read. GrowTablesToLimits later
    // adds tones 4 to 8 under their default aliases.
    SetNumOfAlertTones(3, m_AlertToneAr);
    buffer.ReadTable(m_AlertToneAr);
}

// The order matters: consoles and labels are remapped first, the signalling plans are upgraded and
// standby channels linked next, and then the tables are grown. The steps that work across the
// finished tables follow.
void Dbase::RepairAfterOlderRead(Buffer& buffer)
{
    ConversionState& maps = buffer.Conversion();
    RemapConsoles(m_CslsAr, maps);
    RemapCustomLabels(m_CustomLabelAr, maps);
    ResetReservedCustomLabels(m_CustomLabelAr);
    SupportPrevDb converter(maps);
    UpgradeSignallingPlans(m_DCPlanAr, m_ChnsAr, converter, m_TonePlanAr, maps);
    LinkStandbyChannels(m_ChnsAr);
    GrowTablesToLimits();
    // Older images hold no timeslot table, so the slots are handed out from the channels, lines
    // and consoles just read.
    RebuildNetAudioTimeslots();
    ApplyExternalClockSource(m_SysFeature, m_CslsAr);
    if (CheckMainStandbyRelays(m_ChnsAr))
        ShowDbaseMessage(kMainStandbyRelaysResetText, MB_ICONEXCLAMATION, IDOK, 0);
    RebuildAuxIOInfo();
}

// The steps depend on the schema read. Schema 5 gets timeslots, cross-list checks, labels and
// clock source; 6 gets labels and clock source; 7 gets those and the channel upgrade; 8 and 9 get
// neither. The relay check and the auxiliary index apply to them all.
void Dbase::RepairAfterRead(std::uint32_t schema)
{
    if (schema == 5) {
        RebuildNetAudioTimeslots();
        // The lists are checked against the channels, so the channel table must be read by now.
        // The user is told only when entries were cleared.
        if (m_RadXBusy.ClearUnfitEntries(m_ChnsAr))
            ShowDbaseMessage(kXBusyModifiedText, MB_ICONEXCLAMATION, IDOK, kCrossListMessageSeconds);
        if (m_RadXMute.ClearUnfitEntries(m_ChnsAr))
            ShowDbaseMessage(kXMuteModifiedText, MB_ICONEXCLAMATION, IDOK, kCrossListMessageSeconds);
    }
    if (schema <= 7)
        ResetReservedCustomLabels(m_CustomLabelAr);
    if (schema == 7)
        UpgradeSchema7Channels(m_ChnsAr);
    if (schema <= 7)
        ApplyExternalClockSource(m_SysFeature, m_CslsAr);
    if (CheckMainStandbyRelays(m_ChnsAr))
        ShowDbaseMessage(kMainStandbyRelaysResetText, MB_ICONEXCLAMATION, IDOK, 0);
    RebuildAuxIOInfo();
}

// The read moves the buffer past the table's root entry; the accounts themselves go when the local
// table does. For schema 9 and above it returns at once, as there is no such entry to consume.
void Dbase::ReadDroppedAccounts(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (schema >= 9)
        return;
    DbRArray<SupportPrevDbCslAccount> accounts;
    const std::uint32_t slots = SupportPrevDbCslAccount::GetTableSlots(schema);
    accounts.SetNumOfObjs(slots);
    buffer.ReadTable(accounts, slots);
    // Set after the read, so a read that throws leaves it unset.
    m_bAccountsDropped = true;
}

// Covers the tables an older image can shorten. The others, such as line pools and fire
// amplifiers, keep the size the constructor gave them. Alert tones go through SetNumOfAlertTones
// so that the added ones get aliases.
void Dbase::GrowTablesToLimits()
{
    GrowTo(m_CslsAr, kConsoles);
    GrowTo(m_OutputAr, kOutputs);
    GrowTo(m_InputAr, kInputs);
    GrowTo(m_ChnsAr, kChannels);
    GrowTo(m_SpeakerAr, kSpeakers);
    GrowTo(m_PhoneLineAr, kLines);
    GrowTo(m_TonePlanAr, kTonePlans);
    GrowTo(m_DCPlanAr, kDCPlans);
    GrowTo(m_PAAr, kPublicAddress);
    GrowTo(m_PFormatsAr, kPageFormats);
    GrowTo(m_CusPFormatsAr, kCustomPages);
    GrowTo(m_CustomLabelAr, kCustomLabels);
    SetNumOfAlertTones(kAlertTones, m_AlertToneAr);
}

void Dbase::GiveTimeslot(std::int32_t ownerKind, std::uint32_t ownerIndex)
{
    const int iNewTsIndex = m_NetAudioTsAr.Add(DbNetAudioTs());
    // With no free slot the failure is logged and the owner goes without a timeslot; the caller is
    // not told.
    if (!SYSERR_CHECK(iNewTsIndex >= 0 && iNewTsIndex < static_cast<int>(MAX_NUM_NET_AUDIO_TS_T3EXT)))
        return;
    DbNetAudioTs& timeslot = m_NetAudioTsAr[static_cast<std::uint32_t>(iNewTsIndex)];
    timeslot.m_nOwnerKind = ownerKind;
    // The index fits a byte because the highest one handed in is 127, from channels and fire
    // amplifiers.
    timeslot.m_byOwnerIndex = static_cast<std::uint8_t>(ownerIndex);
}

void Dbase::RebuildNetAudioTimeslots()
{
    m_NetAudioTsAr.SetNumOfObjs(kTimeslots);
    // The length is tested before the entry is read, since a table may be shorter than its limit.
    const auto defined = [](const auto& table, std::uint32_t n) {
        return n < table.GetNumOfObjs() && table[n].m_bIsDefined;
    };
    // Channels and fire amplifiers share the limit of 128, so one loop serves both. Lines and
    // consoles end earlier and carry their own limit tests.
    for (std::uint32_t n = 0; n < kChannels; ++n) {
        if (defined(m_ChnsAr, n) && m_ChnsAr[n].m_byAccess == 0)
            GiveTimeslot(DbNetAudioTs::OWNER_CHANNEL, n);
        if (n < kLines && defined(m_PhoneLineAr, n) && m_PhoneLineAr[n].m_byAccess == 0)
            GiveTimeslot(DbNetAudioTs::OWNER_LINE, n);
        // An enhanced call director is considered inside this branch, so a console without an
        // audio box gets neither slot.
        if (n < kConsoles && defined(m_CslsAr, n) && !m_CslsAr[n].m_YEM.m_bWithoutYEM) {
            GiveTimeslot(DbNetAudioTs::OWNER_CONSOLE, n);
            if (m_CslsAr[n].m_YEM.m_CallDir.m_eType == DbCallDir::kTypeEnhanced)
                GiveTimeslot(DbNetAudioTs::OWNER_CALL_DIRECTOR, n);
        }
        if (defined(m_FireAmpsAr, n) && m_FireAmpsAr[n].m_byAccess == 0)
            GiveTimeslot(DbNetAudioTs::OWNER_FIRE_AMP, n);
    }
}

// Joins outputs and inputs that share an auxiliary number into one entry. If output 5 and the slot
// 0 input 9 both carry number 3, entry 3 gets m_nOutput 5 and m_nInput1 9. Type and name come from
// whichever was linked last, here the input.
void Dbase::RebuildAuxIOInfo()
{
    const std::uint32_t inputsDefined = m_InputAr.GetNumDefined();
    const std::uint32_t outputsDefined = m_OutputAr.GetNumDefined();
    std::uint32_t inputsSeen = 0;
    std::uint32_t outputsSeen = 0;
    const auto link = [this](std::uint16_t aux, std::uint8_t type, const String& name, auto&& setIndex) {
        // A number outside the table is passed over without a log.
        if (aux >= kAuxIOs || aux >= m_AuxIOAr.GetNumOfObjs())
            return;
        // Starting from the present entry keeps the links other outputs and inputs have already
        // set; a fresh one would erase them.
        AuxIOInfo entry = m_AuxIOAr[aux];
        entry.m_bIsDefined = true;
        entry.m_byType = type;
        setIndex(entry);
        entry.m_strName = WithoutTrailingBlanks(name.GetCString());
        m_AuxIOAr.SetAt(aux, entry);
    };
    // The scan stops once as many defined outputs and inputs were met as the tables hold, which
    // spares most of the 4096 passes in a small configuration.
    for (std::uint32_t n = 0; n < kInputs && (n == 0 || inputsSeen < inputsDefined || outputsSeen < outputsDefined);
         ++n) {
        if (n < kOutputs && n < m_OutputAr.GetNumOfObjs() && m_OutputAr[n].m_bIsDefined) {
            ++outputsSeen;
            const DbOutput& output = m_OutputAr[n];
            link(output.m_wAuxIndex, output.m_byType, output.m_strOutputName,
                 [n](AuxIOInfo& entry) { entry.m_nOutput = static_cast<std::int32_t>(n); });
        }
        if (n < m_InputAr.GetNumOfObjs() && m_InputAr[n].m_bIsDefined) {
            // Counted before the opto slot test, so an input skipped there still counts towards
            // the early stop.
            ++inputsSeen;
            const DbInput& input = m_InputAr[n];
            // An input on neither opto slot has no place in the entry.
            if (input.m_byOptoSlot > 1)
                continue;
            link(input.m_wAuxIndex, input.m_byType, input.m_strName, [n, &input](AuxIOInfo& entry) {
                (input.m_byOptoSlot == 0 ? entry.m_nInput1 : entry.m_nInput2) = static_cast<std::int32_t>(n);
            });
        }
    }
}

void Buffer::LoadDbase(Dbase& dbase)
{
    // Read into a fresh database, which replaces the caller's only when the read and its repairs
    // went through; a refused image leaves the database and this buffer as they were.
    const std::uint32_t cursor = m_cursor;
    // Together with the cursor and direction, this is the state put back if the image is refused.
    const std::uint32_t end = m_end;
    const bool storing = m_storing;
    try {
        Dbase fresh;
        // The cast selects the overload for DbSObject. Without it the call would come back to this
        // function and recurse.
        LoadDbase(static_cast<DbSObject&>(fresh));
        dbase = std::move(fresh);
    } catch (const DbaseException&) {
        m_cursor = cursor;
        m_end = end;
        m_storing = storing;
        // An interrupted read can leave entries behind, so the stack is emptied before the
        // exception goes on to the caller.
        m_dwStack.clear();
        throw;
    }
}
