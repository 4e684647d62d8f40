// The string ids of the console configuration file's texts in the console's string table.
#pragma once

namespace document_strings {

// The header block that starts every configuration file, a format of four coordinates and the
// window state; and the header of the older product's files, accepted when read.
inline constexpr unsigned kConfigurationHeader = 30500;
inline constexpr unsigned kOlderConfigurationHeader = 30501;
// The name of the pages of the older files' miscellaneous window.
inline constexpr unsigned kMiscellaneousWindow = 30502;
// The box shown when a configuration file cannot be opened for a reason other than its absence or
// a refused access: a format of the path and the system's error text.
inline constexpr unsigned kCannotOpenConfiguration = 30503;

}  // namespace document_strings
