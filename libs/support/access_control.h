// Whether this program may read or write a file or folder. The program acts as the user who
// runs it, so the test is made for the process's effective user and groups.
#pragma once

#include <string>

enum FileAccess {
    FileAccessUnknown = 0,  // the object is missing or its rights cannot be read
    FileAccessDenied = 1,   // access is denied, or the test itself failed
    FileAccessGranted = 2,
};

// Without `write` the object must be readable (a folder also searchable, so its files can be
// opened); with it also writable (a folder: files can be made and removed in it).
int check_file_access(const std::string& path, bool write);
