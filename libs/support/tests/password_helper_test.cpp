// The password check helper's rules, run with a PAM configuration folder of the test's own (a
// service that takes every password, or none), so that each refusal shows the rule that made it;
// and the program's side, which sends the request to a helper on a pipe.
#include "support/password_helper.h"
#include "support/user_credentials.h"

#include "testing/log_capture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace password_helper_test {

namespace {

using namespace std::string_literals;

std::string UserName(uid_t uid)
{
    const struct passwd* entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::string();
}

std::string PrimaryGroupName(uid_t uid)
{
    const struct passwd* user = ::getpwuid(uid);
    const struct group* group = user ? ::getgrgid(user->pw_gid) : nullptr;
    return group ? group->gr_name : std::string();
}

class PasswordHelperTest : public ::testing::Test {
protected:
    PasswordHelperTest()
    {
        // "permit" takes every password, "deny" none: whatever else is refused, a rule refused.
        test_util::write_file(pamFolder / "qvs-permit", "auth required pam_permit.so\naccount required pam_permit.so\n");
        test_util::write_file(pamFolder / "qvs-deny", "auth required pam_deny.so\naccount required pam_permit.so\n");
        settings.caller = ::getuid();
        // The role group: the primary group of the user who runs the tests.
        settings.roleGroups = {PrimaryGroupName(::getuid())};
        settings.service = "qvs-permit";
        settings.pamConfDir = pamConfDir.c_str();
        settings.waitAfterRefusal = [this] { ++waits; };
    }

    // Runs the rules on the bytes sent down a pipe whose writer is then closed.
    bool Check(const std::string& request)
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], request.data(), request.size()), static_cast<ssize_t>(request.size()));
        ::close(fds[1]);
        const bool accepted = run_password_check(fds[0], settings);
        ::close(fds[0]);
        return accepted;
    }

    test_util::ScratchFolder pamFolder{"pam"};
    std::string pamConfDir = pamFolder.path().string();
    PasswordCheckSettings settings;
    int waits = 0;
    const std::string me = UserName(::getuid());
};

TEST_F(PasswordHelperTest, EachRuleRefusesAndTheWaitFollowsEveryRefusal)
{
    ASSERT_FALSE(me.empty());
    ASSERT_NE(::getpwnam("nobody"), nullptr);
    struct Case {
        const char* what;
        std::string request;
        bool accepted;
    };
    const Case cases[] = {
        {"the account's password", me + "\0secret\0"s, true},
        {"an account outside the role groups", "nobody\0secret\0"s, false},
        {"an empty password", me + "\0\0"s, false},
        {"a password of 4,096 bytes", me + "\0"s + std::string(4096, 'p') + "\0"s, false},
        {"the longest password", me + "\0"s + std::string(kHelperMaxPassword, 'p') + "\0"s, true},
        {"a user name with a newline", me + "\n\0secret\0"s, false},
        {"a user name with a path", "../" + me + "\0secret\0"s, false},
        {"no password field", me + "\0"s, false},
        {"no end after the password", me + "\0secret"s, false},
        {"a third field", me + "\0secret\0more\0"s, false},
        {"nothing: the pipe closed at once", "", false},
        {"an unknown account", "no-such-account-qvs\0secret\0"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        waits = 0;
        test_util::LogCapture log;
        EXPECT_EQ(Check(c.request), c.accepted);
        EXPECT_EQ(waits, c.accepted ? 0 : 1);
        EXPECT_TRUE(log.texts().empty()) << "the helper logs nothing";
    }
}

TEST_F(PasswordHelperTest, ACallerOutsideTheRoleGroupsAndAPasswordPamRefusesAreRefused)
{
    const struct passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    settings.caller = nobody->pw_uid;
    EXPECT_FALSE(Check(me + "\0secret\0"s));
    EXPECT_EQ(waits, 1);

    settings.caller = ::getuid();
    settings.service = "qvs-deny";
    EXPECT_FALSE(Check(me + "\0secret\0"s));
    EXPECT_EQ(waits, 2);
}

TEST_F(PasswordHelperTest, ARequestThatIsNotOnAPipeOrDoesNotComeIsRefused)
{
    test_util::ScratchFolder folder;
    const std::string file = folder / "request";
    test_util::write_file(file, me + "\0secret\0"s);
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(run_password_check(fd, settings));
    ::close(fd);

    // A writer that keeps the pipe open and sends nothing: refused once the time is up.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    settings.readTimeoutMs = 0;
    EXPECT_FALSE(run_password_check(fds[0], settings));
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(waits, 2);
}

// The program's side: the request goes to the helper on its standard input, the helper's exit
// status is the answer, and a helper that cannot be started refuses.
TEST(HelperAuthenticator, SendsTheRequestOnAPipeAndTakesTheExitStatus)
{
    test_util::ScratchFolder folder;
    const std::string expected = folder / "expected";
    test_util::write_file(expected, "alice\0s3cret\0"s);
    const std::string helper = folder / "helper";
    // The stand-in helper answers yes to exactly the expected bytes, and keeps no copy of them.
    test_util::write_file(helper, "#!/bin/sh\nexec cmp -s - '" + expected + "'\n");
    ASSERT_EQ(::chmod(helper.c_str(), 0755), 0);
    test_util::ScopedEnv named("QVS_PASSWORD_HELPER", helper);

    HelperAuthenticator authenticator;
    test_util::LogCapture log;
    EXPECT_TRUE(authenticator.Authenticate("alice", "s3cret"));
    EXPECT_FALSE(authenticator.Authenticate("alice", "wrong"));
    EXPECT_FALSE(authenticator.Authenticate("alice", std::string(kHelperMaxPassword + 1, 'p').c_str()));
    EXPECT_TRUE(log.texts().empty());

    test_util::ScopedEnv missing("QVS_PASSWORD_HELPER", folder / "missing");
    EXPECT_FALSE(authenticator.Authenticate("alice", "s3cret"));
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0].find("s3cret"), std::string::npos);
}

}  // namespace

}  // namespace password_helper_test
