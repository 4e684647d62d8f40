// The system general editor on a document under the recording main frame, with its own settings
// file: the alarm type written to the file and given to the alarm manager, the external clock and
// the date and time rights it takes (asked once), the regions of a Send Update, the stored
// source shown without a question, the field ranges, a system whose only console logs the call
// events, the end of a live update, random records, its command in the program, and the picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/fview_sys_gen.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace fview_sys_gen_test {

namespace {

using View = FViewSysGen;

// Consoles Csl0 to Csl3; Csl0 and Csl2 hold the date and time right.
Dbase ClockDb()
{
    Dbase dbase;
    for (int c = 0; c < 4; ++c) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = "Csl" + std::to_string(c);
        console.m_bDateTimeSetup = c == 0 || c == 2;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(c), console);
    }
    dbase.m_SysFeature.m_strSystemName = "North";
    return dbase;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SysGenTest : public EditorViewTest<View> {
protected:
    SysGenTest()
        : m_parser((m_scratch.path() / "ZORMSettings.INI").string(), (m_scratch.path() / "ZORMStats.INI").string()),
          m_savedSettings(sZORMSettings), m_savedParser(g_pConfigParser)
    {
        sZORMSettings = ZORMSettings{};
        sZORMSettings.alarmType = 1;
        sZORMSettings.updateBios = false;
        g_pConfigParser = &m_parser;
    }
    ~SysGenTest() override
    {
        g_pConfigParser = m_savedParser;
        sZORMSettings = m_savedSettings;
        ZormFrame::State().m_pConsoleTime.reset();
        ZormFrame::State().m_pSysSystemDb.reset();
    }
    bool Enabled(int id) const { return FindControl(*view, id)->isEnabled(); }
    std::string SettingsFile() const { return FileText(m_scratch.path() / "ZORMSettings.INI"); }
    static void Type(QLineEdit& edit, const QString& keys)
    {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, keys);
    }
    void Answer(bool success)
    {
        view->Post(WM_APP_LIVE_UPDATE_RESULT, success ? 1 : 0, 0);
        Pump();
    }

    test_util::ScratchFolder m_scratch{"zorm-sysgen"};
    ZORMSettingsParser m_parser;
    ZORMSettings m_savedSettings;
    ZORMSettingsParser* m_savedParser;
};

TEST_F(SysGenTest, ChoosingTheExternalClockAsksOnceAndSendsTheRecordsAndTheConsolesThatLostTheRight)
{
    UseDbase(ClockDb());
    EnterLiveMode();
    OpenView();
    EXPECT_TRUE(frame.Boxes().empty());
    EXPECT_FALSE(view->Host().isEnabled());
    frame.AnswerBoxes({IDYES});
    Choose(view->Source(), View::kSourceExternal);
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].text, View::kRightsQuestion);
    EXPECT_EQ(frame.Boxes()[0].autoResult, IDNO);
    EXPECT_EQ(Items(view->Host()), (std::vector<QString>{"Csl0", "Csl1", "Csl2", "Csl3"}));
    EXPECT_TRUE(view->Host().isEnabled());
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{2, 1, 0, 100, 37}, {20, 1, 0, 419391, 9}, {3, 0, 0, 281, 146}, {3, 2, 0, 579, 146}}));
    EXPECT_EQ(frame.Boxes().size(), 1u) << "asked once";
    const auto consoles = doc.GetConsoles(1);
    EXPECT_FALSE((*consoles)[0].m_bDateTimeSetup);
    EXPECT_FALSE((*consoles)[2].m_bDateTimeSetup);
    EXPECT_EQ(doc.GetSysFeature(1)->m_nClockSource, View::kSourceExternal);
    EXPECT_EQ(doc.GetClockSync()->m_bExternal, 1);
    EXPECT_TRUE(Logged("[Clock Source] has changed to \"External\""));

    // No keeps "ZORM" and the rights.
    Answer(true);
    Dbase again = ClockDb();
    UseDbase(again);
    OpenView();
    frame.ClearBoxes();
    frame.AnswerBoxes({IDNO});
    Choose(view->Source(), View::kSourceExternal);
    EXPECT_EQ(view->Source().GetSelectedItem(true), View::kSourceProgram);
    EXPECT_TRUE((*view->Consoles())[0].m_bDateTimeSetup);
}

