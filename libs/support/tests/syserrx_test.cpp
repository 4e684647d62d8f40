#include "support/syserrx.h"

#include "testing/needs_root.h"
#include "testing/planted_link.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/udp_receiver.h"

#include "scoped_umask.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace syserrx_test {

namespace fs = std::filesystem;

namespace {

using test_util::ScopedEnv;

class SysErrLog : public ::testing::Test {
protected:
    void SetUp() override { syserr_detail::reset(); }
    void TearDown() override { syserr_detail::reset(); }

    std::string LogFile() const { return test_util::read_file(m_dir / "syserrlog.txt"); }
    // Arranges the log file's place and checks that the next records leave it as it is, while
    // the console lines go on and standard error is told once why.
    void ExpectLeftAlone(const std::function<void()>& arrange, const std::string& reason);

    test_util::ScratchFolder m_folder{"syserrx"};
    const fs::path m_dir = m_folder.path();
    // Only the variables a test sets itself choose the outputs; DIR_TMP leads the log file here.
    ScopedEnv m_outputs{"SYSERRLOG", std::nullopt};
    ScopedEnv m_syslog{"SYSERRLOG_SYSLOG", std::nullopt};
    ScopedEnv m_dirTmp{"DIR_TMP", m_dir.string()};
    ScopedEnv m_tmpdir{"TMPDIR", std::nullopt};
    ScopedEnv m_tmp{"TMP", std::nullopt};
    ScopedEnv m_temp{"TEMP", std::nullopt};
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator))
        pieces.push_back(piece);
    return pieces;
}

TEST_F(SysErrLog, WithoutVariableNothingIsWrittenButRecordsAreNumberedAndKept)
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < 17; ++i)
        syserr_print("src/a.cpp", 10 + i, 4, "record %d", i);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(fs::exists(m_dir / "syserrlog.txt"));
    EXPECT_EQ(syserr_detail::sequence_number(), 17u);
    EXPECT_STREQ(syserr_detail::kept_record(0).text, "record 0");
    EXPECT_STREQ(syserr_detail::kept_record(15).text, "record 15");
    EXPECT_EQ(syserr_detail::kept_record(15).line, 25u);
    EXPECT_EQ(syserr_detail::kept_record(3).pid, static_cast<std::uint32_t>(::getpid()));
}

TEST_F(SysErrLog, TextPathAndLevelAreBounded)
{
    const std::string longText(300, 't');
    std::string longPath(73, 'p');
    longPath += std::string(127, 'q');
    syserr_print(longPath.c_str(), 1, 12, "%s", longText.c_str());
    const auto kept = syserr_detail::kept_record(0);
    EXPECT_EQ(std::string(kept.text), std::string(255, 't'));
    EXPECT_EQ(std::string(kept.file), std::string(127, 'q'));
    EXPECT_EQ(kept.flags, 0x04u) << "only the low three bits of the level are kept";

    // A multi-byte character straddling the cut is dropped whole.
    std::string utf8(254, 'a');
    utf8 += "\xC3\xA9";
    syserr_print("f", 1, 4, "%s", utf8.c_str());
    EXPECT_EQ(std::string(syserr_detail::kept_record(1).text), std::string(254, 'a'));
}

