// The holder of the neighbours' services, the console's process-wide values and its texts.
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"
#include "support/user_credentials.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace services_test {

namespace {

TEST(ConsoleServices, AServiceThatIsNotSetDoesNothingAndAnswersNothingThere)
{
    // The holder is shared by the whole process, so anything set earlier is dropped before the
    // defaults are looked at.
    ConsoleServices::Clear();
    ConsoleShellService& shell = ConsoleServices::Shell();
    EXPECT_EQ(shell.MainWindow(), nullptr);
    EXPECT_EQ(shell.LoginDialog(), nullptr);
    EXPECT_FALSE(shell.IsSimulator());
    EXPECT_FALSE(shell.SetTimer(21, 5000)) << "no main window, no timer";
    EXPECT_EQ(shell.GetTopProgramDialog(), std::nullopt);
    shell.UpdatePageObjects(3, 100, 255);
    EXPECT_EQ(ConsoleServices::ObjectViews().FindPatch(0), nullptr);
    EXPECT_EQ(ConsoleServices::Paging().ManualPage(), nullptr);
    EXPECT_EQ(ConsoleServices::ChannelControl().ChannelConfigSheet(), nullptr);

    // Starts empty, so the "Bad ID" checked below can only come from the call, which writes that
    // text although it returns 0.
    std::string text;
    EXPECT_EQ(ConsoleServices::CallerId().PrivateIdStructToText(6, {}, text), 0);
    EXPECT_EQ(text, "Bad ID");
    EXPECT_EQ(ConsoleServices::CallerId().ValidatePrivateIdText(6, "123"), 11);
}

TEST(ConsoleServices, ASetServiceIsTheOneCalledUntilItIsTakenBack)
{
    // Overrides two operations and inherits the do-nothing answers for the others; the recorded
    // string lets one comparison cover all four arguments.
    struct Shell : ConsoleShellService {
        bool IsSimulator() const override { return true; }
        void UpdatePageObjects(int index, int kind, int update, int extra) override
        {
            calls.push_back(std::to_string(index) + " " + std::to_string(kind) + " " + std::to_string(update) + " " +
                            std::to_string(extra));
        }
        std::vector<std::string> calls;
    } shell;
    ConsoleServices::SetShell(&shell);
    EXPECT_TRUE(ConsoleServices::Shell().IsSimulator());
    // Default arguments come from the static type of the call, so the base's -1 is filled in
    // although the override declares none.
    ConsoleServices::Shell().UpdatePageObjects(7, 102, 5);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"7 102 5 -1"}) << "callers pass -1 as extra value unless told";
    // Must come before the test ends: shell lives on this stack frame, and the holder would
    // otherwise keep pointing at a destroyed object.
    ConsoleServices::SetShell(nullptr);
    EXPECT_FALSE(ConsoleServices::Shell().IsSimulator());
}

TEST(CMiscVariables, StartWithTheDefaultsAndComeBackToThemOnAFullReset)
{
    CMiscVariables::ResetAll();
    EXPECT_EQ(CMiscVariables::m_iConsoleId, -1);
    EXPECT_EQ(CMiscVariables::m_iLinkState, 0);
    EXPECT_EQ(CMiscVariables::m_iEmergChanVolume, 15);
    EXPECT_EQ(CMiscVariables::m_iMenuItemSize, 2);
    EXPECT_TRUE(CMiscVariables::m_bChannelEmergOnTab);
    EXPECT_EQ(CMiscVariables::m_wActLogTabs, 207);
    EXPECT_EQ(GeneralIOControlNumbers_G[2047], 0xFFFF);
    // 16711680 is 0xFF0000: FF in the blue byte, 00 in green and red. In the same byte order the
    // 255 below is pure red.
    EXPECT_EQ(CMiscVariables::m_crMultipleTabWindow, 16711680u) << "blue, 0x00BBGGRR";
    EXPECT_EQ(CMiscVariables::m_crChanNewEmergency, 255u);
    EXPECT_EQ(CMiscVariables::m_crFireAmpTitleSel, 0x008000u);

    // Each value set here differs from the one a reset is expected to give, so a reset that
    // skipped a member would show.
    CMiscVariables::m_iConsoleId = 4;
    CMiscVariables::m_crChanNewEmergency = 0;
    CMiscVariables::m_crToolbar = 1;
    CMiscVariables::m_bSupervisor = true;
    CMiscVariables::m_iEmergChanVolume = 3;
    CMiscVariables::m_csConfigFileName = "North.cfg";
    LayoutReconfigMode_G = true;
    FireAmpEnabled_G = true;
    GeneralIOControlNumbers_G[5] = 17;

    // The emergency volume, FireAmpEnabled_G and the I/O number table are checked only after the
    // full reset further down, so this test leaves open what a session reset does to them.
    CMiscVariables::ResetSession();
    EXPECT_FALSE(CMiscVariables::m_bSupervisor);
    EXPECT_TRUE(CMiscVariables::m_csConfigFileName.empty());
    EXPECT_FALSE(LayoutReconfigMode_G);
    EXPECT_EQ(CMiscVariables::m_crChanNewEmergency, 255u) << "a session's colours go back to the defaults";
    EXPECT_EQ(CMiscVariables::m_crToolbar, 16711680u);
    EXPECT_EQ(CMiscVariables::m_iConsoleId, 4) << "the console's number outlives a session";

    CMiscVariables::ResetAll();
    EXPECT_EQ(CMiscVariables::m_iConsoleId, -1);
    EXPECT_EQ(CMiscVariables::m_iEmergChanVolume, 15);
    EXPECT_FALSE(FireAmpEnabled_G);
    EXPECT_EQ(GeneralIOControlNumbers_G[5], 0xFFFF);
}

