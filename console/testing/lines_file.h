// Files of configuration lines for the tests of the readers.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CStdioFileEx;

// Writes the lines to `path`, each ended by a carriage return and line feed, and opens the file
// for reading as the configuration reader has it; null when it cannot be opened.
std::unique_ptr<CStdioFileEx> OpenLinesFile(const std::string& path, const std::vector<std::string>& lines);
