// The object views' texts in the program's string table: the function buttons' names shown as
// their tooltips, and the texts of the zoom preferences' sample button.
#pragma once

namespace view_strings {
inline constexpr unsigned kFunctionButton = 654; // the button's caption before it has a title
inline constexpr unsigned kNoFunctionName = 151; // " ", the name of a button of no function
inline constexpr unsigned kSampleLabel = 741; // "Hold"
inline constexpr unsigned kSampleFunctionName = 288; // "This is a sample resource"
}  // namespace view_strings

// Adds the views' texts to the program's string table.
void LoadViewStrings();
