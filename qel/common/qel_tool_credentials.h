// The login of the caller-ID tools under Windows authentication. There is no trusted login here:
// the Firebird user and password come from the credentials file that the machine-wide registry
// store names (value "DbmsCredentials" of "Software\VRN\QEL\Paths"), read as the console reads
// its own. Nothing of the file's content is ever logged or shown.
#pragma once

#include "ibpp/qel_dbms_client.h"

// The machine-wide registry key and value that name the credentials file.
inline constexpr const char* kQelPathsKey = "Software\\VRN\\QEL\\Paths";
inline constexpr const char* kQelCredentialsValue = "DbmsCredentials";

// The settings of a Windows-authentication connection to the caller-ID server of this computer
// at `port`: host 127.0.0.1 and the login of the credentials file. Without a usable file the
// user and password stay empty, so the client refuses to connect.
QelDbmsConnectionSettings LocalServerSettings(const std::string& port);
