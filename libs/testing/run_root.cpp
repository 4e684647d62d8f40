#include "testing/run_root.h"

#include "support/registry.h"
#include "testing/needs_root.h"
#include "testing/planted_link.h"
#include "testing/scratch_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace test_util {

RunRoot::RunRoot()
{
    std::string pattern = temp_root() + "/qvs-run-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_problem = "cannot make the run's root folder " + pattern + ": " + std::strerror(errno);
        return;
    }
    m_path = pattern;
    // Tests that act as another user reach into their scratch folders, so the way down to them
    // may be passed through (never listed); the rest stays the user's own.
    const struct {
        const char* variable;
        const char* folder;
        mode_t mode;
    } places[] = {{"TMPDIR", "/tmp", 0711}, {"XDG_RUNTIME_DIR", "/run", 0700}, {"QVS_REGISTRY_ROOT", "/registry", 0700},
                  {"XDG_STATE_HOME", "/state", 0700}};
    if (::chmod(m_path.c_str(), 0711) != 0) {
        m_problem = "cannot open the way into " + m_path + ": " + std::strerror(errno);
        return;
    }
    for (const auto& place : places) {
        const std::string folder = m_path + place.folder;
        if (::mkdir(folder.c_str(), 0700) != 0 || ::chmod(folder.c_str(), place.mode) != 0) {
            m_problem = "cannot make " + folder + ": " + std::strerror(errno);
            return;
        }
    }
    for (const auto& place : places)
        ::setenv(place.variable, (m_path + place.folder).c_str(), 1);
    // The stand-in machine-wide store is written by whoever runs the tests; as root that is the
    // owner a program believes anyway, and an ordinary user's run gets the same answers from it.
    support::Registry::TrustMachineStoreOf(::geteuid());
    m_ready = true;
}

ForeignMachineStore::ForeignMachineStore(const std::string& store)
{
    if (!IsRoot()) {
        support::Registry::TrustMachineStoreOf(0);
        m_made = true;
        return;
    }
    const std::string folder = std::filesystem::path(store).parent_path().string();
    m_made = ::chown(folder.c_str(), kOtherUser, kOtherUsersGroup) == 0 &&
             ::chown(store.c_str(), kOtherUser, kOtherUsersGroup) == 0;
}

ForeignMachineStore::~ForeignMachineStore()
{
    support::Registry::TrustMachineStoreOf(::geteuid());
}

RunRoot::~RunRoot()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace test_util
