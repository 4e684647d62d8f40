// The statistics period definition view in its child window: the days it offers, how a picked
// day moves the other, OK saving the period to the statistics settings file, and the question
// before picked days are lost.
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/core/testing/local_time.h"
#include "zorm/diagnostics/stat_per_def_view.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <QApplication>
#include <QDateEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace stat_per_def_view_test {

namespace {

constexpr auto At = LocalTimeAt;

class StatPerDefViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::tzset();
        sZORMSettings = ZORMSettings{};
        // Midnights in local time, so they depend on the zone, which the fixture sets to UTC
        // before anything is converted.
        sZORMSettings.startingPeriod = At(2025, 3, 1, 0, 0);
        sZORMSettings.endingPeriod = At(2025, 3, 3, 0, 0);
        // The global points at a member of the fixture, so TearDown must clear it before that
        // member is destroyed.
        g_pConfigParser = &parser;
        area.resize(800, 600);
        area.show();
    }
    void TearDown() override
    {
        // Only a test that left its window open has something to destroy; after a close that went
        // through, the QPointer is already null.
        if (child)
            child->DestroyFrame();
        QApplication::processEvents();
        g_pConfigParser = nullptr;
        sZORMSettings = ZORMSettings{};
    }

    // Opens a new window over the settings as they stand now, so a test changes them before the
    // call. The view is a plain pointer that nothing resets; whether the window still lives must
    // be asked of child.
    void Open()
    {
        view = new FViewStatPerDef;
        child = new CChildFrame(view);
        area.addSubWindow(child);
        child->show();
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    QDateEdit& Picker(int id) { return *FindControl<QDateEdit>(*view, id); }
    // A day picked as the user picks it.
    void Pick(int id, const QDate& date) { Picker(id).setDate(date); }
    std::pair<QDate, QDate> Shown()
    {
        return {Picker(FViewStatPerDef::IDC_START_DATE).date(), Picker(FViewStatPerDef::IDC_END_DATE).date()};
    }
    bool Gone()
    {
        QApplication::processEvents();
        // Outside a running event loop, processEvents leaves deleteLater requests waiting. They
        // are sent here by hand, or the QPointer would still show a closed window as alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return child.isNull();
    }

    // The order of the members matters: the zone comes before the calendar's local time, and the
    // folders before the parser's paths.
    test_util::ScopedEnv zone{"TZ", std::string("UTC")};
    ScratchDataFolders folders{"zorm-stats-period-view"};
    // Today is fixed at 10 March 2025, which gives the pickers their last day whatever the real
    // date is.
    test_util::FixedCalendar calendar{At(2025, 3, 10, 9, 30)};
    ZORMSettingsParser parser{GetDataFolder(kConfigFolder) + "ZORMSettings.INI",
                              GetDataFolder(kStatisticsFolder) + "ZORMStats.INI"};
    RecordingFrame frame;
    QMdiArea area;
    FViewStatPerDef* view = nullptr;
    QPointer<CChildFrame> child;
};

TEST_F(StatPerDefViewTest, ThePickersOfferTheSavedDaysUpToTodayAndKeepTheEndAfterTheStart)
{
    Open();
    EXPECT_EQ(child->windowTitle(), "Statistics - Period Definition");
    EXPECT_EQ(Shown(), std::make_pair(QDate(2025, 3, 1), QDate(2025, 3, 3)));
    for (const int id : {FViewStatPerDef::IDC_START_DATE, FViewStatPerDef::IDC_END_DATE}) {
        EXPECT_EQ(Picker(id).minimumDate(), QDate(1971, 1, 1));
        EXPECT_EQ(Picker(id).maximumDate(), QDate(2025, 3, 10)) << "no day after today";
    }
    EXPECT_EQ(Picker(FViewStatPerDef::IDC_START_DATE).text(), "Saturday, March 01, 2025");
    SaveScreenshot(*child, "statistics-period-definition");

    // The start passes the end, 3 March, so the end is pulled along and the period becomes the
    // single day 5 March.
    Pick(FViewStatPerDef::IDC_START_DATE, QDate(2025, 3, 5));
    EXPECT_EQ(Shown(), std::make_pair(QDate(2025, 3, 5), QDate(2025, 3, 5))) << "a start after the end";
    Pick(FViewStatPerDef::IDC_END_DATE, QDate(2025, 3, 8));
    // With the end at 8 March, a start of 2 March still lies before it, so the end stays.
    Pick(FViewStatPerDef::IDC_START_DATE, QDate(2025, 3, 2));
    EXPECT_EQ(Shown(), std::make_pair(QDate(2025, 3, 2), QDate(2025, 3, 8))) << "a start within the period";
    // The two pickers do not act alike: an end before the start is itself moved up to the start, 2
    // March, and the start does not follow it back to 20 February.
    Pick(FViewStatPerDef::IDC_END_DATE, QDate(2025, 2, 20));
    EXPECT_EQ(Shown(), std::make_pair(QDate(2025, 3, 2), QDate(2025, 3, 2))) << "an end before the start";
    // The picker's maximum holds the day at 10 March.
    Pick(FViewStatPerDef::IDC_END_DATE, QDate(2025, 4, 1));
    EXPECT_EQ(Shown().second, QDate(2025, 3, 10)) << "an end after today";
}

