#include "testing/log_capture.h"

#include "support/syserrx.h"

#include <algorithm>

namespace test_util {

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
    return count(fragment) > 0;
}

std::size_t LogCapture::count(const std::string& fragment) const
{
    const auto all = texts();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const std::string& t) { return t.find(fragment) != std::string::npos; }));
}

}  // namespace test_util
