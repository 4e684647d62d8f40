#include "console/shell/testing/box_answerer.h"

#include "support/widgets/messageboxdlg.h"

#include <QApplication>
#include <QDialog>

BoxAnswerer::BoxAnswerer(int answer) : button(answer)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        for (MessageBoxDlg* box : OpenMessageBoxes_G) {
            if (box->isVisible()) {
                texts.push_back(box->Message().toStdString());
                box->done(button);
                return;
            }
        }
        // Any other dialog that waits for the user is cancelled.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            texts.push_back("dialog: " + dialog->windowTitle().toStdString());
            dialog->reject();
        }
    });
    m_timer.start(5);
}

BoxAnswerer::~BoxAnswerer()
{
    m_timer.stop();
}
