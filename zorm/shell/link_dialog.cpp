#include "zorm/shell/link_dialog.h"

#include "platform/message_target.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/zorm_help.h"

#include <QKeyEvent>

void LinkDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialised)
        return;
    m_initialised = true;
    OnInitDialog();
}

void LinkDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_F1) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The link dialogs show the help's default page.
    PostHelpTopic(0);
}
