// The features window's table: which rows a channel gets from its interface and its menu item
// mask, the rows' captions, pictures and menus, and the drawings and menus behind their ids.
#include "console/channel/channel_feature_table.h"

#include "console/document/testing/configured_records.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "support/widgets/bitmapresource.h"
#include "support/widgets/controlid.h"
#include "support/widgets/menuresource.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

namespace channel_feature_table_test {

namespace {

using namespace channel_features;
using Interface = ChannelObjectDbase::Interface;
using Shape = std::function<void(ChannelObjectDbase&, Interface&)>;

// Builds the configured records anew for a test and clears them afterwards. gtest makes a new
// fixture object per test, so changes to a channel do not carry over into the next test even
// though SysResDb_G is global.
class FeatureTableTest : public ::testing::Test {
protected:
    FeatureTableTest()
    {
        LoadConsoleStrings();
        BuildConfiguredRecords();
    }
    ~FeatureTableTest() override { SysResDb_G.RemoveAllRecords(); }

    // The index has to be that of a configured channel, because the found record is dereferenced
    // directly.
    static ChannelObjectDbase& Channel(int index)
    {
        return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
    }
    // A fresh channel shaped by the setup.
    static ChannelObjectDbase& Shaped(int index, const Shape& setup)
    {
        ChannelObjectDbase& channel = Channel(index);
        // The interface is looked up before the setup runs. A setup that calls SetCurrentSite
        // therefore still writes its fields to the interface that was current on entry.
        setup(channel, channel.CurrentInterface());
        return channel;
    }
    // Walks the features in ascending order, so an expected list has to be ascending too for the
    // comparison to succeed.
    static std::vector<int> Buttons(const FeatureTables& tables)
    {
        std::vector<int> buttons;
        for (int feature = 0; feature < kFeatureCount; ++feature) {
            if (HasButton(tables, feature))
                buttons.push_back(feature);
        }
        return buttons;
    }
    // Both ends are included: Range(14, 20) gives seven features. A first above last gives an
    // empty list.
    static std::vector<int> Range(int first, int last)
    {
        std::vector<int> range;
        for (int feature = first; feature <= last; ++feature)
            range.push_back(feature);
        return range;
    }
    // Appends the parts in the order given, without sorting or dropping duplicates. The parts must
    // already be ascending and disjoint to match what Buttons returns.
    static std::vector<int> Joined(std::initializer_list<std::vector<int>> parts)
    {
        std::vector<int> joined;
        for (const auto& part : parts)
            joined.insert(joined.end(), part.begin(), part.end());
        return joined;
    }
};

TEST_F(FeatureTableTest, SlotsMapControlsToFeaturesBothWays)
{
    // The way back from control id to feature also shows that the ids are unique: if two features
    // shared an id, the lookup could name just one of them and the other would fail here.
    for (int feature = 0; feature <= kKeypadViewButton; ++feature) {
        SCOPED_TRACE(feature);
        const FeatureSlot& slot = Slot(feature);
        EXPECT_EQ(FeatureOfControl(slot.controlId), feature) << "each control id belongs to one feature";
        // A menu id exists exactly for the features of kind kMenu, so a new menu row needs both
        // its slot kind and its menu id.
        EXPECT_EQ(GetFeatureMenuId(feature) != 0, slot.kind == FeatureKind::kMenu);
    }
    // Slot 70 has no control and carries id 0. Looking up 0 must still give -1, or a widget
    // without an id would be taken for that slot's feature.
    EXPECT_EQ(Slot(70).controlId, 0);
    EXPECT_EQ(FeatureOfControl(0), -1);
    EXPECT_EQ(FeatureOfControl(1697), -1) << "the talkgroup list is not a row";

    // Fixed numbers for samples of the slot kinds, since the loop above would also pass if ids
    // were swapped between features. The sampled rows 12, 20 and 29 have control id 1413 plus the
    // feature (12 gives 1425), while hold row 40 lies outside that run with 1738.
    const std::vector<std::pair<int, FeatureSlot>> samples = {
        {2, {1402, FeatureKind::kListRow}},  {59, {1700, FeatureKind::kListRow}}, {12, {1425, FeatureKind::kHold}},
        {20, {1433, FeatureKind::kHold}},    {29, {1442, FeatureKind::kHold}},    {40, {1738, FeatureKind::kHold}},
        {60, {1693, FeatureKind::kToggle}},  {62, {1698, FeatureKind::kToggle}},  {64, {1696, FeatureKind::kPush}},
        {66, {1414, FeatureKind::kStatus}},  {67, {1415, FeatureKind::kTitle}},   {69, {1483, FeatureKind::kTitle}},
        {63, {1699, FeatureKind::kMenu}},
    };
    for (const auto& [feature, slot] : samples) {
        EXPECT_EQ(Slot(feature).controlId, slot.controlId) << feature;
        EXPECT_EQ(Slot(feature).kind, slot.kind) << feature;
    }
    EXPECT_EQ(GetFeatureMenuId(7), 1451);
    EXPECT_EQ(GetFeatureMenuId(58), 445);
}

// Fills the tables for one channel per case and compares the complete list of buttons, so a row
// too many fails as well as a missing one. A row generally needs its mask bit and a usable value
// in the record, and the meaning of a bit depends on the interface type.
TEST_F(FeatureTableTest, AChannelGetsTheRowsItsInterfaceOffersAndItsMaskAllows)
{
    struct Case {
        const char* name;
        int type;
        int model;
        int mask;
        // Runs after type, model and mask have been set, so it can add to them or replace them.
        Shape more;
        std::vector<int> buttons;
    };
    const Shape nothing = [](auto&, auto&) {};
    // Captures by value, because the returned setup runs long after the index parameter is gone.
    const auto frequency = [](int index) { return [=](ChannelObjectDbase&, Interface& s) { s.m_frequency = index; }; };
    const auto markerTone = [](int setting) {
        return [=](ChannelObjectDbase&, Interface& s) { s.m_markerToneAvailable = setting; };
    };
    // The patch row, Close and the default position button. They are expected in every case here,
    // even with mask 0.
    const std::vector<int> common = {66, 67, 68};
    // The frequency cases differ in one value: 0xFFFF means that there is no frequency and drops
    // row 2, while 0xFFFE, not yet reported, keeps it. On mobile types, bit n from 2 on stands for
    // control-head row n + 10, so 0x800404 with model 2 gives row 12 from bit 2 and row 20 from
    // bit 10, and bit 23 adds row 30.
    const std::vector<Case> cases = {
        {"tone", INTERFACE_TONE, 0, 0x82,
         [](auto&, auto& s) {
             // Mask 0x82 is bit 0x2 for the frequency row 2 and bit 0x80 for the repeat disable
             // row 8. Both rows also need the values set here.
             s.m_frequency = 3;
             s.m_repeatDisable = 0;
         },
         {2, 8, 66, 67, 68}},
        {"mask 0 with unit ids", INTERFACE_DC, 0, 0,
         [](auto& c, auto& s) {
             s.m_frequency = 1;
             // The unit id row 0 appears because the queue has an entry, without a mask bit.
             c.m_recentUnitIds.add("1201", "Car 1");
         },
         {0, 66, 67, 68}},
        {"conventional without a frequency", INTERFACE_TONE_AND_DC, 0, 0x2, frequency(0xFFFF), common},
        {"a frequency not yet reported", INTERFACE_TONE, 0, 0x2, frequency(0xFFFE), {2, 66, 67, 68}},
        {"trunked", INTERFACE_TRUNKED_DIGITAL, 0, 0x180000, nothing, {62, 64, 66, 67, 68, 69}},
        {"trunked talkgroups only", INTERFACE_TRUNKED_DIGITAL, 0, 0x4000,
         [](auto&, auto& s) { s.m_talkgroup = 3; }, {59, 66, 67, 68, 69}},
        {"trunked call mode and status, area not reported", INTERFACE_TRUNKED_DIGITAL, 0, 0x68000,
         [](auto&, auto& s) {
             s.m_callMode = 1;
             // Unlike the frequency, a group call area of 0xFFFE removes its row: 60 is absent
             // from the expected list although the mask has a bit beyond those of rows 58 and 63.
             s.m_groupCallArea = 0xFFFE;
             s.m_privateCallState = 4;
         },
         {58, 63, 66, 67, 68, 69}},
        {"conventional digital", INTERFACE_CONVENTIONAL_DIGITAL, 0, 0x24011,
         [](auto& c, auto& s) {
             s.m_keySelected = 3;
             s.m_digitalEncryptionMode = 1;
             c.SetCurrentSite(0);
         },
         {1, 3, 6, 7, 66, 67, 68}},
        {"mobile model 2", INTERFACE_MOBILE, 2, 0x800404, nothing, {12, 20, 30, 66, 67, 68, 69}},
        {"mobile site on bit 0x2", INTERFACE_MOBILE, 0, 0x2, [](auto& c, auto&) { c.SetCurrentSite(1); },
         {3, 66, 67, 68, 69}},
        {"mobile model 1, every bit", INTERFACE_MOBILE, 1, -1, [](auto& c, auto&) { c.m_aux2State = 0; },
         Joined({{1}, Range(14, 20), Range(22, 25), Range(30, 33), {52}, Range(65, 69)})},
        {"microphone head, every bit", INTERFACE_MOBILE, 4, 0x3FFFF, nothing,
         Joined({{1, 30, 31}, Range(34, 50), Range(65, 69)})},
        {"microphone head, button alias 2 and auxiliary I/O 1", INTERFACE_MOBILE, 4, 0x4100,
         [](auto& c, auto&) { c.m_aux1State = 1; }, {45, 51, 66, 67, 68, 69}},
        {"marker tone on", INTERFACE_TONE, 0, 0x200000, markerTone(1), {65, 66, 67, 68}},
        {"marker tone setting 254", INTERFACE_TONE, 0, 0x200000, markerTone(254), common},
        {"marker tone setting 255", INTERFACE_CONVENTIONAL_DIGITAL, 0, 0x200000, markerTone(255), common},
    };
    // A channel of its own for each case, so fields set by one case cannot influence the next.
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelObjectDbase& channel = Shaped(index++, [&](auto& ch, auto& s) {
            s.m_interfaceType = c.type;
            s.m_radioModel = c.model;
            s.m_menuItemMask = c.mask;
            c.more(ch, s);
        });
        const FeatureTables tables = FillFeatureTables(channel);
        EXPECT_EQ(Buttons(tables), c.buttons);
        EXPECT_FALSE(tables.unknownInterfaceType);
    }
}

// An unknown radio model and an unknown interface type are handled apart: the model costs the
// control-head rows and is logged, the type sets unknownInterfaceType and leaves still fewer rows.
TEST_F(FeatureTableTest, AnUnknownModelOrTypeKeepsOnlyWhatIsCommon)
{
    // Capturing has to start before the tables are filled, since filling them is what writes the
    // message.
    test_util::LogCapture log;
    ChannelObjectDbase& mobile = Shaped(3, [](auto&, auto& s) {
        s.m_interfaceType = INTERFACE_MOBILE;
        s.m_radioModel = 5;
        s.m_menuItemMask = -1;
    });
    const FeatureTables tables = FillFeatureTables(mobile);
    EXPECT_EQ(Buttons(tables), Joined({{1}, Range(30, 33), Range(65, 69)})) << "no control-head button";
    EXPECT_TRUE(log.contains("Unsupported mobile type for this permission bitset. Value=5"));
    EXPECT_FALSE(tables.unknownInterfaceType);

    // With every mask bit set and a frequency present, row 2 still stays away for type 7. Row 0
    // comes from the queued unit, and the keypad view button 69 that mobile and trunked channels
    // get is missing.
    ChannelObjectDbase& unknown = Shaped(4, [](auto& c, auto& s) {
        s.m_interfaceType = 7;
        s.m_menuItemMask = -1;
        s.m_frequency = 1;
        c.m_recentUnitIds.add("1201", "Car 1");
    });
    const FeatureTables unknownTables = FillFeatureTables(unknown);
    EXPECT_EQ(Buttons(unknownTables), (std::vector<int>{0, 1, 66, 67, 68}));
    EXPECT_TRUE(unknownTables.unknownInterfaceType);
}

// HasMenuFeatures is asked without the tables having been filled, and the cases leave the values
// behind the rows, such as the call mode, unset. The answer has to follow from the type, the mask
// and the unit id queue.
TEST_F(FeatureTableTest, MenuArrowsAreNeededForTheMenusOfTheInterfaceType)
{
    struct Case {
        int type;
        int mask;
        bool unitIds;
        bool menus;
    };
    // The same bit counts differently by type: 0x40 is a menu on a tone interface but not on a
    // conventional digital one. Bits of rows without a menu, such as 0x80 for repeat disable or
    // 0x4000 for the trunked talkgroup row, need no arrow. A queued unit id is enough even with
    // mask 0, and type 7 needs none whatever its mask.
    const Case cases[] = {
        {INTERFACE_TONE, 0x40, false, true},
        {INTERFACE_TONE, 0x80, false, false},
        {INTERFACE_TONE, 0, true, true},
        {INTERFACE_MOBILE, 0x2, false, true},
        {INTERFACE_MOBILE, 0x10, false, false},
        {INTERFACE_CONVENTIONAL_DIGITAL, 0x20000, false, true},
        {INTERFACE_CONVENTIONAL_DIGITAL, 0x40, false, false},
        {INTERFACE_TRUNKED_DIGITAL, 0x40000, false, true},
        {INTERFACE_TRUNKED_DIGITAL, 0x4000, false, false},
        {7, -1, false, false},
    };
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mask " << std::hex << c.mask);
        ChannelObjectDbase& channel = Shaped(index++, [&](auto& ch, auto& s) {
            s.m_interfaceType = c.type;
            s.m_menuItemMask = c.mask;
            if (c.unitIds)
                ch.m_recentUnitIds.add("1201", "Car 1");
        });
        EXPECT_EQ(HasMenuFeatures(channel), c.menus);
    }
}

