/*
 * Points four environment variables into a scratch root and creates the run folder there, open to
 * its owner alone.
 */
#include "console/testing/console_folders.h"

#include "support/data_management_tools.h"

#include <sys/stat.h>

ScopedConsoleFolders::ScopedConsoleFolders(const std::filesystem::path& root)
    : m_profile("ALLUSERSPROFILE", root.string()), m_registry("QVS_REGISTRY_ROOT", (root / "registry").string()),
      m_runtime("XDG_RUNTIME_DIR", (root / "run").string()), m_state("XDG_STATE_HOME", (root / "state").string())
{
    std::filesystem::create_directories(root / "run");
    ::chmod((root / "run").c_str(), 0700);
    data_folders_detail::reset();
}

ScopedConsoleFolders::~ScopedConsoleFolders()
{
    // Runs while the variables still point into the root, as members are destroyed after this
    // body.
    data_folders_detail::reset();
}
