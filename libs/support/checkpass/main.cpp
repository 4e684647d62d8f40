// The password check helper (see support/password_helper.h). Installed setuid root by the set-up
// script; it takes nothing from its arguments or the environment and writes nothing.
#include "support/password_helper.h"

#include <signal.h>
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
    // Nor may the caller cut a check or its wait short: a helper ended early would give the
    // machine-wide turn to the next guess at once. Once root in full, the caller's signals no
    // longer reach the helper, and those of the terminal are held back.
    if (::geteuid() == 0 && ::setresuid(0, 0, 0) != 0)
        return 1;
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, nullptr);
    settings.waitAfterRefusal = [] { ::sleep(kHelperRefusalWaitSeconds); };
    return run_password_check(STDIN_FILENO, settings) ? 0 : 1;
}
