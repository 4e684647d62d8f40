// The channel record's names and texts: default aliases, site names, short buttons, soft-key
// labels, interface type texts, the talkgroup display and the temporary display's timer.
#include "resources_fixture.h"

namespace channel_texts_test {

namespace {

using ChannelTextsTest = ResourcesTest;
using Texts = std::vector<std::string>;

// Builds one text for each letter from first to last, both included, so Letters("", 'D', 'I')
// gives the six texts "D" to "I".
Texts Letters(const char* prefix, char first, char last)
{
    Texts texts;
    for (char letter = first; letter <= last; ++letter)
        texts.push_back(prefix + std::string(1, letter));
    return texts;
}

TEST_F(ChannelTextsTest, AMobileSiteGetsItsModelsButtonsAndShortButtons)
{
    struct Case {
        int model;
        Texts buttons;
        Texts shortButtons;
    };
    // Each row has the radio model, its button aliases and its short buttons. Model 1 has no J,
    // which is why its eleven names are written out and not made from a range. Models 3 and 4 have
    // buttons but no short ones, and model 5 gets neither.
    const Case cases[] = {
        {0, Letters("Button ", 'A', 'R'), Letters("", 'A', 'F')},
        {1,
         {"Button C", "Button D", "Button E", "Button F", "Button G", "Button H", "Button I", "Button K", "Button L",
          "Button M", "Button N"},
         Letters("", 'D', 'I')},
        {2, Letters("Button ", 'A', 'I'), Letters("", 'D', 'I')},
        {3, Letters("Button ", 'A', 'F'), {}},
        {4, {"Orange Button", "Mic No-Dot", "Mic 1-Dot", "Mic 2-Dot", "Data Feature"}, {}},
        {5, {}, {}},
    };
    ChannelObjectDbase& channel = Channel(2);
    for (const auto& c : cases) {
        channel.CurrentInterface().m_interfaceType = INTERFACE_MOBILE;
        channel.CurrentInterface().m_radioModel = c.model;
        // The alias lists are built from the type and model at the time of this call, so it has to
        // come after both are set. One channel serves all rows, so the lists of the model before
        // must be replaced, not extended.
        channel.ResetSiteAliases(0);
        EXPECT_EQ(channel.GetSiteButtonAliases(0), c.buttons) << c.model;
        EXPECT_EQ(channel.GetSiteShortButtonAliases(0), c.shortButtons) << c.model;
        EXPECT_EQ(channel.GetButtonCount(0), static_cast<int>(c.buttons.size())) << c.model;
        EXPECT_EQ(channel.GetShortButtonCount(0), static_cast<int>(c.shortButtons.size())) << c.model;
        EXPECT_TRUE(channel.GetSiteFrequencyAliases(0).empty());
    }
    EXPECT_EQ(ChannelObjectDbase::GetShortButtonName(0, 5), "Button F");
    // The index counts the model's short buttons, not its buttons. Model 2 starts its short
    // buttons at D, so index 0 is "Button D" there, although its first button is A.
    EXPECT_EQ(ChannelObjectDbase::GetShortButtonName(2, 0), "Button D");
    EXPECT_EQ(ChannelObjectDbase::GetShortButtonName(3, 0), "");
    // Both indexes are one past the end: model 1 has buttons 0 to 10, and model 0 has short
    // buttons 0 to 5. The answer is an empty text.
    EXPECT_EQ(ChannelObjectDbase::GetDefaultButtonAlias(1, 11), "");
    EXPECT_EQ(ChannelObjectDbase::GetDefaultShortButtonAlias(0, 6), "");
}

TEST_F(ChannelTextsTest, ControlHeadKeyCodesNameShortButtons)
{
    ChannelObjectDbase& channel = Channel(2);
    channel.CurrentInterface().m_interfaceType = INTERFACE_MOBILE;
    struct Case {
        int model, keyCode, index;
    };
    // Six consecutive key codes map to the short buttons, from 28 on model 1 and from 25 on model
    // 0. Code 33 on model 1 is 33 - 28 = 5, and code 30 on model 0 is 30 - 25 = 5. Codes outside
    // the range, and models without short buttons, give -1.
    const Case cases[] = {
        {1, 33, 5}, {1, 34, -1}, {1, 28, 0}, {1, 27, -1}, {2, 27, -1},
        {0, 30, 5}, {0, 27, 2},  {0, 25, 0}, {0, 24, -1}, {3, 28, -1},
    };
    for (const auto& c : cases) {
        channel.CurrentInterface().m_radioModel = c.model;
        // The index is also checked against the alias list, so the list has to be rebuilt for the
        // new model before the lookup.
        channel.ResetMobileAliases(0);
        EXPECT_EQ(channel.GetShortButtonIndex(0, c.keyCode), c.index) << c.model << "/" << c.keyCode;
    }
    channel.CurrentInterface().m_radioModel = 1;
    channel.ResetMobileAliases(0);
    channel.SetSiteShortButtonAliases(0, {"Scan", "Home"});
    EXPECT_EQ(channel.GetCurrentShortButtonAlias(29), "Home");
    {
        test_util::LogCapture log;
        // Code 30 is valid for model 1 and means index 2, but the list now has two aliases. This
        // case is logged as well as answered with -1, and the alias lookup below turns it into an
        // empty text.
        EXPECT_EQ(channel.GetShortButtonIndex(0, 30), -1) << "no alias for the third short button";
        EXPECT_EQ(log.texts().size(), 1u);
    }
    EXPECT_EQ(channel.GetShortButtonAlias(0, 30), "");

    // The key codes belong to mobile radios. Another interface type gives -1 even for a code that
    // model 1 knows.
    channel.CurrentInterface().m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    EXPECT_EQ(channel.GetShortButtonIndex(0, 28), -1);
}

TEST_F(ChannelTextsTest, KeyAliasesFollowTheKeyMaskAndKeepWhatTheUserGave)
{
    ChannelObjectDbase& channel = Channel(2);
    channel.CurrentInterface().m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    channel.SetSiteKeyMask(0, 0x80, 0x01);
    channel.ResetKeyAliases(0);
    // The list has a place for each of the 16 mask bits, and places whose bit is clear stay empty.
    // Mask 0x8001 has bits 0 and 15 set, which are named "CKR 1" and "CKR 16".
    Texts expected(16);
    expected[0] = "CKR 1";
    expected[15] = "CKR 16";
    EXPECT_EQ(channel.GetSiteKeyAliases(0), expected);
    EXPECT_EQ(channel.GetKeyAliasCount(0), 16);

    Texts given(16);
    given[0] = "Tac";
    given[1] = "Old";
    channel.SetSiteKeyAliases(0, given);
    // The new mask 0x0005 has bits 0 and 2. "Tac" stays because bit 0 is still set, "Old" goes
    // because bit 1 is clear, and bit 2 had no alias and gets the default "CKR 3". The list keeps
    // its 16 places.
    channel.SetSiteKeyMask(0, 0, 0x05);
    channel.ResetKeyAliases(0);
    expected.assign(16, "");
    expected[0] = "Tac";
    expected[2] = "CKR 3";
    EXPECT_EQ(channel.GetSiteKeyAliases(0), expected);

    // A conventional digital site also gets its frequencies.
    channel.SetSiteFrequencyCount(0, 2);
    channel.ResetSiteAliases(0);
    EXPECT_EQ(channel.GetSiteFrequencyAliases(0), (Texts{"Frequency 1", "Frequency 2"}));
    EXPECT_EQ(channel.GetSiteKeyAliases(0)[0], "CKR 1") << "a site reset forgets the user's aliases";
}

TEST_F(ChannelTextsTest, DefaultAliasesFillOnlyTheNewEntries)
{
    Texts aliases{"North", "South"};
    // The number in the format counts from 1, so growing from two entries to four adds 3 and 4 and
    // leaves the names already there alone. A smaller count cuts the list from the end, and a
    // negative one empties it.
    ChannelObjectDbase::FillDefaultAliases(aliases, 4, "Frequency %d");
    EXPECT_EQ(aliases, (Texts{"North", "South", "Frequency 3", "Frequency 4"}));
    ChannelObjectDbase::FillDefaultAliases(aliases, 1, "Frequency %d");
    EXPECT_EQ(aliases, (Texts{"North"}));
    ChannelObjectDbase::FillDefaultAliases(aliases, -2, "Frequency %d");
    EXPECT_TRUE(aliases.empty());
}

TEST_F(ChannelTextsTest, SitesHaveDefaultNamesByTheirMode)
{
    ChannelObjectDbase& channel = Channel(2);
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site"}));

    channel.SetSiteMode(SITE_MODE_MAIN_STANDBY);
    channel.SetSiteCount(2);
    channel.ResetSiteNames(1);
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site", "Standby Site"}));

    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(3);
    // With the argument 1, names left from the mode before are replaced: "Standby Site" at index 1
    // becomes "Alternate site".
    channel.ResetSiteNames(1);
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site", "Alternate site", "Alternate site"}));

    channel.SetSiteMode(SITE_MODE_MULTI_SITE);
    channel.m_siteNames = {"Hill", "Harbour", "Airport"};
    channel.SetSiteCount(5);
    // With the argument 0, the three given names are kept and just the missing ones are added.
    // Their numbers are the site indexes, so the fourth name is "Standby 3".
    channel.ResetSiteNames(0);
    EXPECT_EQ(channel.m_siteNames, (Texts{"Hill", "Harbour", "Airport", "Standby 3", "Standby 4"}));
    channel.SetSiteCount(1);
    // A channel with one site goes back to "Main Site" even with the argument 0 and in the
    // multi-site mode, so "Hill" is not kept here.
    channel.ResetSiteNames(0);
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site"}));
}

TEST_F(ChannelTextsTest, DefaultsOfEverySiteWithItsOwnInterface)
{
    ChannelObjectDbase& channel = Channel(2);
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    channel.SetSiteFrequencyCount(0, 1);
    channel.SetSiteFrequencyCount(1, 2);
    // Site 1 has a frequency count of 2 as well, but a trunked digital interface is given
    // talkgroup names instead, so its frequency list stays empty. The type must be set before the
    // aliases are built.
    channel.GetSiteInterface(1)->m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    channel.SetSiteTalkgroupCount(1, 3);
    channel.ResetAliasesToDefaults();
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site", "Alternate site"}));
    EXPECT_EQ(channel.GetSiteFrequencyAliases(0), (Texts{"Frequency 1"}));
    EXPECT_TRUE(channel.GetSiteFrequencyAliases(1).empty());
    EXPECT_EQ(channel.GetSiteTalkgroupAliases(1), (Texts{"Talkgroup 1", "Talkgroup 2", "Talkgroup 3"}));

    channel.Reset();
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site"}));
    EXPECT_TRUE(channel.GetSiteFrequencyAliases(0).empty());
}

TEST_F(ChannelTextsTest, TheTalkgroupDisplayShowsTheTalkgroupOrTheCall)
{
    ChannelObjectDbase& channel = Channel(2);
    channel.CurrentInterface().m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    channel.SetSiteTalkgroupCount(0, 3);
    channel.ResetTalkgroupAliases(0);
    channel.m_radioDisplay1 = "line 1";
    channel.m_radioDisplay4 = "line 4";

    struct Case {
        int callState, talkgroup, flag, unitIdShown;
        const char* text;
        int flagShown;
    };
    // Call state 0 shows the talkgroup by its number from 1, so 2 is "Talkgroup 2", and 4 is past
    // the count of 3. States 1 and 2 name the call, while 3 and 7 show "Call Alert", as does an
    // active unit ID display in state 0. The last column is 1 when a configured talkgroup is shown
    // and its flag is 0.
    const Case cases[] = {
        {0, 2, 0, 0, "Talkgroup 2", 1},     {0, 2, 1, 0, "Talkgroup 2", 0},  {0, 4, 0, 0, "Tk not in config", 0},
        {0, kStateNone, 0, 0, "Tk not in config", 0}, {1, 2, 0, 0, "Group Call", 0}, {2, 2, 0, 0, "Private Call", 0},
        {3, 2, 0, 0, "Call Alert", 0},      {0, 1, 0, 1, "Call Alert", 0},   {7, 1, 0, 0, "Call Alert", 0},
    };
    for (const auto& c : cases) {
        channel.SetSiteCallState(0, c.callState);
        channel.SetSiteTalkgroup(0, c.talkgroup, c.flag);
        channel.m_unitIdDisplayActive = c.unitIdShown;
        channel.UpdateTalkgroupDisplay(0);
        EXPECT_EQ(channel.GetDisplayText(), c.text) << c.callState << "/" << c.talkgroup;
        EXPECT_EQ(channel.m_talkgroupFlagShown, c.flagShown) << c.callState << "/" << c.talkgroup;
    }
    // The update also empties the radio's own display lines, which would otherwise stand beside
    // the talkgroup text.
    EXPECT_EQ(channel.m_radioDisplay1, "");
    EXPECT_EQ(channel.m_radioDisplay4, "");

    channel.m_unitIdDisplayActive = 0;
    channel.SetSiteCallState(0, 0);
    // With no talkgroups configured, the text is empty and not "Tk not in config", but the
    // talkgroup display still counts as shown.
    channel.SetSiteTalkgroupCount(0, 0);
    channel.UpdateTalkgroupDisplay(0);
    EXPECT_EQ(channel.GetDisplayText(), "");
    EXPECT_EQ(channel.m_talkgroupDisplayShown, 1);
}

TEST_F(ChannelTextsTest, NewTalkgroupAliasesRedrawTheSiteInUse)
{
    ChannelObjectDbase& channel = Channel(2);
    // The talkgroup name appears in call state 0, so the state, the count and the talkgroup are
    // set before the aliases arrive. Talkgroup 2 then picks the second alias, "Police".
    channel.SetSiteCallState(0, 0);
    channel.SetSiteTalkgroupCount(0, 2);
    channel.SetSiteTalkgroup(0, 2, 1);
    channel.SetSiteTalkgroupAliases(0, {"Fire", "Police"});
    EXPECT_EQ(channel.GetDisplayText(), "Police");
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"UpdatePageObjects(2, 100, 58, -1)"}));

    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    channel.SetCurrentSite(1);
    channel.SetSiteTalkgroupAliases(0, {"Ambulance"});
    EXPECT_TRUE(services.log.Take().empty()) << "site 0 is not in use";
    test_util::LogCapture log;
    // The channel has sites 0 and 1, so 2 is the first one without an interface. The call is
    // logged as an assertion.
    channel.SetSiteTalkgroupAliases(2, {"x"});
    EXPECT_TRUE(log.contains("Assertion failure: siteIndex < m_cAllSitesInterfaces.GetSize()"));
}

