// The folder that holds the programs' private run-time objects of one user (the single-instance
// lock, the sockets that stand in for named pipes). Nothing is logged here. Every call that can
// fail returns an int: 0 (or a count, or a descriptor) on success, a negative errno value on
// failure; what else it produces comes back through an out-parameter.
#pragma once

#include <string>

namespace platform {

// Makes `path` a private folder of the calling user: a missing folder is created with mode 0700
// (its parent must exist). An existing entry is trusted only when it is a folder, not a link,
// owned by the user, with no access for group or others; otherwise -ENOTDIR, -EPERM, -EACCES or
// the failing call's error.
int EnsurePrivateFolder(const std::string& path);

// $XDG_RUNTIME_DIR when it is set to an absolute path (the session manager made it private);
// otherwise /tmp/qvs9700-<uid>, made private by EnsurePrivateFolder (its error when that fails).
// A failure leaves `folder` as it was.
int RuntimeFolder(std::string& folder);

// The user's home folder: $HOME, else the account's (empty when neither is known).
std::string HomeFolder();

// The programs' private folder of one user for what must outlive a run (records kept at a stop):
// "qvs9700" in $XDG_STATE_HOME when it is set to an absolute path, else in ~/.local/state. The
// folders on the way are made when missing, with mode 0700; "qvs9700" itself is made private by
// EnsurePrivateFolder (its error when that fails, -ENOENT without a home). A failure leaves
// `folder` as it was.
int StateFolder(std::string& folder);

}  // namespace platform
