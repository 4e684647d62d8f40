/*
 * Runs a modal editor that can end in two ways: by the user's own action or by a close asked for
 * from outside while exec() is running. DoModal registers the dialog before its event loop and
 * withdraws it afterwards. Saving goes through accept() on both ways, and it calls WriteBack only
 * when HoldsChanges says so.
 */
#include "zorm/editors/common/editor_dialog.h"

#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/fview_generic.h"
#include "zorm/shell/zorm_help.h"

#include <QKeyEvent>

EditorDialog::EditorDialog(FViewGeneric* view, ZormDialog row, int helpTopic, QWidget* parent)
    : QDialog(parent ? parent : view), m_view(view), m_row(row), m_helpTopic(helpTopic)
{
}

EditorDialog::~EditorDialog()
{
    // Covers a dialog destroyed while DoModal is still running, whose registered callback would
    // otherwise hold a dangling `this`.
    if (m_running)
        SetZormDialog(m_row, nullptr);
}

int EditorDialog::DoModal()
{
    m_running = true;
    SetZormDialog(m_row, this, [this] { CloseForDownload(); });
    const int result = exec();
    SetZormDialog(m_row, nullptr);
    m_running = false;
    return result;
}

void EditorDialog::CloseForDownload()
{
    if (!HoldsChanges()) {
        QDialog::reject();
        return;
    }
    const std::string question = FormatWithText(ZormString(kCloseForDownloadQuestionId), windowTitle().toStdString());
    switch (ZormFrame::Services().ShowMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDCLOSE,
                                                 nullptr, kCloseQuestionSeconds)) {
    case IDYES:
        accept();
        break;
    case IDNO:
        // Calling the base class skips the question in reject(), as the user has just answered No
        // to saving.
        QDialog::reject();
        break;
    default:
        // The box ended by itself: the dialog stays as the user left it.
        break;
    }
}

void EditorDialog::accept()
{
    if (HoldsChanges())
        WriteBack();
    QDialog::accept();
}

void EditorDialog::reject()
{
    // The default button is No, and any answer but Yes keeps the dialog open.
    if (HoldsChanges() &&
        ZormFrame::Services().ShowMessageBoxFromId(CChildFrame::kLoseChangesQuestionId,
                                                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO) != IDYES)
        return;
    QDialog::reject();
}

void EditorDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        PostHelpTopic(m_helpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}
