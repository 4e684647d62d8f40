// The access manager's application object: it runs the main dialog modally as the program's only
// window, and the program ends with it.
#pragma once

class CQelDbmsManagerDlg;

class CQelDbmsManagerApp {
public:
    // Runs the main dialog until it closes. False: no event loop follows, the program ends.
    bool InitInstance();

    // The main dialog while it runs, else null.
    CQelDbmsManagerDlg* MainDialog() const { return m_dialog; }

private:
    CQelDbmsManagerDlg* m_dialog = nullptr;
};
