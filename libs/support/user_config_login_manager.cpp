#include "support/user_config_login_manager.h"

#include "support/registry.h"

namespace {

constexpr const char* kValueName = "ConfigFile";

const char* key_for(bool demo)
{
    return demo ? "SOFTWARE\\VRN\\QVS9700Demo\\" : "SOFTWARE\\VRN\\QVS9700\\";
}

}  // namespace

bool UserConfigLoginManager::SaveConfigFile(const std::string& path, bool demo)
{
    using platform::Registry;
    if (!Registry::CreateKey(platform::RegistryRoot::CurrentUser, key_for(demo)))
        return false;
    return Registry::WriteString(platform::RegistryRoot::CurrentUser, key_for(demo), kValueName, path);
}

bool UserConfigLoginManager::LoadConfigFile(std::string& path, bool demo)
{
    const auto value = platform::Registry::ReadString(platform::RegistryRoot::CurrentUser, key_for(demo), kValueName);
    if (!value || value->empty())
        return false;
    path = *value;
    return true;
}
