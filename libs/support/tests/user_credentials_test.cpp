#include "password_check_print.h"
#include "support/user_credentials.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace user_credentials_test {

namespace {

std::string current_user_name()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? pw->pw_name : "";
}

std::string primary_group_name()
{
    const passwd* pw = ::getpwuid(::geteuid());
    const group* gr = pw ? ::getgrgid(pw->pw_gid) : nullptr;
    return gr ? gr->gr_name : "";
}

// A group of this machine that the user has neither as primary group nor as a listed member.
std::optional<std::string> foreign_group()
{
    const std::string user = current_user_name();
    const passwd* pw = ::getpwuid(::geteuid());
    const gid_t primary = pw ? pw->pw_gid : 0;
    std::optional<std::string> found;
    ::setgrent();
    while (const group* gr = ::getgrent()) {
        bool listed = false;
        for (char** member = gr->gr_mem; member && *member; ++member)
            listed = listed || user == *member;
        if (gr->gr_gid != primary && !listed) {
            found = gr->gr_name;
            break;
        }
    }
    ::endgrent();
    return found;
}

bool all_zero(const CredentialBuffer& buffer)
{
    return std::all_of(std::begin(buffer.data), std::end(buffer.data), [](char c) { return c == 0; });
}

std::vector<std::string> open_descriptors()
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(IsGroupMember, AnswersForGroupsTheUserIsAndIsNotIn)
{
    const std::string own = primary_group_name();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(is_group_member(own));
    EXPECT_TRUE(is_group_member(own, current_user_name()));

    const auto other = foreign_group();
    ASSERT_TRUE(other.has_value()) << "the machine has no group without the test user";
    EXPECT_FALSE(is_group_member(*other)) << *other;

    test_util::LogCapture log;
    EXPECT_FALSE(is_group_member("qvs_no_such_group_7f3a"));
    EXPECT_TRUE(log.contains("LookupAccountName failed"));
    EXPECT_FALSE(is_group_member(own, "qvs_no_such_user_7f3a"));
}

// Root administers the machine; an account outside "sudo" does not (shown in a child that gives
// up root for the unprivileged account, when the test runs as root).
TEST(IsUserAdministrator, RootAndSudoMembersPassOthersDoNot)
{
    if (::geteuid() != 0) {
        EXPECT_EQ(IsUserAdministrator(), is_group_member("sudo"));
        return;
    }
    EXPECT_TRUE(IsUserAdministrator());
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        ::_exit(IsUserAdministrator() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the unprivileged account passed; 2: it could not be taken";
}

TEST(SplitUserName, SplitsOnlyWhenNoDomainWasGiven)
{
    struct Case {
        const char* user;
        const char* domain;
        const char* wantUser;
        const char* wantDomain;
    };
    const Case cases[] = {
        {"CENTRE\\alice", "", "alice", "CENTRE"},
        {"alice@centre.example", "", "alice", "centre.example"},
        {"CENTRE\\alice@centre.example", "", "alice@centre.example", "CENTRE"},
        {"alice", "", "alice", ""},
        {"CENTRE\\alice", "OTHER", "CENTRE\\alice", "OTHER"},
    };
    for (const Case& c : cases) {
        CredentialBuffer user, domain;
        ASSERT_TRUE(set_credential_buffer(user, c.user));
        ASSERT_TRUE(set_credential_buffer(domain, c.domain));
        split_user_name(user, domain);
        EXPECT_STREQ(user.data, c.wantUser) << c.user;
        EXPECT_STREQ(domain.data, c.wantDomain) << c.user;
    }
}

TEST(CredentialBuffer, OverLongTextIsRefusedAndClearingZeroesAll)
{
    CredentialBuffer buffer;
    const std::string tooLong(kCredentialBufferBytes, 'p');
    EXPECT_FALSE(set_credential_buffer(buffer, tooLong.c_str()));
    EXPECT_TRUE(all_zero(buffer));
    ASSERT_TRUE(set_credential_buffer(buffer, tooLong.substr(1).c_str()));
    clear_credential_buffer(buffer);
    EXPECT_TRUE(all_zero(buffer));
}

class FakeAuthenticator : public Authenticator {
public:
    explicit FakeAuthenticator(PasswordCheck answer) : m_answer(answer) {}
    bool Authenticate(const char* user, const char* password) override
    {
        return Check(user, password) == PasswordCheck::Accepted;
    }
    PasswordCheck Check(const char* user, const char* password) override
    {
        ++calls;
        seenUser = user;
        seenPassword = password;
        return m_answer;
    }
    int calls = 0;
    std::string seenUser, seenPassword;

private:
    PasswordCheck m_answer;
};

TEST(LogonAndImpersonate, AcceptsOnlyTheRightPasswordOfAMemberAndWipesThePassword)
{
    const std::string user = current_user_name();
    const auto other = foreign_group();
    ASSERT_TRUE(other.has_value());
    struct Case {
        PasswordCheck answer;
        std::string group;
        PasswordCheck expected;
    };
    const Case cases[] = {
        {PasswordCheck::Accepted, primary_group_name(), PasswordCheck::Accepted},
        {PasswordCheck::Accepted, *other, PasswordCheck::Refused},  // the right password of a user without the role
        {PasswordCheck::Refused, primary_group_name(), PasswordCheck::Refused},
        // A check that did not get its turn is told apart from a wrong password.
        {PasswordCheck::Busy, primary_group_name(), PasswordCheck::Busy},
    };
    for (const Case& c : cases) {
        CredentialBuffer name, domain, password;
        set_credential_buffer(name, user.c_str());
        set_credential_buffer(password, "s3cret");
        FakeAuthenticator fake(c.answer);
        EXPECT_EQ(logon_and_impersonate(name, domain, password, c.group, fake), c.expected) << c.group;
        EXPECT_EQ(fake.seenUser, user);
        EXPECT_EQ(fake.seenPassword, "s3cret");
        EXPECT_TRUE(all_zero(password)) << "the password is wiped on every path";
    }
}

TEST(LogonAndImpersonate, EmptyUserNameIsLoggedAndNeverChecked)
{
    CredentialBuffer name, domain, password;
    set_credential_buffer(password, "s3cret");
    FakeAuthenticator fake(PasswordCheck::Accepted);
    test_util::LogCapture log;
    EXPECT_EQ(logon_and_impersonate(name, domain, password, primary_group_name(), fake), PasswordCheck::Refused);
    EXPECT_EQ(fake.calls, 0);
    EXPECT_TRUE(all_zero(password));
    EXPECT_TRUE(log.contains("verify("));
}

TEST(LogonAndImpersonate, FailedPamCheckLeavesNothingBehind)
{
    const uid_t uid = ::getuid();
    const uid_t euid = ::geteuid();
    const gid_t egid = ::getegid();
    const auto descriptors = open_descriptors();

    CredentialBuffer name, domain, password;
    set_credential_buffer(name, "qvs_no_such_user_7f3a");
    set_credential_buffer(password, "wrong password");
    PamAuthenticator pam;
    EXPECT_EQ(logon_and_impersonate(name, domain, password, primary_group_name(), pam), PasswordCheck::Refused);
    EXPECT_TRUE(all_zero(password));
    EXPECT_EQ(::getuid(), uid);
    EXPECT_EQ(::geteuid(), euid) << "the process still acts as its own user";
    EXPECT_EQ(::getegid(), egid);
    EXPECT_EQ(open_descriptors(), descriptors) << "the check closed everything it opened";
    // The leak checker of the sanitiser build reports any memory the check kept.
}

}  // namespace

}  // namespace user_credentials_test
