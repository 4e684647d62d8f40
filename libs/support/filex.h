// Tests on paths. A null path is logged and gives false.
#pragma once

// The path exists, as a file or a folder.
bool file_exists(const char* file_pathname);
// The path exists and this process may write to it.
bool file_is_writable_w(const char* file_pathname);
// The path is a folder; a path whose status cannot be read is logged and gives false.
bool is_directory_w(const char* pathname);