TEST_F(SysGenTest, TheStoredExternalSourceIsShownWithoutAQuestionAndKept)
{
    Dbase dbase = ClockDb();
    dbase.m_SysFeature.m_nClockSource = View::kSourceExternal;
    dbase.m_ClockSync.m_bExternal = 1;
    dbase.m_ClockSync.m_byHostCsl = 3;
    UseDbase(dbase);
    OpenView();
    EXPECT_TRUE(frame.Boxes().empty());
    EXPECT_EQ(view->Source().GetSelectedItem(true), View::kSourceExternal);
    EXPECT_EQ(view->Host().currentText(), QStringLiteral("Csl3"));
    Type(view->Name(), "South");
    Press(IDOK);
    EXPECT_EQ(doc.GetSysFeature(1)->m_nClockSource, View::kSourceExternal);
    EXPECT_EQ(doc.GetClockSync()->m_byHostCsl, 3);
    EXPECT_TRUE((*doc.GetConsoles(1))[0].m_bDateTimeSetup) << "nothing was asked, nothing taken";
}

TEST_F(SysGenTest, OnlyTheAlarmTypeChangedSendsTheClockRegionAndSavesTheSettingsAtOnce)
{
    UseDbase(ClockDb());
    EnterLiveMode();
    OpenView();
    Choose(view->Alarm(), 2);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{20, 0, 0, 419391, 9}}));
    EXPECT_EQ(sZORMSettings.alarmType, 2);
    EXPECT_EQ(doc.GetAlarmManager().GetAlarmType(), 2);
    EXPECT_NE(SettingsFile().find("Alarm Type = 2"), std::string::npos) << SettingsFile();

    // A failed update puts the alarm type back everywhere.
    Answer(false);
    EXPECT_EQ(sZORMSettings.alarmType, 1);
    EXPECT_EQ(doc.GetAlarmManager().GetAlarmType(), 1);
    EXPECT_NE(SettingsFile().find("Alarm Type = 1"), std::string::npos);
}

TEST_F(SysGenTest, ASucceededUpdateBackToThisProgramSetsTheClockAndUpdateBios)
{
    Dbase dbase = ClockDb();
    dbase.m_SysFeature.m_nClockSource = View::kSourceExternal;
    dbase.m_ClockSync.m_bExternal = 1;
    UseDbase(dbase);
    EnterLiveMode();
    OpenView();
    Choose(view->Source(), View::kSourceProgram);
    Press(IDOK);
    ASSERT_FALSE(Queued().empty());
    ZormFrame::State().m_pSysSystemDb.reset();
    ZormFrame::State().m_pConsoleTime.reset();
    Answer(true);
    EXPECT_TRUE(ZormFrame::State().m_pConsoleTime.has_value()) << "the frame clock took the PC's time";
    EXPECT_TRUE(ZormFrame::State().m_pSysSystemDb) << "the frame retook the system feature record";
    EXPECT_TRUE(sZORMSettings.updateBios);
    EXPECT_NE(SettingsFile().find("Update Bios = True"), std::string::npos) << SettingsFile();
}

TEST_F(SysGenTest, FieldsOutOfRangeOrEmptyKeepOkDisabled)
{
    UseDbase(ClockDb());
    OpenView();
    EXPECT_EQ(view->Name().text(), QStringLiteral("North"));
    const struct {
        QLineEdit* edit;
        const char* bad;
        const char* good;
    } cases[] = {
        {&view->Name(), "", "North"},
        {&view->Hangover(), "", "30000"},
        {&view->CallerIdTime(), "", "60"},
    };
    for (const auto& c : cases) {
        Type(*c.edit, c.bad);
        if (QString(c.bad).isEmpty())
            c.edit->clear();
        EXPECT_FALSE(Enabled(IDOK)) << c.good;
        Type(*c.edit, c.good);
        EXPECT_TRUE(Enabled(IDOK)) << c.good;
    }
    // Typing beyond the range never reaches the edit's value.
    Type(view->Hangover(), "30001");
    Press(IDOK);
    EXPECT_LE(doc.GetSysFeature(1)->m_wPhoneHangover, 30000);
}

