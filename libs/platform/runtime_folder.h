// The folder that holds the programs' private run-time objects of one user (the single-instance
// lock, the sockets that stand in for named pipes).
#pragma once

#include <string>

namespace platform {

// Makes `path` a private folder of the calling user: a missing folder is created with mode 0700
// (its parent must exist). An existing entry is trusted only when it is a folder, not a link,
// owned by the user, with no access for group or others; otherwise false with errno set
// (ENOTDIR, EPERM, EACCES or the failing call's error).
bool EnsurePrivateFolder(const std::string& path);

// $XDG_RUNTIME_DIR when it is set to an absolute path (the session manager made it private);
// otherwise /tmp/qvs9700-<uid>, made private by EnsurePrivateFolder. Empty when no private folder
// can be had, errno telling why.
std::string RuntimeFolder();

}  // namespace platform
