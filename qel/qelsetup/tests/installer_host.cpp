// An installer as the setup library meets it in the field: a program without Qt that loads the
// library by its file name and calls an export with no window. Used by the tests: it backs the
// caller-ID records up into the file its argument names and exits 0 when the export gave 1.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    void* library = ::dlopen(QVS_QELSETUP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    using Backup = int (*)(void*, const char*, const char*, const char*);
    const auto backup = reinterpret_cast<Backup>(::dlsym(library, "BackupQelCallerIdDatabase"));
    if (!backup)
        return 4;
    return backup(nullptr, "QEL Database Server", "QEL Setup", argv[1]) == 1 ? 0 : 1;
}
