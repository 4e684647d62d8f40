// The alias page's working copy: what it answers, and what OK writes back to the channels.
#include "document_fixture.h"

#include "console/document/chan_alias_edit_manager.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace chan_alias_edit_manager_test {

namespace {

using Texts = DocumentTest::Texts;
using Manager = ChanAliasEditManager;

// Four channels stand for the kinds of alias: 3 has three tone frequencies, 12 three site names,
// 20 is a mobile radio of model 2, and 30 has the keys of mask 0x07. They are set up before a test
// builds its Manager, whose copy is then compared with them.
class ChanAliasEditManagerTest : public ConfigurationTest {
protected:
    ChanAliasEditManagerTest()
    {
        LayoutReconfigMode_G = true;
        services.paging.manualPageAnswer = &manualPage;

        ChannelObjectDbase& tone = Channel(3);
        tone.SetSiteInterfaceType(0, INTERFACE_TONE);
        tone.SetSiteFrequencyCount(0, 3);
        // The type and count are set first because the reset makes the aliases from them; three
        // frequencies give Frequency 1 to Frequency 3.
        tone.ResetSiteAliases(0);

        ChannelObjectDbase& sites = Channel(12);
        sites.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
        sites.SetSiteCount(3);
        sites.m_siteNames = {"Main Site", "Hilltop", "Ridge"};

        ChannelObjectDbase& mobile = Channel(20);
        mobile.SetSiteInterfaceType(0, INTERFACE_MOBILE);
        mobile.SetSiteRadioModel(0, 2);
        mobile.ResetSiteAliases(0);

        ChannelObjectDbase& digital = Channel(30);
        digital.SetSiteInterfaceType(0, INTERFACE_CONVENTIONAL_DIGITAL);
        digital.SetSiteKeyMask(0, 0, 0x07);
        digital.ResetSiteAliases(0);
    }
    // The flag is global and would otherwise stay set for the tests that follow.
    ~ChanAliasEditManagerTest() override { LayoutReconfigMode_G = false; }

    // The refreshes and frequency list fills that OK asked for.
    Texts Refreshes()
    {
        // Taking the log also empties it, so each call answers for what happened since the log was
        // last taken.
        Texts kept;
        for (const std::string& call : services.log.Take()) {
            if (call.starts_with("UpdatePageObjects") || call.starts_with("FillFrequencyList"))
                kept.push_back(call);
        }
        return kept;
    }

