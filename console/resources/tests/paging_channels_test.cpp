// The channels that paging and the RAC entry may use.
#include "console/resources/list_records.h"
#include "console/resources/paging_channels.h"
#include "resources_fixture.h"

#include <functional>

namespace paging_channels_test {

namespace {

// Channel 9 starts out meeting every condition for paging: the summary list is defined, and the
// channel is accessible, has a ready tone interface and is shown through one view. The tests take
// conditions away from there.
class PagingChannelsTest : public ResourcesTest {
protected:
    PagingChannelsTest()
    {
        Summary().SetDefined(true);
        ChannelObjectDbase& channel = DefineChannel(9);
        channel.CurrentInterface().m_interfaceReady = 1;
        channel.CurrentInterface().m_interfaceType = INTERFACE_TONE;
        channel.AddView();
    }

    static SummaryListObjectDbase& Summary() { return Find<SummaryListObjectDbase>(KIND_SUMMARY_LIST, 0); }
};

TEST_F(PagingChannelsTest, AControllableShownChannelWithItsOwnTransmitterCanPage)
{
    EXPECT_TRUE(IsChannelUsableForPaging(9));
    // Mode 2 is accepted, while mode 1, receive only, is refused in the next test.
    Channel(9).m_transmitterMode = 2;
    EXPECT_TRUE(IsChannelUsableForPaging(9)) << "through another channel's transmitter";
    EXPECT_FALSE(IsChannelUsableForPaging(10)) << "not defined";
    EXPECT_FALSE(IsChannelUsableForPaging(-1));
    EXPECT_FALSE(IsChannelUsableForPaging(128));
}

TEST_F(PagingChannelsTest, EachConditionOnItsOwnRefusesTheChannel)
{
    const struct {
        const char* name;
        std::function<void(ChannelObjectDbase&)> change;
    } cases[] = {
        {"no summary list record", [](ChannelObjectDbase&) { Summary().SetDefined(false); }},
        {"not accessible", [](ChannelObjectDbase& c) { c.m_accessible = 0; }},
        {"interface not ready", [](ChannelObjectDbase& c) { c.CurrentInterface().m_interfaceReady = 0; }},
        {"mobile radio", [](ChannelObjectDbase& c) {
             // The link state is set as well, so the refusal rests on the interface type; a
             // conventional digital interface with link state 1 is accepted in the last test.
             c.CurrentInterface().m_interfaceType = INTERFACE_MOBILE;
             c.CurrentInterface().m_radioLinkState = 1;
         }},
        {"trunked digital", [](ChannelObjectDbase& c) {
             c.CurrentInterface().m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
             c.CurrentInterface().m_radioLinkState = 1;
         }},
        {"receive only", [](ChannelObjectDbase& c) { c.m_transmitterMode = 1; }},
        {"shown nowhere", [](ChannelObjectDbase& c) {
             // A channel counts as shown through a view of its own or through a summary list that
             // lists it and has a view itself. Here only the listing holds.
             c.RemoveView();
             Summary().AddChannel(9);  // listed, but the list is not shown
         }},
    };
    for (const auto& each : cases) {
        // The records are rebuilt for each case so that one case's change can't cause the refusal
        // in the next. The channel has to be looked up and set up again after that.
        SysResDb_G.BuildDefaultRecords();
        Summary().SetDefined(true);
        ChannelObjectDbase& channel = DefineChannel(9);
        channel.CurrentInterface().m_interfaceReady = 1;
        channel.AddView();
        // This proves the channel is usable just before the change. Without it a case could pass
        // because the setup was incomplete.
        ASSERT_TRUE(IsChannelUsableForPaging(9)) << each.name;
        each.change(channel);
        EXPECT_FALSE(IsChannelUsableForPaging(9)) << each.name;
    }
}

TEST_F(PagingChannelsTest, AChannelListedInAShownSummaryListCountsAsShown)
{
    // Both halves of the indirect route are needed: with the summary list shown but channel 9 not
    // in it the answer is still no, and adding the channel turns it to yes.
    Channel(9).RemoveView();
    Summary().AddView();
    EXPECT_FALSE(IsChannelUsableForPaging(9));
    Summary().AddChannel(9);
    EXPECT_TRUE(IsChannelUsableForPaging(9));
    Channel(9).CurrentInterface().m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    Channel(9).CurrentInterface().m_radioLinkState = 1;
    EXPECT_TRUE(IsChannelUsableForPaging(9)) << "a conventional digital radio pages";
}

}  // namespace

}  // namespace paging_channels_test
