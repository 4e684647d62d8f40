#include "qel/dbmgr/qeldbmgr_app.h"

#include "qel/dbmgr/dbmgrdlg.h"
#include "support/widgets/end_signals.h"

bool CQelDbmsManagerApp::InitInstance()
{
    // Asked to end from outside (a signal, the session's end), the program ends as after Exit,
    // whatever dialog or box is open: each ends as if cancelled, the main dialog last. The
    // dialog takes the signals back from the Firebird client after each attachment.
    EndSignalWatcher endSignals(RejectModalDialogs);
    CQelDbmsManagerDlg dialog;
    m_dialog = &dialog;
    dialog.exec();
    m_dialog = nullptr;
    return false;
}
