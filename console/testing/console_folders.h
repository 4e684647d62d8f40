// The console program's data folders, registry store and run-time folder inside a scratch folder
// of the test's own, for as long as the object lives.
#pragma once

#include "testing/scoped_env.h"

#include <filesystem>

class ScopedConsoleFolders {
public:
    explicit ScopedConsoleFolders(const std::filesystem::path& root);
    ~ScopedConsoleFolders();
    ScopedConsoleFolders(const ScopedConsoleFolders&) = delete;
    ScopedConsoleFolders& operator=(const ScopedConsoleFolders&) = delete;

private:
    test_util::ScopedEnv m_profile;
    test_util::ScopedEnv m_registry;
    test_util::ScopedEnv m_runtime;
    // The user's state folder: the records a writer keeps at its stop stay with the test.
    test_util::ScopedEnv m_state;
};
