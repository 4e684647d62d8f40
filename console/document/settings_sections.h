// The console settings' sections of the configuration file: one header and one value line each,
// written in one fixed order; and the older sections that are still read.
#pragma once

class CStdioFileEx;

// Writes every settings section in the file's order (the speed-dial widths only while the
// speed-dial dialog exists).
void WriteSettingsSections(CStdioFileEx& file);

// Reads the value line of the section whose header the reader just read, when its code is a
// setting's or an older section's; false, with nothing read, for any other code. A value line
// that does not scan leaves its setting as it was; an older section marks the file for a rewrite.
bool ReadSettingsSection(CStdioFileEx& file, int code);