TEST_F(SysErrLog, ConsoleAndFileLines)
{
    ::setenv("SYSERRLOG", "3", 1);
    testing::internal::CaptureStdout();
    syserr_print("dir/file.cpp", 42, 4, "first %s", "one");
    syserr_print_win32("dir/file.cpp", 43, 3, ENOENT, "second");
    syserr_print_hresult("dir/file.cpp", 44, 4, static_cast<std::int32_t>(0x80004005u), "third");
    const std::string console = testing::internal::GetCapturedStdout();

    const auto pid = static_cast<unsigned long>(::getpid());
    EXPECT_NE(console.find("PID:" + std::to_string(pid) + " TID:"), std::string::npos);
    EXPECT_NE(console.find(" dir/file.cpp@42: first one\n"), std::string::npos);
    EXPECT_EQ(Split(console, '\n').size(), 3u);

    const std::string file = LogFile();
    auto lines = Split(file, '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("00000000\tPID:" + std::to_string(pid) + "\tTID:", 0), 0u);
    EXPECT_EQ(lines[1].rfind("00000001\t", 0), 0u);
    for (auto& line : lines) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r') << "file lines end with CR LF";
        line.pop_back();
    }
    auto fields = Split(lines[0], '\t');
    ASSERT_EQ(fields.size(), 11u);
    EXPECT_EQ(fields[4], "dir/file.cpp");
    EXPECT_EQ(fields[5], "42");
    EXPECT_EQ(fields[6], "0x4");
    EXPECT_EQ(fields[7], "0");
    EXPECT_EQ(fields[8], "first one");
    EXPECT_EQ(fields[9], "");
    EXPECT_EQ(fields[10].size(), std::string("2026/12/14-08:00:00 UTC").size());
    EXPECT_EQ(fields[10].substr(fields[10].size() - 4), " UTC");

    fields = Split(lines[1], '\t');
    EXPECT_EQ(fields[6], "0xb") << "level 3 plus eight times kind 1";
    EXPECT_EQ(fields[7], std::to_string(ENOENT));
    EXPECT_EQ(fields[9], std::strerror(ENOENT));

    fields = Split(lines[2], '\t');
    EXPECT_EQ(fields[6], "0x14");
    EXPECT_EQ(fields[7], "2147500037") << "the result code in unsigned decimal";
    EXPECT_EQ(fields[9], "") << "result-code records carry no error text";
}

TEST_F(SysErrLog, InvertedFileComplementsEveryByte)
{
    ::setenv("SYSERRLOG", "6", 1);
    syserr_print("x.cpp", 7, 4, "secret-looking text");
    const std::string file = LogFile();
    ASSERT_FALSE(file.empty());
    std::string plain;
    for (char c : file)
        plain += static_cast<char>(~static_cast<unsigned char>(c));
    EXPECT_EQ(plain.rfind("00000000\tPID:", 0), 0u);
    EXPECT_NE(plain.find("\tx.cpp\t7\t0x4\t0\tsecret-looking text\t"), std::string::npos);
    EXPECT_EQ(plain.back(), '\n');
    EXPECT_EQ(plain.find('\r'), std::string::npos);
}

TEST_F(SysErrLog, FileIsNotFollowedThroughALink)
{
    ::setenv("SYSERRLOG", "2", 1);
    const fs::path target = m_dir / "elsewhere.txt";
    std::ofstream(target) << "untouched";
    fs::create_symlink(target, m_dir / "syserrlog.txt");
    syserr_print("x.cpp", 1, 4, "must not land in the link's target");
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
    EXPECT_EQ(syserr_detail::sequence_number(), 1u) << "the record is still counted";
}

// The log file is the writer's own: a new one is made owner-only whatever the umask; one that
// another user made beforehand (open to all, to read and forge the records), that is no plain
// file or that is a second name of another file is left as it is, the other outputs go on, and
// standard error is told once why.
TEST_F(SysErrLog, TheFileIsOwnerOnlyAndAFileNotOwnedOrNotPlainIsLeftAlone)
{
    ::setenv("SYSERRLOG", "3", 1);
    const fs::path file = m_dir / "syserrlog.txt";
    {
        const ScopedUmask open(0);
        testing::internal::CaptureStderr();
        syserr_print("x.cpp", 1, 4, "first");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(test_util::file_mode(file), 0600);
        EXPECT_NE(LogFile().find("\tfirst\t"), std::string::npos);
    }

    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0666), 0); }, "it is not a plain file"},
        {"a folder", [&] { fs::create_directory(file); }, "it is not a plain file"},
        {"a second name of another file of the user's",
         [&] {
             test_util::write_file(m_dir / "private.txt", "mine\n");
             fs::create_hard_link(m_dir / "private.txt", file);
         },
         "it has more than one name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectLeftAlone(c.arrange, c.reason);
    }
}

TEST_F(SysErrLog, AFileAnotherUserMadeOpenToAllIsLeftAlone)
{
    QVS_SKIP_UNLESS_ROOT("give the log file to another user");
    ::setenv("SYSERRLOG", "3", 1);
    const fs::path file = m_dir / "syserrlog.txt";
    ExpectLeftAlone(
        [&] {
            test_util::write_file(file, "theirs\n");
            ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
            ASSERT_EQ(::chown(file.c_str(), test_util::kOtherUser, test_util::kOtherUsersGroup), 0);
        },
        "it belongs to another user");
}

