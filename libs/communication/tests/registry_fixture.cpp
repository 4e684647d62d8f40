// Every test executable of this folder keeps the registry store in a scratch folder of its own,
// so that no test reads or writes the machine's store.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchRegistryRoot {
public:
    ScratchRegistryRoot()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvs-strand-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            m_folder = pattern;
            ::setenv("QVS_REGISTRY_ROOT", pattern.c_str(), 1);
        }
    }
    ~ScratchRegistryRoot()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

const ScratchRegistryRoot registryRoot;

}  // namespace
