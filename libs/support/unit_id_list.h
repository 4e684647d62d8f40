// The most recent radio unit IDs heard on a channel, newest first, each with its alias.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

// How many entries every unit ID list keeps and reports; set by the console's settings.
extern int UnitIdListMax_G;

class unit_id_list {
public:
    using entry = std::pair<std::string, std::string>;  // unit ID, alias

    // Puts the pair in front; the same pair further down moves rather than repeats, and the
    // oldest entries beyond UnitIdListMax_G are dropped.
    void add(const std::string& unit_id, const std::string& alias);
    // The entry at the index (0 the newest); two empty texts beyond size(). An index beyond the
    // entries held is logged.
    entry at(std::size_t index) const;
    // The number of entries, at most UnitIdListMax_G (which may have been lowered since the last add).
    std::size_t size() const;
    void clear() { m_entries.clear(); }

private:
    std::deque<entry> m_entries;
};