TEST_F(FeatureTableTest, CaptionsComeFromTheRecordAndAreKeptLiterally)
{
    // The marker tone captions find this name through the channel number 12 stored in another
    // channel's record.
    Channel(12).SetName("North");
    // The alias lists are copied into the setup, so the cases can share the two full lists or pass
    // short ones of their own.
    const auto mobile = [](int model, std::vector<std::string> longs, std::vector<std::string> shorts) {
        return [=](ChannelObjectDbase&, Interface& s) {
            s.m_interfaceType = INTERFACE_MOBILE;
            s.m_radioModel = model;
            s.m_controlHeadButtonAliases = longs;
            s.m_shortButtonAliases = shorts;
        };
    };
    // Both values are stored as bytes, and 255 as the channel stands for no channel at all.
    const auto marker = [](int status, int channel) {
        return [=](ChannelObjectDbase& c, Interface&) {
            c.m_markerToneState = static_cast<std::uint8_t>(status);
            c.m_markerToneChannel = static_cast<std::uint8_t>(channel);
        };
    };
    // Each alias carries its own index, so a caption shows which entry was read. Model 0 reads row
    // minus 12: row 17 gives L5 and row 29 gives L17. Model 1 starts at row 14 and skips 21: rows
    // 14 to 20 read L0 to L6, and rows 22 to 25 read L7 to L10, hence L10 for row 25.
    const std::vector<std::string> eighteen = {"L0", "L1", "L2",  "L3",  "L4",  "L5",  "L6",  "L7",  "L8",
                                               "L9", "L10", "L11", "L12", "L13", "L14", "L15", "L16", "L17"};
    // Short aliases have their own starting row. On model 0 row 17 takes S5 together with L5,
    // while on model 1 row 15 takes the first short alias with the second long one, which gives
    // "[A] Blue".
    const std::vector<std::string> six = {"S0", "S1", "S2", "S3", "S4", "S5"};
    struct Case {
        const char* name;
        Shape setup;
        int feature;
        const char* caption;
    };
    // Patch states 3 to 12 stand for patches 1 to 10, so state 5 reads "In patch 3" and 12 reads
    // "In patch 10"; 13 is past the end and counts as not patched. The soft keys 36 and 34 show
    // that the text is split at the carets, third part for row 36, and that two keys alone give no
    // caption even to row 34. "R&D" comes back with its single ampersand, so the result is not
    // escaped for Qt, which takes an ampersand as a mnemonic mark.
    const std::vector<Case> cases = {
        {"model 1 short and long", mobile(1, {"L0", "Blue"}, {"A"}), 15, "[A] Blue"},
        {"model 0 short and long", mobile(0, eighteen, six), 17, "[S5] L5"},
        {"model 0 long only", mobile(0, eighteen, six), 29, "L17"},
        {"model 1 second range", mobile(1, eighteen, six), 25, "L10"},
        {"model 1 has no 21", mobile(1, eighteen, six), 21, ""},
        {"model 2 long before the short ones", mobile(2, eighteen, six), 14, "L2"},
        {"model 3 has no 18", mobile(3, eighteen, six), 18, ""},
        {"a missing long alias", mobile(0, {"L0"}, six), 29, ""},
        {"a missing short alias", mobile(2, eighteen, {"S0"}), 16, ""},
        {"an ampersand", mobile(2, {"R&D"}, {}), 12, "R&D"},
        {"microphone head alias", mobile(4, eighteen, six), 46, "L2"},
        {"soft key", [](auto& c, auto&) { c.m_softKeyMenuText = "^Zone^Scan^Dim^Light^Menu"; }, 36, "Dim"},
        {"no soft keys", [](auto& c, auto&) { c.m_softKeyMenuText = "^Zone^Scan"; }, 34, ""},
        {"scroll up", mobile(0, {}, {}), 30, "Scroll up"},
        {"CH+", mobile(4, {}, {}), 30, "CH+"},
        {"CH-", mobile(4, {}, {}), 31, "CH-"},
        {"exit", mobile(3, {}, {}), 32, "Exit/Escape"},
        {"patch busy", [](auto& c, auto&) { c.m_patchState = 1; }, 66, "Patch busy"},
        {"patch without memory", [](auto& c, auto&) { c.m_patchState = 2; }, 66, "In patch w/o mem"},
        {"patch 3", [](auto& c, auto&) { c.m_patchState = 5; }, 66, "In patch 3"},
        {"patch 10", [](auto& c, auto&) { c.m_patchState = 12; }, 66, "In patch 10"},
        {"not patched", [](auto& c, auto&) { c.m_patchState = 13; }, 66, "Not patched"},
        {"marker tone busy", marker(2, 12), 65, "Marker Tone (busy on North)"},
        {"marker tone failed", marker(0, 12), 65, "Marker Tone (fail on North)"},
        {"marker tone on", marker(1, 12), 65, "Marker Tone"},
        {"marker tone busy on no channel", marker(2, 255), 65, "Marker Tone"},
        {"wide area", [](auto&, auto& s) { s.m_groupCallArea = 2; }, 60, "Group Call Area: Wide"},
        {"local area", [](auto&, auto& s) { s.m_groupCallArea = 1; }, 60, "Group Call Area: Local"},
        {"emergency", [](auto&, auto& s) { s.m_groupCallModifier = 1; }, 61, "Group Call Modifier: Emergency"},
        {"normal", [](auto&, auto& s) { s.m_groupCallModifier = 0; }, 61, "Group Call Modifier: Normal"},
        {"private ID without a directory", [](auto&, auto& s) { s.m_privateCallId = "0042-17"; }, 62,
         "Private ID: 0042-17"},
        {"fixed", [](auto&, auto&) {}, 54, "Tovix phone patch inhibit"},
        {"frequency row", [](auto&, auto&) {}, 2, ""},
        {"title button", [](auto&, auto&) {}, 68, ""},
    };
    int index = 20;  // past channel 12, the named one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFeatureCaption(Shaped(index++, c.setup), c.feature), QString::fromUtf8(c.caption));
    }
}

