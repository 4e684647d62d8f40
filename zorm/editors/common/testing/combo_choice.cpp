/*
 * Reads a combo box's item texts and picks an item by its key, for tests.
 */
#include "zorm/editors/common/testing/combo_choice.h"

#include "support/widgets/exccombobox.h"

#include <gtest/gtest.h>

std::vector<QString> Items(const QComboBox& combo)
{
    std::vector<QString> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i));
    return items;
}

void Choose(ExCComboBox& combo, int key)
{
    const int index = combo.FindItemData(static_cast<std::uint32_t>(key));
    // A failed ASSERT leaves Choose only; the calling test runs on with the old choice.
    ASSERT_GE(index, 0) << key;
    combo.setCurrentIndex(index);
    // Qt emits activated for a user's pick but not for setCurrentIndex, so it is sent by hand.
    emit combo.activated(index);
}
