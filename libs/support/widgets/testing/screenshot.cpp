/*
 * Paints a widget into a PNG file in a folder picked once per process. SaveScreenshot checks the
 * name, gets the folder from ScreenshotFolder and then grabs and saves the picture; any failure on
 * the way comes back as an empty string, so callers test the returned path.
 */
#include "support/widgets/testing/screenshot.h"

#include "support/syserrx.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string ScreenshotFolder()
{
    // The lambda runs on the first call and its result is kept, a failure included: after an empty
    // result later calls return empty without another try.
    static const std::string folder = [] {
        if (const char* chosen = std::getenv("QVS_SCREENSHOT_DIR"); chosen && *chosen) {
            // For a folder that exists already create_directories returns false but sets no error,
            // so the error code is what decides.
            std::error_code error;
            std::filesystem::create_directories(chosen, error);
            if (error) {
                SYSERR_PRINT(3, "Cannot create the screenshot folder %s: %s", chosen, error.message().c_str());
                return std::string();
            }
            return std::string(chosen);
        }
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X in place, so the pattern must be a writable string.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvs-screenshots-XXXXXX";
        if (!SYSERR_CHECK_ERR(::mkdtemp(pattern.data()) != nullptr))
            return std::string();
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
    std::printf("screenshot: %s\n", path.c_str());
    std::fflush(stdout);
    return path;
}
