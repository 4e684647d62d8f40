// The tone and DC signalling plans: their layouts in every schema, the numbering of the plan
// lists of older images, copies and comparisons, and where each plan lies in the fixed layouts.
#include "test_records.h"

#include "zorm/dbase/db_plans.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace db_plans_test {

namespace {

// Big-endian 16-bit values one after another.
Bytes Words(std::initializer_list<std::uint16_t> words)
{
    Bytes bytes;
    for (std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        bytes.push_back(static_cast<std::uint8_t>(word));
    }
    return bytes;
}

using Prepare = std::function<void(ConversionState&)>;

// The plan's slot as WriteObjectPtr leaves it in an image of the schema, the buffer's numbering
// set up by `prepare` first; what the plan does not write is still the image fill.
template <class R>
Bytes Slot(std::uint32_t schema, R plan, const Prepare& prepare = {})
{
    TestRoot root(4, [&](Buffer& buffer) {
        if (prepare)
            prepare(buffer.Conversion());
        buffer.WriteObjectPtr(plan);
    });
    return Slice(StoredImage(schema, root), 4, R::GetSchemaSize(schema));
}

// The plan read from the bytes as the plan at list position `position` of `buffer`'s image;
// `moved` takes how many bytes it read.
template <class R>
R Read(Buffer& buffer, std::uint32_t schema, const Bytes& bytes, int position, R into = R(),
       std::uint32_t* moved = nullptr)
{
    LoadImage(buffer, schema, bytes);
    buffer.Conversion().tonePlanPosition = static_cast<std::uint8_t>(position);
    buffer.Conversion().dcPlanPosition = static_cast<std::uint8_t>(position);
    buffer.ReadObject(into);
    if (moved != nullptr)
        *moved = buffer.CursorOffset();
    return into;
}

template <class R>
R Read(std::uint32_t schema, const Bytes& bytes, int position = 1, R into = R(), std::uint32_t* moved = nullptr)
{
    Buffer buffer;
    return Read(buffer, schema, bytes, position, into, moved);
}

// The default tone plan's image after its first byte: with the continuous tone in schemas 5 to 9.
Bytes DefaultToneBody(bool withContinuousTone)
{
    return Concat({
        {4, 0, 0, 1, 1, 0, 0, 0},
        Words({21750}),
        Bytes(16, 0),
        Words({19500, 18500, 13500, 12500, 11500, 10500, 17500, 16500, 9500, 8500, 7500, 6500, 5500, 4500, 3500,
               2500}),
        Words({13500, 12500, 11500, 10500, 17500, 16500, 15500, 14500}),
        Words({13500, 11500, 12500, 10500, 14500, 15500}),
        withContinuousTone ? Words({22650}) : Bytes{},
        Words({15500, 20500, 18500, 11500, 10500, 16500, 17500}),
        {10, 0, 0xEC},
        Words({125, 40, 300}),
    });
}

// The default DC plan's image after its first byte (the latch form).
Bytes DefaultDCBody()
{
    return Concat({{4, 0, 1, 0, 11, 25, 0xF5, 0xE7, 0xE7, 0}, Bytes(8, 0), Bytes(4, 0xFB), Bytes(4, 0)});
}

// Bytes 0x90, 0x91, ... (wrapping), all different, with a first byte of 1 (the defined flag).
Bytes Distinct(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(0x90 + i);
    bytes[0] = 1;
    return bytes;
}

DbDCPlan PulsePlan()
{
    DbDCPlan plan;
    plan.m_bIsDefined = true;
    plan.m_byNumOfFreqs = 2;
    plan.m_bRepeaterSupported = 1;
    plan.m_bMonitorSupported = 0;
    plan.m_bPlStripSupported = 1;
    plan.m_acTxFreqCurrent = {20, -20, 7, -7};
    plan.m_cPlStripCurrent = -30;
    plan.m_eDCMode = DbDCPlan::kModePulse;
    plan.m_bMuteR2Supported = 1;
    plan.m_cRepeatOnCurrent = 24;
    plan.m_cRepeatOffCurrent = -12;
    plan.m_cMonitoringCurrent = -6;
    plan.m_cMuteR2Current = -10;
    plan.m_wInterFunctionDelay = 450;
    return plan;
}

// PulsePlan's 17 bytes after its first.
const Bytes kPulseBody{2, 1, 0, 1, 20, 0xEC, 7, 0xF9, 0xE2, 1, 1, 24, 0xF4, 0xFA, 0xF6, 0x01, 0xC2};

}  // namespace

