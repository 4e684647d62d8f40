// The string ids of the console configuration file's texts in the console's string table.
#pragma once

namespace document_strings {

// The header block that starts every configuration file, a format of four coordinates and the
// window state; and the header of the older product's files, accepted when read.
inline constexpr unsigned kConfigurationHeader = 30500;
inline constexpr unsigned kOlderConfigurationHeader = 30501;
// The name of the pages of the older files' miscellaneous window.
inline constexpr unsigned kMiscellaneousWindow = 30502;

}  // namespace document_strings
