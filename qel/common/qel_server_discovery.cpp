#include "qel/common/qel_server_discovery.h"

#include "support/registry.h"
#include "support/stdiofileex.h"

#include <functional>

namespace {

// Strips one trailing separator; a Windows-written value may end in a backslash.
std::string WithoutTrailingSeparator(std::string folder)
{
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

std::string InstallationSubPath(const char* below)
{
    const std::string folder = GetQelExeFolder();
    if (folder.empty())
        return {};
    return WithoutTrailingSeparator(folder) + below;
}

// The value of a counting line of firebird.conf: lower case, without blanks and tabs, the part
// before the first "#", that begins with the key and "="; the key's own letters and the equals
// signs taken off its front. Nothing when the line does not count.
std::optional<std::string> ConfValue(const std::string& line, const std::string& key)
{
    std::string cleaned;
    cleaned.reserve(line.size());
    for (const char c : line) {
        if (c == ' ' || c == '\t')
            continue;
        cleaned += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    cleaned.erase(std::min(cleaned.find('#'), cleaned.size()));
    if (!cleaned.starts_with(key + "="))
        return std::nullopt;
    std::size_t at = cleaned.find_first_not_of(key);
    at = cleaned.find_first_not_of('=', at == std::string::npos ? cleaned.size() : at);
    return at == std::string::npos ? std::string() : cleaned.substr(at);
}

// Reads every line of the file, handing the value of each counting line to `take`. False when
// the file cannot be opened.
bool ReadConf(const std::string& path, const std::string& key, const std::function<void(const std::string&)>& take)
{
    if (path.empty())
        return false;
    CStdioFileEx file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return false;
    std::string line;
    while (file.ReadString(line)) {
        if (std::optional<std::string> value = ConfValue(line, key))
            take(*value);
    }
    file.Close();
    return true;
}

}  // namespace

std::string GetQelExeFolder()
{
    return support::Registry::ReadString(support::RegistryRoot::LocalMachine, kQelExeKey, "").value_or("");
}

std::string GetDbmsBinFolder()
{
    return InstallationSubPath("/DBMS/bin");
}

std::string GetDbmsClientFolder()
{
    return GetDbmsBinFolder() + "/Win32";
}

std::string GetFirebirdConfPath()
{
    return InstallationSubPath("/DBMS/firebird.conf");
}

std::string ReadRemoteServicePortFrom(const std::string& confPath)
{
    std::string port = kDefaultRemoteServicePort;
    const bool opened = ReadConf(confPath, "remoteserviceport", [&port](const std::string& value) {
        const std::string digits = value.substr(0, value.find_first_not_of("0123456789"));
        port = digits.empty() ? kDefaultRemoteServicePort : digits;
    });
    return opened ? port : std::string();
}

int ReadAuthenticationModeFrom(const std::string& confPath)
{
    int mode = kQelAuthenticationNative;
    const bool opened = ReadConf(confPath, "authentication", [&mode](const std::string& value) {
        if (value.empty() || value == "native")
            mode = kQelAuthenticationNative;
        else if (value == "trusted")
            mode = kQelAuthenticationTrusted;
        else if (value == "mixed")
            mode = kQelAuthenticationMixed;
        else
            mode = kQelAuthenticationUnknown;
    });
    return opened ? mode : kQelAuthenticationUnreadable;
}

std::string ReadRemoteServicePort()
{
    return ReadRemoteServicePortFrom(GetFirebirdConfPath());
}

int ReadAuthenticationMode()
{
    return ReadAuthenticationModeFrom(GetFirebirdConfPath());
}

bool IsNativeAuthenticationAllowed()
{
    const int mode = ReadAuthenticationMode();
    return mode == kQelAuthenticationNative || mode == kQelAuthenticationMixed;
}

bool IsWindowsAuthenticationAllowed()
{
    const int mode = ReadAuthenticationMode();
    return mode == kQelAuthenticationTrusted || mode == kQelAuthenticationMixed;
}