    RecordingManualPageDialog manualPage{services.log};
    test_util::LogCapture logged;
};

TEST_F(ChanAliasEditManagerTest, AnswersFromItsCopyWithinTheBounds)
{
    const Manager manager;
    struct Case {
        int channel, site, type, number;
        std::string alias;
    };
    // The first three cases have an answer. The others each leave one bound and must give an empty
    // text: channels 130 and -1, sites -1 and 2, numbers 3 and -1 in a list of three, and channel
    // 5, which the fixture does not set up.
    for (const Case& c : {Case{12, 1, Manager::kSiteName, 2, "Ridge"}, Case{12, 0, Manager::kSiteName, 0, "Main Site"},
                          Case{3, 0, Manager::kFrequency, 1, ChannelObjectDbase::Texts(Channel(3).GetSiteFrequencyAliases(0))[1]},
                          Case{130, 0, 0, 0, ""}, Case{-1, 0, 0, 0, ""}, Case{3, -1, 0, 0, ""}, Case{3, 2, 0, 0, ""},
                          Case{3, 0, Manager::kFrequency, 3, ""}, Case{3, 0, Manager::kFrequency, -1, ""},
                          Case{5, 0, Manager::kFrequency, 0, ""}}) {
        EXPECT_EQ(manager.GetAlias(c.channel, c.site, c.type, c.number), c.alias)
            << c.channel << " " << c.site << " " << c.type << " " << c.number;
    }
    // Checked before type 6 is asked for: a channel, site or number out of bounds is answered
    // silently, and only the unknown type is logged.
    EXPECT_FALSE(logged.contains("alias type"));
    EXPECT_EQ(manager.GetAlias(3, 0, 6, 0), "");
    EXPECT_TRUE(logged.contains("Unknown alias type 6"));

    EXPECT_EQ(manager.GetAliasCount(3, 0, Manager::kFrequency), 3);
    EXPECT_EQ(manager.GetAliasCount(-1, 0, Manager::kFrequency), 0);
    EXPECT_EQ(manager.GetSiteMode(12), SITE_MODE_INTERFACE_PER_SITE);
    EXPECT_EQ(manager.GetSiteMode(-4), 0);
    EXPECT_EQ(manager.GetMobileRadioModel(20, 0), 2);
    // Channel 3 exists but is no mobile radio, so the answer is 0 just as for a channel out of
    // range; the key mask of mobile channel 20 below follows the same rule.
    EXPECT_EQ(manager.GetMobileRadioModel(3, 0), 0);
    EXPECT_EQ(manager.GetMobileRadioModel(200, 0), 0);
    EXPECT_EQ(manager.GetDigitalKeyMask(30, 0), 0x07);
    EXPECT_EQ(manager.GetDigitalKeyMask(20, 0), 0);
}

TEST_F(ChanAliasEditManagerTest, OkWritesBackWhatChangedAndRefreshesItsChannels)
{
    Manager manager;
    manager.SetAlias(3, 0, Manager::kFrequency, 1, "North");
    // Number 3 is one past the three frequencies, so this text must not turn up in the channel
    // after the write.
    manager.SetAlias(3, 0, Manager::kFrequency, 3, "Beyond the list");
    manager.SetAlias(20, 0, Manager::kShortButton, 0, "Scan");
    manager.SetAlias(12, 0, Manager::kSiteName, 1, "Hill");
    EXPECT_EQ(manager.GetAlias(3, 0, Manager::kFrequency, 1), "North");
    EXPECT_EQ(Channel(3).GetSiteFrequencyAliases(0)[1], "Frequency 2") << "the channel waits for OK";
    // Drops what was logged so far, so that Refreshes sees the calls of the write alone.
    services.log.Take();

    manager.ApplyToChannels();
    EXPECT_EQ(Channel(3).GetSiteFrequencyAliases(0), (Texts{"Frequency 1", "North", "Frequency 3"}));
    EXPECT_EQ(Channel(20).GetSiteShortButtonAliases(0)[0], "Scan");
    EXPECT_EQ(Channel(12).m_siteNames, (Texts{"Main Site", "Hill", "Ridge"}));
    EXPECT_TRUE(document.IsConfigurationModified());
    // One refresh for each changed channel, in channel order and not in the order of the edits (3,
    // 20, 12), then a single fill of the frequency list.
    EXPECT_EQ(Refreshes(), (Texts{"UpdatePageObjects(3, 100, 58, -1)", "UpdatePageObjects(12, 100, 58, -1)",
                                  "UpdatePageObjects(20, 100, 255, -1)", "FillFrequencyList()"}));

    // Applied again, nothing differs any more.
    manager.ApplyToChannels();
    EXPECT_EQ(Refreshes(), Texts{});
}

TEST_F(ChanAliasEditManagerTest, CopiesThatNoLongerFitTheirChannelStayUnwritten)
{
    ChannelObjectDbase& single = Channel(40);
    single.SetSiteInterfaceType(0, INTERFACE_TONE);
    single.SetSiteFrequencyCount(0, 1);
    single.ResetSiteAliases(0);
    Manager manager;
    manager.SetAlias(3, 0, Manager::kSiteName, 0, "Renamed");  // a channel of one site
    manager.SetAlias(40, 0, Manager::kFrequency, 0, "Only");   // one frequency has no alias to change
    manager.SetAlias(30, 0, Manager::kKey, 0, "Red");
    manager.SetAlias(20, 0, Manager::kControlHeadButton, 0, "Home");
    // The channels' own texts, to show afterwards that none of the edits above reached them.
    const Texts siteNames = Channel(3).m_siteNames;
    const Texts keys = Channel(30).GetSiteKeyAliases(0);
    const Texts buttons = Channel(20).GetSiteButtonAliases(0);
    // The central processor changes two channels while the sheet is open.
    Channel(30).SetSiteKeyMask(0, 0, 0x0F);
    // The copy was made for mask 0x07 and model 2, while the channels now have 0x0F and 1. Its
    // aliases describe keys and buttons of a setup that is gone, so they must be dropped.
    Channel(20).SetSiteRadioModel(0, 1);
    services.log.Take();

    manager.ApplyToChannels();
    EXPECT_EQ(Channel(3).m_siteNames, siteNames);
    EXPECT_EQ(Channel(40).GetSiteFrequencyAliases(0), Texts{"Frequency 1"});
    EXPECT_EQ(Channel(30).GetSiteKeyAliases(0), keys);
    EXPECT_EQ(Channel(20).GetSiteButtonAliases(0), buttons);
    EXPECT_EQ(Refreshes(), Texts{});
    // The modified mark follows what was really written, so pressing OK with nothing to write
    // leaves it clear.
    EXPECT_FALSE(document.IsConfigurationModified());
}

}  // namespace

}  // namespace chan_alias_edit_manager_test
