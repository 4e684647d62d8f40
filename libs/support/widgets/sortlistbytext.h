// Sorts the rows of a report list by the text of one column, ignoring case, and leaves every
// row's item data as it was. The sorter keeps each row's text and data while it exists, so it
// lives for one sort:
//
//     SortListByText(list, column).Sort(ascending);
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class ListCtrl;

class SortListByText {
public:
    class SortItem {
    public:
        SortItem(const QString& text, std::uintptr_t data) : m_strText(text), m_dwData(data) {}
        virtual ~SortItem() = default;

        QString m_strText;
        std::uintptr_t m_dwData;
    };

    SortListByText(ListCtrl& list, int column);
    virtual ~SortListByText();
    SortListByText(const SortListByText&) = delete;
    SortListByText& operator=(const SortListByText&) = delete;

    void Sort(bool ascending);

private:
    // The key of a row by its (borrowed) item data; rows the sorter did not see have none.
    QString KeyOf(std::uintptr_t data) const;

    ListCtrl& m_list;
    int m_iColumn;
    std::vector<std::unique_ptr<SortItem>> m_items;
    std::unordered_map<std::uintptr_t, SortItem*> m_byData;
};
