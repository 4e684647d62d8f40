// The application object of widget tests. Widgets need one QApplication per process; tests
// create it through here so every test executable gets it the same way.
#pragma once

class QApplication;

// The process's application, created on first use. Without a platform chosen by the
// environment it draws off-screen, so tests run without a display.
QApplication& TestApplication();

// Deletes the application made by TestApplication (at the end of the test run).
void DestroyTestApplication();
