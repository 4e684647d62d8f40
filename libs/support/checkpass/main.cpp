// The password check helper (see support/password_helper.h). Installed setuid root by the set-up
// script; it takes nothing from its arguments or the environment and writes nothing.
#include "support/password_helper.h"

int main(int argc, char**)
{
    return password_helper_main(argc, PasswordCheckSettings{});
}
