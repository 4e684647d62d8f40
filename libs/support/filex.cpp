#include "support/filex.h"

#include "support/syserrx.h"

#include <sys/stat.h>
#include <unistd.h>

bool file_exists(const char* file_pathname)
{
    if (!SYSERR_VERIFY(file_pathname))
        return false;
    struct stat status {};
    return ::stat(file_pathname, &status) == 0;
}

bool file_is_writable_w(const char* file_pathname)
{
    if (!SYSERR_VERIFY(file_pathname))
        return false;
    return ::access(file_pathname, W_OK) == 0;
}

bool is_directory_w(const char* pathname)
{
    if (!SYSERR_VERIFY(pathname))
        return false;
    struct stat status {};
    if (::stat(pathname, &status) != 0) {
        SYSERR_PRINT(4, "Failed getting stats for path [%s]", pathname);
        return false;
    }
    return S_ISDIR(status.st_mode);
}
