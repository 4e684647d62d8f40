#include "support/widgets/sortlistbytext.h"

#include "support/widgets/listctrl.h"

SortListByText::SortListByText(ListCtrl& list, int column) : m_list(list), m_iColumn(column)
{
    // While the sorter exists each row's item data is its sort item, which holds the row's
    // own data and key text.
    const int count = m_list.GetItemCount();
    m_items.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        auto item = std::make_unique<SortItem>(m_list.GetItemText(row, m_iColumn), m_list.GetItemData(row));
        const auto borrowed = reinterpret_cast<std::uintptr_t>(item.get());
        m_byData.emplace(borrowed, item.get());
        m_list.SetItemData(row, borrowed);
        m_items.push_back(std::move(item));
    }
}

SortListByText::~SortListByText()
{
    // Only rows that carry one of this sorter's items get data back; a row inserted meanwhile
    // keeps its own, and the items of deleted rows go with the sorter.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const auto found = m_byData.find(m_list.GetItemData(row));
        if (found != m_byData.end())
            m_list.SetItemData(row, found->second->m_dwData);
    }
}

QString SortListByText::KeyOf(std::uintptr_t data) const
{
    const auto found = m_byData.find(data);
    return found != m_byData.end() ? found->second->m_strText : QString();
}

void SortListByText::Sort(bool ascending)
{
    m_list.SortItems([this, ascending](std::uintptr_t first, std::uintptr_t second) {
        const QString a = KeyOf(first);
        const QString b = KeyOf(second);
        return ascending ? QString::compare(a, b, Qt::CaseInsensitive) : QString::compare(b, a, Qt::CaseInsensitive);
    });
}