void SysErrLog::ExpectLeftAlone(const std::function<void()>& arrange, const std::string& reason)
{
    const fs::path file = m_dir / "syserrlog.txt";
    fs::remove_all(file);
    syserr_detail::reset();
    arrange();
    struct stat before {};
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    const std::string contents = fs::is_regular_file(file) ? LogFile() : std::string();

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    syserr_print("x.cpp", 2, 4, "second");
    syserr_print("x.cpp", 3, 4, "third");
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(errors, "syserrlog: no records are written to " + file.string() + ": " + reason + "\n");
    EXPECT_EQ(Split(console, '\n').size(), 2u) << "the console lines go on";
    struct stat after {};
    ASSERT_EQ(::lstat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_ino, before.st_ino);
    if (fs::is_regular_file(file))
        EXPECT_EQ(LogFile(), contents);
}

TEST_F(SysErrLog, SyslogDatagramsCarryPriorityAndTheTimeOnlyInTheFirst)
{
    test_util::UdpReceiver receiver;
    ASSERT_TRUE(receiver.IsReady());
    ::setenv("SYSERRLOG", "8", 1);
    ::setenv("SYSERRLOG_SYSLOG", ("127.0.0.1:" + std::to_string(receiver.Port())).c_str(), 1);
    syserr_print("s.cpp", 5, 4, "one");
    syserr_print("s.cpp", 6, 0, "two");

    const std::string first = receiver.Receive().value_or("(nothing)");
    const std::string second = receiver.Receive().value_or("(nothing)");
    EXPECT_EQ(first.rfind("<11>00000000\t", 0), 0u) << first;
    EXPECT_EQ(second.rfind("<15>00000001\t", 0), 0u) << "level 0 is severity 7, debug";
    EXPECT_NE(first.find("::s.cpp@5\t(0x4, 0):\tone\t\t"), std::string::npos) << first;
    EXPECT_NE(first.find(" UTC\n"), std::string::npos);
    EXPECT_EQ(second.find(" UTC"), std::string::npos);
    EXPECT_EQ(Split(first, '\t').size(), 9u);
    EXPECT_EQ(Split(second, '\t').size(), 8u);
    EXPECT_FALSE(fs::exists(m_dir / "syserrlog.txt"));
}

TEST_F(SysErrLog, SyslogNeedsItsTarget)
{
    test_util::UdpReceiver receiver;
    ASSERT_TRUE(receiver.IsReady());
    ::setenv("SYSERRLOG", "8", 1);
    ::setenv("SYSERRLOG_SYSLOG", "", 1);
    syserr_print("s.cpp", 5, 4, "nowhere");
    EXPECT_EQ(syserr_detail::sequence_number(), 1u);
}

TEST(SyslogTarget, ParsesHostAndPortLikeStrtok)
{
    struct Case {
        const char* value;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"loghost", "loghost", 514}, {":", "localhost", 514},       {"h:70000", "h", 514},
        {"h:x9", "h", 0},            {"::h::99x", "h", 99},         {"10.0.0.1:65535", "10.0.0.1", 65535},
    };
    for (const auto& c : cases) {
        const auto target = syserr_detail::parse_syslog_target(c.value);
        EXPECT_EQ(target.host, c.host) << c.value;
        EXPECT_EQ(target.port, c.port) << c.value;
    }
}

