/*
 * Asks before the console is left and offers to save a modified configuration first. The
 * constructor builds the controls and settles the form: a modified configuration shows the save
 * question and turns the auto-close step off, otherwise the dialog is cut down to its small form.
 * FinishQuestion turns the step back on once the question is answered. That step, run by a timer
 * started on painting or directly by FinishQuestion, enables "Yes" and, in reset mode, ends the
 * dialog with Cancel. pDlg_LogoutDialog_G follows showing and hiding and owns nothing.
 */
#include "console/shell/logout_dialog.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/dialog_placement.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/main_frame.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/messageboxstyle.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

LogoutDialog* pDlg_LogoutDialog_G = nullptr;

namespace {

using Kind = DialogControlKind;

constexpr unsigned kResetCaption = 256;      // "QVS 9700 Reset"
constexpr unsigned kResetText = 257;         // "QVS 9700 console is about to reset."
constexpr unsigned kEmptyConfiguration = 334;
constexpr unsigned kSaved = 336;
constexpr unsigned kNotSaved = 338;
constexpr unsigned kSaveQuestion = 339;
constexpr unsigned kNothingSaved = 341;
constexpr unsigned kSaveQuestionEmpty = 342;

// The small form: without the save question's side, shorter at the top and the bottom.
constexpr int kSmallShorterAtEachEnd = 25;
constexpr int kSmallButtonsUp = 30;
constexpr int kSmallTextUp = 20;
constexpr int kIconPixels = 32;

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = LogoutDialog::IDD;
        t.size = QSize(290, 84);
        t.caption = QStringLiteral("Console Exit Confirmation");
        // "Yes" starts disabled, and the save text with its two buttons starts hidden;
        // OnInitDialog enables or shows what the case needs.
        t.controls = {
            {LogoutDialog::IDC_LOGOUT_ICON, Kind::Icon, QString(), QRect(10, 22, 20, 20)},
            {LogoutDialog::IDC_LOGOUT_TEXT, Kind::LText, QStringLiteral("Are you sure you want to exit?"),
             QRect(38, 24, 110, 18)},
            {IDOK, Kind::PushButton, QStringLiteral("Yes"), QRect(20, 56, 50, 14), true, false},
            {IDCANCEL, Kind::DefPushButton, QStringLiteral("No"), QRect(80, 56, 50, 14)},
            {LogoutDialog::IDC_LOGOUT_SAVE_GROUP, Kind::GroupBox, QStringLiteral("Some settings changed"),
             QRect(152, 6, 132, 72)},
            {LogoutDialog::IDC_LOGOUT_SAVE_ICON, Kind::Icon, QString(), QRect(160, 20, 20, 20)},
            {LogoutDialog::IDC_LOGOUT_SAVE_TEXT, Kind::LText, QString(), QRect(186, 18, 94, 34), false},
            {LogoutDialog::IDC_LOGOUT_SAVE, Kind::PushButton, QStringLiteral("Yes"), QRect(166, 56, 50, 14), false},
            {LogoutDialog::IDC_LOGOUT_DONT_SAVE, Kind::PushButton, QStringLiteral("No"), QRect(224, 56, 50, 14),
             false},
        };
        return t;
    }();
    return dialogTemplate;
}

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// The text with the configuration file's name in place of its "%s".
QString WithFileName(unsigned id)
{
    std::string text = Text(id);
    // Plain replacement, not formatting: only the first "%s" is filled, a "%" in the file name
    // stays as it is, and a text without the mark comes back unchanged.
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, CMiscVariables::m_csConfigFileName);
    return QString::fromStdString(text);
}

// The empty configuration is known by its name, which must equal string 334 exactly; if the two
// differ, the dialog uses the texts for a named file.
bool IsEmptyConfiguration()
{
    return CMiscVariables::m_csConfigFileName == Text(kEmptyConfiguration);
}

bool IsConfigurationModified()
{
    return pDocument_G != nullptr && pDocument_G->IsConfigurationModified();
}

