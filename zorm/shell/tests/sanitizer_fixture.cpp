#include "testing/sanitizer_options.h"

// The leak check of the database manager's window tests. The program's sleep inhibitor talks to
// the system bus, and the bus library's own thread may still hold a message when the process
// ends, which the leak check then reports as ours, now and then. Those stacks are unwound fully
// here (the library has no frame pointers), so that only what the bus library itself allocated
// is passed over; every other leak is still reported.
extern "C" const char* QvsTestSanitizerOptions()
{
    return QVS_TEST_SANITIZER_OPTIONS ":fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6DBus.so\n";
}