TEST_F(ChannelTextsTest, SoftKeyLabelsNeedExactlyFiveCarets)
{
    ChannelObjectDbase& channel = Channel(2);
    // A menu is five labels, each with a caret in front of it, and the index runs from 0 to 4. An
    // empty label still takes a place: in "^Scan^^Zone^Home^Exit" index 1 is empty and index 2 is
    // "Zone". A text with five carets that doesn't begin with one gives no label.
    const struct {
        const char* menu;
        int n;
        const char* label;
    } cases[] = {
        {"^A^B^C^D^E", 4, "E"}, {"^A^B^C^D^E", 0, "A"}, {"^Scan^^Zone^Home^Exit", 2, "Zone"},
        {"^Scan^^Zone^Home^Exit", 1, ""}, {"^A^B^C^D^E^F", 4, ""}, {"^A^B^C^D^E", 5, ""},
        {"^A^B^C^D", 2, ""},      {"A^B^C^D^E^", 1, ""},   {"", 0, ""},
        {"^A^B^C^D^E", -1, ""},
    };
    for (const auto& c : cases) {
        channel.m_softKeyMenuText = c.menu;
        EXPECT_EQ(channel.GetSoftKeyLabel(c.n), c.label) << c.menu << " " << c.n;
    }
}

TEST_F(ChannelTextsTest, InterfaceTypesHaveTexts)
{
    ChannelObjectDbase& channel = Channel(2);
    // Types without a text, such as 7 and -1, give an empty text, so callers don't have to check
    // the type first.
    const std::pair<int, const char*> cases[] = {
        {0, "Tone"}, {1, "DC"}, {2, "None"}, {3, "Tone + DC"}, {5, "Conv. Pelmo"}, {6, "Vexa"}, {7, ""}, {-1, ""},
    };
    for (const auto& [type, text] : cases) {
        channel.CurrentInterface().m_interfaceType = type;
        EXPECT_EQ(channel.GetInterfaceTypeText(0), text) << type;
    }
    channel.CurrentInterface().m_interfaceType = INTERFACE_MOBILE;
    channel.CurrentInterface().m_radioModel = 4;
    EXPECT_EQ(channel.GetInterfaceTypeText(0), "Mobile (Microphone Head)");
    // A mobile type adds its control head when the model is known. Model 9 isn't, so the plain
    // type text is left.
    channel.CurrentInterface().m_radioModel = 9;
    EXPECT_EQ(channel.GetInterfaceTypeText(0), "Mobile");
}

