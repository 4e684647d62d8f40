/*
 * Runs a modal dialog that turns F1 and the caption's help button into the same request for its
 * topic. Showing it records it as the program's open dialog of its registered kind, if it has one,
 * and centres it; hiding or destroying it withdraws that record.
 */
#include "console/shell/help_dialog.h"

#include "console/shell/dialog_placement.h"
#include "console/shell/help_request.h"
#include "support/message_box_codes.h"
#include "support/widgets/programdialogs.h"

#include <QKeyEvent>
#include <QWhatsThis>

HelpDialog::HelpDialog(unsigned helpTopic, QWidget* parent) : QDialog(parent), m_helpTopic(helpTopic)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

HelpDialog::~HelpDialog()
{
    // A dialog destroyed while visible is hidden by the base destructor, when this class's
    // hideEvent can no longer run.
    ForgetRegistration();
}

int HelpDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void HelpDialog::Place()
{
    CentreOnOwner(*this);
}

bool IsHelpKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_F1 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool HelpDialog::event(QEvent* event)
{
    // The caption's help button puts the whole program into its what's-this mode; the dialog
    // takes the button as its help request instead.
    if (event->type() != QEvent::EnterWhatsThisMode)
        return QDialog::event(event);
    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    PostHelpTopic(m_helpTopic);
    return true;
}

void HelpDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_registered)
        SetProgramDialog(*m_registered, this);
    // A spontaneous show, such as restoring a minimised window, keeps the user's position.
    if (!event->spontaneous())
        Place();
}

void HelpDialog::hideEvent(QHideEvent* event)
{
    ForgetRegistration();
    QDialog::hideEvent(event);
}

void HelpDialog::ForgetRegistration()
{
    // Only its own entry is cleared, so another dialog registered under the same kind stays.
    if (m_registered && GetProgramDialog(*m_registered) == this)
        SetProgramDialog(*m_registered, nullptr);
}

void HelpDialog::keyPressEvent(QKeyEvent* event)
{
    if (IsHelpKey(*event)) {
        PostHelpTopic(m_helpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}
