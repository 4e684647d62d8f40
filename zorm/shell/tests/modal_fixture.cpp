#include "modal_fixture.h"

#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/file_dialog_ex.h"

#include <utility>

void ModalScript::Shown(QWidget& window)
{
    if (auto* dialog = qobject_cast<CFileDialogEx*>(&window)) {
        // Handed over once it waits for the user; the handler is for one dialog.
        AfterShowing(*dialog, [this, dialog] {
            if (m_fileDialog)
                std::exchange(m_fileDialog, {})(*dialog);
            else
                dialog->reject();
        });
        return;
    }
    auto* box = qobject_cast<MessageBoxDlg*>(&window);
    if (!box)
        return;
    m_texts.push_back(box->Message().toStdString());
    m_captions.push_back(box->Caption().toStdString());
    // Answered once it waits for the user; a box the program closed first takes no answer.
    AfterShowing(*box, [this, box] {
        if (!m_answers.empty()) {
            box->done(m_answers.front());
            m_answers.pop_front();
        } else if (auto* zormBox = qobject_cast<ZormMessageBoxDlg*>(box)) {
            zormBox->AutoClose();
        } else {
            box->reject();
        }
    });
}
