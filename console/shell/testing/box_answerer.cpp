#include "console/shell/testing/box_answerer.h"

#include "support/widgets/messageboxdlg.h"

#include <QApplication>
#include <QDialog>

BoxAnswerer::BoxAnswerer(int answer) : button(answer)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerOne(); });
    m_timer.start(5);
}

BoxAnswerer::BoxAnswerer(std::function<int(MessageBoxDlg&)> answer) : button(0), m_answer(std::move(answer))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { AnswerOne(); });
    m_timer.start(5);
}

BoxAnswerer::~BoxAnswerer()
{
    m_timer.stop();
}

void BoxAnswerer::AnswerOne()
{
    for (MessageBoxDlg* box : OpenMessageBoxes_G) {
        if (!box->isVisible())
            continue;
        const int chosen = m_answer ? m_answer(*box) : button;
        if (chosen == 0)
            return;
        texts.push_back(box->Message().toStdString());
        captions.push_back(box->Caption().toStdString());
        styles.push_back(box->Style());
        box->done(chosen);
        return;
    }
    // Any other dialog that waits for the user is cancelled.
    if (m_answer)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        texts.push_back("dialog: " + dialog->windowTitle().toStdString());
        dialog->reject();
    }
}
