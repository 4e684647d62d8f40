#include "zorm/shell/controls/message_box.h"

#include "support/message_box_codes.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/messageboxstyle.h"
#include "support/widgets/programdialogs.h"
#include "support/widgets/shellservices.h"
#include "zorm/shell/controls/message_box_style.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QApplication>
#include <QCloseEvent>

#include <climits>
#include <list>
#include <utility>

namespace {

constexpr int kFirstTimerId = 3000;

// Template 157 as the configuration manager has it: five dialog units lower than the console's.
const DialogTemplate& ZormMessageBoxTemplate()
{
    static const DialogTemplate dialog = [] {
        DialogTemplate copy = MessageBoxTemplate();
        copy.size = QSize(270, 60);
        copy.caption = QStringLiteral("Application Name");
        return copy;
    }();
    return dialog;
}

QString ProgramName()
{
    return QStringLiteral("ZORM");
}

QWidget* MainWindow()
{
    ShellServices* shell = GetShellServices();
    return shell ? shell->MainWindow() : nullptr;
}

// The shared box counts in milliseconds; a time-out it cannot count is refused there, logged.
int TimeoutMs(int seconds)
{
    if (seconds == 0)
        return 0;
    return seconds > 0 && seconds <= INT_MAX / 1000 ? seconds * 1000 : -1;
}

std::function<QWidget*()>& DialogParentFunction()
{
    static std::function<QWidget*()> function;
    return function;
}

// Runs the box modally as one of the open boxes, and deletes it.
int RunOpenBox(ZormMessageBoxDlg* box)
{
    OpenMessageBoxes_G.push_front(box);
    const MessageBoxDlgGuard guard(box);
    return box->DoModal();
}

int RunMessageBox(const QString& text, const QString& caption, unsigned type, int autoResult, int timeoutSeconds,
                  unsigned helpId, QWidget* parent)
{
    if (!parent && !MainWindow())
        return 0;
    if (!parent)
        parent = GetDialogParent();
    if (!parent)
        parent = MainWindow();
    return RunOpenBox(new ZormMessageBoxDlg(text, caption.isNull() ? ProgramName() : caption, type, autoResult,
                                            timeoutSeconds, helpId, parent));
}

}  // namespace

ZormMessageBoxDlg::ZormMessageBoxDlg(const QString& text, const QString& caption, unsigned type, int autoResult,
                                     int timeoutSeconds, unsigned helpId, QWidget* owner)
    : MessageBoxDlg(ZormMessageBoxTemplate(), text, caption, MessageBoxStyleOf(type), TimeoutMs(timeoutSeconds),
                    owner),
      m_nType(type), m_nAutoResult(autoResult), m_nTimeout(timeoutSeconds), m_nHelpId(helpId)
{
}

ZormMessageBoxDlg::~ZormMessageBoxDlg()
{
    // Handed over now, before the box's children go with it, and not when AutoClose chose it: a
    // new parent hides a window, which would end a modal loop the dialog runs. Such a loop runs
    // inside the box's own, so by now it is over and the dialog is at most shown.
    if (m_pKeptDialog && m_pKeptDialog->parentWidget() == this) {
        const bool shown = m_pKeptDialog->isVisible();
        m_pKeptDialog->setParent(m_pKeptDialogParent, m_pKeptDialog->windowFlags());
        if (shown)
            m_pKeptDialog->show();
    }
}

int ZormMessageBoxDlg::DoModal()
{
    if (QWidget* mainWindow = MainWindow(); mainWindow && mainWindow->isMinimized())
        mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
    return MessageBoxDlg::DoModal();
}

void ZormMessageBoxDlg::AutoClose()
{
    if (m_nTimeout != 0 && MainWindow())
        KeepDialogOpenedOverBox();
    done(AutoCloseResult(m_nType, m_nAutoResult));
}

void ZormMessageBoxDlg::KeepDialogOpenedOverBox()
{
    QWidget* below = GetTopProgramDialog();
    if (below == this)
        return;
    for (QWidget* above = below ? below->parentWidget() : nullptr; above; above = above->parentWidget()) {
        if (above == this) {
            m_pKeptDialog = below;
            m_pKeptDialogParent = Owner() ? Owner() : MainWindow();
            return;
        }
        below = above;
    }
}

void ZormMessageBoxDlg::TimedOut()
{
    AutoClose();
}

int ZormMessageBoxDlg::TimerIdFor(int /*toolkitId*/) const
{
    return kFirstTimerId + RunningMessageBoxTimers();
}

void ZormMessageBoxDlg::closeEvent(QCloseEvent* event)
{
    if (!HasCloseCommand(Style())) {
        MessageBoxDlg::closeEvent(event);
        return;
    }
    event->accept();
    done(IDCLOSE);
}

int ShowStartupMessageBox(const QString& text, unsigned type)
{
    return RunOpenBox(new ZormMessageBoxDlg(text, ProgramName(), type, IDOK, 0, 0, nullptr));
}

int ShowMessageBox(const QString& text, unsigned type, int autoResult, const QString& caption, QWidget* parent,
                   int timeoutSeconds)
{
    return RunMessageBox(text, caption, type, autoResult, timeoutSeconds, 0, parent);
}

int ShowMessageBoxFromId(unsigned stringId, unsigned type, int autoResult, int timeoutSeconds, QWidget* parent)
{
    return RunMessageBox(QString::fromStdString(ZormString(stringId)), QString(), type, autoResult, timeoutSeconds,
                         stringId, parent);
}

void CloseAllMessageBoxes()
{
    // Ending a box runs none of its caller's code until the event loops unwind; the copy keeps
    // the walk safe all the same. A box already ended keeps the answer it was given.
    const std::list<MessageBoxDlg*> boxes = OpenMessageBoxes_G;
    for (MessageBoxDlg* box : boxes)
        if (auto* zormBox = qobject_cast<ZormMessageBoxDlg*>(box); zormBox && zormBox->isVisible())
            zormBox->AutoClose();
}

MessageBoxDlg* GetTopMessageBox()
{
    QWidget* active = QApplication::activeWindow();
    for (MessageBoxDlg* box : OpenMessageBoxes_G)
        if (box == active)
            return box;
    return OpenMessageBoxes_G.empty() ? nullptr : OpenMessageBoxes_G.back();
}

void DestroyMessageBox(MessageBoxDlg* box)
{
    DeleteMessageBox(box);
}

void SetDialogParentFunction(std::function<QWidget*()> function)
{
    DialogParentFunction() = std::move(function);
}

QWidget* GetDialogParent()
{
    return DialogParentFunction() ? DialogParentFunction()() : MainWindow();
}