TEST_F(StatPerDefViewTest, OkSavesBothDaysAtMidnightAndCloses)
{
    Open();
    Pick(FViewStatPerDef::IDC_START_DATE, QDate(2025, 3, 4));
    Pick(FViewStatPerDef::IDC_END_DATE, QDate(2025, 3, 9));
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(frame.Boxes().empty());
    // The times are 00:00, although the calendar stands at 09:30.
    EXPECT_EQ(sZORMSettings.startingPeriod, At(2025, 3, 4, 0, 0));
    EXPECT_EQ(sZORMSettings.endingPeriod, At(2025, 3, 9, 0, 0));
    // A second parser reads the files into a fresh object, which shows that the days reached the
    // disk and not only the settings in memory.
    ZORMSettings saved;
    ZORMSettingsParser(GetDataFolder(kConfigFolder) + "ZORMSettings.INI",
                       GetDataFolder(kStatisticsFolder) + "ZORMStats.INI")
        .read_settings_in(saved);
    EXPECT_EQ(saved.startingPeriod, At(2025, 3, 4, 0, 0));
    EXPECT_EQ(saved.endingPeriod, At(2025, 3, 9, 0, 0));

    // Unchanged days are saved too, through the frame's commit request.
    sZORMSettings.startingPeriod = At(2025, 3, 1, 0, 0);
    // Memory now says 1 March while the file still says 4 March. The view reports no change, so it
    // compares its days with the settings in memory and not with the file.
    Open();
    EXPECT_EQ(view->OnQueryModified(), 0);
    // The request is only queued here; the event processing in Gone carries it out.
    ASSERT_TRUE(view->Post(WM_APP_VIEW_COMMIT, 0, 0));
    EXPECT_TRUE(Gone());
    ZORMSettingsParser(GetDataFolder(kConfigFolder) + "ZORMSettings.INI",
                       GetDataFolder(kStatisticsFolder) + "ZORMStats.INI")
        .read_settings_in(saved);
    // The object held 4 March from the first reading, so 1 March can only come from the file
    // written by this commit.
    EXPECT_EQ(saved.startingPeriod, At(2025, 3, 1, 0, 0));
}

TEST_F(StatPerDefViewTest, ClosingAsksOnlyWhenTheDaysDifferFromTheSavedOnes)
{
    enum class Path { Cancel, Escape, CloseButton };
    struct Case {
        Path path;
        bool changed;
        std::optional<int> answer;  // nothing: no question is expected
        bool closes;
    };
    // With unchanged days the three ways out close at once. With a changed day the answer decides:
    // No keeps the window open, Yes closes it and drops the picked day.
    const Case cases[] = {
        {Path::Cancel, false, std::nullopt, true}, {Path::Escape, false, std::nullopt, true},
        {Path::CloseButton, false, std::nullopt, true}, {Path::Cancel, true, IDNO, false},
        {Path::Escape, true, IDYES, true},          {Path::CloseButton, true, IDNO, false},
    };
    for (const Case& c : cases) {
        // The trace names the failing case by the path's number, for example "1 changed" for
        // Escape.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.path)) + (c.changed ? " changed" : " unchanged"));
        frame.ClearBoxes();
        Open();
        if (c.changed)
            Pick(FViewStatPerDef::IDC_END_DATE, QDate(2025, 3, 6));
        EXPECT_EQ(view->OnQueryModified(), c.changed ? 1 : 0);
        // The answer must be in place before the closing step, because the question comes up
        // during it.
        if (c.answer)
            frame.AnswerBoxes({*c.answer});
        switch (c.path) {
        case Path::Cancel:
            QTest::mouseClick(FindControl<QPushButton>(*view, IDCANCEL), Qt::LeftButton);
            break;
        case Path::Escape:
            // The key goes to a date picker and not to the view, as when the user is in the field,
            // so Escape must also work from there.
            QTest::keyClick(&Picker(FViewStatPerDef::IDC_START_DATE), Qt::Key_Escape);
            break;
        case Path::CloseButton:
            child->close();
            break;
        }
        EXPECT_EQ(Gone(), c.closes);
        if (c.answer) {
            ASSERT_EQ(frame.Boxes().size(), 1u);
            EXPECT_EQ(frame.Boxes()[0].stringId, 458u);
        } else {
            EXPECT_TRUE(frame.Boxes().empty());
        }
        // The settings keep 3 March in all the cases, also where the user agreed to close with 6
        // March picked.
        EXPECT_EQ(sZORMSettings.endingPeriod, At(2025, 3, 3, 0, 0)) << "nothing saved";
        // A window kept open by No is destroyed here, because the next case's Open puts new
        // pointers in place of these.
        if (child)
            child->DestroyFrame();
        QApplication::processEvents();
    }
}

}  // namespace

}  // namespace stat_per_def_view_test
