/*
 * Moves tone and DC remote control plans between their fields and a database image, and works out
 * where a plan lies in that image. Both Serialize methods take the same path: a first byte that is
 * the defined flag or, in older schemas, a plan number kept in the buffer's ConversionState, then
 * the fields in one order for reading and writing, then a step of the state's position counter. As
 * that counter carries over from call to call, the plans of an older list must be serialised in
 * list order.
 */
#include "zorm/dbase/db_plans.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_console.h"

#include <algorithm>

namespace {

// Where the first plan of each table lies in an image of schema 9.
constexpr std::uint32_t kSchema9FirstTonePlan = 414727;
// This lies 3712 bytes behind the first tone plan: 32 tone plans of 112 bytes make 3584, and the
// DC plan pointer table between them takes the other 128.
constexpr std::uint32_t kSchema9FirstDCPlan = 418439;

// Written in a list of an older image for a position the conversion state holds no number for.
constexpr std::uint8_t kNoPlanNumber = 255;

// Plan n of a table of `limit` plans that starts at `schema9First` in schema 9. The plans follow
// the channels and the matrices, so an image of schema 5 to 8 lies as far from schema 9's there
// as at the console cross-mute matrix.
std::uint32_t PlanOffset(std::uint32_t schema, std::uint32_t n, std::uint32_t limit, std::uint32_t schema9First,
                         std::uint32_t size)
{
    // Tested before the range of n, so a schema without fixed offsets gives 0 and logs nothing,
    // whatever n is.
    if (!HasFixedLayout(schema))
        return 0;
    if (!SYSERR_CHECK(n < limit))
        return 0;
    // Taken in signed 64 bits because an older image's matrix may lie before the newest one's, and
    // an unsigned difference would wrap. For MAX_DBASE_SCHEMA the shift is 0, so tone plan 2 lies
    // at 414727 + 2 * 112 = 414951.
    const std::int64_t shift =
        std::int64_t{DbCslXMute::GetSchemaOffset(schema)} - DbCslXMute::GetSchemaOffset(MAX_DBASE_SCHEMA);
    return static_cast<std::uint32_t>(schema9First + shift + std::int64_t{n} * size);
}

using GetPlanNumber = int (ConversionState::*)(int) const;
using SetPlanNumber = int (ConversionState::*)(int, int);

// A plan's first byte: its defined flag in schemas 5 to 9. In a list of schemas 2 to 4 it is the
// number of the plan at `position` in the full table: written from the conversion state, and on
// read recorded there (a position or number outside the table is not kept) with the plan defined.
void SerializeFirstByte(Buffer& buffer, bool& defined, int position, GetPlanNumber get, SetPlanNumber set)
{
    ConversionState& conversion = buffer.Conversion();
    if (!IsOlder(buffer.GetDbSchema())) {
        SerializeBytes(buffer, defined);
    } else if (buffer.IsStoring()) {
        // A negative number means that the state knows no plan for this position; the byte is
        // still written, as 255, so that the fields after it keep their places.
        const int number = (conversion.*get)(position);
        buffer.WriteByte(number < 0 ? kNoPlanNumber : static_cast<std::uint32_t>(number));
    } else {
        // An older list has no byte for the flag, so it is set by hand. The byte that is there
        // goes to the setter as the number, ahead of the position.
        defined = true;
        (conversion.*set)(buffer.ReadByte(), position);
    }
}

// Whether a plan just read is the first of an older list, which is read as the default plan.
bool ReadAsDefault(const Buffer& buffer, int position)
{
    return !buffer.IsStoring() && IsOlder(buffer.GetDbSchema()) && position == 0;
}

template <std::size_t N>
void SerializeWords(Buffer& buffer, std::array<std::uint16_t, N>& words)
{
    // All N words are moved, however many the plan's counts say are in use, which keeps the
    // layout's length constant.
    for (std::uint16_t& word : words)
        SerializeWord(buffer, word);
}

template <class T, std::size_t N>
void SerializeByteArray(Buffer& buffer, std::array<T, N>& bytes)
{
    for (T& byte : bytes)
        SerializeBytes(buffer, byte);
}

}  // namespace

// --- DbTonePlan ---

DbTonePlan::DbTonePlan()
{
    // The members have no initialisers of their own, so this call gives them their first values.
    // The qualified name makes plain that no override in a derived class is reached from a
    // constructor.
    DbTonePlan::SetDefaults();
}

