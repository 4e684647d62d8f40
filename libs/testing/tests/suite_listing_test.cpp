// The tests are built by a user and run through sudo: what a run as root leaves in the build folder
// must not stop the user's next run. The suites' listing (cmake/QvsTestSuites.cmake, read by ctest)
// and ctest's own records are rewritten on every run that finds them out of date.
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace suite_listing_test {

namespace fs = std::filesystem;

namespace {

// The made-up owner of the build folder (the user who builds and then runs ctest through sudo).
constexpr uid_t kOwner = 65534;

struct CommandRun {
    int status = -1;
    std::string output;
};

// Runs `command` by the shell in `folder`, its output and errors kept.
CommandRun RunIn(const fs::path& folder, const std::string& command, const fs::path& output)
{
    CommandRun run;
    run.status = std::system(("cd '" + folder.string() + "' && " + command + " > '" + output.string() + "' 2>&1").c_str());
    run.output = test_util::read_file(output.string());
    return run;
}

// A stand-in test program that lists the suites given.
void WriteLister(const fs::path& path, const std::string& suites)
{
    test_util::write_file(path.string(), "#!/bin/sh\nprintf '" + suites + "'\n");
    ::chmod(path.c_str(), 0755);
    ::chown(path.c_str(), kOwner, kOwner);
}

TEST(SuiteListing, RunThroughSudoLeavesNothingTheOwnersNextRunCannotReplace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: plays a run through sudo in a folder of another user";
    const test_util::ScratchFolder scratch("suite-listing");
    ::chmod(scratch.path().c_str(), 0711);
    const fs::path build = scratch.path() / "build";
    // The build folder and ctest's records folder as the build makes them: the owner's.
    fs::create_directories(build / "Testing/Temporary");
    for (const fs::path& folder : {build, build / "Testing", build / "Testing/Temporary"})
        ASSERT_EQ(::chown(folder.c_str(), kOwner, kOwner), 0);
    const fs::path script = scratch.path() / "QvsTestSuites.cmake";
    fs::copy_file(fs::path(QVS_SOURCE_ROOT) / "cmake/QvsTestSuites.cmake", script);
    ::chmod(script.c_str(), 0644);
    const fs::path lister = build / "lister";
    const fs::path listing = build / "lister_suites.cmake";
    WriteLister(lister, "Alpha.\\n  One\\n");
    test_util::write_file((build / "CTestTestfile.cmake").string(),
                          "set(QVS_SUITES_PROGRAM [==[" + lister.string() + "]==])\n"
                          "set(QVS_SUITES_PREFIX x.)\n"
                          "set(QVS_SUITES_DIR [==[" + build.string() + "]==])\n"
                          "set(QVS_SUITES_LISTING [==[" + listing.string() + "]==])\n"
                          "set(QVS_SUITES_TIMEOUT 60)\n"
                          "include([==[" + script.string() + "]==])\n");
    ::chmod((build / "CTestTestfile.cmake").c_str(), 0644);

    const CommandRun asRoot = RunIn(build, "'" QVS_CTEST "'", scratch.path() / "root.out");
    ASSERT_EQ(asRoot.status, 0) << asRoot.output;
    ASSERT_NE(asRoot.output.find("x.Alpha"), std::string::npos) << asRoot.output;
    struct stat made {};
    ASSERT_EQ(::stat(listing.c_str(), &made), 0);
    EXPECT_EQ(made.st_uid, 0u) << "the listing was not made by the run as root";

    // The program is rebuilt with a second suite; the listing is now older than it.
    WriteLister(lister, "Alpha.\\n  One\\nBeta.\\n  Two\\n");
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, listing.c_str(), old, 0), 0);

    const fs::path ownersOutput = scratch.path() / "owner.out";
    test_util::write_file(ownersOutput.string(), "");
    ::chown(ownersOutput.c_str(), kOwner, kOwner);
    const CommandRun asOwner =
        RunIn(build, "setpriv --reuid=65534 --regid=65534 --clear-groups '" QVS_CTEST "'", ownersOutput);
    EXPECT_EQ(asOwner.status, 0) << asOwner.output;
    EXPECT_NE(asOwner.output.find("x.Beta"), std::string::npos) << asOwner.output;
    EXPECT_EQ(asOwner.output.find("ermission denied"), std::string::npos) << asOwner.output;
    EXPECT_EQ(asOwner.output.find("Cannot open"), std::string::npos) << asOwner.output;
}

// This very run's records folder: made by the build, so it is the build folder owner's even when
// the tests run as root.
TEST(SuiteListing, CtestRecordsFolderBelongsToTheBuildFoldersOwner)
{
    struct stat buildFolder {};
    struct stat records {};
    ASSERT_EQ(::stat(QVS_BUILD_ROOT, &buildFolder), 0);
    ASSERT_EQ(::stat(QVS_BUILD_ROOT "/Testing/Temporary", &records), 0)
        << "the build did not make ctest's records folder";
    EXPECT_EQ(records.st_uid, buildFolder.st_uid)
        << QVS_BUILD_ROOT "/Testing is not the build folder owner's (left by an earlier run through sudo?): "
                          "ctest run by that owner cannot write its records there; give it back with "
                          "sudo chown -R OWNER " QVS_BUILD_ROOT "/Testing";
}

}  // namespace

}  // namespace suite_listing_test
