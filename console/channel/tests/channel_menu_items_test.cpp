// The Controls page's rules: the commands a site lists and in what order, the Up/Down modes it
// offers, what a paste from another site keeps, and which rows OK writes back.
#include "channel_site_shapes.h"
#include "channel_view_fixture.h"

#include "console/channel/channel_menu_items.h"
#include "console/document/chan_alias_edit_manager.h"
#include "testing/log_capture.h"

#include <optional>

namespace channel_menu_items_test {

namespace {

using namespace channel_menu_items;
using Bits = std::vector<std::uint32_t>;

// The bits from `first` upward, `count` of them, each the next.
Bits BitRun(Bits head, std::uint32_t first, int count)
{
    // With first 0x4 and count 3 this appends 0x4, 0x8 and 0x10 behind whatever head already
    // holds. The shift works on a 32-bit unsigned value, so n has to stay below 32; the longest
    // run used here is 18 bits, from 0x4 to 0x80000.
    for (int n = 0; n < count; ++n)
        head.push_back(first << n);
    return head;
}

// Takes head by value and hands the copy back, so the caller's vectors stay as they were. The
// order of the two parts matters, because the lists are compared element by element.
Bits Append(Bits head, const Bits& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Shapes a stored channel, reads its first site as a page row, and reduces item lists to bare
// numbers for comparison. The helpers change the record itself, so a later case on the same index
// starts from what the earlier one left, and its shape has to set again whatever that case took
// away.
class MenuItemsTest : public ChannelViewTest {
protected:
    // Returns the channel it has just shaped, so the call can stand directly as the argument of
    // GetCommandItems. The shape receives both the channel and its site, because some states, such
    // as the current site and the auxiliary I/O, belong to the channel and others, such as the
    // frequency, to the site.
    static ChannelObjectDbase& Shaped(int index, const Shape& shape)
    {
        shape(Channel(index), Site(index));
        return Channel(index);
    }
    static ChannelMenuItemData Row(int index) { return ChannelMenuItemData::FromSite(Channel(index), 0); }
    // Drops the texts but keeps the order, so one comparison fails on a missing bit, an extra bit
    // and a wrong position alike.
    static Bits BitsOf(const std::vector<CommandItem>& items)
    {
        Bits bits;
        for (const CommandItem& item : items)
            bits.push_back(item.bit);
        return bits;
    }
    static std::vector<int> ValuesOf(const std::vector<UpDownModeItem>& modes)
    {
        std::vector<int> values;
        for (const UpDownModeItem& mode : modes)
            values.push_back(mode.value);
        return values;
    }
};

TEST_F(MenuItemsTest, EachFamilyListsDisplaySizeThenItsCommandsInOrderWhenTheirStatesArePresent)
{
    // The mobile models 0 to 3 end their lists with these bits, and the order is not numeric. The
    // first four remain on a site without any state, as the stateless model 1 case shows; the last
    // three, 0x4000000, 0x8000000 and 0x2000000, are listed only while their states are present.
    const Bits mobileTail{0x800000, 0x1000000, 0x100000, 0x200000, 0x4000000, 0x8000000, 0x2000000};
    // The bits stand in the order the page lists them, not in rising order. The stateless cases
    // show what a family lists unconditionally: mobile model 4 goes from sixteen bits after
    // Display size, 0x2 to 0x10000, down to twelve, 0x4 to 0x2000, losing 0x2, 0x4000, 0x8000 and
    // 0x10000.
    const struct {
        const char* what;
        Shape shape;
        Bits bits;
    } cases[] = {
        {"Tone, every state", Typed(INTERFACE_TONE),
            {0x1, 0x2, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x200000}},
        {"DC without frequency, current site, auxiliary I/O 1 and marker tone",
            Typed(INTERFACE_DC, 0,
                [](auto& c, auto& s) {
                    // Four states are taken away and four bits fall out compared with the Tone
                    // list above: 0x2, 0x10, 0x800 and 0x200000. The remaining bits keep their
                    // relative order.
                    s.m_frequency = kStateNone;
                    c.SetCurrentSite(kStateNone);
                    c.m_aux1State = kStateNone;
                    s.m_markerToneAvailable = 0;
                }),
            {0x1, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x1000, 0x2000}},
        {"an analog site without any state", Typed(INTERFACE_NONE, 0, NoState), {0x1}},
        {"conventional digital, every state", Typed(INTERFACE_CONVENTIONAL_DIGITAL),
            {0x1, 0x2, 0x10, 0x4000, 0x20000, 0x80, 0x100, 0x800, 0x1000, 0x8000, 0x10000, 0x40000, 0x80000, 0x200000}},
        {"trunked, every state", Typed(INTERFACE_TRUNKED_DIGITAL),
            {0x1, 0x10, 0x800, 0x1000, 0x40000, 0x4000, 0x8000, 0x10000, 0x100000, 0x20000, 0x80000, 0x200000}},
        {"trunked without any state keeps Private ID and Exit Active Service",
            Typed(INTERFACE_TRUNKED_DIGITAL, 0, NoState), {0x1, 0x100000, 0x80000}},
        {"mobile model 0", Typed(INTERFACE_MOBILE, 0), Append(BitRun({0x1, 0x2, 0x400000}, 0x4, 18), mobileTail)},
        {"mobile model 2", Typed(INTERFACE_MOBILE, 2), Append(BitRun({0x1, 0x2, 0x400000}, 0x4, 9), mobileTail)},
        {"mobile model 3 without takeover",
            Typed(INTERFACE_MOBILE, 3, [](auto&, auto& s) { s.m_takeover = kStateNone; }),
            Append(BitRun({0x1, 0x2}, 0x4, 6), mobileTail)},
        {"mobile model 1 without any state", Typed(INTERFACE_MOBILE, 1, NoState),
            {0x1, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x1000, 0x2000, 0x4000, 0x800000, 0x1000000, 0x100000,
                0x200000}},
        {"mobile model 4", Typed(INTERFACE_MOBILE, 4), BitRun({0x1}, 0x2, 16)},
        {"mobile model 4 without any state", Typed(INTERFACE_MOBILE, 4, NoState), BitRun({0x1}, 0x4, 12)},
        {"an interface type of no family", Typed(9), {0x1}},
    };
    for (const auto& c : cases) {
        Shaped(4, c.shape);
        // A freshly made alias manager holds no edits, so nothing in the list comes from a working
        // copy. EXPECT lets the remaining cases run after a mismatch, and c.what names the one
        // that failed.
        EXPECT_EQ(BitsOf(GetCommandItems(Channel(4), 0, ChanAliasEditManager())), c.bits) << c.what;
    }
}

// The list has to show the edited alias while the record still holds the old one. The texts are
// compared here as well as the bits, because the aliases reach the page only as texts.
TEST_F(MenuItemsTest, AMobileModel1ListsItsButtonAliasesFromTheWorkingCopy)
{
    ChannelObjectDbase& channel = Shaped(5, Typed(INTERFACE_MOBILE, 1, [](auto& c, auto& s) {
        c.m_aux2State = kStateNone;
        s.m_markerToneAvailable = 0;
    }));
    // The reset gives the record its default names, Button C to Button M, which the list below
    // expects. It runs after the shape has made the site a mobile model 1.
    channel.ResetMobileAliases(0);
    ChanAliasEditManager aliases;
    // The arguments are channel 5, site 0, the kind of alias, the alias index and the new text.
    // Index 9 counts the listed buttons from Button C: bit 0x800 has no entry for this model, so
    // Button K is 7, Button L is 8 and Button M, bit 0x4000, is 9.
    aliases.SetAlias(5, 0, ChanAliasEditManager::kControlHeadButton, 9, "Horn");
    const std::vector<CommandItem> expected{
        {0x1, "Display size"},
        {0x2, "Site select"},
        {0x400000, "Takeover"},
        {0x10, "Button C"},
        {0x20, "Button D"},
        {0x40, "Button E"},
        {0x80, "Button F"},
        {0x100, "Button G"},
        {0x200, "Button H"},
        {0x400, "Button I"},
        {0x1000, "Button K"},
        {0x2000, "Button L"},
        {0x4000, "Horn"},
        {0x800000, "Scroll up"},
        {0x1000000, "Scroll down"},
        {0x100000, "Select"},
        {0x200000, "Menu/Home"},
        {0x4000000, "Auxiliary I/O 1"},
    };
    EXPECT_EQ(GetCommandItems(channel, 0, aliases), expected);
    // Reads the record after the listing, so it also shows that building the list does not carry
    // the working copy over into the channel.
    EXPECT_EQ(channel.GetSiteButtonAliases(0)[9], "Button M") << "the record keeps its alias until OK";
}

// The same bit stands for different commands in different families: 0x2000 is Cancel on mobile
// model 4 and Mute R2 on Tone. Even within the mobile family 0x100000 reads Exit/Escape on model 3
// and Select on model 0, so a mask means nothing without its interface type and model.
TEST_F(MenuItemsTest, FixedTextsOfTheRadiosAndAnUnknownModelLogged)
{
    const auto text = [&](const Shape& shape, std::uint32_t bit) {
        for (const CommandItem& item : GetCommandItems(Shaped(6, shape), 0, ChanAliasEditManager()))
            if (item.bit == bit)
                return item.text;
        // A bit that is not listed gives this marker, so a failed comparison shows a missing
        // command rather than a wrong text. The explicit std::string is needed because both
        // returns of the lambda must deduce the same type.
        return std::string("(none)");
    };
    EXPECT_EQ(text(Typed(INTERFACE_MOBILE, 3), 0x100000), "Exit/Escape");
    EXPECT_EQ(text(Typed(INTERFACE_MOBILE, 0), 0x100000), "Select");
    EXPECT_EQ(text(Typed(INTERFACE_MOBILE, 4), 0x4), "CH+ and CH-");
    EXPECT_EQ(text(Typed(INTERFACE_MOBILE, 4), 0x2000), "Cancel");
    EXPECT_EQ(text(Typed(INTERFACE_CONVENTIONAL_DIGITAL), 0x4000), "Encryption mode");
    EXPECT_EQ(text(Typed(INTERFACE_CONVENTIONAL_DIGITAL), 0x8000), "Tovix phone patch inhibit");
    EXPECT_EQ(text(Typed(INTERFACE_TRUNKED_DIGITAL), 0x20000), "Call Alert Status");
    EXPECT_EQ(text(Typed(INTERFACE_TONE), 0x2000), "Mute R2");

    // The capture starts only after the texts above have been read, so it sees just the one
    // listing that follows. Model 6 gets Display size, 0x2, 0x400000 and the common mobile tail,
    // but no button bits between them.
    test_util::LogCapture log;
    EXPECT_EQ(BitsOf(GetCommandItems(Shaped(6, Typed(INTERFACE_MOBILE, 6)), 0, ChanAliasEditManager())),
        (Bits{0x1, 0x2, 0x400000, 0x800000, 0x1000000, 0x100000, 0x200000, 0x4000000, 0x8000000, 0x2000000}));
    EXPECT_EQ(log.texts(), std::vector<std::string>{""});
}

// Modes 0 and 1 are offered to every site in the table, even one of no family. The mobile family
// adds 6; the others add modes according to the commands listed or, when trunked, the talkgroup
// count. The order is that of the page, so conventional digital lists 8 before 7.
TEST_F(MenuItemsTest, UpDownModesFollowTheFamilyAndTheCommandsListed)
{
    const struct {
        const char* what;
        Shape shape;
        std::vector<int> values;
    } cases[] = {
        {"mobile model 1", Typed(INTERFACE_MOBILE, 1), {0, 1, 6}},
        {"conventional digital with frequency, key and digital mode", Typed(INTERFACE_CONVENTIONAL_DIGITAL),
            {0, 1, 4, 8, 7}},
        {"conventional digital without frequency",
            Typed(INTERFACE_CONVENTIONAL_DIGITAL, 0, [](auto&, auto& s) { s.m_frequency = kStateNone; }), {0, 1, 8, 7}},
        {"Tone with frequency and private line", Typed(INTERFACE_TONE), {0, 1, 4, 5}},
        {"analog without frequency", Typed(INTERFACE_NONE, 0, [](auto&, auto& s) { s.m_frequency = kStateNone; }),
            {0, 1, 5}},
        {"trunked with talkgroups", Typed(INTERFACE_TRUNKED_DIGITAL, 0, [](auto&, auto& s) { s.m_talkgroupCount = 3; }),
            {0, 1, 9}},
        {"trunked without talkgroups",
            Typed(INTERFACE_TRUNKED_DIGITAL, 0, [](auto&, auto& s) { s.m_talkgroupCount = 0; }), {0, 1}},
        {"no family", Typed(9), {0, 1}},
    };
    for (const auto& c : cases) {
        ChannelObjectDbase& channel = Shaped(7, c.shape);
        // The commands come from the same record first, because GetUpDownModes works from that
        // list: without a frequency state the frequency command is not listed, and mode 4
        // disappears with it.
        const auto commands = GetCommandItems(channel, 0, ChanAliasEditManager());
        EXPECT_EQ(ValuesOf(GetUpDownModes(channel, 0, commands)), c.values) << c.what;
    }

    Shaped(7, Typed(INTERFACE_MOBILE, 4));
    // The empty command list shows that a mobile site gets mode 6 without any command behind it.
    // Its text depends on the model: model 4 has the channel wording, model 2 the scroll wording.
    EXPECT_EQ(GetUpDownModes(Channel(7), 0, {}),
        (std::vector<UpDownModeItem>{
            {0, "No up/down buttons"}, {1, "Volume control"}, {6, "Channel up/down control"}}));
    Shaped(7, Typed(INTERFACE_MOBILE, 2));
    EXPECT_EQ(GetUpDownModes(Channel(7), 0, {}).back().text, "Scroll up/down control");
    // A command list item that starts with a command's text, in any case, offers its mode.
    Shaped(7, Typed(INTERFACE_DC));
    EXPECT_EQ(GetUpDownModes(Channel(7), 0, {{0x1, "Display size"}, {0x20, "PRIVATE LINE 2"}}),
        (std::vector<UpDownModeItem>{{0, "No up/down buttons"}, {1, "Volume control"}, {5, "Private line control"}}));
    // The text decides here, not the bit: 0x2 is the frequency bit on Tone, but "Radio frequency"
    // does not start with the command's text, so mode 4 is not offered.
    EXPECT_EQ(ValuesOf(GetUpDownModes(Channel(7), 0, {{0x1, "Display size"}, {0x2, "Radio frequency"}})),
        (std::vector<int>{0, 1}));
}

TEST_F(MenuItemsTest, APasteNeedsTheSameFamilyAndTellsWhatTheDestinationCannotKeep)
{
    // The mask and the mode are those of the source row. An expected nullopt means that the paste
    // is refused outright; otherwise PasteCheck holds the source bits that the destination cannot
    // take and whether the mode fits it.
    const struct {
        const char* what;
        Shape destination;
        Shape source;
        int mask, mode;
        std::optional<PasteCheck> expected;
    } cases[] = {
        {"Tone onto DC without private line",
            Typed(INTERFACE_DC, 0, [](auto&, auto& s) { s.m_privateLine = kStateNone; }), Typed(INTERFACE_TONE), 0x22,
            5, PasteCheck{0x20, false}},
        {"Tone onto a complete DC site", Typed(INTERFACE_DC), Typed(INTERFACE_TONE), 0x2033ff, 5, PasteCheck{0, true}},
        {"trunked onto Tone", Typed(INTERFACE_TONE), Typed(INTERFACE_TRUNKED_DIGITAL), 0x1, 0, std::nullopt},
        {"conventional digital onto trunked", Typed(INTERFACE_TRUNKED_DIGITAL), Typed(INTERFACE_CONVENTIONAL_DIGITAL),
            0x1, 0, std::nullopt},
        {"mobile model 2 onto model 1", Typed(INTERFACE_MOBILE, 1), Typed(INTERFACE_MOBILE, 2), 0x1, 0, std::nullopt},
        {"onto no family", Typed(9), Typed(9), 0x1, 0, std::nullopt},
        {"analog without frequency: mode 4 and its bit",
            Typed(INTERFACE_TONE_AND_DC, 0, [](auto&, auto& s) { s.m_frequency = kStateNone; }), Typed(INTERFACE_NONE),
            0x3, 4, PasteCheck{0x2, false}},
        {"analog without marker tone or mute R2",
            Typed(INTERFACE_TONE, 0,
                [](auto&, auto& s) {
                    // The mask 0x202001 asks for marker tone, mute R2 and Display size. The first
                    // two have lost their states, giving 0x200000 + 0x2000 = 0x202000, and Display
                    // size stays. Mode 1 needs no state, so it still fits.
                    s.m_markerToneAvailable = 0;
                    s.m_muteR2 = kStateNone;
                }),
            Typed(INTERFACE_TONE), 0x202001, 1, PasteCheck{0x202000, true}},
        {"conventional digital without key selected or key index",
            Typed(INTERFACE_CONVENTIONAL_DIGITAL, 0,
                [](auto&, auto& s) {
                    // Of 0xA0001 the bits 0x80000 and 0x20000 need these two states, so 0xA0000 is
                    // reported. Mode 7 goes with them, which makes modeFits false as well.
                    s.m_keySelected = kStateNone;
                    s.m_keyIndex = kStateNone;
                }),
            Typed(INTERFACE_CONVENTIONAL_DIGITAL), 0xA0001, 7, PasteCheck{0xA0000, false}},
        {"conventional digital without digital encryption: mode 8",
            Typed(INTERFACE_CONVENTIONAL_DIGITAL, 0, [](auto&, auto& s) { s.m_digitalEncryptionMode = kStateNone; }),
            Typed(INTERFACE_CONVENTIONAL_DIGITAL), 0x1, 8, PasteCheck{0, false}},
        {"trunked without current talkgroup: mode 9 and its bit",
            Typed(INTERFACE_TRUNKED_DIGITAL, 0, [](auto&, auto& s) { s.m_talkgroup = kStateNone; }),
            Typed(INTERFACE_TRUNKED_DIGITAL), 0x184000, 9, PasteCheck{0x4000, false}},
        {"trunked without current site or call alert status",
            Typed(INTERFACE_TRUNKED_DIGITAL, 0,
                [](auto& c, auto& s) {
                    // The mask 0x1A0010 consists of 0x100000, 0x80000, 0x20000 and 0x10. The first
                    // two are listed on a trunked site without any state, so only 0x20000 and 0x10
                    // are reported, together 0x20010.
                    c.SetCurrentSite(kStateNone);
                    s.m_privateCallState = kStateNone;
                }),
            Typed(INTERFACE_TRUNKED_DIGITAL), 0x1A0010, 1, PasteCheck{0x20010, true}},
        {"mobile keeps the site select with one interface per site",
            Typed(INTERFACE_MOBILE, 1, [](auto& c, auto&) { c.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE); }),
            Typed(INTERFACE_MOBILE, 1), 0x2, 4, PasteCheck{0, true}},
        {"mobile drops the site select in any other site mode",
            Typed(INTERFACE_MOBILE, 1, [](auto& c, auto&) { c.SetSiteMode(SITE_MODE_MAIN_STANDBY); }),
            Typed(INTERFACE_MOBILE, 1), 0x2, 0, PasteCheck{0x2, true}},
        {"mobile model 0 without takeover, auxiliary I/O 2 and marker tone",
            Typed(INTERFACE_MOBILE, 0,
                [](auto& c, auto& s) {
                    // This site mode keeps bit 0x2 out of the result. What remains to be reported
                    // is 0x8000000 + 0x2000000 + 0x400000 = 0xA400000, one bit for each of the
                    // three missing states.
                    c.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
                    s.m_takeover = kStateNone;
                    s.m_markerToneAvailable = 0;
                    c.m_aux2State = kStateNone;
                }),
            Typed(INTERFACE_MOBILE, 0), 0xEFFFFFF, 6, PasteCheck{0xA400000, true}},
        {"mobile model 4 without auxiliary I/O 1 and marker tone",
            Typed(INTERFACE_MOBILE, 4,
                [](auto& c, auto& s) {
                    // With the site select kept by the site mode, only the bits of marker tone and
                    // auxiliary I/O 1 are left over from 0x1FFFF: 0x10000 + 0x4000 = 0x14000.
                    c.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
                    s.m_markerToneAvailable = 0;
                    c.m_aux1State = kStateNone;
                }),
            Typed(INTERFACE_MOBILE, 4), 0x1FFFF, 6, PasteCheck{0x14000, true}},
    };
    for (const auto& c : cases) {
        Shaped(11, c.destination);
        Shaped(12, c.source);
        ChannelMenuItemData source = Row(12);
        // The mask and mode are set on the row, not on channel 12, so the check has to work from
        // the row's own values rather than read the source site again.
        source.m_commandMask = c.mask;
        source.m_upDownMode = c.mode;
        const std::optional<PasteCheck> check = CheckPaste(Row(11), source);
        // ASSERT stops the test here because the lines below dereference both optionals; past this
        // point both have a value or neither has.
        ASSERT_EQ(check.has_value(), c.expected.has_value()) << c.what;
        if (!check)
            continue;
        EXPECT_EQ(check->incompatibleBits, c.expected->incompatibleBits) << c.what;
        EXPECT_EQ(check->modeFits, c.expected->modeFits) << c.what;
        EXPECT_EQ(check->LosesSettings(), c.expected->incompatibleBits != 0 || !c.expected->modeFits) << c.what;
    }
    EXPECT_FALSE(CheckPaste(ChannelMenuItemData(), Row(12)).has_value()) << "a row without a channel";

    // Channels 11 and 12 still have the shapes of the last table case, both mobile model 4. The
    // paste replaces the destination's mask instead of adding to it: 0x22 without the bit 0x20
    // leaves 0x2, and the old 0x4 is gone.
    ChannelMenuItemData destination = Row(11);
    destination.m_commandMask = 0x4;
    ChannelMenuItemData source = Row(12);
    source.m_commandMask = 0x22;
    source.m_upDownMode = 5;
    PasteSettings(destination, source, 0x20);
    EXPECT_EQ(destination.m_commandMask, 0x2);
    EXPECT_EQ(destination.m_upDownMode, 5) << "the page's refresh drops a mode the site cannot use";
}

TEST_F(MenuItemsTest, ARowIsReadFromItsSiteAndWrittenBackOnlyWhenChangedAndStillTheSameInterface)
{
    ChannelObjectDbase& channel = Channel(20);
    // The site mode and the count come first, because the lines after them write to site 1, which
    // needs a count of two.
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    channel.SetSiteInterfaceType(1, INTERFACE_MOBILE);
    channel.SetSiteRadioModel(1, 2);
    channel.SetSiteMenuItemMask(1, 0x31);
    channel.SetSiteUpDownMode(1, 6);
    const ChannelMenuItemData read = ChannelMenuItemData::FromSite(channel, 0x101);
    EXPECT_EQ(read.m_siteIndex, 1) << "the low 8 bits of the site";
    EXPECT_EQ(read.m_pChannel, &channel);
    EXPECT_EQ(read.m_commandMask, 0x31);
    EXPECT_EQ(read.m_upDownMode, 6);
    EXPECT_EQ(read.m_interfaceType, INTERFACE_MOBILE);
    EXPECT_EQ(read.m_radioModel, 2);
    const ChannelMenuItemData fresh;
    EXPECT_EQ(fresh.m_siteIndex, 255);
    EXPECT_EQ(fresh.m_pChannel, nullptr);

    // The edit changes the row and meanwhile changes the channel behind the row's back. The mask
    // and mode are what the record holds afterwards, so a case that is not written expects the
    // starting values 0x31 and 6.
    const struct {
        const char* what;
        std::function<void(ChannelMenuItemData&)> edit;
        std::function<void()> meanwhile;
        bool written;
        int mask, mode;
    } cases[] = {
        {"unchanged", [](auto&) {}, [] {}, false, 0x31, 6},
        {"a changed mask", [](auto& r) { r.m_commandMask = 0x5; }, [] {}, true, 0x5, 6},
        {"a changed mode", [](auto& r) { r.m_upDownMode = 1; }, [] {}, true, 0x31, 1},
        {"a mode the site cannot use is written as 0", [](auto& r) { r.m_upDownMode = 4; }, [] {}, true, 0x31, 0},
        {"the interface type changed meanwhile", [](auto& r) { r.m_commandMask = 0x5; },
            [&] { channel.SetSiteInterfaceType(1, INTERFACE_TONE); }, false, 0x31, 6},
        {"the radio model changed meanwhile", [](auto& r) { r.m_commandMask = 0x5; },
            [&] { channel.SetSiteRadioModel(1, 3); }, false, 0x31, 6},
        {"the site is gone", [](auto& r) { r.m_commandMask = 0x5; }, [&] { channel.SetSiteCount(1); }, false, 0x31, 6},
    };
    for (const auto& c : cases) {
        // Every case begins from the same site 1, as an earlier one may have changed its type,
        // model, mask or mode. The count is restored before the other setters touch that site.
        channel.SetSiteCount(2);
        channel.SetSiteInterfaceType(1, INTERFACE_MOBILE);
        channel.SetSiteRadioModel(1, 2);
        channel.SetSiteMenuItemMask(1, 0x31);
        channel.SetSiteUpDownMode(1, 6);
        ChannelMenuItemData row = ChannelMenuItemData::FromSite(channel, 1);
        c.edit(row);
        // Runs after the row has been read and edited and before it is written, so the row carries
        // the old type and model while the channel already has the new ones.
        c.meanwhile();
        EXPECT_EQ(WriteMenuItems(row), c.written) << c.what;
        // The last case removes site 1, so there is no record left to read and only the return
        // value is checked.
        if (channel.GetSiteCount() < 2)
            continue;
        EXPECT_EQ(channel.GetSiteMenuItemMask(1), c.mask) << c.what;
        EXPECT_EQ(channel.GetSiteUpDownMode(1), c.mode) << c.what;
    }
}

} // namespace

}  // namespace channel_menu_items_test
