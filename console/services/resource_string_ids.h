// The string ids of the resource records' default names and of the record categories' names, in
// the console's string table (a language library may replace them).
#pragma once

namespace resource_strings {

// A category's name: kCategoryName + category (0 to 7).
inline constexpr unsigned kCategoryName = 30000;
// A kind's default name, a format taking one number: kDefaultName + kind code.
inline constexpr unsigned kDefaultName = 30000;
// The default name of index 0 of the patch (124) and multi-select (160) buttons, which differs
// from the others: kFirstDefaultName + kind code.
inline constexpr unsigned kFirstDefaultName = 30200;

}  // namespace resource_strings
