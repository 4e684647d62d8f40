// One entry of the caller-ID directory, also used as a query and a search filter: the caller's
// alias, the type and ID texts, the console channel the ID is expected on, and the entry's key.
#pragma once

#include <cstdint>
#include <string>

struct CallerIDRecord {
    // The entry is valid on any channel.
    static constexpr std::int32_t kAnyChannel = -1;
    // In a query or a filter: no channel condition.
    static constexpr std::int32_t kNoChannel = -2;

    std::string alias;  // at most 16 characters
    std::string type;   // one of the fixed type texts ("Zef Unit", "Vexa XQNR", ...)
    std::string id;     // at most 25 characters, per the rules of the type
    std::int32_t channel = kNoChannel;
    // The entry's key in the directory's working table (the server's key for a server directory).
    std::int64_t recordId = 0;

    friend bool operator==(const CallerIDRecord&, const CallerIDRecord&) = default;
};
