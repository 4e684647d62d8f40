#include "qel/qelsetup/qelsetup_app.h"

#include "support/syserrx.h"

#include <QApplication>

namespace {

// The application keeps references to its arguments for its whole life.
int g_argc = 1;
char g_programName[] = "qelsetup";
char* g_argv[] = {g_programName, nullptr};

}  // namespace

CqelSetupApp::CqelSetupApp() = default;

CqelSetupApp::~CqelSetupApp() = default;

bool CqelSetupApp::InitInstance()
{
    QCoreApplication* existing = QCoreApplication::instance();
    if (!existing) {
        m_ownApplication = std::make_unique<QApplication>(g_argc, g_argv);
        return true;
    }
    if (!qobject_cast<QApplication*>(existing)) {
        SYSERR_PRINT(4, "The host's application cannot show windows; the setup library cannot run");
        return false;
    }
    return true;
}

QWidget* CqelSetupApp::ParentWindow(void* parent)
{
    return static_cast<QWidget*>(parent);
}
