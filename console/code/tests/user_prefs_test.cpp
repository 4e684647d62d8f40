// The user preferences' General Settings and Activity Log Setting decisions without their
// windows: what typing in the number fields becomes, what storing values changes, marks and
// refreshes, what cancelling puts back, and the activity log's boxes and bits.
#include "console/code/user_prefs_actlog.h"
#include "console/code/user_prefs_general.h"

#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"
#include "support/unit_id_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace user_prefs_test {

namespace {

using Calls = std::vector<std::string>;
using Field = GeneralNumberField;

// The settings under test live in globals, so the fixture resets them before and after each test;
// otherwise a value stored by one test would be the next one's starting point.
class UserPrefsTest : public ::testing::Test {
protected:
    UserPrefsTest()
    {
        ResetConsoleVariables();
        // The recorded shell gets a default placement as its answer, set before a test body can
        // ask for one.
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        LayoutReconfigMode_G = true;
    }
    ~UserPrefsTest() override
    {
        ResetConsoleVariables();
        LayoutReconfigMode_G = false;
    }

    // The refreshes of the telephone lines: every line, whole view.
    static Calls AllLinesRefreshed()
    {
        Calls calls;
        for (int line = 0; line < 72; ++line)
            calls.push_back("UpdatePageObjects(" + std::to_string(line) + ", 102, 255, -1)");
        return calls;
    }
    Calls Refreshes() { return services.log.Take(); }

