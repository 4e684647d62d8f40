#include "support/access_control.h"

#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int check_file_access(const std::string& path, bool write)
{
    struct stat st {};
    if (!SYSERR_VERIFY_ERR(::stat(path.c_str(), &st) == 0))
        return FileAccessUnknown;

    int desired = R_OK;
    if (write)
        desired |= W_OK;
    if (S_ISDIR(st.st_mode))
        desired |= X_OK;

    if (::faccessat(AT_FDCWD, path.c_str(), desired, AT_EACCESS) == 0)
        return FileAccessGranted;
    const int error = errno;
    // EROFS: the rights would allow it but the file system is read-only, which denies it as well.
    if (error != EACCES && error != EPERM && error != EROFS)
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(error), "AccessCheck failed");
    return FileAccessDenied;
}