TEST_F(ChannelTextsTest, APrivateCallerIsShownByItsDirectoryAliasOrItsId)
{
    ChannelObjectDbase& channel = Channel(2);
    channel.SetSitePrivateCallId(0, "0042-17");
    EXPECT_EQ(channel.GetPrivateCallDisplay(), "0042-17") << "no directory";
    RecordingCallerIdDirectory directory{services.log};
    services.callerId.directoryAnswer = &directory;
    // The log is emptied here so that it has the two lookups below and nothing from the call made
    // without a directory.
    services.log.Clear();
    EXPECT_EQ(channel.GetPrivateCallDisplay(), "0042-17");
    // The unit ID form selects the name under which the directory is searched, which is why the
    // two logged lookups differ in their first argument. Until the directory finds an alias, the
    // ID itself is shown.
    channel.SetSiteUnitIdFormat(0, 6);
    directory.findAliasAnswer = true;
    directory.findAliasText = "Chief";
    EXPECT_EQ(channel.GetPrivateCallDisplay(), "Chief");
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"Directory()", R"(FindAlias("Vexa VKTS", "0042-17", 2))",
                                                             "Directory()", R"(FindAlias("Vexa XQNR", "0042-17", 2))"}));
}

TEST_F(ChannelTextsTest, ATemporaryDisplayEndsWithItsTimer)
{
    ChannelObjectDbase& channel = DefineChannel(12);
    channel.CurrentInterface().m_interfaceType = INTERFACE_TONE;
    channel.m_softKeyMenuText = "Emergency acknowledged";
    channel.m_radioDisplay5 = "Unit 4";
    channel.StartTemporaryDisplay();
    EXPECT_EQ(channel.m_temporaryDisplayActive, 1);
    EXPECT_EQ(channel.m_talkgroupDisplayShown, 0) << "call state 0xFFFF";
    // The timer number is 9000 plus the channel number, here 9012, so channels don't share a
    // timer. It is stopped before it is set, which gives a new display its full 10000 milliseconds
    // even when an earlier one is still running.
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"MainWindow()", "KillTimer(9012)", "SetTimer(9012, 10000)"}));

    channel.UpdateTalkgroupDisplay(0);
    EXPECT_EQ(channel.GetMenuDisplayText(), "Emergency acknowledged") << "kept while the display runs";
    // The timer handler gets the channel number and finds the record by it. It ends the display,
    // empties the menu text and the radio line, stops the timer, which would otherwise fire again,
    // and redraws the channel's page objects.
    OnTemporaryDisplayTimer(12);
    EXPECT_EQ(channel.m_temporaryDisplayActive, 0);
    EXPECT_EQ(channel.GetMenuDisplayText(), "");
    EXPECT_EQ(channel.m_radioDisplay5, "");
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"KillTimer(9012)", "UpdatePageObjects(12, 100, 58, -1)"}));

    // A trunked radio's status text stays while its talkgroup display is not shown.
    channel.CurrentInterface().m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    channel.m_softKeyMenuText = "Out of range";
    channel.StartTemporaryDisplay();
    OnTemporaryDisplayTimer(12);
    EXPECT_EQ(channel.m_temporaryDisplayActive, 0);
    EXPECT_EQ(channel.GetMenuDisplayText(), "Out of range");

    // Clearing the display ends the temporary one and its timer.
    channel.StartTemporaryDisplay();
    services.log.Clear();
    // The display is ended early, so its timer has to be stopped too. Otherwise the timer would
    // fire later and act on whatever the channel shows by then.
    channel.RefreshTrunkedDisplay();
    EXPECT_EQ(channel.m_temporaryDisplayActive, 0);
    EXPECT_EQ(channel.GetMenuDisplayText(), "");
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"MainWindow()", "KillTimer(9012)"}));

    // Timers belong to the main window. Without one no timer is set, but the display is still
    // marked active, so here no timer call will end it.
    services.shell.mainWindowAnswer = nullptr;
    channel.StartTemporaryDisplay();
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"MainWindow()"}));
    EXPECT_EQ(channel.m_temporaryDisplayActive, 1);
}

}  // namespace

}  // namespace channel_texts_test
