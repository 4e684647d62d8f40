#include "support/string_table.h"

#include <mutex>

StringTable::StringTable(std::initializer_list<std::pair<unsigned, std::string_view>> entries)
{
    Set(entries);
}

void StringTable::Set(unsigned id, std::string_view text)
{
    std::unique_lock lock(m_mutex);
    m_texts.insert_or_assign(id, std::string(text));
}

void StringTable::Set(std::initializer_list<std::pair<unsigned, std::string_view>> entries)
{
    std::unique_lock lock(m_mutex);
    for (const auto& [id, text] : entries)
        m_texts.insert_or_assign(id, std::string(text));
}

void StringTable::Remove(unsigned id)
{
    std::unique_lock lock(m_mutex);
    m_texts.erase(id);
}

void StringTable::Clear()
{
    std::unique_lock lock(m_mutex);
    m_texts.clear();
}

bool StringTable::Load(unsigned id, std::string& text) const
{
    std::shared_lock lock(m_mutex);
    const auto found = m_texts.find(id);
    if (found == m_texts.end())
        return false;
    text = found->second;
    return true;
}

std::string StringTable::Get(unsigned id) const
{
    std::string text;
    Load(id, text);
    return text;
}

bool StringTable::Contains(unsigned id) const
{
    std::shared_lock lock(m_mutex);
    return m_texts.count(id) != 0;
}

std::size_t StringTable::Size() const
{
    std::shared_lock lock(m_mutex);
    return m_texts.size();
}

StringTable& StringTable::Program()
{
    // Never destroyed, so a thread that looks up a text during exit still finds a table.
    static auto* table = new StringTable;
    return *table;
}
