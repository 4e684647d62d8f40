// The credentials file of Windows authentication: taken only as a plain file of its owner alone,
// read as two lines, and never logged beyond its name.
#include "ibpp/qel_credentials.h"

#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/planted_link.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace qel_credentials_test {

namespace {

constexpr const char* kSecret = "Sh4dy-Pass-991";

// Reads the file and checks the login it gave (none when `user` is null), with one record, free of
// the secret, for a refusal.
void ExpectLogin(const std::string& file, const char* user, const char* password)
{
    const test_util::LogCapture log;
    QelDbmsConnectionSettings settings;
    settings.User = "stale";
    settings.Password = "stale";
    EXPECT_EQ(ReadQelCredentialsFile(file, settings), user != nullptr);
    EXPECT_EQ(settings.User, user ? user : "");
    EXPECT_EQ(settings.Password, password ? password : "");
    EXPECT_EQ(log.texts().size(), user ? 0U : 1U);
    for (const std::string& text : log.texts()) {
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_EQ(text.find(kSecret), std::string::npos) << text;
    }
}

TEST(QelCredentialsFile, OnlyAPlainFileOfItsOwnerAloneGivesTheLogin)
{
    test_util::ScratchFolder folder{"qel-credentials"};
    const std::string file = (folder.path() / "login").string();
    const std::string link = (folder.path() / "link").string();
    struct Case {
        const char* what;
        std::string content;
        std::function<void()> prepare;
        const char* user;  // nullptr: refused
        const char* password;
    };
    const auto mode = [&](mode_t m) { return [&, m] { ASSERT_EQ(::chmod(file.c_str(), m), 0); }; };
    const std::vector<Case> cases = {
        {"owner alone", std::string("QEL_USER\n") + kSecret + "\n", mode(0600), "QEL_USER", kSecret},
        {"lines ended by CR LF", std::string("QEL_USER\r\n") + kSecret + "\r\n", mode(0400), "QEL_USER", kSecret},
        {"no line end", std::string("QEL_USER\n") + kSecret, mode(0600), "QEL_USER", kSecret},
        {"group may read", std::string("QEL_USER\n") + kSecret + "\n", mode(0640), nullptr, nullptr},
        {"others may read", std::string("QEL_USER\n") + kSecret + "\n", mode(0644), nullptr, nullptr},
        {"group may write", std::string("QEL_USER\n") + kSecret + "\n", mode(0620), nullptr, nullptr},
        {"no user", std::string("\n") + kSecret + "\n", mode(0600), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        test_util::write_file(file, c.content);
        c.prepare();
        ExpectLogin(file, c.user, c.password);
    }

    // A link, a folder, a missing file and no name at all are refused, each with one record.
    std::filesystem::remove(file);
    test_util::write_file(file, std::string("QEL_USER\n") + kSecret + "\n");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    std::filesystem::create_symlink(file, link);
    for (const std::string& path : {link, folder.path().string(), (folder.path() / "none").string(), std::string()}) {
        SCOPED_TRACE(path);
        const test_util::LogCapture log;
        QelDbmsConnectionSettings settings;
        EXPECT_FALSE(ReadQelCredentialsFile(path, settings));
        EXPECT_TRUE(settings.User.empty());
        EXPECT_EQ(log.texts().size(), 1U);
    }
}

// A file of another user, even one only its owner may read, is not this user's login.
TEST(QelCredentialsFile, AFileOfAnotherUserIsRefused)
{
    QVS_SKIP_UNLESS_ROOT("give the file to another user");
    test_util::ScratchFolder folder{"qel-credentials"};
    const std::string file = (folder.path() / "login").string();
    test_util::write_file(file, std::string("QEL_USER\n") + kSecret + "\n");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(::chown(file.c_str(), test_util::kOtherUser, test_util::kOtherUsersGroup), 0);
    ExpectLogin(file, nullptr, nullptr);
}

}  // namespace

}  // namespace qel_credentials_test
