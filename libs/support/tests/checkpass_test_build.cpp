// The password check helper with the tests' settings (see checkpass_test_build.h).
#include "checkpass_test_build.h"

#include <fstream>

int main(int argc, char**)
{
    PasswordCheckSettings settings = checkpass_test_build::Settings();
    std::ifstream holdLimit(checkpass_test_build::kHoldLimitFile);
    int milliseconds = 0;
    if (holdLimit >> milliseconds)
        settings.turnHoldLimitMs = milliseconds;
    return password_helper_main(argc, settings);
}
