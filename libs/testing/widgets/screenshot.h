// Pictures of widgets taken by tests, so that a person can look at a dialog's layout.
#pragma once

#include <string>

class QWidget;

// The folder the pictures go to: $QVS_SCREENSHOT_DIR when set, where they are kept for a person
// to look at; else a folder under $TMPDIR made on first use, which goes with the test run's own
// scratch space. Empty when no folder can be had.
std::string ScreenshotFolder();

// Paints the widget as it looks now into <folder>/<name>.png; a picture that is kept has its path
// printed on standard output. Returns the path, or an empty text when it could not be saved.
std::string SaveScreenshot(QWidget& widget, const std::string& name);
