// The password check helper (see support/password_helper.h). Installed setuid root by the set-up
// script; it takes nothing from its arguments or the environment and writes nothing.
#include "support/password_helper.h"

#include <unistd.h>

#include <cstdlib>

int main(int argc, char**)
{
    // Nothing the caller set may steer the checks.
    ::clearenv();
    ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
    if (argc > 1)
        return 1;
    PasswordCheckSettings settings;
    settings.caller = ::getuid();
    settings.waitAfterRefusal = [] { ::sleep(kHelperRefusalWaitSeconds); };
    return run_password_check(STDIN_FILENO, settings) ? 0 : 1;
}
