/*
 * Checks how paths are joined and split as text, and how a folder is handed to a named group. The
 * path cases compare plain strings; the group cases make folders in a scratch folder, call
 * grant_access_by_name and read group and mode back with stat. The group to grant is picked at run
 * time from those the machine has.
 */
#include "support/pathmanagement.h"

#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace pathmanagement_test {

namespace {

TEST(PathManagement, JoinsWithOneSeparatorAndReadsBackslashesAsSeparators)
{
    struct Case {
        std::string path, sub, joined;
    };
    const Case cases[] = {
        {"/var/lib", "Kestrova/QVS 9700", "/var/lib/Kestrova/QVS 9700"},
        {"/var/lib/", "/Config", "/var/lib/Config"},
        {"/data//", "Config\\Dispatch_Console\\", "/data/Config/Dispatch_Console"},
        {"/", "EMF", "/EMF"},
        {"", "EMF", "EMF"},
        {"/data", "", "/data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(append_sub_dir(c.path, c.sub), c.joined) << c.path << " + " << c.sub;

    EXPECT_EQ(file_name_from_path("C:\\Config\\console.cfg"), "console.cfg");
    // Both kinds of separator may occur in one path, and the last of either kind decides.
    EXPECT_EQ(file_name_from_path("/data/Config\\console.cfg"), "console.cfg");
    EXPECT_EQ(file_name_from_path("console.cfg"), "console.cfg");
    // A path that ends in a separator has no file name: the result is empty, not "data".
    EXPECT_EQ(file_name_from_path("/data/"), "");
}

// A group the folder does not already have: any other group when root, else the user's own.
gid_t group_to_grant(std::string& name)
{
    const passwd* pw = ::getpwuid(::geteuid());
    const gid_t primary = pw ? pw->pw_gid : 0;
    gid_t chosen = primary;
    // Only root may give a folder to a group it is not in, so any other user stays with the
    // primary group.
    if (::geteuid() == 0) {
        ::setgrent();
        while (const group* gr = ::getgrent()) {
            if (gr->gr_gid != primary) {
                chosen = gr->gr_gid;
                break;
            }
        }
        ::endgrent();
    }
    const group* gr = ::getgrgid(chosen);
    // The name is empty when the group id has no entry, which the caller asserts against.
    name = gr ? gr->gr_name : "";
    return chosen;
}

TEST(GrantAccessByName, HandsTheFolderToTheGroupWithSetgid)
{
    test_util::ScratchFolder scratch;
    const std::string folder = scratch / "out";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::string groupName;
    const gid_t gid = group_to_grant(groupName);
    ASSERT_FALSE(groupName.empty());

    EXPECT_TRUE(grant_access_by_name(folder, groupName, 02775));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, gid);
    EXPECT_EQ(st.st_mode & 07777, 02775u) << "the setgid bit survives the change of group";

    const std::string other = scratch / "other";
    ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    const gid_t before = st.st_gid;
    EXPECT_TRUE(grant_access_by_name(other, "qvs_no_such_group_7f3a", 02775)) << "a missing group is no failure";
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, before);
    // 02775 was asked for; without the group its write bit 0020 is left out, which gives 02755
    // with setgid still set.
    EXPECT_EQ(st.st_mode & 07777, 02755u) << "without the group nobody but the owner may write";
}

TEST(GrantAccessByName, NeverFollowsALink)
{
    test_util::ScratchFolder scratch;
    const std::string target = scratch / "target";
    const std::string link = scratch / "link";
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    test_util::LogCapture log;
    // The same missing group counts as success on a real folder, so the refusal here comes from
    // the link.
    EXPECT_FALSE(grant_access_by_name(link, "qvs_no_such_group_7f3a", 02775));
    EXPECT_TRUE(log.contains("verify("));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

}  // namespace

}  // namespace pathmanagement_test
