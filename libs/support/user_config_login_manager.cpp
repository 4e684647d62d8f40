#include "support/user_config_login_manager.h"

#include "support/pathmanagement.h"
#include "support/registry.h"
#include "support/syserrx.h"

namespace {

constexpr const char* kValueName = "ConfigFile";

const char* key_for(bool demo)
{
    return demo ? "SOFTWARE\\VRN\\QVS9700Demo\\" : "SOFTWARE\\VRN\\QVS9700\\";
}

}  // namespace

bool UserConfigLoginManager::SaveConfigFile(const std::string& path, bool demo)
{
    using support::Registry;
    if (!Registry::CreateKey(support::RegistryRoot::CurrentUser, key_for(demo)))
        return false;
    return Registry::WriteString(support::RegistryRoot::CurrentUser, key_for(demo), kValueName, path);
}

bool UserConfigLoginManager::LoadConfigFile(std::string& path, bool demo)
{
    const auto value = support::Registry::ReadString(support::RegistryRoot::CurrentUser, key_for(demo), kValueName);
    if (!value || value->empty())
        return false;
    // A name that reaches out of the configuration folder it is joined with is not followed.
    if (!is_plain_file_name(*value)) {
        SYSERR_PRINT(4, "The last configuration file name [%s] is not a plain file name; it is not used",
                     value->c_str());
        return false;
    }
    path = *value;
    return true;
}
