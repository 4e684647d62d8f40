// The machine-wide and per-user key/value store of the programs. Keys are paths with
// backslashes ("Software\\VRN\\Strand"); keys and value names are compared without regard to the
// case of ASCII letters. Values are strings or 32-bit numbers; reading one as the other type
// fails. Each root is kept in one INI file:
//   LocalMachine  /etc/qvs9700/registry.ini
//   CurrentUser   $XDG_CONFIG_HOME/qvs9700/registry.ini (else ~/.config/...)
// QVS_REGISTRY_ROOT, when set, names a folder that holds both files instead, HKLM.ini and
// HKCU.ini (for tests). Wherever it lies, the LocalMachine file counts only when root owns it and
// nobody else may write it: it names the role groups and where the links go. Any other file
// reads as an empty store (every value keeps its default), refuses changes, and one record in
// the error log says why. Every change is written at once and atomically, so a crash never leaves
// half a store; a store that cannot be read whole is answered from what could be read and is
// not changed. Missing folders are made on the first write (0755 for LocalMachine, 0700 for
// CurrentUser) and every write leaves the file 0644, whatever the umask. Within a process the
// accesses are serialised; each one reads the file afresh.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace support {

enum class RegistryRoot { LocalMachine, CurrentUser };

class Registry {
public:
    static std::optional<std::string> ReadString(RegistryRoot root, const std::string& key, const std::string& value);
    static std::optional<std::uint32_t> ReadDword(RegistryRoot root, const std::string& key, const std::string& value);
    static bool WriteString(RegistryRoot root, const std::string& key, const std::string& value, const std::string& data);
    static bool WriteDword(RegistryRoot root, const std::string& key, const std::string& value, std::uint32_t data);
    static bool CreateKey(RegistryRoot root, const std::string& key);
    static bool KeyExists(RegistryRoot root, const std::string& key);
    static bool DeleteValue(RegistryRoot root, const std::string& key, const std::string& value);
    // Deletes the key with its values and every key below it.
    static bool DeleteKey(RegistryRoot root, const std::string& key);
    // The file that holds a root.
    static std::string StorePath(RegistryRoot root);
    // For test programs only, which write their stand-in machine-wide store as the user who runs
    // them: a store of that user's then counts as root's would. No program calls it, and nothing
    // read from outside the code can.
    static void TrustMachineStoreOf(uid_t owner);
};

}  // namespace support