// --- DbTonePlan ---

TEST(DbTonePlan, DefaultLayoutsOfEverySchema)
{
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const bool older = schema <= 4;
        // In an older list the first byte is the plan's number, here 0 for list position 0.
        const Bytes expected = Concat({{0}, DefaultToneBody(!older)});
        EXPECT_EQ(Slot(schema, DbTonePlan(), [](ConversionState& c) { c.SetTonePlanNumber(0, 0); }), expected);
        EXPECT_EQ(DbTonePlan::GetSchemaSize(schema), expected.size());
        EXPECT_EQ(SizeIn(schema, DbTonePlan()), expected.size());
    }

    // The remote control, continuous tone and monitoring frequencies; and in schema 4 (no
    // continuous tone) the gains and durations.
    const Bytes current = Slot(9, DbTonePlan());
    EXPECT_EQ(Slice(current, 83, 8), (Bytes{0x38, 0xA4, 0x3C, 0x8C, 0x58, 0x7A, 0x3C, 0x8C}));
    const Bytes older = Slot(4, DbTonePlan());
    ASSERT_EQ(older.size(), 110U);
    EXPECT_EQ(Slice(older, 83, 8), (Bytes{0x38, 0xA4, 0x3C, 0x8C, 0x3C, 0x8C, 0x50, 0x14}));
    EXPECT_EQ(Slice(older, 101, 9), (Bytes{0x0A, 0x00, 0xEC, 0x00, 0x7D, 0x00, 0x28, 0x01, 0x2C}));

    for (std::uint32_t schema : {0U, 1U, 10U})
        EXPECT_EQ(DbTonePlan::GetSchemaSize(schema), 0U) << schema;
}

TEST(DbTonePlan, EveryFieldIsReadFromItsOwnBytes)
{
    const Bytes bytes = Distinct(112);
    std::uint32_t moved = 0;
    const DbTonePlan plan = Read<DbTonePlan>(9, bytes, 0, DbTonePlan(), &moved);
    EXPECT_EQ(moved, 112U);
    EXPECT_EQ(Slot(9, plan), bytes);
    // Gains are signed; the continuous tone sits behind the remote control frequencies.
    EXPECT_EQ(plan.m_cHlgtGain, static_cast<std::int8_t>(0x90 + 103));
    EXPECT_LT(plan.m_cLlgtGain, 0);
    EXPECT_EQ(plan.m_wContinuousToneFreq, 0xE7E8);
    EXPECT_EQ(plan.m_eMonitoringType, 0x95);

    // Schema 4 leaves the continuous tone out; read back it keeps the value in memory.
    Bytes older = bytes;
    older.erase(older.begin() + 87, older.begin() + 89);
    older[0] = 6;
    EXPECT_EQ(Slot(4, plan, [](ConversionState& c) { c.SetTonePlanNumber(6, 0); }), older);
    DbTonePlan into;
    into.m_wContinuousToneFreq = 1234;
    Buffer buffer;
    const DbTonePlan read = Read(buffer, 4, older, 3, into, &moved);
    EXPECT_EQ(moved, 110U);
    DbTonePlan expected = plan;
    expected.m_wContinuousToneFreq = 1234;
    EXPECT_EQ(read, expected);
}

