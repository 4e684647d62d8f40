// The names of the records that hold a resource, as the configuration view asks for them.
#include "resources_fixture.h"

#include "zorm/hwres/core/resource_lookups.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/core/zorm_strings.h"

#include <gtest/gtest.h>

namespace resource_lookups_test {

namespace {

using namespace ResourceManagement;

// GoogleTest makes a new fixture object for each test, so changes one test makes to dbase never
// reach the next. Console 2 is the only console in it.
class ResourceLookups : public ::testing::Test {
protected:
    // Runs after the members are constructed, so dbase is made before the strings are loaded.
    void SetUp() override { LoadZormStrings(); }
    Dbase dbase = hwres_test::WithConsoles({2});
};

// FindUserName takes console, position and circuit and has to match either interface of a channel.
// The digital channel sits at (2, 1, 4) with its alternate at (2, 3, 10), and the analog one at
// (2, 1, 6).
TEST_F(ResourceLookups, TheChannelOnAPortIsNamedByItsInterface)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = "Fire Dispatch";
    channel.m_eMode = DbChannel::kModeDigital;
    channel.m_MainInterface.m_byConsole = 2;
    channel.m_MainInterface.m_byPosition = 1;
    channel.m_MainInterface.m_byCircuit = 4;
    channel.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    // Copying the main interface carries console 2 over, so only position and circuit need new
    // values.
    channel.m_AltInterface = channel.m_MainInterface;
    channel.m_AltInterface.m_byPosition = 3;
    channel.m_AltInterface.m_byCircuit = 10;
    dbase.m_ChnsAr.SetAt(0, channel);
    // The copy is taken after the alternate interface is filled, so the analog record also holds
    // (2, 3, 10). Its standby mode is none, which must keep that address from matching.
    DbChannel analog = channel;
    analog.m_strName = "County";
    analog.m_eMode = DbChannel::kModeAnalog;
    analog.m_eStandbyMode = DbChannel::kStandbyNone;
    analog.m_MainInterface.m_byCircuit = 6;
    dbase.m_ChnsAr.SetAt(1, analog);
    // The pointer refers to the fixture's own array, so the later edits through dbase are seen by
    // the following lookups.
    const DbRArray<DbChannel>* channels = &dbase.m_ChnsAr;

    EXPECT_EQ(FindUserName(channels, 2, 1, 4), "Fire Dispatch- Main");
    EXPECT_EQ(FindUserName(channels, 2, 3, 10), "Fire Dispatch- Alter.");
    EXPECT_EQ(FindUserName(channels, 2, 1, 6), "County") << "a radio circuit's channel, trimmed";
    EXPECT_EQ(FindUserName(channels, 2, 1, 5), "Unknown");
    EXPECT_EQ(FindUserName(nullptr, 2, 1, 4), "Unknown");
    // Only the mode changes here. The alternate address is still stored in the record, yet it
    // stops matching, and the main name loses its suffix.
    dbase.m_ChnsAr[0].m_eStandbyMode = DbChannel::kStandbyNone;
    EXPECT_EQ(FindUserName(channels, 2, 1, 4), "Fire Dispatch");
    EXPECT_EQ(FindUserName(channels, 2, 3, 10), "Unknown");
    // The address and name stay in slot 0, so the defined flag alone makes the lookup pass over
    // it.
    dbase.m_ChnsAr[0].m_bIsDefined = false;
    EXPECT_EQ(FindUserName(channels, 2, 1, 4), "Unknown") << "a free slot";
}

// A relay or opto address stored in a channel is not enough for a match: the channel's settings
// decide whether it counts.
TEST_F(ResourceLookups, AChannelIsNamedByTheRelaysAndOptosItCounts)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = "Marine 16";
    DbChnInterface& main = channel.m_MainInterface;
    main.m_byConsole = 2;
    main.m_eRepeaterType = 2;
    // With the value 1 the relay below is filled in but not counted. The test later switches to 2,
    // leaving the address alone, to show that this field decides.
    main.m_eRemoteRepeatDisable = 1;
    main.m_RepeatDisableRelay.m_eKind = kLocationIOModule;
    main.m_RepeatDisableRelay.m_byPosition = 0x31;
    main.m_RepeatDisableRelay.m_byPort = 3;
    main.m_byCallDetectOpto = 1;
    main.m_CallDetectOpto.m_eKind = kLocationYem;
    main.m_CallDetectOpto.m_byPosition = 0;
    main.m_CallDetectOpto.m_byPort = 2;
    dbase.m_ChnsAr.SetAt(5, channel);
    const DbRArray<DbChannel>* channels = &dbase.m_ChnsAr;
    // These lookups return the name as stored, unlike FindUserName, which trims it. "Marine 16"
    // has 9 characters and is padded to 16, so comparing with the plain literal would fail.
    const std::string stored = dbase.m_ChnsAr[5].m_strName.GetCString();
    ASSERT_EQ(stored, "Marine 16       ") << "the stored name, padded";

