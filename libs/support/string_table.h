// The program's string table: numbered texts (captions, messages, status lines) looked up by id.
// Each program fills one table at start-up with its own texts; a language library may later
// replace entries. Lookups may come from any thread.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

class StringTable {
public:
    StringTable() = default;
    StringTable(std::initializer_list<std::pair<unsigned, std::string_view>> entries);
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // Adds or replaces the text of an id.
    void Set(unsigned id, std::string_view text);
    void Set(std::initializer_list<std::pair<unsigned, std::string_view>> entries);
    void Remove(unsigned id);
    void Clear();

    // Copies the text of an id into `text`; false, leaving `text` alone, when the id has none.
    bool Load(unsigned id, std::string& text) const;
    // The text of an id, or an empty text when it has none.
    std::string Get(unsigned id) const;
    bool Contains(unsigned id) const;
    std::size_t Size() const;

    // The table of this program.
    static StringTable& Program();

private:
    mutable std::shared_mutex m_mutex;
    std::unordered_map<unsigned, std::string> m_texts;
};