// Checks the picture pair of a row at a size index from 0 to 2. A second id of 0 means that the
// row has one picture, and two zeros that it has none.
TEST_F(FeatureTableTest, PicturesFollowTheSizeAndTheRecord)
{
    // Sets one lamp of a control-head radio. On model 0, row 12 follows lamp 25 and row 17 follows
    // lamp 30, so the lamp number is the row plus 13.
    const auto indicator = [](int model, int number, int state) {
        return [=](ChannelObjectDbase&, Interface& s) {
            s.m_interfaceType = INTERFACE_MOBILE;
            s.m_radioModel = model;
            // Lamps are numbered from 17 while the array starts at 0: lamp 25 is element 8. The
            // number must not be below 17, as the difference is converted to an unsigned index.
            s.m_digitalIndicatorStates[static_cast<std::size_t>(number - 17)] = state;
        };
    };
    const Shape none = [](auto&, auto&) {};
    struct Case {
        const char* name;
        Shape setup;
        int feature;
        int size;
        FeatureImages images;
    };
    // The lamp pictures are a base id plus the size index. Blinking, for instance, starts at 315,
    // so it is 316 at size 1 and 317 at size 2. State 1 is lit, 2 and 3 blink, and 4 shows the
    // unlit picture. A control-head row without a lamp on its model gets the plain key picture
    // from 306 on, whatever the indicators say.
    const std::vector<Case> cases = {
        {"takeover", none, 9, 2, {284, 273}},
        {"repeat disable", none, 8, 0, {243, 234}},
        {"unit id queue", none, 0, 1, {255, 0}},
        {"marker tone busy", [](auto& c, auto&) { c.m_markerToneState = 2; }, 65, 0, {451, 0}},
        {"marker tone on", [](auto& c, auto&) { c.m_markerToneState = 1; }, 65, 1, {456, 453}},
        {"model 0 lamp lit", indicator(0, 25, 1), 12, 0, {300, 0}},
        {"model 0 lamp blinking", indicator(0, 30, 2), 17, 1, {316, 0}},
        {"model 1 lamp blinking", indicator(1, 33, 3), 20, 2, {317, 0}},
        {"model 2 lamp off", indicator(2, 28, 4), 15, 1, {304, 0}},
        {"model 0 has no lamp on 18", indicator(0, 31, 1), 18, 0, {306, 0}},
        {"model 1 has no lamp on 14", indicator(1, 27, 1), 14, 2, {308, 0}},
        {"model 3 has no lamps", indicator(3, 25, 1), 12, 0, {306, 0}},
        {"model 5 has no picture on 12", indicator(5, 25, 1), 12, 1, {0, 0}},
        {"model 5 keeps the key picture on 21", indicator(5, 25, 1), 21, 1, {307, 0}},
        {"soft key", none, 36, 2, {308, 0}},
        {"select", indicator(0, 25, 0), 32, 0, {365, 0}},
        {"exit", indicator(3, 25, 0), 32, 1, {413, 0}},
        {"OK stays OK on model 3", indicator(3, 25, 0), 49, 1, {367, 0}},
        {"auxiliary input 1 active", [](auto& c, auto&) { c.m_aux1Value = 1; }, 51, 0, {355, 0}},
        {"auxiliary input 2 idle", none, 52, 2, {288, 0}},
        {"auxiliary input 2 active", [](auto& c, auto&) { c.m_aux2Value = 1; }, 52, 2, {356, 0}},
        {"private call mode", [](auto&, auto& s) { s.m_callMode = 2; }, 58, 1, {435, 0}},
        {"call alert mode", [](auto&, auto& s) { s.m_callMode = 3; }, 58, 0, {430, 0}},
        {"no call mode", [](auto&, auto& s) { s.m_callMode = 0xFFFF; }, 58, 0, {0, 0}},
        {"private ID full size", none, 62, 2, {57664, 0}},
        {"patch busy", [](auto& c, auto&) { c.m_patchState = 1; }, 66, 2, {995, 0}},
        {"in patch", [](auto& c, auto&) { c.m_patchState = 3; }, 66, 2, {289, 0}},
        {"group call area", none, 60, 1, {423, 420}},
        {"close", none, 67, 0, {143, 0}},
        {"default position", none, 68, 2, {144, 0}},
        {"keypad view", none, 69, 1, {1004, 0}},
        {"slot 70", none, 70, 1, {0, 0}},
        {"no such size", none, 9, 3, {0, 0}},
    };
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureImages images = GetFeatureImageId(Shaped(index++, c.setup), c.feature, c.size);
        EXPECT_EQ(images.in, c.images.in);
        EXPECT_EQ(images.out, c.images.out);
    }
}

