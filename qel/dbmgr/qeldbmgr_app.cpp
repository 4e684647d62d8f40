#include "qel/dbmgr/qeldbmgr_app.h"

#include "qel/dbmgr/dbmgrdlg.h"

bool CQelDbmsManagerApp::InitInstance()
{
    CQelDbmsManagerDlg dialog;
    m_dialog = &dialog;
    dialog.exec();
    m_dialog = nullptr;
    return false;
}
