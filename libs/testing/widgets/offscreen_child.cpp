/*
 * Starts the running test program a second time, limited to one test, and reduces the child's end
 * to yes or no. The parent blocks until the child is done.
 */
#include "testing/widgets/offscreen_child.h"

#include "testing/scratch_folder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace test_util {

bool PassesInOffscreenChild(const std::filesystem::path& folder, const std::string& screens, const std::string& test,
                            const char* mark)
{
    const std::string json = (folder / "screens.json").string();
    write_file(json, R"({"screens": [)" + screens + "]}");
    const std::string platform = "offscreen:configfile=" + json;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=" + test;
    const pid_t child = ::fork();
    // The exec gives the child a fresh process image, so Qt reads the platform variable anew. Exit
    // code 127 is reached only when exec fails, and counts as not passed.
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
        ::setenv(mark, "1", 1);
        ::execl(program.c_str(), program.c_str(), filter.c_str(), "--gtest_also_run_disabled_tests",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child < 0)
        return false;
    int status = -1;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test_util
