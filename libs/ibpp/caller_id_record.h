// One entry of the caller-ID directory, also used as a query and as a search filter.
#pragma once

#include <cstdint>
#include <string>

struct CallerIDRecord {
    // The entry's key: numbered by the directory in the local kind, the server's key in the server
    // kind.
    std::int64_t RecordId = 0;
    // The name shown for the caller, at most 16 characters.
    std::string Alias;
    // One of the fixed type texts, at most 16 characters.
    std::string Type;
    // The unit's ID as text, at most 25 characters.
    std::string ID;
    // The console channel the ID is expected on; -1 any channel, -2 in a query or filter: no
    // channel given.
    std::int32_t Channel = 0;

    friend bool operator==(const CallerIDRecord&, const CallerIDRecord&) = default;
};
