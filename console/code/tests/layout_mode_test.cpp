// The layout reconfiguration mode's switch: a supervisor's credentials for an operator, the offer
// to save a changed configuration, the event log and the check of the configuration folder.
#include "console/code/layout_mode.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/recording_services.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/user_credentials.h"
#include "testing/needs_root.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace layout_mode_test {

namespace {

// Takes the password "right"; "busy" stands for a check that did not get its turn.
class FakeAuthenticator : public Authenticator {
public:
    // Reduces the three-way answer to yes or no, so Busy counts as a failure here. Code that must
    // tell busy from wrong has to call Check.
    bool Authenticate(const char* user, const char* password) override
    {
        return Check(user, password) == PasswordCheck::Accepted;
    }
    // The user name is ignored: the password alone decides, so a test can pass the account that
    // runs it without knowing that account's real password.
    PasswordCheck Check(const char*, const char* password) override
    {
        if (std::string(password) == "busy")
            return PasswordCheck::Busy;
        return std::string(password) == "right" ? PasswordCheck::Accepted : PasswordCheck::Refused;
    }
};

// Keeps the credential buffers it was given, so that a test can look at them afterwards.
class WatchingShell : public RecordingConsoleShell {
public:
    using RecordingConsoleShell::RecordingConsoleShell;
    // Notes the addresses before the base class fills in the prepared answer. They are the
    // caller's own buffers, not copies, which is what lets a test see them wiped; they may be read
    // only as long as the prompt's caller keeps them alive.
    int AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                      const std::string& message, const std::string& caption) override
    {
        buffers = {&user, &domain, &password};
        return RecordingConsoleShell::AskCredential(user, domain, password, message, caption);
    }
    // Looks at every character of the three buffers, not just up to the first terminator, so a
    // password whose first character alone was cleared still fails. Before the first prompt the
    // pointers are null and the answer is false.
    bool BuffersZero() const
    {
        return std::all_of(buffers.begin(), buffers.end(), [](const CredentialBuffer* buffer) {
            return buffer && std::all_of(std::begin(buffer->data), std::end(buffer->data), [](char c) { return c == 0; });
        });
    }
    std::array<CredentialBuffer*, 3> buffers{};
};

// The tests need an account that exists on the machine, so they take the one the process runs
// under. Without an entry for it the name is empty.
std::string OwnUser()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : std::string();
}

// The constructor makes this the supervisors' group, so that the account running the test can pass
// as a supervisor on whichever machine it runs.
std::string OwnGroup()
{
    const group* entry = ::getgrgid(::getegid());
    return entry ? entry->gr_name : std::string();
}

