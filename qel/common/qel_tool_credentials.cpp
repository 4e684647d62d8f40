/*
 * Combines fixed local connection values with the caller's port and the login from a credentials
 * file.
 */
#include "qel/common/qel_tool_credentials.h"

#include "ibpp/qel_credentials.h"
#include "support/registry.h"

QelDbmsConnectionSettings LocalServerSettings(const std::string& port)
{
    QelDbmsConnectionSettings settings;
    settings.WindowsAuthentication = 1;
    settings.Host = "127.0.0.1";
    settings.Port = port;
    // A missing registry value becomes an empty path, which is still handed to the reader.
    const std::string path =
        support::Registry::ReadString(support::RegistryRoot::LocalMachine, kQelPathsKey, kQelCredentialsValue)
            .value_or("");
    ReadQelCredentialsFile(path, settings);
    return settings;
}
