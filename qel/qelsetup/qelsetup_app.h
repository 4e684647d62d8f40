// The setup library's application object, one for each call of an export. The library's
// dialogs and boxes need the process's QApplication: a Qt host has one already; for any other
// host the object makes one on the calling thread and deletes it when the call ends, so that
// the host is left as it was.
#pragma once

#include <memory>

class QApplication;
class QWidget;

class CqelSetupApp {
public:
    CqelSetupApp();
    ~CqelSetupApp();
    CqelSetupApp(const CqelSetupApp&) = delete;
    CqelSetupApp& operator=(const CqelSetupApp&) = delete;

    // Makes sure the process has a QApplication; false (logged) when the process has only a
    // non-widget application, which cannot show windows.
    bool InitInstance();

    // The host's window as the exports receive it: a QWidget* from a Qt host, else null.
    static QWidget* ParentWindow(void* parent);

private:
    std::unique_ptr<QApplication> m_ownApplication;
};
