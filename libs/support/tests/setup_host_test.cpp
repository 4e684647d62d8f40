// The machine's set-up script, run twice in a scratch root: the group, user and owner commands
// are stand-ins that keep their state in files, the access lists are the file system's own. The
// first run makes every folder, group, file and membership once and tells each; the second finds
// nothing to change; and a file the programs write in a shared folder may be written by every
// member of the folder's role groups.
#include "support/configparser.h"
#include "support/password_helper.h"

#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace setup_host_test {

namespace {

// The stand-ins: groups and members in the file "groups" (name:x:gid:members), numbered from
// 60001 in the order they are made; one user, alice; owners only recorded.
const std::vector<std::pair<std::string, std::string>> kStandIns = {
    {"getent", R"sh(#!/bin/sh
[ "$1" = group ] || exit 2
grep "^$2:" "$STATE/groups" 2>/dev/null || exit 2
)sh"},
    {"groupadd", R"sh(#!/bin/sh
n=$(wc -l < "$STATE/groups" 2>/dev/null || echo 0)
echo "$1:x:$((60001 + n)):" >> "$STATE/groups"
echo "groupadd $1" >> "$STATE/calls"
)sh"},
    {"id", R"sh(#!/bin/sh
case "$1" in
  -u) [ "$2" = alice ] && echo 1000 && exit 0; exit 1 ;;
  -nG) echo "alice $(grep -E ':(.*,)?alice(,.*)?$' "$STATE/groups" | cut -d: -f1 | tr '\n' ' ')" ;;
  -un) echo alice ;;
esac
)sh"},
    {"usermod", R"sh(#!/bin/sh
# usermod -a -G GROUP USER
sed -i -E "s/^($3:x:[0-9]+:)(.*)$/\1\2${4}/" "$STATE/groups"
sed -i -E "s/^($3:x:[0-9]+:)(.+)${4}$/\1\2,${4}/" "$STATE/groups"
echo "usermod $*" >> "$STATE/calls"
)sh"},
    {"chown", R"sh(#!/bin/sh
echo "chown $*" >> "$STATE/calls"
)sh"},
    {"compiler", R"sh(#!/bin/sh
while [ "$1" != -o ]; do shift; done
printf 'the helper' > "$2"
)sh"},
};

std::string RunCommand(const std::string& command)
{
    std::string output;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    if (!pipe)
        return "popen failed";
    std::array<char, 512> chunk;
    while (std::fgets(chunk.data(), chunk.size(), pipe.get()))
        output += chunk.data();
    return output;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class SetupHostTest : public ::testing::Test {
protected:
    SetupHostTest()
    {
        std::filesystem::create_directories(standIns);
        std::filesystem::create_directories(state);
        for (const auto& [name, text] : kStandIns) {
            test_util::write_file(standIns / name, text);
            ::chmod((standIns / name).c_str(), 0755);
        }
    }

    std::string RunSetup() { return RunCommand("bash '" QVS_SOURCE_ROOT "/scripts/setup-host.sh' alice"); }

    test_util::ScratchFolder scratch{"setup-host"};
    std::filesystem::path standIns = scratch.path() / "bin";
    std::filesystem::path state = scratch.path() / "state";
    std::filesystem::path root = scratch.path() / "root";
    std::string data = root.string() + "/data/Kestrova/QVS 9700";
    test_util::ScopedEnv path{"PATH", standIns.string() + ":" + std::getenv("PATH")};
    test_util::ScopedEnv stateFolder{"STATE", state.string()};
    test_util::ScopedEnv prefix{"QVS_SETUP_ROOT", root.string()};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", "/data"};
    test_util::ScopedEnv compiler{"CXX", (standIns / "compiler").string()};
    test_util::ScopedEnv sudoUser{"SUDO_USER", std::nullopt};
};

TEST_F(SetupHostTest, TheFirstRunMakesEverythingOnceAndTheSecondChangesNothing)
{
    const std::vector<std::string> first = Lines(RunSetup());
    const auto told = [&first](const std::string& line) {
        return std::count(first.begin(), first.end(), "setup-host: " + line);
    };
    for (const char* group : {"QVS_9700_Supervisors", "QVS_9700_Operators", "QVS_9700_ZORM_Admin", "QVS_9700_ZORM_Supervisors"})
        EXPECT_EQ(told(std::string("created group ") + group), 1) << group;
    EXPECT_EQ(told("added user alice to group QVS_9700_Operators"), 1);
    for (const char* folder : {"Config/Dispatch_Console", "Backup", "Emf/Dispatch_Console", "Output/Dispatch_Console",
                               "Config/ZORM", "Reports/ZORM", "Output/ZORM/Logs", "Output/ZORM/Statistics",
                               "Output/ZORM/Memory"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(told("created folder " + data + "/" + folder), 1);
        EXPECT_TRUE(std::filesystem::is_directory(data + "/" + folder));
    }
    EXPECT_EQ(told("gave groups QVS_9700_Supervisors, QVS_9700_Operators, QVS_9700_ZORM_Admin, "
                   "QVS_9700_ZORM_Supervisors read and write access to " + data + "/Output/ZORM/Logs"),
              1);
    EXPECT_EQ(told("installed PAM service " + root.string() + "/etc/pam.d/qvs9700"), 1);
    // Where the programs were built to find it.
    const std::string helper = root.string() + kPasswordHelperPath;
    EXPECT_EQ(told("installed the password check helper " + helper), 1);
    EXPECT_NE(test_util::read_file(root.string() + "/etc/pam.d/qvs9700").find("auth     required  pam_unix.so"),
              std::string::npos);
    EXPECT_EQ(test_util::file_mode(helper), 04755);
    EXPECT_NE(test_util::read_file((state / "calls").string()).find("chown root:root " + helper + ".new"),
              std::string::npos);

    const std::string calls = test_util::read_file((state / "calls").string());
    const std::string groups = test_util::read_file((state / "groups").string());
    EXPECT_EQ(Lines(RunSetup()), std::vector<std::string>{"setup-host: nothing needed changing"});
    EXPECT_EQ(test_util::read_file((state / "calls").string()), calls) << "no group, user or owner command";
    EXPECT_EQ(test_util::read_file((state / "groups").string()), groups);
}

// A file the database manager's settings code writes in a folder the script made gets the role
// groups' read and write entries, which no mask takes away: a second member of the supervisors'
// group may update it.
TEST_F(SetupHostTest, AFileWrittenInAMadeFolderIsWritableByTheRoleGroups)
{
    RunSetup();
    const std::string folder = data + "/Config/ZORM";
    ConfigParser settings;
    ASSERT_TRUE(settings.set("Settings", "Mode", std::string("1"), true));
    ASSERT_TRUE(settings.write(folder + "/ZORMSettings.INI"));
    const std::vector<std::string> acl = Lines(RunCommand("getfacl -cpnE '" + folder + "/ZORMSettings.INI'"));
    // Each role group's entry allows reading and writing; the mask lets both through.
    for (const char* entry : {"group:60001:rw", "group:60002:rw", "group:60003:rw", "group:60004:rw", "mask::rw-",
                              "other::---"}) {
        const bool found =
            std::any_of(acl.begin(), acl.end(), [entry](const std::string& line) { return line.rfind(entry, 0) == 0; });
        EXPECT_TRUE(found) << entry << "\n" << ::testing::PrintToString(acl);
    }
}

}  // namespace

}  // namespace setup_host_test