// Every picture id the rows can show, with the size index it was asked at (3 for the title
// buttons, the same at every size).
std::map<int, int> ReachablePictures(ChannelObjectDbase& channel)
{
    std::map<int, int> seen;
    Interface& site = channel.CurrentInterface();
    // Models 0 to 4 are the known ones; -1 and 5 add the pictures chosen for an unknown model.
    for (int model = -1; model <= 5; ++model) {
        for (int lamp = 0; lamp <= 3; ++lamp) {
            // Six variants pair each of the three call modes with both values of the two-way
            // states, because the remainders by 3 and by 2 repeat together only after six steps.
            for (int variant = 0; variant < 6; ++variant) {
                site.m_radioModel = model;
                site.m_digitalIndicatorStates.fill(lamp);
                site.m_callMode = 1 + variant % 3;
                channel.m_aux1Value = channel.m_aux2Value = variant % 2;
                // Gives 0 or 2, that is, the marker tone not busy or busy, since the two states
                // differ in their pictures.
                channel.m_markerToneState = static_cast<std::uint8_t>(2 * (variant % 2));
                channel.m_patchState = variant % 2;
                for (int feature = 0; feature < kFeatureCount; ++feature) {
                    for (int size = 0; size <= 2; ++size) {
                        const FeatureImages images = GetFeatureImageId(channel, feature, size);
                        // The title buttons look the same at every size. Filing them under 3 keeps
                        // their ids from being reported as used at two sizes.
                        const int asked = feature >= kCloseButton ? 3 : size;
                        for (int id : {images.in, images.out}) {
                            if (id == 0)
                                continue;
                            // When the id is already present, emplace leaves the stored size alone
                            // and returns the existing entry, so the comparison is with the size
                            // seen first.
                            const auto [where, added] = seen.emplace(id, asked);
                            EXPECT_EQ(where->second, asked) << "picture " << id << " at two sizes";
                        }
                    }
                }
            }
        }
    }
    return seen;
}

