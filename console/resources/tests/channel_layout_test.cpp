// A site's layout settings checked against what its interface offers.
#include "resources_fixture.h"

#include <functional>

namespace channel_layout_test {

namespace {

using ChannelLayoutTest = ResourcesTest;
using Interface = ChannelObjectDbase::Interface;

// Every element shown in slot 5.
void ShowAll(Interface& data)
{
    // Slot 5 differs from 255, the position of a hidden element, so after a validation the
    // position tells whether the element was kept.
    data.m_elementPositions.fill(static_cast<ChanElementsPosAndSizesEnum>(5));
}

// Every feature of every interface type reported but not yet known.
void EveryFeature(Interface& data)
{
    // A state not yet reported counts as a feature the interface has, unlike kStateNone. The
    // marker tone, the auxiliary I/O states and the talkgroup count are not in this list; tests
    // that need them set them separately.
    for (std::int32_t* state :
         {&data.m_frequency, &data.m_privateLine, &data.m_encryptionMode, &data.m_repeatDisable, &data.m_takeover,
          &data.m_wildcard1, &data.m_wildcard2, &data.m_muteR2, &data.m_digitalEncryptionMode, &data.m_crossMode,
          &data.m_phonePatchInhibit, &data.m_scanControl, &data.m_autoKey, &data.m_keyIndex, &data.m_keySelected,
          &data.m_callState, &data.m_callMode, &data.m_groupCallArea, &data.m_talkgroup, &data.m_groupCallModifier,
          &data.m_privateCallState})
        *state = kStateNotReported;
}

TEST_F(ChannelLayoutTest, ElementsWhoseFeatureIsAbsentAreHidden)
{
    ChannelObjectDbase& channel = Channel(4);
    Interface& data = channel.CurrentInterface();
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int element;
        bool kept;
    };
    // The cases share one interface and run in order, so what a case sets stays for the next ones.
    // "Call mode and state" sets only the call state and relies on the call mode of 1 from the
    // case before it; reordering the rows can change their results.
    const Case cases[] = {
        {"private line on tone", [&] { data.m_interfaceType = INTERFACE_TONE; data.m_privateLine = kStateNotReported; }, 6, true},
        {"private line on type 5", [&] { data.m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL; data.m_privateLine = 2; }, 6, false},
        {"no private line", [&] { data.m_interfaceType = INTERFACE_TONE; data.m_privateLine = kStateNone; }, 6, false},
        {"frequency on tone", [&] { data.m_interfaceType = INTERFACE_TONE; data.m_frequency = kStateNotReported; }, 2, true},
        {"frequency on a mobile", [&] { data.m_interfaceType = INTERFACE_MOBILE; data.m_frequency = 1; }, 2, false},
        {"model 2 element 19", [&] { data.m_interfaceType = INTERFACE_MOBILE; data.m_radioModel = 2; }, 19, true},
        {"model 3 element 19", [&] { data.m_interfaceType = INTERFACE_MOBILE; data.m_radioModel = 3; }, 19, false},
        {"model 3 element 23", [&] { data.m_interfaceType = INTERFACE_MOBILE; data.m_radioModel = 3; }, 23, true},
        {"model 0 element 28", [&] { data.m_interfaceType = INTERFACE_MOBILE; data.m_radioModel = 0; }, 28, true},
        {"model 4 element 28", [&] { data.m_interfaceType = INTERFACE_MOBILE; data.m_radioModel = 4; }, 28, false},
        {"takeover on a mobile", [&] { data.m_interfaceType = INTERFACE_MOBILE; data.m_takeover = 0; }, 9, true},
        {"takeover trunked", [&] { data.m_interfaceType = INTERFACE_TRUNKED_DIGITAL; data.m_takeover = 0; }, 9, false},
        {"unknown site", [&] { channel.SetCurrentSite(kStateNone); }, 5, false},
        {"known site", [&] { channel.SetCurrentSite(0); }, 5, true},
        {"auxiliary I/O 2", [&] { channel.m_aux2State = kStateNotReported; }, 13, true},
        {"no marker tone", [&] { data.m_markerToneAvailable = 0; }, 54, false},
        {"marker tone", [&] { data.m_markerToneAvailable = 1; }, 54, true},
        {"call mode without call state", [&] { data.m_interfaceType = INTERFACE_TRUNKED_DIGITAL; data.m_callMode = 1; data.m_callState = kStateNone; }, 52, false},
        {"call mode and state", [&] { data.m_interfaceType = INTERFACE_TRUNKED_DIGITAL; data.m_callState = 0; }, 52, true},
        {"key index type 5", [&] { data.m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL; data.m_keyIndex = 1; }, 50, true},
    };
    for (const auto& c : cases) {
        c.setUp();
        // Validation hides elements but does not bring them back, so every case has to start with
        // all elements shown again.
        ShowAll(data);
        channel.ValidateElementLayout(0);
        EXPECT_EQ(channel.GetSiteIndicatorPosition(0, c.element), c.kept ? 5 : 255) << c.what;
    }