// The mode, the supervisor flag, the names and the shell pointer are globals, so the fixture sets
// them before each test and puts back the ones that could disturb the next. The shell and the
// event log write to a single CallLog, which the tests read through Calls().
class LayoutModeTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so ALLUSERSPROFILE already names the scratch
    // folder when the data folders are reset and the configuration folder is made. Doing the reset
    // after the first ConfigurationFolder() call would defeat it.
    LayoutModeTest()
    {
        LoadConsoleStrings();
        data_folders_detail::reset();
        std::filesystem::create_directories(ConfigurationFolder());
        ConsoleServices::SetShell(&shell);
        shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        set_supervisor_group_name(OwnGroup());
        CMiscVariables::m_bSupervisor = false;
        CMiscVariables::m_csUserName = "console-user";
        CMiscVariables::m_csConfigFileName = "Ops.cfg";
        LayoutReconfigMode_G = false;
        // The refusal's box and the validation's event come once the typed credentials are wiped
        // (the buffers still exist then; they go with the prompt's end).
        log.onRecord = [this](const std::string& call) {
            // Only these two records are looked at because the buffers still exist when they come.
            // Checking later ones too, such as the activation event, could read buffers that went
            // with the prompt. The null test skips records made before any prompt.
            const bool afterPrompt = call.find("Error!!") != std::string::npos || call.find("Supv credentials") != std::string::npos;
            if (afterPrompt && shell.buffers[0]) {
                EXPECT_TRUE(shell.BuffersZero()) << call;
                // Counted so that a test can prove the check ran; otherwise a box that never came
                // would pass unnoticed.
                ++wipedChecks;
            }
        };
    }
    // The shell is a member and dies after this body, so the global pointer to it is cleared
    // first.
    ~LayoutModeTest() override
    {
        ConsoleServices::SetShell(nullptr);
        LayoutReconfigMode_G = false;
        CMiscVariables::m_bSupervisor = false;
        CMiscVariables::m_csConfigFileName.clear();
        data_folders_detail::reset();
    }
    std::string ConfigurationFolder() const { return GetConsoleDataFolder(0); }

    // Empties followed first, so that afterwards it holds the callbacks of this one switch. The
    // log is not cleared: a test that toggles twice does that itself.
    bool Toggle()
    {
        followed.clear();
        return ToggleLayoutReconfigMode(document, authenticator, [this](bool mode) { followed.push_back(mode); });
    }
    // Keeps the order of the log, so comparing with a list checks the number and the order of the
    // calls as well as their text.
    std::vector<std::string> Calls(const std::string& prefix)
    {
        std::vector<std::string> calls;
        for (const std::string& call : log.Calls())
            if (call.starts_with(prefix))
                calls.push_back(call);
        return calls;
    }

    // The order of the members matters: the profile variable takes its value from root, and the
    // shell is built on log.
    test_util::ScratchFolder root{"qvs-layout-mode"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", root.path().string()};
    CallLog log;
    WatchingShell shell{log};
    FakeAuthenticator authenticator;
    CConsoleDoc document;
    std::vector<bool> followed;
    int wipedChecks = 0;
};

// Switches on and then off again. Each time one event is written under the console user's name,
// the callback gets the new mode once, and there is neither a prompt nor a box.
TEST_F(LayoutModeTest, ASupervisorSwitchesWithoutAPrompt)
{
    CMiscVariables::m_bSupervisor = true;
    EXPECT_TRUE(Toggle());
    EXPECT_TRUE(LayoutReconfigMode_G);
    EXPECT_TRUE(Calls("AskCredential").empty());
    EXPECT_EQ(Calls("WriteEvent"), std::vector<std::string>{"WriteEvent(\"Allow Layout Reconfig activated\", \"console-user\")"});
    EXPECT_EQ(followed, std::vector<bool>{true});
    EXPECT_TRUE(Calls("MessageBox").empty());

    // Without this the second check would also find the activation event of the first switch.
    log.Clear();
    EXPECT_TRUE(Toggle());
    EXPECT_FALSE(LayoutReconfigMode_G);
    EXPECT_EQ(Calls("WriteEvent"), std::vector<std::string>{"WriteEvent(\"Allow Layout Reconfig deactivated\", \"console-user\")"});
    EXPECT_EQ(followed, std::vector<bool>{false});
}