TEST_F(FeatureTableTest, EveryPictureARowCanShowHasADrawingOfItsSize)
{
    InitFeatureResources();
    // The repeated call is deliberate: the drawings below must still load after the resources have
    // been set up twice.
    InitFeatureResources();
    // Indexed by the sizes that ReachablePictures returns: 0 to 2 for the rows and 3 for the title
    // buttons.
    const QSize sizes[] = {{20, 23}, {26, 28}, {36, 36}, {20, 19}};
    const std::map<int, int> pictures = ReachablePictures(Channel(1));
    // With no pictures, the loop below would pass without checking a thing.
    ASSERT_FALSE(pictures.empty());
    std::map<int, QImage> drawn;
    for (const auto& [id, size] : pictures) {
        QImage image;
        ASSERT_TRUE(LoadBitmapResource(id, image)) << id;
        // The small arrows are narrower than the other small keys.
        const bool narrowArrow = id == 1047 || id == 1050;
        EXPECT_EQ(image.size(), narrowArrow ? QSize(17, 23) : sizes[size]) << id;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << id << ": transparent around it";
        drawn[id] = image;
    }
    // The lamps, the arrows and the title buttons have drawings of their own.
    for (const auto& distinct :
         std::vector<std::vector<int>>{{306, 303, 300, 315}, {143, 144, 1004}, {1046, 1049, 1027}}) {
        // Compares each pair once. The lists hold pictures of equal size, so a difference has to
        // come from the drawing itself.
        for (std::size_t a = 0; a < distinct.size(); ++a)
            for (std::size_t b = a + 1; b < distinct.size(); ++b)
                EXPECT_NE(drawn[distinct[a]], drawn[distinct[b]]) << distinct[a] << " and " << distinct[b];
    }
}

