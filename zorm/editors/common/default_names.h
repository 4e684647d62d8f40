// The default names the list editors give a new entry: a fixed prefix followed by a number. Two
// ways of telling which numbers the listed names use:
// - the contained form: a name that contains the prefix uses the number that the rest reads as,
//   once every occurrence of the prefix is removed (leading blanks skipped, decimal digits up to
//   the first other character, none giving 0); the new name takes the smallest number from 1 that
//   no name uses, the names being scanned again from the first each time one uses the candidate;
// - the exact form: a name uses a number only when it begins with the prefix and the rest is
//   nothing but that number's digits (blanks at the ends of the rest allowed as the view says),
//   the number lying between 1 and the view's highest.
// Plain C++.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The contained form: the number of the new name among `names`.
int ContainedDefaultNumber(const std::vector<std::string>& names, std::string_view prefix);

// Which blanks the exact form allows around the digits after the prefix.
enum class DefaultNameBlanks { Trailing, Both };

// The exact form: the number that `name` uses, if any.
std::optional<int> ExactDefaultNumber(std::string_view name, std::string_view prefix, int highest,
                                      DefaultNameBlanks blanks);
// The exact form: the smallest number from 1 to `highest` that no name uses; nothing when every
// number is used.
std::optional<int> NextExactDefaultNumber(const std::vector<std::string>& names, std::string_view prefix, int highest,
                                          DefaultNameBlanks blanks);