void DbTonePlan::SetDefaults()
{
    // DbObject starts with the flag set, so it has to be cleared here for a new plan to count as a
    // free slot.
    m_bIsDefined = false;
    m_byNumOfTxRxFreqs = 4;
    m_byNumOfPlDplFreqs = 0;
    m_byNumOfWildcardFreqs = 0;
    m_bRepeaterSupported = 1;
    m_eMonitoringType = 1;
    m_bPlStripSupported = 0;
    m_bEncryptionSupported = 0;
    m_bMuteR2Supported = 0;
    m_wGuardToneFreq = 21750;
    m_abTalkPermit.fill(0);
    // In tenths of a hertz, so 19500 is 1950 Hz. All 16 entries get a value although the default
    // count above puts only the first 4 in use.
    m_awTxRxFreq = {19500, 18500, 13500, 12500, 11500, 10500, 17500, 16500,
                    9500,  8500,  7500,  6500,  5500,  4500,  3500,  2500};
    m_awPlDplFreq = {13500, 12500, 11500, 10500, 17500, 16500, 15500, 14500};
    m_awWildcardOnFreq = {13500, 11500};
    m_awWildcardOffFreq = {12500, 10500};
    m_wRemoteEnableFreq = 14500;
    m_wRemoteDisableFreq = 15500;
    m_wContinuousToneFreq = 22650;
    m_wMonitorEnableFreq = 15500;
    m_wMonitorDisableFreq = 20500;
    m_wPlStripFreq = 18500;
    m_wCodedFreq = 11500;
    m_wClearFreq = 10500;
    m_wMuteR2EnableFreq = 16500;
    m_wMuteR2DisableFreq = 17500;
    m_cHlgtGain = 10;
    m_cFunctionToneGain = 0;
    m_cLlgtGain = -20;
    m_wHlgtDuration = 125;
    m_wFunctionToneDuration = 40;
    m_wInterFunctionDelay = 300;
}

std::uint32_t DbTonePlan::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    // The sum for 112 is 9 leading bytes, 2 for the guard tone, 16 marks, 56 for the frequency
    // tables, 20 for ten single frequencies, 3 gains and 6 for the durations. Older layouts lack
    // one single frequency, hence 110. A change to the fields in Serialize must be matched here,
    // since PlanOffset steps by this size.
    return IsOlder(schema) ? 110 : 112;
}

std::uint32_t DbTonePlan::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    return PlanOffset(schema, n, MAX_NUM_TONE_PLANS, kSchema9FirstTonePlan, GetSchemaSize(schema));
}

void DbTonePlan::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    // Leaves before the counter steps, so a call for a schema without a layout uses up no list
    // position.
    if (!HasLayout(schema))
        return;
    ConversionState& conversion = buffer.Conversion();
    // Kept from before the counter steps, because both the first byte and the default test at the
    // end need this plan's own position.
    const int position = conversion.tonePlanPosition;
    SerializeFirstByte(buffer, m_bIsDefined, position, &ConversionState::GetTonePlanNumber,
                       &ConversionState::SetTonePlanNumber);
    // The order of the arguments is the order in the image. The monitoring type is an int in
    // memory but takes one byte like its neighbours.
    SerializeBytes(buffer, m_byNumOfTxRxFreqs, m_byNumOfPlDplFreqs, m_byNumOfWildcardFreqs, m_bRepeaterSupported,
                   m_eMonitoringType, m_bPlStripSupported, m_bEncryptionSupported, m_bMuteR2Supported);
    SerializeWord(buffer, m_wGuardToneFreq);
    SerializeByteArray(buffer, m_abTalkPermit);
    SerializeWords(buffer, m_awTxRxFreq);
    SerializeWords(buffer, m_awPlDplFreq);
    SerializeWords(buffer, m_awWildcardOnFreq);
    SerializeWords(buffer, m_awWildcardOffFreq);
    SerializeWord(buffer, m_wRemoteEnableFreq);
    SerializeWord(buffer, m_wRemoteDisableFreq);
    // This word sits in the middle of the record: moving it for an older schema would put every
    // later field two bytes off.
    if (!IsOlder(schema))
        SerializeWord(buffer, m_wContinuousToneFreq);
    // The list holds pointers because reading has to store into the members themselves, not into
    // copies.
    for (std::uint16_t* word : {&m_wMonitorEnableFreq, &m_wMonitorDisableFreq, &m_wPlStripFreq, &m_wCodedFreq,
                                &m_wClearFreq, &m_wMuteR2EnableFreq, &m_wMuteR2DisableFreq})
        SerializeWord(buffer, *word);
    SerializeBytes(buffer, m_cHlgtGain, m_cFunctionToneGain, m_cLlgtGain);
    SerializeWord(buffer, m_wHlgtDuration);
    SerializeWord(buffer, m_wFunctionToneDuration);
    SerializeWord(buffer, m_wInterFunctionDelay);
    // Comes after all fields have been read, so the buffer already stands at the next plan
    // although the values are dropped. SetDefaults clears the defined flag, so it must be set
    // again afterwards.
    if (ReadAsDefault(buffer, position)) {
        SetDefaults();
        m_bIsDefined = true;
    }
    // The next plan takes the next list position; the counter is a byte and wraps.
    ++conversion.tonePlanPosition;
}