    EXPECT_EQ(FindChannelNameByRelay(channels, 2, kLocationIOModule, 0x31, 3), "Unknown") << "signal only";
    dbase.m_ChnsAr[5].m_MainInterface.m_eRemoteRepeatDisable = 2;
    EXPECT_EQ(FindChannelNameByRelay(channels, 2, kLocationIOModule, 0x31, 3), stored);
    EXPECT_EQ(FindChannelNameByRelay(channels, 3, kLocationIOModule, 0x31, 3), "Unknown") << "another console";
    EXPECT_EQ(FindChannelNameByOpto(channels, 2, kLocationYem, 0, 2), stored);
    // Console, position and port are those of the match above; only the location kind differs, so
    // it has to be part of the key.
    EXPECT_EQ(FindChannelNameByOpto(channels, 2, kLocationIOModule, 0, 2), "Unknown");
    EXPECT_EQ(FindChannelNameByOpto(nullptr, 2, kLocationYem, 0, 2), "Unknown");

    // Main/standby relays hosted by the console.
    DbChannel standby;
    standby.m_bIsDefined = true;
    standby.m_strName = "Standby";
    standby.m_eStandbyMode = DbChannel::kStandbyControlRelays;
    // The console of these relays comes from this host field, and the main interface is left at
    // its defaults. Only entry 4 of the relay array is filled, so the search must go beyond the
    // first entries.
    standby.m_Relays.m_byHostCslId = 2;
    standby.m_Relays.m_aRelays[4].m_eKind = kLocationShelf;
    standby.m_Relays.m_aRelays[4].m_byPosition = kShelfCentralPosition;
    standby.m_Relays.m_aRelays[4].m_byPort = 0;
    dbase.m_ChnsAr.SetAt(6, standby);
    EXPECT_EQ(FindChannelNameByRelay(channels, 2, kLocationShelf, kShelfCentralPosition, 0), "Standby         ");
}

