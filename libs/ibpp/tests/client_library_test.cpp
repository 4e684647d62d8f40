// Where the client library comes from, and the texts the client hands to and takes from the
// server.
#include "ibpp/fbclient_library.h"
#include "ibpp/qel_dbms_client.h"
#include "support/codepage.h"
#include "testing/fuzz_seed.h"
#include "testing/scratch_folder.h"

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace client_library_test {

namespace {

namespace fs = std::filesystem;

TEST(ClientLibrary, AFolderHoldingTheLibraryGivesItsCopyAndNoOtherFolderIsUsed)
{
    // The copy is a plain text file, so the lookup goes by the file's name and does not load it.
    test_util::ScratchFolder folder("fbclient");
    const std::string copy = folder / "libfbclient.so.2";
    test_util::write_file(copy, "a library");
    const std::string empty = folder / "empty";
    fs::create_directories(empty);
    const fs::path previous = fs::current_path();
    // With the working folder set to the one holding the copy, "." and "" would find it if
    // relative folders were accepted. They must give the bare library name instead, as the empty
    // folder does.
    fs::current_path(folder.path());

    EXPECT_EQ(IBPP::detail::ClientLibraryFile(folder.path().string()), copy);
    EXPECT_EQ(IBPP::detail::ClientLibraryFile(folder.path().string() + "/"), copy);
    for (const std::string& other : {empty, std::string("."), std::string(""), std::string("fbclient")})
        EXPECT_EQ(IBPP::detail::ClientLibraryFile(other), "libfbclient.so.2") << "folder \"" << other << "\"";
    // Later tests need the old working folder back, and the scratch folder goes away at the end of
    // this scope.
    fs::current_path(previous);
}

// The first library loaded serves the process, so the test loads the copy in a process of its own
// (this program again, told by the environment to do the loading).
TEST(ClientLibrary, TheFolderCopyLoadsElseTheSystemLibrary)
{
    const char* const probe = "QVS_FBCLIENT_COPY_PROBE";
    if (!std::getenv(probe)) {
        // The exec replaces the forked image, so the child starts with no client library loaded.
        // If exec fails, _exit gives status 127 without running the parent's exit handlers, and
        // the check below fails.
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv(probe, "1", 1);
            ::execl("/proc/self/exe", "ibpp_tests", "--gtest_filter=ClientLibrary.TheFolderCopyLoadsElseTheSystemLibrary",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return;
    }
    // From here on only the child runs.
    ASSERT_FALSE(IBPP::detail::ClientLoaded());
    test_util::ScratchFolder folder("fbclient");
    fs::copy_file(QVS_SYSTEM_FBCLIENT, folder / "libfbclient.so.2");
    // RTLD_NOLOAD gives a handle only for a library already in the process, so null here shows
    // that the later handle comes from FirebirdClientExists.
    EXPECT_FALSE(::dlopen((folder / "libfbclient.so.2").c_str(), RTLD_LAZY | RTLD_NOLOAD));

    EXPECT_TRUE(FirebirdClientExists(folder.path().string()));
    EXPECT_TRUE(::dlopen((folder / "libfbclient.so.2").c_str(), RTLD_LAZY | RTLD_NOLOAD)) << "the folder's copy is loaded";
    // This folder was never created; the answer is still true because a client library is already
    // loaded.
    EXPECT_TRUE(FirebirdClientExists(folder / "empty"));
    EXPECT_TRUE(FirebirdClientExists(""));
}

TEST(ServerTexts, ApostrophesAreDoubled)
{
    const std::pair<std::string, std::string> cases[] = {
        {"it's", "it''s"}, {"Car 5's", "Car 5''s"}, {"''", "''''"}, {"", ""}, {"none", "none"}};
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeSqlQuotes(text), escaped) << text;
}

// Whatever bytes a column holds, the text read is valid UTF-8 without trailing blanks, and turns
// back into the same bytes.
TEST(ServerTexts, AnyColumnBytesDecodeToValidUnpaddedText)
{
    std::mt19937_64 random(test_util::FuzzSeed(77001));
    // Zero is left out of the range, so no column holds a NUL byte.
    std::uniform_int_distribution<int> byte(0x01, 0xFF);
    std::uniform_int_distribution<int> length(0, 25);
    for (int i = 0; i < 5000; ++i) {
        std::string column(static_cast<std::size_t>(length(random)), ' ');
        for (char& c : column)
            c = static_cast<char>(byte(random));
        // The random content may itself end in blanks, so the expected text is trimmed as well as
        // cut to this length.
        const std::size_t content = column.size();
        column.append(static_cast<std::size_t>(length(random)), ' ');

        const std::string text = CallerIdTextFromServer(column);
        ASSERT_TRUE(utf8_is_valid(text)) << "case " << i;
        ASSERT_TRUE(text.empty() || std::string(" \t\r\n\v\f").find(text.back()) == std::string::npos) << "case " << i;
        std::string back;
        ASSERT_TRUE(utf8_to_cp1252(text, back)) << "case " << i;
        std::string expected = column.substr(0, content);
        // For "ab  " the last other character is at 1, so erase(2) leaves "ab". When all is blank,
        // npos + 1 wraps to 0 and the whole text goes.
        expected.erase(expected.find_last_not_of(" \t\r\n\v\f") + 1);
        EXPECT_EQ(back, expected) << "case " << i;
    }
}

}  // namespace

}  // namespace client_library_test
