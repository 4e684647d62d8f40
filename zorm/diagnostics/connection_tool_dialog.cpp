/*
 * Handles the help dialog and the shared input fields of the connection tools. Key and title bar
 * events lead to ShowHelp, which keeps at most one help dialog per tool; its closing comes back as
 * a posted message that event consumes, while other messages go on to OnPosted. The free functions
 * fill bus lists and build timeslot edits.
 */
#include "zorm/diagnostics/connection_tool_dialog.h"

#include "zorm/diagnostics/core/connection_rules.h"
#include "zorm/shell/core/bus_tables.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSpinBox>
#include <QWhatsThis>

ConnectionToolDialog::ConnectionToolDialog(int helpTool, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint |
                          Qt::WindowCloseButtonHint),
      m_nHelpTool(helpTool)
{
}

ConnectionToolDialog::~ConnectionToolDialog()
{
    // The help dialog holds a child's place and was given a pointer to m_target; Qt deletes
    // children only after the members are gone, so it must go here first.
    delete m_help;
}

void ConnectionToolDialog::ShowHelp()
{
    if (m_help) {
        m_help->raise();
        m_help->activateWindow();
        return;
    }
    m_help = new HelpInfoDlg(m_nHelpTool, this, &m_target);
    m_help->show();
}

bool ConnectionToolDialog::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        if (message->Id() == HelpInfoDlg::kDoneMessage) {
            if (m_help)
                m_help->deleteLater();
            // Cleared at once because deleteLater waits for the event loop; until then ShowHelp
            // would raise the closing dialog instead of opening a new one.
            m_help = nullptr;
            return true;
        }
        if (OnPosted(*message))
            return true;
    }
    // The title bar's help button opens the help dialog instead of the pointer's help mode.
    if (event->type() == QEvent::EnterWhatsThisMode) {
        QWhatsThis::leaveWhatsThisMode();
        ShowHelp();
        return true;
    }
    return QDialog::event(event);
}

void ConnectionToolDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConnectionToolDialog::done(int result)
{
    delete m_help;
    QDialog::done(result);
}

QSpinBox* MakeTimeslotEdit(QWidget* parent)
{
    auto* edit = new QSpinBox(parent);
    edit->setRange(0, kMaxTimeslot);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return edit;
}

void FillBusList(QComboBox& list, int connectionType, int selectedBus)
{
    list.clear();
    for (const int bus : OfferedBuses(connectionType)) {
        const std::string_view name = kBusNames[static_cast<std::size_t>(bus)];
        list.addItem(QString::fromLatin1(name.data(), static_cast<int>(name.size())), bus);
    }
    // findData gives -1 for a bus the type does not offer, so kBusPcm in a DSP-only list selects
    // entry 0, kBusDsp1.
    const int index = list.findData(selectedBus);
    list.setCurrentIndex(index >= 0 ? index : 0);
}