TEST_F(SysGenTest, TheOnlyConsoleLoggingTheCallEventsOffersNoExternalClock)
{
    Dbase dbase;
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_strName = "Only";
    dbase.m_CslsAr.SetAt(0, console);
    dbase.m_Statistic.m_nHostKind = 3;
    dbase.m_Statistic.m_byHostCsl = 0;
    UseDbase(dbase);
    OpenView();
    EXPECT_EQ(Items(view->Source()), (std::vector<QString>{"ZORM"}));
    EXPECT_EQ(view->Host().count(), 0);
    EXPECT_EQ(view->Name().text(), QStringLiteral("SYSTEM DBASE")) << "an empty stored name";
}

TEST_F(SysGenTest, RandomRecordsOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x3300));
    Dbase dbase = ClockDb();
    DbSysFeature& feature = dbase.m_SysFeature;
    feature.m_nClockSource = 5;
    feature.m_byCallerIdMinTime = static_cast<std::uint8_t>(random());
    feature.m_nLoopbackTest = static_cast<std::int32_t>(random() % 9);
    feature.m_wPhoneHangover = static_cast<std::uint16_t>(random());
    feature.m_nSystemLink = static_cast<std::int32_t>(random() % 4);
    dbase.m_ClockSync.m_byHostCsl = 99;
    dbase.m_ClockSync.m_nClockType = static_cast<std::int32_t>(random() % 5);
    dbase.m_ClockSync.m_nPort = static_cast<std::int32_t>(random() % 5);
    UseDbase(dbase);
    OpenView();
    Type(view->Hangover(), "100");
    Type(view->CallerIdTime(), "5");
    Press(IDOK);
    const auto stored = doc.GetSysFeature(1);
    EXPECT_EQ(stored->m_nClockSource, View::kSourceProgram) << "an unknown source is shown and stored as this program";
    EXPECT_EQ(stored->m_wPhoneHangover, 100);
}

TEST_F(SysGenTest, Picture)
{
    UseDbase(ClockDb());
    OpenView();
    EXPECT_FALSE(SaveScreenshot(*child, "fview_sys_gen").empty());
}

class SysGenInProgram : public EditorInProgramTest {
protected:
    SysGenInProgram()
        : m_parser((m_scratch.path() / "ZORMSettings.INI").string(), (m_scratch.path() / "ZORMStats.INI").string()),
          m_savedSettings(sZORMSettings), m_savedParser(g_pConfigParser)
    {
        g_pConfigParser = &m_parser;
    }
    ~SysGenInProgram() override
    {
        g_pConfigParser = m_savedParser;
        sZORMSettings = m_savedSettings;
    }

    test_util::ScratchFolder m_scratch{"zorm-sysgen-program"};
    ZORMSettingsParser m_parser;
    ZORMSettings m_savedSettings;
    ZORMSettingsParser* m_savedParser;
};

TEST_F(SysGenInProgram, ItsCommandShowsTheDefaultNameAndOkStoresTheAlarmType)
{
    frame.RunCommand(kCmdSystemGeneral);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewSysGen");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<View*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("System Configuration - General"));
    EXPECT_EQ(view->Name().text(), QStringLiteral("SYSTEM DBASE"));
    Choose(view->Alarm(), 2);
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    EXPECT_EQ(sZORMSettings.alarmType, 2);
    EXPECT_EQ(doc->GetAlarmManager().GetAlarmType(), 2);
    EXPECT_NE(FileText(m_scratch.path() / "ZORMSettings.INI").find("Alarm Type = 2"), std::string::npos);
}

}  // namespace

}  // namespace fview_sys_gen_test
