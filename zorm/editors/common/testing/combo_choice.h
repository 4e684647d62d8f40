// The editors' tests read a drop-down list and pick from it as the user does.
#pragma once

#include <QString>

#include <vector>

class ExCComboBox;
class QComboBox;

// The texts of the list's items, top to bottom.
std::vector<QString> Items(const QComboBox& combo);
// The user picks the item with that key (a test failure when the list has none).
void Choose(ExCComboBox& combo, int key);
