#include "console/shell/testing/box_answerer.h"

#include "support/widgets/messageboxdlg.h"

#include <QDialog>

BoxAnswerer::BoxAnswerer(int answer) : button(answer) {}

BoxAnswerer::BoxAnswerer(std::function<int(MessageBoxDlg&)> answer) : button(0), m_answer(std::move(answer)) {}

void BoxAnswerer::Shown(QWidget& window)
{
    if (auto* box = qobject_cast<MessageBoxDlg*>(&window)) {
        const int chosen = m_answer ? m_answer(*box) : button;
        if (chosen == 0)
            return;
        texts.push_back(box->Message().toStdString());
        captions.push_back(box->Caption().toStdString());
        styles.push_back(box->Style());
        // Pressed once the box waits for the user.
        AfterShowing(*box, [box, chosen] { box->done(chosen); });
        return;
    }
    // Any other dialog that waits for the user is cancelled.
    auto* dialog = qobject_cast<QDialog*>(&window);
    if (m_answer || !dialog || !dialog->isModal())
        return;
    texts.push_back("dialog: " + dialog->windowTitle().toStdString());
    AfterShowing(*dialog, [dialog] { dialog->reject(); });
}
