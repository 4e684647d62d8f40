#include "test_util.h"

#include "support/syserrx.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_util {

ScratchFolder::ScratchFolder()
{
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/qvs-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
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
    std::sort(names.begin(), names.end());
    return names;
}

LogCapture::LogCapture()
{
    syserr_detail::reset();
    // Initialises the log at once, which empties the kept records and the count.
    syserr_detail::set_sequence_number(0);
}

std::vector<std::string> LogCapture::texts() const
{
    std::vector<std::string> result;
    const std::size_t written = syserr_detail::sequence_number();
    for (std::size_t i = 0; i < std::min(written, syserr_detail::kKeptRecords); ++i)
        result.emplace_back(syserr_detail::kept_record(i).text);
    return result;
}

bool LogCapture::contains(const std::string& fragment) const
{
    const auto all = texts();
    return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t.find(fragment) != std::string::npos; });
}

}  // namespace test_util