bool DbTonePlan::operator==(const DbTonePlan& other) const
{
    // Every entry counts, also frequencies beyond the counts in use: unlike two DC plans, two tone
    // plans that differ only in an unused frequency are unequal.
    return m_bIsDefined == other.m_bIsDefined && m_byNumOfTxRxFreqs == other.m_byNumOfTxRxFreqs &&
           m_byNumOfPlDplFreqs == other.m_byNumOfPlDplFreqs && m_byNumOfWildcardFreqs == other.m_byNumOfWildcardFreqs &&
           m_bRepeaterSupported == other.m_bRepeaterSupported && m_eMonitoringType == other.m_eMonitoringType &&
           m_bPlStripSupported == other.m_bPlStripSupported && m_bEncryptionSupported == other.m_bEncryptionSupported &&
           m_bMuteR2Supported == other.m_bMuteR2Supported && m_wGuardToneFreq == other.m_wGuardToneFreq &&
           m_abTalkPermit == other.m_abTalkPermit && m_awTxRxFreq == other.m_awTxRxFreq &&
           m_awPlDplFreq == other.m_awPlDplFreq && m_awWildcardOnFreq == other.m_awWildcardOnFreq &&
           m_awWildcardOffFreq == other.m_awWildcardOffFreq && m_wRemoteEnableFreq == other.m_wRemoteEnableFreq &&
           m_wRemoteDisableFreq == other.m_wRemoteDisableFreq && m_wContinuousToneFreq == other.m_wContinuousToneFreq &&
           m_wMonitorEnableFreq == other.m_wMonitorEnableFreq && m_wMonitorDisableFreq == other.m_wMonitorDisableFreq &&
           m_wPlStripFreq == other.m_wPlStripFreq && m_wCodedFreq == other.m_wCodedFreq &&
           m_wClearFreq == other.m_wClearFreq && m_wMuteR2EnableFreq == other.m_wMuteR2EnableFreq &&
           m_wMuteR2DisableFreq == other.m_wMuteR2DisableFreq && m_cHlgtGain == other.m_cHlgtGain &&
           m_cFunctionToneGain == other.m_cFunctionToneGain && m_cLlgtGain == other.m_cLlgtGain &&
           m_wHlgtDuration == other.m_wHlgtDuration && m_wFunctionToneDuration == other.m_wFunctionToneDuration &&
           m_wInterFunctionDelay == other.m_wInterFunctionDelay;
}

// --- DbDCPlan ---

DbDCPlan::DbDCPlan()
{
    DbDCPlan::SetDefaults();
}

void DbDCPlan::SetDefaults()
{
    m_bIsDefined = false;
    m_byNumOfFreqs = 4;
    m_bRepeaterSupported = 0;
    m_bMonitorSupported = 1;
    m_bPlStripSupported = 0;
    // In steps of 0.5 mA, so 11 is 5.5 mA and -25 is -12.5 mA.
    m_acTxFreqCurrent = {11, 25, -11, -25};
    m_cPlStripCurrent = -25;
    m_eDCMode = kModeLatch;
    m_bMuteR2Supported = 0;
    m_cRepeatOnCurrent = 25;
    m_cRepeatOffCurrent = -11;
    m_cMonitoringCurrent = -5;
    m_cMuteR2Current = -11;
    m_wInterFunctionDelay = 300;
    m_acLatchCurrent.fill(0);
    // Only the third group differs from zero: LatchIndex(2, 0) to LatchIndex(2, 3) are entries 8
    // to 11, which get -5, or -2.5 mA. The fill must come first or it would wipe them.
    for (std::size_t freq = 0; freq < kNumFreqs; ++freq)
        m_acLatchCurrent[LatchIndex(kLatchRptEnMonEn, freq)] = -5;
}

std::size_t DbDCPlan::FreqsInUse() const
{
    // The count is a byte that may come straight from an image, so it can exceed the arrays. A
    // count of 9 gives 4 here, which keeps the comparison loops in bounds.
    return std::min<std::size_t>(m_byNumOfFreqs, kNumFreqs);
}

