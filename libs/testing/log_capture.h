// The records the system error log keeps in memory, as a test sees them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace test_util {

// Starts the log afresh, so the records written from here on are the ones kept in memory.
class LogCapture {
public:
    LogCapture();
    // The texts of the records written since the capture began (at most the kept sixteen).
    std::vector<std::string> texts() const;
    // True when a record's text contains the fragment.
    bool contains(const std::string& fragment) const;
    // The number of records whose text contains the fragment.
    std::size_t count(const std::string& fragment) const;
};

}  // namespace test_util
