// The password check helper with the tests' settings (see checkpass_test_build.h).
#include "checkpass_test_build.h"

int main(int argc, char**)
{
    return password_helper_main(argc, checkpass_test_build::Settings());
}