    // Members are constructed before the constructor's body runs and in this order, so the
    // services already exist when the document is built and are destroyed after it.
    RecordingServices services;
    CConsoleDoc document;
};

TEST(UserPrefsGeneralFields, TypedValuesAboveTheMaximumOrNoColumnsAreReplaced)
{
    struct Case {
        Field field;
        std::string typed;
        // An empty optional means the typed text stays as it is; a number is what the field shows
        // instead.
        std::optional<int> shown;
    };
    // The delay and the id count have only an upper limit: 45 becomes 30 and 12 becomes 10, while
    // the limits themselves and 0 stay. Columns are held at both ends, so 4 becomes 3 and -2
    // becomes 1. Empty or non-numeric text is not replaced, which lets the user clear a field
    // while typing.
    const Case cases[] = {
        {Field::CallLedDelay, "45", 30}, {Field::CallLedDelay, "30", std::nullopt}, {Field::CallLedDelay, "0", std::nullopt},
        {Field::LastPttIds, "12", 10},   {Field::LastPttIds, "10", std::nullopt},   {Field::LastPttIds, "0", std::nullopt},
        {Field::ReceiverColumns, "7", 3}, {Field::ReceiverColumns, "4", 3},         {Field::ReceiverColumns, "0", 1},
        {Field::ReceiverColumns, "-2", 1}, {Field::ReceiverColumns, "2", std::nullopt},
        {Field::CallLedDelay, "", std::nullopt}, {Field::LastPttIds, "x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedReplacement(c.field, c.typed), c.shown) << static_cast<int>(c.field) << " '" << c.typed << "'";
}

TEST(UserPrefsGeneralFields, AnEmptyFieldGivesTheCurrentValue)
{
    // The fallback depends on whether the text is a number, not on the result being zero: "x"
    // gives the current 4, but "0" is a real value and gives 0.
    EXPECT_EQ(FieldValueOr("", 4), 4);
    EXPECT_EQ(FieldValueOr("x", 4), 4);
    EXPECT_EQ(FieldValueOr("0", 4), 0);
    EXPECT_EQ(FieldValueOr("17", 4), 17);
}

TEST_F(UserPrefsTest, UnchangedValuesNeitherMarkNorRefresh)
{
    // Calls logged during setup are dropped, so the check below sees only what applying causes.
    services.log.Clear();
    EXPECT_FALSE(ApplyGeneralSettings(GeneralSettings::Current()).any);
    EXPECT_TRUE(Refreshes().empty());
    EXPECT_FALSE(document.IsConfigurationModified());
}

TEST_F(UserPrefsTest, EveryValueIsStoredAndMarksTheConfiguration)
{
    // Starts from the struct's own defaults instead of the current values. Receiver columns and
    // the enlarged area are not edited, so the result below also requires their defaults to equal
    // the reset variables.
    GeneralSettings edited;
    edited.showTooltips = false;
    edited.callLedDelay = 12;
    edited.lastPttIds = 7;
    edited.uniqueChanDlgLocation = true;
    edited.uniquePhoneDlgLocation = true;
    edited.phoneRingingOnTab = false;
    edited.channelEmergOnTab = false;
    services.log.Clear();
    // Only the first flag is set: these values change the configuration without needing a refresh.
    EXPECT_EQ(ApplyGeneralSettings(edited), (GeneralSettingsChange{true, false, false}));
    EXPECT_TRUE(Refreshes().empty());
    EXPECT_EQ(GeneralSettings::Current(), edited);
    // The number of last ids is kept in a global outside CMiscVariables. Reading it directly shows
    // that the value got there, which the comparison through Current() alone would not.
    EXPECT_EQ(UnitIdListMax_G, 7);
    EXPECT_FALSE(CMiscVariables::m_bChannelEmergOnTab);
    EXPECT_TRUE(document.IsConfigurationModified());
}

TEST_F(UserPrefsTest, NewReceiverColumnsRefreshTheReceiverLists)
{
    // Starting from the current values leaves one difference, 1 to 2 columns, so the single
    // refresh expected below can come from nothing else.
    GeneralSettings edited = GeneralSettings::Current();
    edited.receiverColumns = 2;
    services.log.Clear();
    ApplyGeneralSettings(edited);
    EXPECT_EQ(Refreshes(), Calls{"UpdatePageObjects(0, 135, 3, -1)"});
    EXPECT_EQ(CMiscVariables::m_iReceiverColumn, 2);
    EXPECT_TRUE(document.IsConfigurationModified());
}

TEST_F(UserPrefsTest, ReceiverColumnsOutsideOneToThreeAreIgnored)
{
    // These are the nearest values on either side of 1 to 3. Applying does not clamp as typing
    // does: 4 is dropped and the variable keeps its 1, so the second round starts from the same
    // state as the first.
    for (const int columns : {0, 4}) {
        GeneralSettings edited = GeneralSettings::Current();
        edited.receiverColumns = columns;
        services.log.Clear();
        EXPECT_FALSE(ApplyGeneralSettings(edited).any) << columns;
        EXPECT_EQ(CMiscVariables::m_iReceiverColumn, 1);
        EXPECT_TRUE(Refreshes().empty());
        EXPECT_FALSE(document.IsConfigurationModified());
    }
}

TEST_F(UserPrefsTest, TheEnlargedIndicatorsAreaRefreshesEveryLine)
{
    GeneralSettings edited = GeneralSettings::Current();
    edited.enlargedPhoneIndArea = true;
    services.log.Clear();
    // The third flag goes with the enlarged area, which is the change that costs a refresh of all
    // 72 lines.
    EXPECT_EQ(ApplyGeneralSettings(edited), (GeneralSettingsChange{true, false, true}));
    EXPECT_TRUE(CMiscVariables::m_bEnlargedPhoneIndArea);
    EXPECT_EQ(Refreshes(), AllLinesRefreshed());
}

TEST_F(UserPrefsTest, RestoringPutsTheSavedValuesAndMarkBackWithTheSameRefreshes)
{
    // This copy must be taken before applying, since Current() reads the live variables and would
    // afterwards return the edits.
    const GeneralSettings saved = GeneralSettings::Current();
    GeneralSettings edited = saved;
    edited.receiverColumns = 3;
    edited.enlargedPhoneIndArea = true;
    edited.lastPttIds = 0;
    ApplyGeneralSettings(edited);
    // Without the mark set here, the final check that restoring clears it would prove nothing.
    ASSERT_TRUE(document.IsConfigurationModified());
    services.log.Clear();

    RestoreGeneralSettings(saved, false);
    EXPECT_EQ(GeneralSettings::Current(), saved);
    Calls expected{"UpdatePageObjects(0, 135, 3, -1)"};
    for (const std::string& line : AllLinesRefreshed())
        expected.push_back(line);
    EXPECT_EQ(Refreshes(), expected);
    EXPECT_FALSE(document.IsConfigurationModified());
}

TEST_F(UserPrefsTest, RestoringKeepsAConfigurationThatWasAlreadyModified)
{
    // The mark stands for changes made before the settings were opened. It is handed over as the
    // second argument, and restoring must not lose it.
    document.SetConfigurationModified(true);
    RestoreGeneralSettings(GeneralSettings::Current(), true);
    EXPECT_TRUE(document.IsConfigurationModified());
}

TEST(UserPrefsActLog, OnlyALoneTickedBoxIsDisabled)
{
    // The result is the zero-based position of the one ticked box. With two ticked or none there
    // is no such box, whatever the number of boxes.
    EXPECT_EQ(LoneTickedBox({true, false, false, false}), 0u);
    EXPECT_EQ(LoneTickedBox({false, false, false, false, false, true}), 5u);
    EXPECT_EQ(LoneTickedBox({true, true, false, false}), std::nullopt);
    EXPECT_EQ(LoneTickedBox({false, false, false, false}), std::nullopt);
}

TEST(UserPrefsActLog, TheBoxesSetTheirBitsAndKeepTheOthers)
{
    // The first argument holds the current bits, the second those of the boxes. In the third case
    // 0x8C0F keeps 0x8C00, which no box owns, and its low 0x0F gives way to 0x81, making 0x8C81.
    // The last case shows that bits without a box are ignored in the second argument, so 0xF000
    // clears the boxes and sets nothing.
    EXPECT_EQ(ActLogTabsWith(0x00CF, 0x01CF), 0x01CF);
    EXPECT_EQ(ActLogTabsWith(0x03FF, 0x0088), 0x0088);
    EXPECT_EQ(ActLogTabsWith(0x8C0F, 0x0081), 0x8C81);
    EXPECT_EQ(ActLogTabsWith(0x00CF, 0xF000), 0x0000);
}

TEST_F(UserPrefsTest, ActivityLogBitsMarkTheConfigurationOnlyWhenTheyChange)
{
    // Seeding the variable directly leaves the document unmarked, so a mark can only come from
    // ApplyActLogTabs.
    CMiscVariables::m_wActLogTabs = 0x02CF;
    EXPECT_FALSE(ApplyActLogTabs(0x02CF));
    EXPECT_FALSE(document.IsConfigurationModified());

    // One differing bit, 0x0100, is enough to count as a change.
    EXPECT_TRUE(ApplyActLogTabs(0x03CF));
    EXPECT_EQ(CMiscVariables::m_wActLogTabs, 0x03CF);
    EXPECT_TRUE(document.IsConfigurationModified());
}

}  // namespace

}  // namespace user_prefs_test
