// The login of Windows authentication to the caller-ID server: there is no trusted login here,
// so the Firebird user and password come from a credentials file that only its owner may read,
// named by the program's settings. The console and the caller-ID tools read it alike.
#pragma once

#include "ibpp/qel_dbms_client.h"

#include <string>

// Takes the user (first line) and the password (second line) of the credentials file at `path`
// into `settings`. The file is taken only when it is a plain file (not a link) owned by the user
// running the program, with no permission for its group or for others. Otherwise, or when it is
// empty or cannot be read, the user and password are left empty (so that the client refuses to
// connect) and one level-3 record names the file and why; nothing of its content is ever logged.
// True when the file was taken.
bool ReadQelCredentialsFile(const std::string& path, QelDbmsConnectionSettings& settings);
