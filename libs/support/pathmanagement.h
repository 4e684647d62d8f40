// Path helpers of the data folders. Stored names may use backslashes (they come from Windows
// installations); both "\" and "/" count as separators here.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

// `path` and `sub_path` joined with exactly one "/" (backslashes in `sub_path` become "/"); an
// empty `path` gives the sub path alone, an empty `sub_path` the path unchanged.
std::string append_sub_dir(std::string path, std::string_view sub_path);

// The part after the last separator, or the whole path when there is none.
std::string file_name_from_path(std::string_view path);

// Whether `name` names a file inside whatever folder it is joined to: not empty, no separator,
// not "." and no "..". A file name that comes from a file others may write must be one.
bool is_plain_file_name(std::string_view name);

// Creates the missing folders of `path`, each with exactly `mode` whatever the umask, so that a
// folder the program makes is never left open to more users than meant; a folder that exists is
// left as it is. True when the last folder of the path was made here. On failure the result is
// false and `error` says why (a name on the path that exists but is no folder gives ENOTDIR).
bool create_folders(const std::string& path, unsigned mode, std::error_code& error);

// Hands a folder that this program has just created to a local group: the folder's group
// becomes `group_name` when that group exists, and its mode becomes `mode` (02775 gives the
// group write access, and files made inside inherit the group). A link is never followed.
// False when the folder could not be opened or its mode set (logged).
bool grant_access_by_name(const std::string& dir_path, const std::string& group_name, unsigned mode);
