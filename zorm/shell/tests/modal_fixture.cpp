#include "modal_fixture.h"

#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/file_dialog_ex.h"

#include <QApplication>

#include <utility>

ModalScript::ModalScript()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Answer(); });
    m_timer.start(5);
}

void ModalScript::Answer()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<CFileDialogEx*>(modal)) {
        if (m_fileDialog)
            std::exchange(m_fileDialog, {})(*dialog);
        else
            dialog->reject();
        return;
    }
    MessageBoxDlg* box = GetTopMessageBox();
    if (!box || !box->isVisible())
        return;
    m_texts.push_back(box->Message().toStdString());
    m_captions.push_back(box->Caption().toStdString());
    if (m_answers.empty()) {
        CloseAllMessageBoxes();
        return;
    }
    box->done(m_answers.front());
    m_answers.pop_front();
}