TEST(CMiscVariables, ResetsKeepWhatTheyDoNotOwn)
{
    CMiscVariables::m_iLinkState = 3;
    CMiscVariables::m_iConfigPhase = 3;
    CMiscVariables::m_iReceiverColumn = 3;
    CMiscVariables::m_csUserName = "anna";
    CMiscVariables::m_csYemSoftwareNumber = "Y1";
    CMiscVariables::m_iConsoleId = 7;

    CMiscVariables::ResetSession();
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 2) << "the central processor's capability is known: download ended";
    EXPECT_EQ(CMiscVariables::m_iConsoleId, 7);

    // This flag decides whether the full reset keeps the YEM software number, so the reset runs
    // once with it set and once with it clear.
    CMiscVariables::m_bLinkConnected = true;
    CMiscVariables::ResetAll();
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 0);
    EXPECT_EQ(CMiscVariables::m_iConsoleId, -1);
    EXPECT_EQ(CMiscVariables::m_csYemSoftwareNumber, "Y1") << "the audio box's data stays while its link is up";
    EXPECT_EQ(CMiscVariables::m_iLinkState, 3);
    EXPECT_EQ(CMiscVariables::m_iReceiverColumn, 3);
    EXPECT_EQ(CMiscVariables::m_csUserName, "anna");
    CMiscVariables::m_bLinkConnected = false;
    CMiscVariables::ResetAll();
    EXPECT_EQ(CMiscVariables::m_csYemSoftwareNumber, "");

    // The full reset keeps both values, so they are put back by hand; the defaults test expects a
    // link state of 0 after ResetAll and would fail if it ran later in the same process.
    CMiscVariables::m_iLinkState = 0;
    CMiscVariables::m_csUserName.clear();
}

TEST(CMiscVariables, UserRoleComesFromTheGroupsSupervisorsFirst)
{
    const group* own = ::getgrgid(::getegid());
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_TRUE(own && user);
    // Copied because a later group lookup may overwrite the entry getgrgid returned.
    const std::string mine = own->gr_name;
    const std::string none = "qvs-test-no-such-group";
    struct Case {
        std::string supervisors, operators;
        bool known, supervisor;
    };
    // The first case gives both roles the same group and must yield supervisor, which shows that
    // the supervisors' group wins over the operators'.
    for (const Case& c : {Case{mine, mine, true, true}, Case{none, mine, true, false}, Case{none, none, false, false}}) {
        set_supervisor_group_name(c.supervisors);
        set_operator_group_name(c.operators);
        CMiscVariables::m_bSupervisor = !c.supervisor;  // neither group leaves it as it was
        CMiscVariables::m_csUserName.clear();
        EXPECT_EQ(CMiscVariables::DetermineUserRole(), c.known) << c.supervisors << " " << c.operators;
        // In the third case the flag was preset to true and must still be true; in the first two
        // it must have changed to c.supervisor.
        EXPECT_EQ(CMiscVariables::m_bSupervisor, !c.known ? !c.supervisor : c.supervisor);
        EXPECT_EQ(CMiscVariables::m_csUserName, c.known ? user->pw_name : "");
    }
    // The group names outlive this test, so the made-up ones must not stay behind for later role
    // lookups.
    set_supervisor_group_name("QVS_9700_Supervisors");
    set_operator_group_name("QVS_9700_Operators");
    CMiscVariables::m_bSupervisor = false;
    CMiscVariables::m_csUserName.clear();
}

TEST(ConsoleStrings, AreLoadedIntoTheProgramsTable)
{
    LoadConsoleStrings();
    // Samples four ids by their exact text, so rewording one of these strings means changing it
    // here too.
    const std::array<std::pair<unsigned, const char*>, 4> expected = {{
        {360, "Incompatible ZUR. Please contact your system administrator."},
        {986, "Lost communication with YEM"},
        {146, "ERR."},
        {1268, "Live Update Message Received"},
    }};
    for (const auto& [id, text] : expected)
        EXPECT_EQ(StringTable::Program().Get(id), text) << id;
}

}  // namespace

}  // namespace services_test