TEST_F(ResourceLookups, TheOtherUsersAreNamedByTheirRecords)
{
    // This database already has a user of each sort on console 2, so the records mostly need just
    // a name.
    Dbase two = hwres_test::ConsoleTwo();
    two.m_PAAr[0].m_strName = "Lobby";
    // The relay address set up by ConsoleTwo stays, and the lookup by relay still has to find the
    // PA with the flag cleared.
    two.m_PAAr[0].m_bRelay = 0;
    two.m_SpeakerAr[0].m_strName = "Desk";
    two.m_FireAmpsAr[0].m_strName = "Hall";
    two.m_RCellsAr[0].m_strName = "North";
    // The copy of output 9 keeps its relay address, so three outputs name ZUR relay 0. Index 10 is
    // written before index 3 and "Door" is still expected: the lowest index answers, not the
    // earliest write.
    DbOutput output = two.m_OutputAr[9];
    output.m_strOutputName = "Gate";
    two.m_OutputAr.SetAt(10, output);
    output.m_strOutputName = "Door";
    two.m_OutputAr.SetAt(3, output);
    DbInput input;
    input.m_bIsDefined = true;
    input.m_strName = "Alarm";
    input.m_byConsole = 2;
    input.m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
    input.m_byPosition = 0x33;
    input.m_byPort = 7;
    two.m_InputAr.SetAt(40, input);

    const std::string name = two.m_PAAr[0].m_strName.GetCString();
    EXPECT_EQ(FindPAName(&two.m_PAAr, 2, 1, 4), name);
    EXPECT_EQ(FindPANameByRelay(&two.m_PAAr, 2, kLocationShelf, kShelfCentralPosition, 0), name)
        << "its relay flag is clear";
    EXPECT_EQ(FindPANameByRelay(&two.m_PAAr, 2, kLocationYem, kShelfCentralPosition, 0), "Unknown");
    EXPECT_EQ(FindPANameByRelay(&two.m_PAAr, 3, kLocationShelf, kShelfCentralPosition, 0), "Unknown")
        << "another console's ZUR";
    EXPECT_EQ(FindSpeakerName(&two.m_SpeakerAr, 2, 1, 5), two.m_SpeakerAr[0].m_strName.GetCString());
    EXPECT_EQ(FindSpeakerName(&two.m_SpeakerAr, 2, 1, 4), "Unknown");
    EXPECT_EQ(FindFireAmpName(&two.m_FireAmpsAr, 2, 1, 3), two.m_FireAmpsAr[0].m_strName.GetCString());
    EXPECT_EQ(FindOutputName(&two.m_OutputAr, 2, kLocationShelf, kShelfCentralPosition, 0), "Door    ")
        << "outputs 3, 9 and 10 key the relay";
    EXPECT_EQ(FindInputName(&two.m_InputAr, 2, kLocationIOModule, 0x33, 7), "Alarm   ");
    EXPECT_EQ(FindInputName(&two.m_InputAr, 2, kLocationShelf, 0x33, 7), "Unknown");

    const std::string cell = two.m_RCellsAr[0].m_strName.GetCString();
    // The cell has relays 0 and 4 and optos 1, 2 and 11. Number 11 must therefore match as an opto
    // and fail as a relay, which shows the two lists are searched separately.
    EXPECT_EQ(FindReceiverCellNameByOpto(&two.m_RCellsAr, 2, 0x33, 11), cell);
    EXPECT_EQ(FindReceiverCellNameByRelay(&two.m_RCellsAr, 2, 0x33, 4), cell);
    EXPECT_EQ(FindReceiverCellNameByRelay(&two.m_RCellsAr, 2, 0x33, 11), "Unknown");
    EXPECT_EQ(FindReceiverCellNameByOpto(&two.m_RCellsAr, 2, 0x34, 11), "Unknown");

    // Each lookup must accept a null array and answer as it does when no record matches.
    EXPECT_EQ(FindPAName(nullptr, 2, 1, 4), "Unknown");
    EXPECT_EQ(FindSpeakerName(nullptr, 2, 1, 5), "Unknown");
    EXPECT_EQ(FindFireAmpName(nullptr, 2, 1, 3), "Unknown");
    EXPECT_EQ(FindOutputName(nullptr, 2, 0, 5, 0), "Unknown");
    EXPECT_EQ(FindInputName(nullptr, 2, 1, 0x33, 7), "Unknown");
    EXPECT_EQ(FindPANameByRelay(nullptr, 2, 0, 5, 0), "Unknown");
    EXPECT_EQ(FindReceiverCellNameByOpto(nullptr, 2, 0x33, 11), "Unknown");
    EXPECT_EQ(FindReceiverCellNameByRelay(nullptr, 2, 0x33, 4), "Unknown");
}

}  // namespace

}  // namespace resource_lookups_test
