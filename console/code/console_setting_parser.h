// The reader of the console settings file (QVS9700Settings.INI).
#pragma once

#include "console/code/console_settings.h"

#include <string>

// Puts the defaults into the record, then the values of the file. True only when the file was
// read, is of version 1 and holds every key with a valid value; a key that is missing or holds a
// value that is not valid leaves its default. A file without a version, or of another version, is
// read all the same, key by key, and only makes the answer false. A file that cannot be opened or
// read as an INI file is logged once and leaves every default.
bool read_console_settings(const std::string& path, ConsoleSettings& settings);
