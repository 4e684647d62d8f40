// The caller-ID database access manager program.
#include "qel/dbmgr/qeldbmgr_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CQelDbmsManagerApp app;
    app.InitInstance();
    return 0;
}
