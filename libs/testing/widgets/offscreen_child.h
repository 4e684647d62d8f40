// A test of this program run again in a child process on Qt's offscreen platform with screens of
// the test's choosing, for what needs a screen larger than the platform's 800 x 600 default.
#pragma once

#include <filesystem>
#include <string>

namespace test_util {

// One 1920 x 1080 screen at the origin, as the offscreen platform's configuration names it.
inline constexpr const char* kWideOffscreenScreen =
    R"({"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";

// Runs the test `test` ("Suite.Name", disabled tests included) of this program in a child
// process on the screens `screens` (the platform's screen objects, separated by commas), with the
// environment variable `mark` set so that the test knows it runs there. The platform's
// configuration file goes into `folder`. True when the child ran the test and it passed; the
// child's output tells which checks failed.
bool PassesInOffscreenChild(const std::filesystem::path& folder, const std::string& screens, const std::string& test,
                            const char* mark);

}  // namespace test_util
