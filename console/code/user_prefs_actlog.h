// The decisions of the user preferences' Activity Log Setting page, apart from its window: which
// check box stands for which bit of the activity log's tab word, the rule that keeps one box of
// each group ticked, and what applying the boxes does to the word.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct ActLogCheck {
    int id;
    std::uint16_t bit;
};

// The lists shown as tabs, then the columns shown, in the page's order.
inline constexpr std::array<ActLogCheck, 4> kActLogListChecks{{
    {1300, 0x80},  // all calls
    {1301, 0x40},  // emergency calls
    {1302, 0x20},  // calls on selected channels
    {1303, 0x10},  // calls on unselected channels
}};
inline constexpr std::array<ActLogCheck, 6> kActLogColumnChecks{{
    {1319, 0x08},   // channel
    {1320, 0x04},   // caller ID
    {1321, 0x02},   // type
    {1322, 0x01},   // time on
    {1323, 0x100},  // time off
    {1324, 0x200},  // qualifier
}};

// In a group, the box that has to be disabled: the only ticked one. None when more than one
// (or none) is ticked; every other box stays enabled.
std::optional<std::size_t> LoneTickedBox(const std::vector<bool>& ticked);

// The tab word after the boxes are applied: each box's bit as it is ticked, the other bits kept.
std::uint16_t ActLogTabsWith(std::uint16_t current, std::uint16_t tickedBits);

// The page's apply: the word takes the boxes' bits; a change marks the configuration modified.
// True when it changed.
bool ApplyActLogTabs(std::uint16_t tickedBits);