QPixmap StyleIcon(const QWidget& widget, QStyle::StandardPixmap which, QIcon::Mode mode = QIcon::Normal)
{
    return widget.style()->standardIcon(which, nullptr, &widget).pixmap(kIconPixels, kIconPixels, mode);
}

}  // namespace

LogoutDialog::LogoutDialog(QWidget* parent, int mode) : HelpDialog(kHelpTopic, parent), m_mode(mode)
{
    BuildDialog(*this, Template());
    m_icon = FindControl<QLabel>(*this, IDC_LOGOUT_ICON);
    m_text = FindControl<QLabel>(*this, IDC_LOGOUT_TEXT);
    m_saveIcon = FindControl<QLabel>(*this, IDC_LOGOUT_SAVE_ICON);
    m_saveText = FindControl<QLabel>(*this, IDC_LOGOUT_SAVE_TEXT);
    m_yes = FindControl<QPushButton>(*this, IDOK);
    m_no = FindControl<QPushButton>(*this, IDCANCEL);
    m_save = FindControl<QPushButton>(*this, IDC_LOGOUT_SAVE);
    m_dontSave = FindControl<QPushButton>(*this, IDC_LOGOUT_DONT_SAVE);
    connect(m_yes, &QPushButton::clicked, this, &LogoutDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &LogoutDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &LogoutDialog::OnSave);
    connect(m_dontSave, &QPushButton::clicked, this, &LogoutDialog::OnDontSave);
    RegisterWhileShown(ProgramDialog::LogoutDialog);
    m_timer2.setSingleShot(true);
    connect(&m_timer2, &QTimer::timeout, this, &LogoutDialog::OnAutoCloseTimer);
    OnInitDialog();
}

LogoutDialog::~LogoutDialog()
{
    ForgetWhileOpen();
}

void LogoutDialog::OnInitDialog()
{
    m_icon->setPixmap(StyleIcon(*this, QStyle::SP_MessageBoxQuestion));
    m_no->setFocus();
    if (IsConfigurationModified()) {
        m_saveIcon->setPixmap(StyleIcon(*this, QStyle::SP_MessageBoxWarning));
        QApplication::beep();
        m_saveText->setText(WithFileName(IsEmptyConfiguration() ? kSaveQuestionEmpty : kSaveQuestion));
        m_saveText->show();
        m_save->show();
        m_dontSave->show();
        // Keeps paintEvent from starting the timer, which would enable "Yes" and, in reset mode,
        // end the dialog before the operator has answered.
        m_autoClose = false;
    } else {
        QApplication::beep();
        m_yes->setEnabled(true);
        MakeSmall();
    }
    // Comes last so that it overrides the icon set above for confirm mode. With an unchanged
    // configuration only the notice is left, and it closes itself; with a modified one the save
    // buttons stay usable.
    if (m_mode == kResetMode) {
        m_icon->setPixmap(StyleIcon(*this, QStyle::SP_MessageBoxCritical));
        m_yes->hide();
        m_no->hide();
        setWindowTitle(QString::fromStdString(Text(kResetCaption)));
        m_text->setText(QString::fromStdString(Text(kResetText)));
    }
}

// The save controls are not hidden one by one: the new width ends at the group box's left edge,
// which cuts them off. The height drops by 2 * 25 = 50. The moves are relative, so a second call
// would shift the controls again.
void LogoutDialog::MakeSmall()
{
    m_small = true;
    const QRect group = FindControl<QWidget>(*this, IDC_LOGOUT_SAVE_GROUP)->geometry();
    setFixedSize(group.left(), height() - 2 * kSmallShorterAtEachEnd);
    for (QWidget* button : {static_cast<QWidget*>(m_yes), static_cast<QWidget*>(m_no)})
        button->move(button->pos() - QPoint(0, kSmallButtonsUp));
    for (QWidget* control : {static_cast<QWidget*>(m_text), static_cast<QWidget*>(m_icon)})
        control->move(control->pos() - QPoint(0, kSmallTextUp));
}

