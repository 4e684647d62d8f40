#include "testing/widgets/testapplication.h"

#include <QApplication>

#include <cstdlib>

namespace {

QApplication* g_application = nullptr;

// QApplication keeps references to its arguments for its whole life.
int g_argc = 1;
char g_name[] = "widget-test";
char* g_argv[] = {g_name, nullptr};

}  // namespace

QApplication& TestApplication()
{
    if (!g_application) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        g_application = new QApplication(g_argc, g_argv);
    }
    return *g_application;
}

void DestroyTestApplication()
{
    delete g_application;
    g_application = nullptr;
}
