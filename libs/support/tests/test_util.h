// Helpers shared by the support library's tests: a scratch folder of the test's own, whole-file
// reads and writes, and a view of the records the system error log kept.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_util {

// A new folder under $TMPDIR (else /tmp), removed with everything in it at the end of the scope.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents);
// The names in a folder, sorted.
std::vector<std::string> folder_entries(const std::filesystem::path& folder);

// Starts the log afresh, so the records written from here on are the ones kept in memory.
class LogCapture {
public:
    LogCapture();
    // The texts of the records written since the capture began (at most the kept sixteen).
    std::vector<std::string> texts() const;
    // True when a record's text contains the fragment.
    bool contains(const std::string& fragment) const;
};

}  // namespace test_util
