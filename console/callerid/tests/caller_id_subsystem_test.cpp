// The caller-ID service the program installs: the private-ID operations and the report texts as
// the console's lower parts reach them, and a caller shown on a channel through it.
#include "console/callerid/caller_id_subsystem.h"
#include "console/code/caller_id_display.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"
#include "support/string_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace caller_id_subsystem_test {

namespace {

using Bytes = std::array<std::uint8_t, 12>;

constexpr int kChannel = 4;
// Twelve bytes hold three four-byte numbers, high byte first: 00 0F FF FF is 1048575, the next
// four are 0, and 00 01 11 70 is 70000. The tests expect this to match the text "1048575*0*70000"
// in both directions.
constexpr Bytes kXqnr{0x00, 0x0F, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x11, 0x70};

// Members are built before the constructor body runs, so the subsystem already exists when its
// address is handed to ConsoleServices. The records and console variables are program-wide, which
// is why the destructor clears them for the next test.
class CallerIdSubsystemTest : public ::testing::Test {
protected:
    CallerIdSubsystemTest()
    {
        // The records must be built before Channel() is called, because that helper dereferences
        // what FindRecord returns without a null check.
        SysResDb_G.BuildDefaultRecords();
        Channel().SetDefined(true);
        ConsoleServices::SetCallerId(&subsystem);
    }
    ~CallerIdSubsystemTest() override
    {
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
    }

    static ChannelObjectDbase& Channel()
    {
        return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, kChannel));
    }

    RecordingServices services;
    CallerIdSubsystem subsystem;
};

TEST_F(CallerIdSubsystemTest, ThePrivateIdOperationsAnswerThroughTheServices)
{
    CallerIdService& callerId = ConsoleServices::CallerId();
    Bytes packed{};
    // These calls return 1 when the text is packed and 0 when it is refused. Format 6 needs all
    // three parts, so "1048575*0" fails.
    EXPECT_EQ(callerId.GetPrivateIdStruct(6, "1048575*0*70000", packed), 1);
    EXPECT_EQ(packed, kXqnr);
    EXPECT_EQ(callerId.GetPrivateIdStruct(6, "1048575*0", packed), 0);
    EXPECT_EQ(callerId.GetPrivateIdStruct(9, "12", packed), 0);
    EXPECT_EQ(packed, kXqnr) << "a refused text leaves the buffer alone";

    std::string text;
    EXPECT_EQ(callerId.PrivateIdStructToText(6, kXqnr, text), 1);
    EXPECT_EQ(text, "1048575*0*70000");
    // Here a refusal still writes to the output: the result is 0 and the text becomes "Bad ID",
    // whereas a refused packing leaves its buffer untouched.
    EXPECT_EQ(callerId.PrivateIdStructToText(6, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0, 0, 2}, text), 0);
    EXPECT_EQ(text, "Bad ID");
    // The braces fill five bytes and leave the rest zero; 0x3039, high byte first, is 12345.
    EXPECT_EQ(callerId.PrivateIdStructToText(7, {0x00, 0x00, 0x00, 0x30, 0x39}, text), 1);
    EXPECT_EQ(text, "12345");

    // Zero means accepted here, the reverse of the two conversions above; other values tell the
    // refusals apart, such as 10 for the leading zero in "06".
    EXPECT_EQ(callerId.ValidatePrivateIdText(6, "1048575*0*70000"), 0);
    EXPECT_EQ(callerId.ValidatePrivateIdText(6, "5*06*7"), 10);
    EXPECT_EQ(callerId.ValidatePrivateIdText(7, "1234567890123"), 9);
    EXPECT_EQ(callerId.ValidatePrivateIdText(8, "12"), 11);
}

TEST_F(CallerIdSubsystemTest, MakingItPutsItsTextsIntoTheProgramsTable)
{
    // The fixture's own subsystem was made before this body, so its texts must be removed first;
    // otherwise the checks could pass without the second construction doing anything.
    for (const unsigned id : {457u, 589u, 889u, 1218u})
        StringTable::Program().Remove(id);
    CallerIdSubsystem another;
    EXPECT_EQ(StringTable::Program().Get(457), "Vexa XQNR");
    EXPECT_EQ(StringTable::Program().Get(589), "Bad ID");
    EXPECT_EQ(StringTable::Program().Get(889), "GC %s");
    EXPECT_EQ(StringTable::Program().Get(1218), "Mobile");
}

TEST_F(CallerIdSubsystemTest, ACallerShownOnItsChannelGetsTheReportsTexts)
{
    ChannelObjectDbase& channel = Channel();
    channel.m_callerIdDisplay = 1;
    CallerIdDetectRecord mobile;
    mobile.channel = kChannel;
    mobile.unitIdType = 3;
    mobile.callType = 6;
    mobile.value = 42;
    const std::uint32_t unit = 0xDEE;
    // The number is copied in the machine's own byte order, unlike the high-byte-first layout of
    // kXqnr.
    std::memcpy(mobile.unitId.data(), &unit, sizeof unit);
    ShowChannelCallerID(mobile);
    EXPECT_EQ(channel.m_radioDisplay2, "0DEE");
    // The value 42 is padded to three digits here, while the alert's code 9 below is shown
    // unpadded.
    EXPECT_EQ(channel.m_radioDisplay4, "Status : 042");

    // A trunked radio's call alert brings the caller's status.
    channel.CurrentInterface().m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    channel.CurrentInterface().m_unitIdFormat = 6;
    CallerIdDetectRecord alert;
    alert.channel = kChannel;
    alert.unitIdType = 12;
    alert.callType = 36;
    alert.unitId = kXqnr;
    alert.unitIdExtension = 1;
    alert.code = 9;
    ShowChannelCallerID(alert);
    // The channel's format 6 gives the same text for these bytes as PrivateIdStructToText does,
    // and it replaces the "0DEE" left by the first caller.
    EXPECT_EQ(channel.m_radioDisplay2, "1048575*0*70000");
    EXPECT_EQ(channel.m_softKeyMenuText, "Status : 9");
}

}  // namespace

}  // namespace caller_id_subsystem_test