    // Whatever the interface offers, some elements are never shown and some never touched.
    EveryFeature(data);
    // The loop relies on the interface type constants being consecutive numbers. With all listed
    // features present, a hidden element is hidden by a rule that does not depend on them.
    for (int type = INTERFACE_TONE; type <= INTERFACE_TRUNKED_DIGITAL; ++type) {
        data.m_interfaceType = type;
        ShowAll(data);
        channel.ValidateElementLayout(0);
        for (int element : {3, 4, 21, 34, 38, 42})
            EXPECT_EQ(channel.GetSiteIndicatorPosition(0, element), 255) << type << "/" << element;
        for (int element : {0, 1, 15, 16, 55, 56, 57, 58})
            EXPECT_EQ(channel.GetSiteIndicatorPosition(0, element), 5) << type << "/" << element;
    }
    // Starting from a layout with everything hidden, validation must not give element 54 a slot.
    data.m_markerToneAvailable = 0;
    data.m_elementPositions.fill(CHAN_ELEMENT_HIDDEN);
    channel.ValidateElementLayout(0);
    EXPECT_EQ(channel.GetSiteIndicatorPosition(0, 54), 255);
}

TEST_F(ChannelLayoutTest, UpDownModesNeedSomethingToStepThrough)
{
    ChannelObjectDbase& channel = Channel(4);
    Interface& data = channel.CurrentInterface();
    struct Case {
        int type, mode;
        std::function<void()> setUp;
        int result;
    };
    // A mode that the interface cannot serve falls back to 0. Mode 4 needs a frequency, and one
    // not yet reported is enough; mode 9 needs a trunked interface with a nonzero talkgroup count.
    // The last row still has the count of 4 from the row before, so there the mobile type alone
    // rules mode 9 out.
    const Case cases[] = {
        {INTERFACE_MOBILE, 6, [] {}, 6},
        {INTERFACE_CONVENTIONAL_DIGITAL, 6, [] {}, 0},
        {INTERFACE_TONE, 3, [] {}, 0},
        {INTERFACE_TONE, 2, [] {}, 0},
        {INTERFACE_TONE, 12, [] {}, 12},
        {INTERFACE_TONE, 1, [] {}, 1},
        {INTERFACE_TONE, 4, [&] { data.m_frequency = kStateNone; }, 0},
        {INTERFACE_TONE, 4, [&] { data.m_frequency = kStateNotReported; }, 4},
        {INTERFACE_TONE, 5, [&] { data.m_privateLine = kStateNone; }, 0},
        {INTERFACE_CONVENTIONAL_DIGITAL, 7, [&] { data.m_keySelected = 3; }, 7},
        {INTERFACE_CONVENTIONAL_DIGITAL, 8, [&] { data.m_digitalEncryptionMode = kStateNone; }, 0},
        {INTERFACE_TRUNKED_DIGITAL, 9, [&] { data.m_talkgroupCount = 0; }, 0},
        {INTERFACE_TRUNKED_DIGITAL, 9, [&] { data.m_talkgroupCount = 4; }, 9},
        {INTERFACE_MOBILE, 9, [] {}, 0},
    };
    for (const auto& c : cases) {
        data.m_interfaceType = c.type;
        // The mode is written anew for every case because a validation that refuses it overwrites
        // it with 0.
        data.m_upDownMode = c.mode;
        c.setUp();
        channel.ValidateUpDownMode(0);
        EXPECT_EQ(channel.GetSiteUpDownMode(0), c.result) << c.type << "/" << c.mode;
    }

    // Type, option before and option after. A trunked interface raises 0 to 1, while a tone
    // interface or none at all drops the option to 0; the mobile and conventional digital rows
    // keep a value that is already allowed.
    const std::tuple<int, int, int> options[] = {
        {INTERFACE_TRUNKED_DIGITAL, 0, 1}, {INTERFACE_MOBILE, 3, 3}, {INTERFACE_CONVENTIONAL_DIGITAL, 1, 1},
        {INTERFACE_TONE, 1, 0},           {INTERFACE_NONE, 2, 0},
    };
    for (const auto& [type, before, after] : options) {
        data.m_interfaceType = type;
        data.m_indicatorOption = before;
        channel.ValidateIndicatorOption(0);
        EXPECT_EQ(data.m_indicatorOption, after) << type;
    }
}

TEST_F(ChannelLayoutTest, MenuItemsAreThoseTheInterfaceCanServe)
{
    ChannelObjectDbase& channel = Channel(4);
    Interface& data = channel.CurrentInterface();
    struct Case {
        const char* what;
        int type, model;
        bool siteKnown, aux1, aux2, everyFeature, markerTone;
        std::uint32_t mask;
    };
    // The two trunked rows show what the mask depends on: 0x3FC011 with a known site, features and
    // marker tone shrinks to 0x180001 without them, losing bits 4, 14 to 18 and 21. Type 7 is
    // offered everything and still gets an empty mask.
    const Case cases[] = {
        {"tone", INTERFACE_TONE, 0, true, true, false, true, true, 0x202FF3},
        {"conventional digital", INTERFACE_CONVENTIONAL_DIGITAL, 0, false, false, false, true, false, 0xFC183},
        {"trunked", INTERFACE_TRUNKED_DIGITAL, 0, true, false, false, true, true, 0x3FC011},
        {"trunked without features", INTERFACE_TRUNKED_DIGITAL, 0, false, false, false, false, false, 0x180001},
        {"mobile model 1", INTERFACE_MOBILE, 1, true, false, false, true, true, 0x3F077F3},
        {"mobile model 4", INTERFACE_MOBILE, 4, false, false, true, false, false, 0xBFFD},
        {"mobile model 0", INTERFACE_MOBILE, 0, false, true, true, false, false, 0xDBFFFFD},
        {"type 7", 7, 0, true, true, true, true, true, 0},
    };
    for (const auto& c : cases) {
        // Assigning a new Interface through the reference clears what the previous case left, so
        // unlike the tables above these rows do not depend on their order.
        Interface fresh;
        data = fresh;
        data.m_interfaceType = c.type;
        data.m_radioModel = c.model;
        if (c.everyFeature)
            EveryFeature(data);
        data.m_markerToneAvailable = c.markerTone ? 1 : 0;
        channel.SetCurrentSite(c.siteKnown ? 0 : kStateNone);
        // The auxiliary states belong to the channel and not to the interface, so the fresh
        // interface does not clear them and both have to be set in every case.
        channel.m_aux1State = c.aux1 ? kStateNotReported : kStateNone;
        channel.m_aux2State = c.aux2 ? 0 : kStateNone;
        // -1 sets all 32 bits. Validation only removes bits, so what remains is the full set of
        // items allowed for the case.
        data.m_menuItemMask = -1;
        channel.ValidateMenuItemMask(0);
        EXPECT_EQ(static_cast<std::uint32_t>(channel.GetSiteMenuItemMask(0)), c.mask) << c.what;
    }

    // Bit 4 is allowed on a tone interface with a known site, as in the first row, but the site is
    // unknown here, so the one bit set is removed.
    data.m_menuItemMask = 0x10;
    data.m_interfaceType = INTERFACE_TONE;
    channel.SetCurrentSite(kStateNone);
    channel.ValidateMenuItemMask(0);
    EXPECT_EQ(channel.GetSiteMenuItemMask(0), 0) << "only bits already set can stay";

    // The capture starts after the table so that it counts the text from the next validation
    // alone. Radio model 5 is logged once and still keeps bit 0 and bits 20 to 25, which gives
    // 0x3F00001.
    test_util::LogCapture log;
    data.m_interfaceType = INTERFACE_MOBILE;
    data.m_radioModel = 5;
    data.m_takeover = 0;
    data.m_markerToneAvailable = 1;
    channel.m_aux1State = channel.m_aux2State = kStateNone;
    data.m_menuItemMask = -1;
    channel.ValidateMenuItemMask(0);
    EXPECT_EQ(static_cast<std::uint32_t>(channel.GetSiteMenuItemMask(0)), 0x3F00001u);
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST_F(ChannelLayoutTest, ValidatingASiteRunsEveryRuleAndResettingTheLayoutStartsAfresh)
{
    ChannelObjectDbase& channel = Channel(4);
    Interface& data = channel.CurrentInterface();
    data.m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    // Mode 4 and the fully shown layout are settings this trunked interface cannot keep, so each
    // shows that its own rule ran. The menu mask has bit 0 alone, which a trunked interface
    // allows, and must come through unchanged.
    data.m_upDownMode = 4;
    data.m_menuItemMask = 0x1;
    ShowAll(data);
    channel.ValidateSiteSettings(0);
    EXPECT_EQ(data.m_indicatorOption, 1);
    EXPECT_EQ(data.m_upDownMode, 0);
    EXPECT_EQ(channel.GetSiteIndicatorPosition(0, 2), 255);
    EXPECT_EQ(data.m_menuItemMask, 1);

    // 0 differs from the value that the reset writes, so the 2 expected below can only come from
    // the reset.
    data.m_layoutVariant = 0;
    ChannelObjectDbase::ResetElementLayout(data);
    EXPECT_EQ(data.m_layoutVariant, 2);
    EXPECT_EQ(data.m_indicatorOption, 0);
    EXPECT_EQ(data.m_menuItemMask, 0);
    // After the reset elements 0 and 1 stand in slots 0 and 1, and element 15 is hidden, although
    // ShowAll had put it in slot 5 and validation leaves it alone.
    EXPECT_EQ(channel.GetSiteIndicatorPosition(0, 0), 0);
    EXPECT_EQ(channel.GetSiteIndicatorPosition(0, 1), 1);
    EXPECT_EQ(channel.GetSiteIndicatorPosition(0, 15), 255);

    test_util::LogCapture log;
    channel.ValidateSiteSettings(3);
    EXPECT_FALSE(log.texts().empty()) << "a site without an interface is logged";
}

}  // namespace

}  // namespace channel_layout_test
