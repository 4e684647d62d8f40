// A drop-down list whose items carry a numeric key (their item data, unsigned 32-bit) and can be
// kept ordered by it.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <vector>

// Where InsertSorted puts `key` among `keys` (ascending): a key inside the range found by halving
// it, otherwise at the end when it is above the first key, else at the front. A key equal to the
// first goes before it, one equal to the last after it, and one equal to a key in between before
// the equal key the search meets.
int SortedInsertPosition(const std::vector<std::uint32_t>& keys, std::uint32_t key);

class ExCComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ExCComboBox(QWidget* parent = nullptr);

    void SetSortByData(bool sortByData) { m_bSortByData = sortByData; }

    // Inserts the item at its place by key (at the end while sorting by key is off) and stores
    // the key as its data; returns its index.
    int InsertSorted(const QString& text, std::uint32_t key);
    // The same with the text of a string-table entry; -1 when the table has none.
    int InsertSorted(unsigned stringId, std::uint32_t key);
    // The index of the item with that key, or the index of a newly inserted one.
    int FindOrInsert(const QString& text, std::uint32_t key);

    // The first item, from the top, with that key; -1 when there is none.
    int FindItemData(std::uint32_t key) const;
    // Selects the item at index `value`, or with `byKey` the item with key `value` (nothing
    // selected when there is none).
    void SelectItem(std::uint32_t value, bool byKey);
    // The selected index or, with `byKey`, its key; -1 when nothing is selected.
    int GetSelectedItem(bool byKey) const;
    // Deletes the item at index `value` or, with `byKey`, the item with key `value`.
    void DeleteItem(std::uint32_t value, bool byKey);

    std::uint32_t Key(int index) const;

    // Emits dropDown first, so that the owner can fill the list afresh before it opens.
    void showPopup() override;

signals:
    // The list is about to drop down.
    void dropDown();

private:
    std::vector<std::uint32_t> Keys() const;

    int m_bSortByData = 1;
};