TEST(DbTonePlan, OlderListsNumberThePlans)
{
    DbTonePlan plan;
    plan.m_wGuardToneFreq = 20000;
    plan.m_cLlgtGain = -15;

    // The number recorded for the list position comes first; 255 where none was recorded.
    const Bytes numbered = Slot(3, plan, [](ConversionState& c) {
        c.SetTonePlanNumber(5, 1);
        c.tonePlanPosition = 1;
    });
    Bytes body = DefaultToneBody(false);
    body[8] = 0x4E;
    body[9] = 0x20;
    body[102] = 0xF1;
    EXPECT_EQ(numbered, Concat({{5}, body}));
    EXPECT_EQ(Slot(3, plan, [](ConversionState& c) { c.tonePlanPosition = 1; })[0], 255);

    // Read at position 1: defined, numbered, as written.
    Buffer buffer;
    DbTonePlan expected = plan;
    expected.m_bIsDefined = true;
    EXPECT_EQ(Read(buffer, 3, numbered, 1, DbTonePlan()), expected);
    EXPECT_EQ(buffer.Conversion().GetTonePlanNumber(1), 5);
    EXPECT_EQ(buffer.Conversion().tonePlanPosition, 2);

    // The first plan of a list is the default plan whatever it held; its number is recorded.
    Buffer first;
    DbTonePlan defaults;
    defaults.m_bIsDefined = true;
    const DbTonePlan read = Read(first, 3, numbered, 0, plan);
    EXPECT_EQ(read, defaults);
    EXPECT_EQ(read.m_wGuardToneFreq, 21750);
    EXPECT_EQ(first.Conversion().GetTonePlanNumber(0), 5);
    EXPECT_EQ(first.Conversion().tonePlanPosition, 1);

    // A number outside the table is not recorded; the counter is a byte and wraps.
    Bytes outside = numbered;
    outside[0] = 40;
    Buffer wrapped;
    EXPECT_EQ(Read(wrapped, 2, outside, 255, DbTonePlan()), expected);
    EXPECT_EQ(wrapped.Conversion().tonePlanPosition, 0);
    Buffer refused;
    Read(refused, 2, outside, 1, DbTonePlan());
    EXPECT_EQ(refused.Conversion().GetTonePlanNumber(1), -1);
}

TEST(DbTonePlan, SchemasWithoutALayoutMoveNothing)
{
    for (std::uint32_t schema : {0U, 1U}) {
        Buffer buffer;
        buffer.SetDbSchema(schema);
        DbTonePlan tone;
        DbDCPlan dc;
        // The buffer has no image: any byte moved would throw.
        EXPECT_EQ(TypeThrown([&] { tone.Serialize(buffer); }), -1);
        EXPECT_EQ(TypeThrown([&] { dc.Serialize(buffer); }), -1);
        EXPECT_EQ(buffer.Conversion().tonePlanPosition, 0);
        EXPECT_EQ(buffer.Conversion().dcPlanPosition, 0);
        EXPECT_EQ(DbDCPlan::GetSchemaSize(schema), 0U);
    }
}

TEST(DbTonePlan, EveryFieldCounts)
{
    ExpectEveryFieldCounts<DbTonePlan>(
        {
            [](DbTonePlan& r) { r.m_bIsDefined = true; },
            [](DbTonePlan& r) { r.m_byNumOfTxRxFreqs = 8; },
            [](DbTonePlan& r) { r.m_byNumOfPlDplFreqs = 2; },
            [](DbTonePlan& r) { r.m_byNumOfWildcardFreqs = 1; },
            [](DbTonePlan& r) { r.m_bRepeaterSupported = 0; },
            [](DbTonePlan& r) { r.m_eMonitoringType = 2; },
            [](DbTonePlan& r) { r.m_bPlStripSupported = 1; },
            [](DbTonePlan& r) { r.m_bEncryptionSupported = 1; },
            [](DbTonePlan& r) { r.m_bMuteR2Supported = 1; },
            [](DbTonePlan& r) { r.m_wGuardToneFreq = 20000; },
            [](DbTonePlan& r) { r.m_abTalkPermit[15] = 1; },
            [](DbTonePlan& r) { r.m_awTxRxFreq[15] = 2600; },
            [](DbTonePlan& r) { r.m_awPlDplFreq[7] = 2600; },
            [](DbTonePlan& r) { r.m_awWildcardOnFreq[1] = 2600; },
            [](DbTonePlan& r) { r.m_awWildcardOffFreq[1] = 2600; },
            [](DbTonePlan& r) { r.m_wRemoteEnableFreq = 2600; },
            [](DbTonePlan& r) { r.m_wRemoteDisableFreq = 2600; },
            [](DbTonePlan& r) { r.m_wContinuousToneFreq = 2600; },
            [](DbTonePlan& r) { r.m_wMonitorEnableFreq = 2600; },
            [](DbTonePlan& r) { r.m_wMonitorDisableFreq = 2600; },
            [](DbTonePlan& r) { r.m_wPlStripFreq = 2600; },
            [](DbTonePlan& r) { r.m_wCodedFreq = 2600; },
            [](DbTonePlan& r) { r.m_wClearFreq = 2600; },
            [](DbTonePlan& r) { r.m_wMuteR2EnableFreq = 2600; },
            [](DbTonePlan& r) { r.m_wMuteR2DisableFreq = 2600; },
            [](DbTonePlan& r) { r.m_cHlgtGain = -1; },
            [](DbTonePlan& r) { r.m_cFunctionToneGain = 3; },
            [](DbTonePlan& r) { r.m_cLlgtGain = 0; },
            [](DbTonePlan& r) { r.m_wHlgtDuration = 150; },
            [](DbTonePlan& r) { r.m_wFunctionToneDuration = 50; },
            [](DbTonePlan& r) { r.m_wInterFunctionDelay = 200; },
        },
        true);
}