TEST_F(FeatureTableTest, TheFeatureMenusAreReachableByTheirIds)
{
    // The menus are loaded by id below, which requires the feature resources to be set up first.
    InitFeatureResources();
    struct Case {
        int id;
        std::vector<std::pair<int, QString>> items;
    };
    // The id is 32950 plus the status number, so ten statuses end at 32960, directly below the
    // call mode items that start at 32961.
    std::vector<std::pair<int, QString>> statuses = {{32950, "No Status"}};
    for (int status = 1; status <= 10; ++status)
        statuses.emplace_back(32950 + status, QStringLiteral("Status %1").arg(status));
    // Menus 130 and 1451 hold a single item without text. Their real entries depend on the channel
    // and are put in when the menu opens; 1451 is the menu of feature 7, which then lists the
    // keys.
    const std::vector<Case> cases = {
        {130, {{32800, ""}}},
        {131, {{32841, "&Small"}, {32842, "&Medium"}, {32843, "&Full size"}}},
        {133, {{32862, "Site 1"}}},
        {134, {{32867, "Private line &1"}}},
        {135, {{32844, "&Clear"}, {32845, "Co&ded"}}},
        {1452, {{32943, "Analog"}, {32944, "Clear"}, {32945, "Coded"}}},
        {1451, {{32927, ""}}},
        {445, {{32961, "Group Call"}, {32962, "Private Call"}, {32963, "Call Alert"}}},
        {416, statuses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The popup examined below belongs to this menu, so the pointer has to stay alive until
        // the items have been read.
        const std::unique_ptr<QMenu> menu = LoadMenuResource(c.id);
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->actions().isEmpty());
        const QMenu* popup = menu->actions().front()->menu();
        ASSERT_NE(popup, nullptr) << "a button drops down the menu's first popup";
        std::vector<std::pair<int, QString>> items;
        for (const QAction* action : popup->actions())
            items.emplace_back(ControlId(*action), action->text());
        EXPECT_EQ(items, c.items);
    }
}

