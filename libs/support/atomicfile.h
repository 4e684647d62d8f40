// Replacing a file's contents so that a reader (or the next start after a crash) sees either the
// old file or the new one, never an empty or half-written file.
#pragma once

#include <string>
#include <string_view>

// Writes the bytes to a new file in the path's folder, flushes it to disk and renames it over
// the path. An existing file keeps its permission bits. On failure the temporary file is removed,
// the previous file is untouched, the failing call is logged and the result is false.
bool write_file_atomically(const std::string& path, std::string_view contents);
