#include "support/unit_id_list.h"

#include "support/syserrx.h"

#include <algorithm>

int UnitIdListMax_G = 4;

namespace {

std::size_t list_max()
{
    return UnitIdListMax_G > 0 ? static_cast<std::size_t>(UnitIdListMax_G) : 0;
}

}  // namespace

void unit_id_list::add(const std::string& unit_id, const std::string& alias)
{
    const entry added(unit_id, alias);
    if (!m_entries.empty() && m_entries.front() == added)
        return;
    const auto same = std::find(m_entries.begin(), m_entries.end(), added);
    if (same != m_entries.end())
        m_entries.erase(same);
    m_entries.push_front(added);
    while (m_entries.size() > list_max())
        m_entries.pop_back();
}

unit_id_list::entry unit_id_list::at(std::size_t index) const
{
    SYSERR_ASSERT((index < m_entries.size()));
    if (index < m_entries.size() && index < list_max())
        return m_entries[index];
    return {};
}

std::size_t unit_id_list::size() const
{
    return std::min(m_entries.size(), list_max());
}