// --- DbDCPlan ---

TEST(DbDCPlan, LayoutsOfEverySchema)
{
    for (std::uint32_t schema = 2; schema <= 9; ++schema) {
        SCOPED_TRACE(schema);
        const auto numbered = [](ConversionState& c) { c.SetDCPlanNumber(0, 0); };
        EXPECT_EQ(Slot(schema, DbDCPlan(), numbered), Concat({{0}, DefaultDCBody()}));
        EXPECT_EQ(DbDCPlan::GetSchemaSize(schema), 27U);
        // A pulse plan fills 18 bytes of its slot.
        EXPECT_EQ(Slot(schema, PulsePlan(), numbered),
                  Concat({{schema <= 4 ? std::uint8_t{0} : std::uint8_t{1}}, kPulseBody, Bytes(9, 0xFF)}));
    }

    // Every field is read from its own byte, in either form.
    Bytes latch = Distinct(27);
    latch[10] = DbDCPlan::kModeLatch;
    std::uint32_t moved = 0;
    const DbDCPlan latchPlan = Read<DbDCPlan>(9, latch, 0, DbDCPlan(), &moved);
    EXPECT_EQ(moved, 27U);
    EXPECT_EQ(Slot(9, latchPlan), latch);
    EXPECT_EQ(latchPlan.m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptDisMonEn, 3)],
              static_cast<std::int8_t>(0x90 + 26));

    const Bytes pulse = Concat({{1}, kPulseBody, Bytes(9, 0x33)});
    const DbDCPlan pulsePlan = Read<DbDCPlan>(9, pulse, 0, DbDCPlan(), &moved);
    EXPECT_EQ(moved, 18U);
    EXPECT_EQ(pulsePlan, PulsePlan());
}

TEST(DbDCPlan, PulsePlanLeavesTheRestOfItsSlot)
{
    // A latch plan fills the slot; a pulse plan written over it changes its first 18 bytes.
    DbDCPlan latch = PulsePlan();
    latch.m_eDCMode = DbDCPlan::kModeLatch;
    for (std::size_t i = 0; i < latch.m_acLatchCurrent.size(); ++i)
        latch.m_acLatchCurrent[i] = static_cast<std::int8_t>(40 + i);
    for (std::uint32_t schema : {3U, 9U}) {
        SCOPED_TRACE(schema);
        int positionAfter = 0;
        // The slot behind the 4 bytes that an older image's end pointer takes.
        TestRoot root(4 + 27, [&](Buffer& buffer) {
            buffer.WriteDword(0);
            buffer.PushPosition();
            buffer.WriteObject(latch);
            buffer.PopPosition();
            buffer.Conversion().SetDCPlanNumber(9, 2);
            buffer.Conversion().dcPlanPosition = 2;
            DbDCPlan pulse = PulsePlan();
            buffer.WriteObject(pulse);
            positionAfter = buffer.Conversion().dcPlanPosition;
        });
        const Bytes image = StoredImage(schema, root);
        const std::uint8_t first = schema <= 4 ? 9 : 1;
        // Latch currents 8 to 16.
        const Bytes latchTail{47, 48, 49, 50, 51, 52, 53, 54, 55};
        EXPECT_EQ(Slice(image, 4, 27), Concat({{first}, kPulseBody, latchTail}));
        EXPECT_EQ(positionAfter, 3);
    }
}

