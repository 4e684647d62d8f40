// What the support widgets need of the program's main window. The console shell implements it
// and installs it at start-up; tests install a fake. While none is installed the widgets behave
// as in a program without a main window.
#pragma once

#include <QRect>

class QWidget;

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // The main window, or null while there is none.
    virtual QWidget* MainWindow() = 0;
    // The main window's rectangle (screen coordinates) as it was when it was last minimised.
    virtual QRect LastNormalRect() = 0;
    // True while the main window holds windows that it disabled for a modal state.
    virtual bool InModalState() = 0;
    // Ends that state and enables those windows again.
    virtual void EndModalState() = 0;
    // Repaints the windows a closed message box may have left marks on: the docked object bar,
    // the activity-log window, the page-history window and the main window itself.
    virtual void RepaintAfterMessageBox() = 0;
};

// Installs the services (null removes them); the caller keeps ownership.
void SetShellServices(ShellServices* services);
ShellServices* GetShellServices();
