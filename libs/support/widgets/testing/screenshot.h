// Pictures of widgets taken by tests, so that a person can look at a dialog's layout.
#pragma once

#include <string>

class QWidget;

// The folder the pictures go to: $QVS_SCREENSHOT_DIR when set, else a new temporary folder
// (under $TMPDIR or /tmp) made on first use. Empty when no folder can be had.
std::string ScreenshotFolder();

// Paints the widget as it looks now into <folder>/<name>.png and prints the file's path on
// standard output. Returns the path, or an empty text when the picture could not be saved.
std::string SaveScreenshot(QWidget& widget, const std::string& name);