TEST(DbDCPlan, ModeBytesOtherThanZeroReadAsPulse)
{
    Bytes bytes = Concat({{9}, kPulseBody, Bytes(9, 0)});
    bytes[10] = 3;
    DbDCPlan into;
    into.m_acLatchCurrent.fill(7);
    std::uint32_t moved = 0;
    Buffer buffer;
    const DbDCPlan plan = Read(buffer, 4, bytes, 1, into, &moved);
    EXPECT_EQ(moved, 18U);
    EXPECT_EQ(plan.m_eDCMode, 3);
    EXPECT_EQ(plan.m_wInterFunctionDelay, 450);
    EXPECT_EQ(plan.m_cMuteR2Current, -10);
    EXPECT_EQ(plan.m_acLatchCurrent, into.m_acLatchCurrent);
    EXPECT_TRUE(plan.m_bIsDefined);
    EXPECT_EQ(buffer.Conversion().GetDCPlanNumber(1), 9);

    // The first plan of an older list is the default plan.
    Buffer first;
    DbDCPlan defaults;
    defaults.m_bIsDefined = true;
    EXPECT_EQ(Read(first, 4, bytes, 0, PulsePlan()), defaults);
    EXPECT_EQ(first.Conversion().GetDCPlanNumber(0), 9);
}