TEST_F(SysErrLog, ChecksLogTheirExpressionAndHandTheResultBack)
{
    const char* missing = nullptr;
    EXPECT_FALSE(SYSERR_VERIFY(missing));
    EXPECT_STREQ(syserr_detail::kept_record(0).text, "verify(missing) failure");
    EXPECT_TRUE(SYSERR_ASSERT(1 + 1 == 2));
    EXPECT_EQ(syserr_detail::sequence_number(), 1u) << "a passing check writes nothing";
    EXPECT_FALSE(SYSERR_CHECK(2 < 1));
    EXPECT_STREQ(syserr_detail::kept_record(1).text, "Check failed [2 < 1].");
    errno = 0;
    EXPECT_FALSE(SYSERR_VERIFY_WIN32(::close(-1) == 0));
    EXPECT_STREQ(syserr_detail::kept_record(2).text, "Verify failed [::close(-1) == 0].");
    EXPECT_EQ(syserr_detail::kept_record(2).code, static_cast<std::uint32_t>(EBADF));
    EXPECT_EQ(syserr_detail::kept_record(2).flags, 0x0Cu);
    EXPECT_FALSE(SYSERR_VERIFY_HR(-5));
    EXPECT_STREQ(syserr_detail::kept_record(3).text, "Verify failed [-5]");
    SYSERR_CATCH(throw std::runtime_error("x"));
    EXPECT_STREQ(syserr_detail::kept_record(4).text, "Exception caught in throw std::runtime_error(\"x\")");
    std::uint8_t small = 65;
    syserr_print_value("v.cpp", 1, 4, small, "Unknown value");
    EXPECT_STREQ(syserr_detail::kept_record(5).text, "Unknown value Value=65");
    syserr_print_value("v.cpp", 1, 4, -3, "%s%n");
    EXPECT_STREQ(syserr_detail::kept_record(6).text, "%s%n Value=-3") << "the composed text is not a format";
}

TEST_F(SysErrLog, WritingARecordLeavesErrnoAlone)
{
    ::setenv("SYSERRLOG", "2", 1);
    ::setenv("DIR_TMP", (m_dir / "missing-folder").c_str(), 1);  // the file cannot be opened
    errno = EACCES;
    EXPECT_FALSE(SYSERR_VERIFY_ERR(false));
    EXPECT_EQ(errno, EACCES) << "the caller still sees its own error";
}

TEST_F(SysErrLog, SequenceNumberStopsAtItsMaximum)
{
    syserr_detail::set_sequence_number(0xFFFFFFFEu);
    syserr_print("f", 1, 4, "a");
    syserr_print("f", 1, 4, "b");
    syserr_print("f", 1, 4, "c");
    EXPECT_EQ(syserr_detail::sequence_number(), 0xFFFFFFFFu);
}

TEST_F(SysErrLog, ConcurrentRecordsAreWholeAndNumberedOnce)
{
    ::setenv("SYSERRLOG", "2", 1);
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                syserr_print("c.cpp", static_cast<unsigned>(t), 4, "thread %d record %d", t, i);
        });
    for (auto& thread : threads)
        thread.join();
    const auto lines = Split(LogFile(), '\n');
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEach));
    std::set<std::string> numbers;
    for (const auto& line : lines) {
        const auto fields = Split(line, '\t');
        ASSERT_EQ(fields.size(), 11u) << line;
        numbers.insert(fields[0]);
    }
    EXPECT_EQ(numbers.size(), lines.size());
}

TEST(SysErrHelpers, EnvironmentAndAddresses)
{
    ::setenv("QVS_TEST_INT", "  -42xyz", 1);
    int value = 7;
    EXPECT_TRUE(env_get_int("QVS_TEST_INT", value));
    EXPECT_EQ(value, -42);
    ::setenv("QVS_TEST_INT", "", 1);
    EXPECT_TRUE(env_var_exists("QVS_TEST_INT"));
    char buffer[8];
    EXPECT_FALSE(env_get("QVS_TEST_INT", buffer, sizeof buffer)) << "an empty value counts as missing";
    ::setenv("QVS_TEST_INT", "123456789", 1);
    EXPECT_FALSE(env_get("QVS_TEST_INT", buffer, sizeof buffer)) << "a value that does not fit is refused";
    ::unsetenv("QVS_TEST_INT");
    EXPECT_FALSE(env_get_int("QVS_TEST_INT", value));

    EXPECT_EQ(ipv4_init("127.0.0.1"), htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ipv4_init("127.1"), htonl(INADDR_LOOPBACK)) << "every numeric form of an address";
    EXPECT_EQ(ipv4_init(""), 0u);
    EXPECT_FALSE(get_computer_name().empty());
    EXPECT_LE(get_computer_name().size(), 15u);
}

}  // namespace

}  // namespace syserrx_test
