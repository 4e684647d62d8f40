/*
 * Renders a widget to a PNG file in a folder that is chosen once per process and then reused.
 * Saving checks the name first, then asks for the folder, so a bad name creates nothing on disk.
 */
#include "testing/widgets/screenshot.h"

#include "support/syserrx.h"
#include "testing/scratch_folder.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// A variable that is set but empty counts as not set.
const char* KeptFolder()
{
    const char* chosen = std::getenv("QVS_SCREENSHOT_DIR");
    return chosen && *chosen ? chosen : nullptr;
}

}  // namespace

std::string ScreenshotFolder()
{
    // The static runs this once, so a failure is remembered too: an empty folder stays empty for
    // the rest of the process.
    static const std::string folder = []() -> std::string {
        if (const char* chosen = KeptFolder()) {
            std::error_code error;
            std::filesystem::create_directories(chosen, error);
            if (error) {
                SYSERR_PRINT(3, "Cannot create the screenshot folder %s: %s", chosen, error.message().c_str());
                return {};
            }
            return chosen;
        }
        // mkdtemp replaces the six X in place, so the pattern itself becomes the folder's path.
        std::string pattern = test_util::temp_root() + "/screenshots-XXXXXX";
        if (!SYSERR_CHECK_ERR(::mkdtemp(pattern.data()) != nullptr))
            return {};
        return pattern;
    }();
    return folder;
}

std::string SaveScreenshot(QWidget& widget, const std::string& name)
{
    // A slash would make the name point into another folder.
    if (name.empty() || name.find('/') != std::string::npos) {
        SYSERR_PRINT(3, "Invalid screenshot name \"%s\"", name.c_str());
        return std::string();
    }
    const std::string folder = ScreenshotFolder();
    if (folder.empty())
        return std::string();
    const std::string path = folder + "/" + name + ".png";
    const QPixmap picture = widget.grab();
    if (!SYSERR_CHECK(!picture.isNull() && picture.save(QString::fromStdString(path), "PNG")))
        return std::string();
    if (KeptFolder()) {
        std::printf("screenshot: %s\n", path.c_str());
        std::fflush(stdout);
    }
    return path;
}