TEST(DbDCPlan, ComparisonLooksAtTheFrequenciesInUseAndTheMode)
{
    DbDCPlan latch;
    latch.m_byNumOfFreqs = 3;
    const DbDCPlan pulse = PulsePlan();
    struct Case {
        const char* name;
        const DbDCPlan& base;
        std::function<void(DbDCPlan&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"latch of frequency 4, 3 in use", latch, [](DbDCPlan& r) { r.m_acLatchCurrent[3] = 9; }, true},
        {"TX of frequency 4, 3 in use", latch, [](DbDCPlan& r) { r.m_acTxFreqCurrent[3] = 9; }, true},
        {"pulse value of a latch plan", latch, [](DbDCPlan& r) { r.m_cRepeatOnCurrent = 9; }, true},
        {"delay of a latch plan", latch, [](DbDCPlan& r) { r.m_wInterFunctionDelay = 9; }, true},
        {"latch value of a pulse plan", pulse, [](DbDCPlan& r) { r.m_acLatchCurrent[0] = 9; }, true},
        {"latch of frequency 3", latch, [](DbDCPlan& r) { r.m_acLatchCurrent[DbDCPlan::LatchIndex(3, 2)] = 9; },
         false},
        {"TX of frequency 3", latch, [](DbDCPlan& r) { r.m_acTxFreqCurrent[2] = 9; }, false},
        {"frequencies in use", latch, [](DbDCPlan& r) { r.m_byNumOfFreqs = 4; }, false},
        {"defined", latch, [](DbDCPlan& r) { r.m_bIsDefined = true; }, false},
        {"repeater", latch, [](DbDCPlan& r) { r.m_bRepeaterSupported = 1; }, false},
        {"monitor", latch, [](DbDCPlan& r) { r.m_bMonitorSupported = 0; }, false},
        {"PL strip", latch, [](DbDCPlan& r) { r.m_bPlStripSupported = 1; }, false},
        {"PL strip current", latch, [](DbDCPlan& r) { r.m_cPlStripCurrent = 9; }, false},
        {"mode", latch, [](DbDCPlan& r) { r.m_eDCMode = DbDCPlan::kModePulse; }, false},
        {"Mute R2 of a pulse plan", pulse, [](DbDCPlan& r) { r.m_bMuteR2Supported = 0; }, false},
        {"repeat on", pulse, [](DbDCPlan& r) { r.m_cRepeatOnCurrent = 9; }, false},
        {"repeat off", pulse, [](DbDCPlan& r) { r.m_cRepeatOffCurrent = 9; }, false},
        {"monitoring", pulse, [](DbDCPlan& r) { r.m_cMonitoringCurrent = 9; }, false},
        {"Mute R2 current", pulse, [](DbDCPlan& r) { r.m_cMuteR2Current = 9; }, false},
        {"delay of a pulse plan", pulse, [](DbDCPlan& r) { r.m_wInterFunctionDelay = 9; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbDCPlan changed(c.base);
        c.change(changed);
        EXPECT_EQ(changed == c.base, c.equal);
        EXPECT_EQ(changed != c.base, !c.equal);
    }
}

TEST(DbDCPlan, AssignmentCopiesEveryFrequencySoEqualPlansGiveEqualImages)
{
    DbDCPlan source = PulsePlan();
    source.m_byNumOfFreqs = 3;
    source.m_eDCMode = DbDCPlan::kModeLatch;
    for (std::size_t i = 0; i < source.m_acLatchCurrent.size(); ++i)
        source.m_acLatchCurrent[i] = static_cast<std::int8_t>(-3 - static_cast<int>(i));

    // Two targets holding different bytes for the unused fourth frequency.
    DbDCPlan first;
    DbDCPlan second = PulsePlan();
    second.m_acTxFreqCurrent[3] = 99;
    second.m_acLatchCurrent.fill(77);
    first = source;
    second = source;
    EXPECT_EQ(first, source);
    EXPECT_EQ(second, source);
    EXPECT_EQ(first.m_acTxFreqCurrent, source.m_acTxFreqCurrent);
    EXPECT_EQ(first.m_acLatchCurrent, source.m_acLatchCurrent);
    for (std::uint32_t schema : {3U, 9U}) {
        SCOPED_TRACE(schema);
        const auto numbered = [](ConversionState& c) { c.SetDCPlanNumber(0, 0); };
        EXPECT_EQ(Slot(schema, first, numbered), Slot(schema, second, numbered));
        EXPECT_EQ(Slot(schema, first, numbered), Slot(schema, source, numbered));
    }

    // A copy made by construction is whole too.
    const DbDCPlan copy(source);
    EXPECT_EQ(copy.m_acLatchCurrent, source.m_acLatchCurrent);
    EXPECT_EQ(copy.m_acTxFreqCurrent, source.m_acTxFreqCurrent);

    // A count read from an image beyond the four frequencies compares all four.
    DbDCPlan many = source;
    many.m_byNumOfFreqs = 200;
    many.m_acTxFreqCurrent[3] = 1;
    DbDCPlan into;
    into = many;
    EXPECT_EQ(into.m_acTxFreqCurrent[3], 1);
    EXPECT_EQ(into, many);
    into.m_acLatchCurrent[DbDCPlan::LatchIndex(0, 3)] = 5;
    EXPECT_NE(into, many);
}

// --- Offsets ---

TEST(DbPlans, OffsetsFollowTheRadioCrossBusyMatrix)
{
    struct Case {
        std::uint32_t schema;
        std::uint32_t firstTone;
        std::uint32_t firstDC;
    };
    // Behind the console cross-mute matrix (1260 bytes), the radio cross-mute and cross-busy
    // matrices (40000 each) and the tone plan pointer table (128); the DC plans behind the 32
    // tone plans and their own pointer table.
    const Case cases[] = {
        {5, 413491, 417203}, {6, 413619, 417331}, {7, 414255, 417967}, {8, 414511, 418223}, {9, 414727, 418439},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(DbTonePlan::GetSchemaOffset(c.schema, 0), c.firstTone);
        EXPECT_EQ(DbTonePlan().GetImageOffset(c.schema, 31), c.firstTone + 31 * 112);
        EXPECT_EQ(DbDCPlan::GetSchemaOffset(c.schema, 0), c.firstDC);
        EXPECT_EQ(DbDCPlan().GetImageOffset(c.schema, 31), c.firstDC + 31 * 27);
        EXPECT_EQ(DbTonePlan::GetSchemaOffset(c.schema, 32), 0U);
        EXPECT_EQ(DbDCPlan::GetSchemaOffset(c.schema, 32), 0U);
    }
    for (std::uint32_t schema : {0U, 2U, 4U}) {
        EXPECT_EQ(DbTonePlan::GetSchemaOffset(schema, 1), 0U);
        EXPECT_EQ(DbDCPlan::GetSchemaOffset(schema, 1), 0U);
    }
}

}  // namespace db_plans_test
