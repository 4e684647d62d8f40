// The console configuration each user last loaded or saved, kept in the user's own registry
// store so that the next login (or an automatic login asked for by the central electronics)
// loads it again. Demo mode keeps a last configuration of its own.
#pragma once

#include <string>

class UserConfigLoginManager {
public:
    virtual ~UserConfigLoginManager() = default;

    // Stores the configuration file name (without its folder); true when it was written.
    bool SaveConfigFile(const std::string& path, bool demo);
    // True when a name was stored and is a plain file name (not empty, no folder, no ".."; any
    // other is logged); the path is then set to it, else untouched.
    bool LoadConfigFile(std::string& path, bool demo);
};