TEST_F(LayoutModeTest, AnOperatorNeedsASupervisorsCredentials)
{
    const std::string prompt = "AskCredential(\"Please enter the supervisor's username and password\", \" \", zeroed)";
    const std::string refused = "MessageBox(\"Error!!\nInvalid supervisor username or password\", \"\", 0)";
    // The first number of an answer is the prompt's result: 0 hands over what was typed, 1 is a
    // cancel and 2 a failure. Cancelling is the operator's own choice and shows no box, while a
    // failed prompt gives the same box as a wrong password.
    const struct {
        const char* what;
        RecordingConsoleShell::Credential answer;
        std::vector<std::string> boxes;
    } refusals[] = {
        {"cancelled", {1, "", "", ""}, {}},
        {"wrong password", {0, OwnUser(), "", "wrong"}, {refused}},
        {"prompt failed", {2, "", "", ""}, {refused}},
        // Nothing was wrong with what was typed: the box says to try again.
        {"check busy", {0, OwnUser(), "", "busy"}, {"MessageBox(\"Error!!\n" + std::string(kPasswordCheckBusyText) + "\", \"\", 0)"}},
    };
    for (const auto& each : refusals) {
        log.Clear();
        // Assigned anew in each round, so an answer left unused by one case cannot reach the next.
        shell.credentialAnswers = {each.answer};
        EXPECT_FALSE(Toggle()) << each.what;
        EXPECT_FALSE(LayoutReconfigMode_G) << each.what;
        EXPECT_EQ(Calls("AskCredential"), std::vector<std::string>{prompt}) << each.what;
        EXPECT_EQ(Calls("MessageBox"), each.boxes) << each.what;
        EXPECT_TRUE(Calls("WriteEvent").empty()) << each.what;
        EXPECT_TRUE(followed.empty()) << each.what;
    }
    // Four refusals less the cancelled one, which shows no box and so never reaches the check.
    EXPECT_EQ(wipedChecks, 3);

    log.Clear();
    shell.credentialAnswers = {{0, OwnUser(), "", "right"}};
    EXPECT_TRUE(Toggle());
    EXPECT_TRUE(LayoutReconfigMode_G);
    // The two events carry different names: the validation that of the supervisor who typed the
    // credentials, the activation that of the operator at the console.
    EXPECT_EQ(Calls("WriteEvent"), (std::vector<std::string>{"WriteEvent(\"Supv credentials validated\", \"" + OwnUser() + "\")",
                                                              "WriteEvent(\"Allow Layout Reconfig activated\", \"console-user\")"}));
    // The validation event adds one to the three before it; the activation event does not match
    // the filter in the constructor.
    EXPECT_EQ(wipedChecks, 4);
}

// Runs once per answer to the question. Either way the mode goes off: neither a No nor a save
// given up at its dialog holds the switch back.
TEST_F(LayoutModeTest, AChangedConfigurationIsOfferedForSavingBeforeTheModeGoes)
{
    const std::string question = "MessageBox(\"Some parameters in the configuration changed during this session.\n\nDo "
                                 "you want to save changes to Ops.cfg?\", \"\", " +
                                 std::to_string(MBD_YESNO | MBD_ICONQUESTION) + ")";
    CMiscVariables::m_bSupervisor = true;
    for (const int answer : {IDYES, IDNO}) {
        LayoutReconfigMode_G = true;
        document.SetConfigurationModified(true);
        log.Clear();
        shell.messageBoxAnswers = {answer};
        // Save As is cancelled at its file dialog.
        EXPECT_TRUE(Toggle());
        EXPECT_EQ(Calls("MessageBox"), std::vector<std::string>{question});
        EXPECT_FALSE(LayoutReconfigMode_G);
        // The modified flag is read with the mode on, as it was when the flag was set. After Yes
        // it is still set because the cancelled Save As wrote nothing; after No the changes are
        // given up and it is cleared.
        LayoutReconfigMode_G = true;
        EXPECT_EQ(document.IsConfigurationModified(), answer == IDYES) << answer;
    }
}

TEST_F(LayoutModeTest, AConfigurationFolderWithoutWriteRightsIsReported)
{
    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    // Takes the write bit from everyone. If this failed, the folder would stay writable and the
    // missing warning would say nothing about the code, hence the assertion.
    ASSERT_EQ(::chmod(ConfigurationFolder().c_str(), 0555), 0);
    CMiscVariables::m_bSupervisor = true;
    // The switch still succeeds: missing write rights bring a warning, not a refusal. The modes
    // are put back before the next expectation so that the scratch folder can be removed even when
    // it fails.
    EXPECT_TRUE(Toggle());
    ::chmod(ConfigurationFolder().c_str(), 0755);
    EXPECT_EQ(Calls("MessageBox"),
              std::vector<std::string>{"MessageBox(\"" + ConsoleString(156) + "\", \"\", " +
                                       std::to_string(MBD_OK | MBD_ICONWARNING) + ")"});
}

}  // namespace

}  // namespace layout_mode_test
