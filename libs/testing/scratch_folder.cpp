/*
 * Makes uniquely named folders for tests, removes them again, and reads, writes and inspects files
 * by path. The folder's place is looked up at each construction, so a change to TMPDIR affects
 * only folders made later. Setup and writing report failure by throwing, while cleanup stays
 * silent.
 */
#include "testing/scratch_folder.h"

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace test_util {

std::string temp_root()
{
    const char* root = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the folder would be made directly under "/".
    return root && *root ? root : "/tmp";
}

ScratchFolder::ScratchFolder(const std::string& prefix)
{
    std::string pattern = temp_root() + "/" + prefix + "-XXXXXX";
    // mkdtemp fills in the X's within the string's own buffer, so afterwards pattern is the real
    // name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder " + pattern + ": " + std::strerror(errno));
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // With an error_code a failed removal does not throw, which in a destructor would end the
    // program.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::string> folder_entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The iterator gives no particular order, so sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

int file_mode(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace test_util