int LogoutDialog::DoModal()
{
    if (m_mode == kResetMode) {
        // A widget that holds the mouse grab would receive the clicks meant for this dialog's
        // buttons.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        ConsoleServices::Shell().FreezeMainWindow(false);
    }
    const int result = HelpDialog::DoModal();
    if (m_mode == kResetMode && pMainFrame_G != nullptr) {
        // What the dialog covered shows again at once.
        for (const int id : {CMainFrame::kToolBarPaneId, CMainFrame::kActivityLogPaneId, CMainFrame::kPageHistoryPaneId})
            if (QDockWidget* pane = pMainFrame_G->PaneManager().FindPane(id))
                pane->update();
        pMainFrame_G->update();
    }
    return result;
}

void LogoutDialog::Place()
{
    const QWidget* mainWindow = pMainFrame_G;
    // A minimized main window has no useful place on the screen to centre on, so its last normal
    // rectangle stands in, with the work area near that rectangle's centre.
    if (mainWindow != nullptr && mainWindow->isMinimized()) {
        const QRect saved = pMainFrame_G->LastNormalRect();
        move(CentreInside(frameGeometry().size(), saved, WorkAreaNear(saved.center())));
        return;
    }
    CentreOnOwner(*this);
}

void LogoutDialog::showEvent(QShowEvent* event)
{
    HelpDialog::showEvent(event);
    pDlg_LogoutDialog_G = this;
}

void LogoutDialog::hideEvent(QHideEvent* event)
{
    ForgetWhileOpen();
    HelpDialog::hideEvent(event);
}

// Runs from both hideEvent and the destructor, so it must bear being called twice. The comparison
// leaves the pointer alone when another dialog has taken it since.
void LogoutDialog::ForgetWhileOpen()
{
    m_timer2.stop();
    if (pDlg_LogoutDialog_G == this)
        pDlg_LogoutDialog_G = nullptr;
}

void LogoutDialog::paintEvent(QPaintEvent* event)
{
    HelpDialog::paintEvent(event);
    // Starting a running timer restarts it, so the step comes 100 ms after the latest paint, and a
    // reset notice has been painted before it closes.
    if (m_autoClose)
        m_timer2.start(kAutoCloseMs);
}

void LogoutDialog::OnAutoCloseTimer()
{
    m_timer2.stop();
    m_yes->setEnabled(true);
    m_saveIcon->setPixmap(StyleIcon(*this, QStyle::SP_MessageBoxWarning, QIcon::Disabled));
    if (m_mode == kResetMode)
        reject();
}

void LogoutDialog::OnSave()
{
    if (pDocument_G != nullptr)
        pDocument_G->OnSaveConfigurationAs();
    // The document's modified state decides, not the save call: while it still counts as modified,
    // the question stays open and can be answered again.
    if (!IsConfigurationModified())
        FinishQuestion(true);
}

void LogoutDialog::OnDontSave()
{
    FinishQuestion(false);
}

void LogoutDialog::FinishQuestion(bool saved)
{
    m_autoClose = true;
    // After a save the text is filled with the file name as it stands now, so a name changed by
    // the save shows.
    const unsigned text = saved ? kSaved : (IsEmptyConfiguration() ? kNothingSaved : kNotSaved);
    m_saveText->setText(WithFileName(text));
    m_saveText->setEnabled(false);
    m_save->setEnabled(false);
    m_dontSave->setEnabled(false);
    // Runs the step at once instead of waiting for a paint. In reset mode this already ends the
    // dialog, hence the visibility test; in confirm mode the focus moves to "No" because the
    // button just clicked is now disabled.
    OnAutoCloseTimer();
    if (isVisible())
        m_no->setFocus();
}

void LogoutDialog::reject()
{
    m_timer2.stop();
    HelpDialog::reject();
}

void LogoutDialog::accept()
{
    m_timer2.stop();
    HelpDialog::accept();
}