// Puts records with arbitrary values through the table functions. Most results are discarded: the
// point is that the calls return for values no real channel would have, with two rules checked on
// the way.
TEST_F(FeatureTableTest, RandomRecordsGiveTablesCaptionsAndPicturesSafely)
{
    // All draws come from this one seed, and the trace prints it, so a failing run can be repeated
    // with the same records.
    const std::uint64_t seed = test_util::FuzzSeed(80);
    SCOPED_TRACE(testing::Message() << "QVS_FUZZ_SEED=" << seed);
    std::mt19937_64 random(seed);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // An even draw over the whole range would rarely hit the special values, so 0xFFFF, 0xFFFE and
    // the small real states 0 to 3 get a quarter of the draws each. The rest covers negative
    // numbers and 0x10000, one past 16 bits.
    const auto state = [&] {
        switch (pick(0, 3)) {
        case 0: return 0xFFFF;
        case 1: return 0xFFFE;
        case 2: return pick(0, 3);
        default: return pick(-5, 0x10000);
        }
    };
    // Up to 20 entries exceeds the 18 control-head rows, and short or empty lists leave rows
    // without an alias. A text repeats one printable character, which may be an ampersand or a
    // caret, or is empty.
    const auto texts = [&] {
        std::vector<std::string> list(static_cast<std::size_t>(pick(0, 20)));
        for (std::string& text : list)
            text = std::string(static_cast<std::size_t>(pick(0, 6)), static_cast<char>(pick(' ', '~')));
        return list;
    };
    test_util::LogCapture quiet;  // unknown models are logged; the log is not the point here
    ChannelObjectDbase& channel = Channel(5);
    Channel(9).SetName("South");
    for (int round = 0; round < 300; ++round) {
        // Fetched again in each round, because SetCurrentSite near the end of the previous round
        // may have changed which interface is current.
        Interface& site = channel.CurrentInterface();
        site.m_interfaceType = pick(-1, 9);
        site.m_radioModel = pick(-1, 7);
        site.m_menuItemMask = static_cast<int>(random());
        for (std::int32_t* field :
             {&site.m_frequency, &site.m_privateLine, &site.m_encryptionMode, &site.m_repeatDisable, &site.m_takeover,
              &site.m_wildcard1, &site.m_wildcard2, &site.m_muteR2, &site.m_digitalEncryptionMode,
              &site.m_phonePatchInhibit, &site.m_scanControl, &site.m_autoKey, &site.m_keyIndex, &site.m_keySelected,
              &site.m_callMode, &site.m_groupCallArea, &site.m_talkgroup, &site.m_groupCallModifier,
              &site.m_privateCallState, &site.m_markerToneAvailable, &channel.m_aux1State, &channel.m_aux2State,
              &channel.m_aux1Value, &channel.m_aux2Value, &channel.m_patchState})
            *field = state();
        for (ChanDigitalIndicatorState& lamp : site.m_digitalIndicatorStates)
            lamp = state();
        site.m_controlHeadButtonAliases = texts();
        site.m_shortButtonAliases = texts();
        site.m_privateCallId = pick(0, 1) ? "0042-17" : "";
        channel.m_markerToneState = static_cast<std::uint8_t>(pick(0, 255));
        channel.m_markerToneChannel = static_cast<std::uint8_t>(pick(0, 1) ? 9 : pick(0, 255));
        // Either five proper soft keys or up to eight bare carets, which means empty parts or no
        // text at all.
        channel.m_softKeyMenuText = pick(0, 1) ? "^A^B^C^D^E" : std::string(static_cast<std::size_t>(pick(0, 8)), '^');
        channel.SetCurrentSite(pick(0, 1) ? 0xFFFF : pick(0, 4));
        // One round in four adds a unit and the others clear the queue, so it is mostly empty but
        // can grow over successive adding rounds.
        if (pick(0, 3) == 0)
            channel.m_recentUnitIds.add(std::to_string(pick(1, 9999)), "unit");
        else
            channel.m_recentUnitIds.clear();

        const FeatureTables tables = FillFeatureTables(channel);
        EXPECT_FALSE(HasButton(tables, 70));
        HasMenuFeatures(channel);
        // Starts one below the first feature and ends one past the last, so both ends of the range
        // check are exercised. The size loop does the same around 0 to 2.
        for (int feature = -1; feature <= kFeatureCount; ++feature) {
            HasButton(tables, feature);
            GetFeatureCaption(channel, feature);
            for (int size = -1; size <= 3; ++size) {
                const FeatureImages images = GetFeatureImageId(channel, feature, size);
                EXPECT_TRUE(images.in != 0 || images.out == 0) << "an out picture never stands alone";
            }
        }
    }
}

}  // namespace

}  // namespace channel_feature_table_test
