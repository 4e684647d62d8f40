// Replacing a file's contents so that a reader (or the next start after a crash) sees either the
// old file or the new one, never an empty or half-written file.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

// Writes the bytes to a new file in the path's folder, flushes it to disk and renames it over
// the path. An existing file keeps its permission bits and a new one gets what the umask leaves
// of 0666, unless a mode is given: the file then gets exactly those bits. On failure the
// temporary file is removed, the previous file is untouched, the failing call is logged and the
// result is false. Before it starts, the write removes the temporary files that earlier writers
// of the same path left when they were killed half way.
bool write_file_atomically(const std::string& path, std::string_view contents,
                           std::optional<mode_t> mode = std::nullopt);