DbDCPlan& DbDCPlan::operator=(const DbDCPlan& other)
{
    if (this == &other)
        return *this;
    // The fields are copied one by one, so a field added to the class must be added here too; the
    // defaulted copy constructor picks it up by itself.
    m_bIsDefined = other.m_bIsDefined;
    m_byNumOfFreqs = other.m_byNumOfFreqs;
    m_bRepeaterSupported = other.m_bRepeaterSupported;
    m_bMonitorSupported = other.m_bMonitorSupported;
    m_bPlStripSupported = other.m_bPlStripSupported;
    m_eDCMode = other.m_eDCMode;
    // Every frequency's entries, used or not: they all go into the plan's image, so equal
    // plans must carry equal bytes there too.
    m_acTxFreqCurrent = other.m_acTxFreqCurrent;
    m_acLatchCurrent = other.m_acLatchCurrent;
    m_cPlStripCurrent = other.m_cPlStripCurrent;
    m_bMuteR2Supported = other.m_bMuteR2Supported;
    m_cRepeatOnCurrent = other.m_cRepeatOnCurrent;
    m_cRepeatOffCurrent = other.m_cRepeatOffCurrent;
    m_cMonitoringCurrent = other.m_cMonitoringCurrent;
    m_cMuteR2Current = other.m_cMuteR2Current;
    m_wInterFunctionDelay = other.m_wInterFunctionDelay;
    return *this;
}

std::uint32_t DbDCPlan::GetSchemaSize(std::uint32_t schema)
{
    // Sized for the latch form: 1 first byte, 4 settings, 4 TX currents, 2 for PL strip current
    // and mode, and 16 latch currents. Slots keep this size for pulse plans too, so offsets do not
    // depend on the mode.
    return HasLayout(schema) ? 27 : 0;
}

std::uint32_t DbDCPlan::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    return PlanOffset(schema, n, MAX_NUM_DC_PLANS, kSchema9FirstDCPlan, GetSchemaSize(schema));
}

void DbDCPlan::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    ConversionState& conversion = buffer.Conversion();
    const int position = conversion.dcPlanPosition;
    SerializeFirstByte(buffer, m_bIsDefined, position, &ConversionState::GetDCPlanNumber,
                       &ConversionState::SetDCPlanNumber);
    SerializeBytes(buffer, m_byNumOfFreqs, m_bRepeaterSupported, m_bMonitorSupported, m_bPlStripSupported);
    SerializeByteArray(buffer, m_acTxFreqCurrent);
    SerializeBytes(buffer, m_cPlStripCurrent, m_eDCMode);
    // The mode has to be moved before this test, since on reading it decides how the bytes that
    // follow are taken. The fields of the mode not chosen keep what they held in memory.
    if (m_eDCMode == kModeLatch) {
        SerializeByteArray(buffer, m_acLatchCurrent);
    } else {
        SerializeBytes(buffer, m_bMuteR2Supported, m_cRepeatOnCurrent, m_cRepeatOffCurrent, m_cMonitoringCurrent,
                       m_cMuteR2Current);
        SerializeWord(buffer, m_wInterFunctionDelay);
    }
    // As the defaults set kModeLatch, the first plan of an older list ends up a latch plan even if
    // its bytes were read in the pulse form.
    if (ReadAsDefault(buffer, position)) {
        SetDefaults();
        m_bIsDefined = true;
    }
    // The next plan takes the next list position; the counter is a byte and wraps.
    ++conversion.dcPlanPosition;
}

bool DbDCPlan::operator==(const DbDCPlan& other) const
{
    // Equal counts are settled first, so that FreqsInUse of this plan holds for the other one as
    // well.
    if (m_byNumOfFreqs != other.m_byNumOfFreqs)
        return false;
    for (std::size_t freq = 0; freq < FreqsInUse(); ++freq) {
        if (m_acTxFreqCurrent[freq] != other.m_acTxFreqCurrent[freq])
            return false;
    }
    if (m_bIsDefined != other.m_bIsDefined || m_bRepeaterSupported != other.m_bRepeaterSupported ||
        m_bMonitorSupported != other.m_bMonitorSupported || m_bPlStripSupported != other.m_bPlStripSupported ||
        m_cPlStripCurrent != other.m_cPlStripCurrent || m_eDCMode != other.m_eDCMode)
        return false;
    // The modes are known to be equal here, so this plan's mode speaks for both.
    if (m_eDCMode != kModeLatch) {
        return m_bMuteR2Supported == other.m_bMuteR2Supported && m_cRepeatOnCurrent == other.m_cRepeatOnCurrent &&
               m_cRepeatOffCurrent == other.m_cRepeatOffCurrent &&
               m_cMonitoringCurrent == other.m_cMonitoringCurrent && m_cMuteR2Current == other.m_cMuteR2Current &&
               m_wInterFunctionDelay == other.m_wInterFunctionDelay;
    }
    // The currents of one frequency lie 4 entries apart. With 2 frequencies in use, entries 0, 4,
    // 8, 12 and then 1, 5, 9, 13 are compared, and the rest are ignored.
    for (std::size_t freq = 0; freq < FreqsInUse(); ++freq) {
        for (std::size_t group = 0; group < kNumLatchGroups; ++group) {
            if (m_acLatchCurrent[LatchIndex(group, freq)] != other.m_acLatchCurrent[LatchIndex(group, freq)])
                return false;
        }
    }
    return true;
}
