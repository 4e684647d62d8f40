// Scratch space of a test: a folder of its own under $TMPDIR (else /tmp), removed with everything
// in it at the end of the scope, and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_util {

class ScratchFolder {
public:
    // Throws when no folder can be made, which fails the test that asked for it: a test never
    // goes on in a shared folder in its place.
    explicit ScratchFolder(const std::string& prefix = "qvs-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The folder that $TMPDIR names, else /tmp.
std::string temp_root();

// The whole file, or an empty text when it cannot be read.
std::string read_file(const std::string& path);
// Replaces the file's contents; throws when it cannot be written.
void write_file(const std::string& path, const std::string& contents);
// The permission bits of a file or folder (setgid and sticky bits included), or -1 when it
// cannot be looked at.
int file_mode(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> folder_entries(const std::filesystem::path& folder);

}  // namespace test_util
