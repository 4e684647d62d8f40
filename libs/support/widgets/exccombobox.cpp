/*
 * Keeps a drop-down list in ascending key order and finds its items again by key. The keys live in
 * the items' data: a sorted insertion collects them into a vector, searches that for the place and
 * inserts there. Lookups by key walk the items from the top. Sorting acts on insertions alone, so
 * items added while it was off stay where they are, and the search then no longer has the
 * ascending keys it needs.
 */
#include "support/widgets/exccombobox.h"

#include "support/widgets/programstrings.h"

int SortedInsertPosition(const std::vector<std::uint32_t>& keys, std::uint32_t key)
{
    const int count = static_cast<int>(keys.size());
    if (count == 0)
        return 0;
    // Strictly inside the range the answer lies between 1 and count - 1, so high can start at the
    // last item. Keys 10, 20, 30, 40 with key 25: mid 1 gives low 2, then mid 2 gives high 2, and
    // 2 is returned.
    if (key > keys.front() && key < keys.back()) {
        int low = 0;
        int high = count - 1;
        int mid = (count - 1) / 2;
        while (low < high) {
            const std::uint32_t probe = keys[static_cast<std::size_t>(mid)];
            if (key == probe)
                return mid;
            if (key > probe)
                low = mid + 1;
            else
                high = mid;
            mid = (low + high) / 2;
        }
        return mid;
    }
    return key > keys.front() ? count : 0;
}

ExCComboBox::ExCComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

void ExCComboBox::showPopup()
{
    emit dropDown();
    QComboBox::showPopup();
}

std::uint32_t ExCComboBox::Key(int index) const
{
    // An item without data counts as key 0, since toUInt gives 0 for an invalid variant.
    return itemData(index).toUInt();
}

std::vector<std::uint32_t> ExCComboBox::Keys() const
{
    std::vector<std::uint32_t> keys;
    keys.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        keys.push_back(Key(i));
    return keys;
}

int ExCComboBox::InsertSorted(const QString& text, std::uint32_t key)
{
    const int index = m_bSortByData ? SortedInsertPosition(Keys(), key) : count();
    insertItem(index, text, QVariant::fromValue(key));
    return index;
}

int ExCComboBox::InsertSorted(unsigned stringId, std::uint32_t key)
{
    QString text;
    if (!LoadProgramString(stringId, text))
        return -1;
    return InsertSorted(text, key);
}

int ExCComboBox::FindOrInsert(const QString& text, std::uint32_t key)
{
    const int found = FindItemData(key);
    return found >= 0 ? found : InsertSorted(text, key);
}

int ExCComboBox::FindItemData(std::uint32_t key) const
{
    for (int i = 0; i < count(); ++i)
        if (Key(i) == key)
            return i;
    return -1;
}

void ExCComboBox::SelectItem(std::uint32_t value, bool byKey)
{
    setCurrentIndex(byKey ? FindItemData(value) : static_cast<int>(value));
}

int ExCComboBox::GetSelectedItem(bool byKey) const
{
    const int selected = currentIndex();
    if (selected < 0)
        return -1;
    return byKey ? static_cast<int>(Key(selected)) : selected;
}

void ExCComboBox::DeleteItem(std::uint32_t value, bool byKey)
{
    const int index = byKey ? FindItemData(value) : static_cast<int>(value);
    // A key that was not found arrives here as -1 and removes nothing.
    if (index >= 0 && index < count())
        removeItem(index);
}
