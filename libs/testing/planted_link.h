// Another user of the machine, sharing a data folder with the program through a role group, who
// puts a link under the name of the file the program is about to write there. Where the test runs
// as root, that user is a made-up user and group (no account needs to exist): a child process
// takes them before it makes the link, in a folder that has the rights the set-up script gives a
// shared data folder. Run as an ordinary user, the test's own user makes the link, to a file in a
// second folder of the test's own.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_util {

// The made-up user and its role group.
inline constexpr uid_t kOtherUser = 64917;
inline constexpr gid_t kOtherUsersGroup = 64918;

enum class LinkKind { symbolic, hard };

const char* LinkKindName(LinkKind kind);

// Gives the folder the rights of a shared data folder: its owner and the role group may read,
// write and enter it, nobody else may (as root the folder's group becomes the other user's).
void ShareLikeDataFolder(const std::string& folder);

// Writes the file that the link will point to: a file of the test's user in a folder of its own.
// For a hard link the other user must be able to read and write it (the kernel lets nobody else
// give a file a second name), so it is then shared with the other user's group; for a symbolic
// link it is the test user's alone.
void WriteLinkTarget(const std::string& path, const std::string& bytes, LinkKind kind);

// Makes the link `folder`/`name` to `target` as the other user. False when it could not be made.
bool PlantLink(LinkKind kind, const std::string& target, const std::string& folder, const std::string& name);

}  // namespace test_util
