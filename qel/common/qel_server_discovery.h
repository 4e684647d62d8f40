// Finding the caller-ID database server installed on this computer: the folder of the client
// library the tools load, the port the server listens on and the authentication methods it
// accepts. All of it comes from the server's installation (the installation folder that the
// machine-wide registry store names, and the server's own firebird.conf below it), never from
// settings of the tools. The functions keep no state and may run on any thread; the file is
// read afresh at every call, so a corrected firebird.conf takes effect at once.
#pragma once

#include <string>

// The machine-wide registry key whose default value is the caller-ID installation folder.
inline constexpr const char* kQelExeKey = "Software\\VRN\\QEL\\Paths\\EXE";

// The port when firebird.conf names none.
inline constexpr const char* kDefaultRemoteServicePort = "3050";

// The server's authentication modes.
enum QelAuthenticationMode {
    kQelAuthenticationUnreadable = 0,  // firebird.conf cannot be opened: nothing is allowed
    kQelAuthenticationUnknown = 1,     // a value the server does not know: nothing is allowed
    kQelAuthenticationNative = 2,      // database users only (also: empty value, no line)
    kQelAuthenticationTrusted = 3,     // Windows users only
    kQelAuthenticationMixed = 4,       // both
};

// The caller-ID installation folder; empty when the store holds no value for it.
std::string GetQelExeFolder();
// The installation folder (one trailing separator dropped) with "/DBMS/bin": the client library
// of 64-bit programs. Empty without an installation folder.
std::string GetDbmsBinFolder();
// The bin folder with "/Win32": the client library of the setup library. "/Win32" alone without
// an installation folder, a folder that stands for nothing and is only ever reported.
std::string GetDbmsClientFolder();
// The installation folder with "/DBMS/firebird.conf"; empty without an installation folder.
std::string GetFirebirdConfPath();

// The port that firebird.conf names (its last RemoteServicePort line counts), "3050" when it
// names none; empty when the file cannot be opened.
std::string ReadRemoteServicePort();
// The mode that the last Authentication line of firebird.conf gives (see the enumeration).
int ReadAuthenticationMode();
bool IsNativeAuthenticationAllowed();
bool IsWindowsAuthenticationAllowed();

// The same readers over a given file, for the functions above.
std::string ReadRemoteServicePortFrom(const std::string& confPath);
int ReadAuthenticationModeFrom(const std::string& confPath);
