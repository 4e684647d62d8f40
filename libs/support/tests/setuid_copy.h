// A copy of a program, setuid root, in a scratch folder of its own that other users may pass
// through (never list): how a test run as root installs the password check helper.
#pragma once

#include "testing/needs_root.h"
#include "testing/scratch_folder.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace setuid_copy {

class SetuidCopy {
public:
    explicit SetuidCopy(const std::string& program)
    {
        struct statvfs mount {};
        if (!test_util::IsRoot()) {
            m_missing = test_util::NeedsRootLine("install a setuid program");
        } else if (::statvfs(m_folder.path().c_str(), &mount) != 0 || (mount.f_flag & ST_NOSUID)) {
            m_missing = "the scratch folder's file system ignores setuid";
        } else {
            const std::string path = m_folder / std::filesystem::path(program).filename().string();
            std::error_code error;
            if (::chmod(m_folder.path().c_str(), 0711) == 0 && std::filesystem::copy_file(program, path, error) &&
                ::chmod(path.c_str(), 04755) == 0)
                m_path = path;
        }
    }

    // Why this machine cannot have the copy (the test then has nothing to show); empty when it can.
    const std::string& Missing() const { return m_missing; }
    // The copy; empty when it could not be made although it could have been.
    const std::string& Path() const { return m_path; }

private:
    test_util::ScratchFolder m_folder{"setuid"};
    std::string m_path;
    std::string m_missing;
};

}  // namespace setuid_copy
