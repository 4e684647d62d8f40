#include "support/widgets/messageboxdlg.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/messageboxicons.h"
#include "support/widgets/programdialogs.h"
#include "support/widgets/programstrings.h"
#include "support/widgets/shellservices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <algorithm>

std::list<MessageBoxDlg*> OpenMessageBoxes_G;

namespace {

constexpr unsigned IDS_APP_TITLE = 57344;
constexpr unsigned IDS_LIVE_UPDATE_CLOSE = 1266;
constexpr unsigned IDS_LIVE_UPDATE_KEEP = 1267;
constexpr unsigned IDS_LIVE_UPDATE_CAPTION = 1268;
constexpr int kIconSize = 32;

int g_runningTimers = 0;

DialogControl Button(int id, const char* text, int x, int y, bool visible = true)
{
    return DialogControl(id, DialogControlKind::PushButton, QString::fromUtf8(text), QRect(x, y, 60, 14), visible);
}

DialogTemplate MakeTemplate()
{
    DialogTemplate dialog;
    dialog.id = MessageBoxDlg::IDD;
    dialog.size = QSize(270, 65);
    dialog.caption = QStringLiteral("QVS 9700 Dispatch Console");
    dialog.controls.push_back(Button(IDYES, "&Yes", 35, 39));
    dialog.controls.push_back(Button(IDNO, "&No", 105, 39));
    dialog.controls.push_back(Button(IDCANCEL, "&Cancel", 175, 39));
    dialog.controls.emplace_back(MessageBoxDlg::IDC_ICON, DialogControlKind::Icon, QString(), QRect(10, 11, 20, 20));
    dialog.controls.emplace_back(
        MessageBoxDlg::IDC_TEXT, DialogControlKind::LText,
        QStringLiteral("This text is modified at run-time.\nText may be on more than one line."), QRect(41, 13, 218, 20));
    dialog.controls.push_back(Button(IDOK, "&OK", 105, 0));
    dialog.controls.push_back(Button(IDCLOSE, "&Close", 146, 0, false));
    return dialog;
}

QString LoadText(unsigned id)
{
    QString text;
    if (!LoadProgramString(id, text))
        SYSERR_PRINT_VALUE(3, id, "String not found in the string table");
    return text;
}

QWidget* DefaultParent()
{
    if (QWidget* login = GetProgramDialog(ProgramDialog::LoginDialog)) {
        QWidget* about = GetProgramDialog(ProgramDialog::CAboutDlg);
        return about ? about : login;
    }
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (!OpenMessageBoxes_G.empty())
        return OpenMessageBoxes_G.front();
    if (QWidget* top = GetTopProgramDialog())
        return top;
    ShellServices* shell = GetShellServices();
    return shell ? shell->MainWindow() : nullptr;
}

}  // namespace

const DialogTemplate& MessageBoxTemplate()
{
    static const DialogTemplate dialog = MakeTemplate();
    return dialog;
}

MessageBoxDlg::MessageBoxDlg(const QString& text, const QString& caption, std::uint32_t style, int timeout,
                             QWidget* owner)
    : MessageBoxDlg(MessageBoxTemplate(), text, caption, style, timeout, owner)
{
}

MessageBoxDlg::MessageBoxDlg(const DialogTemplate& dialogTemplate, const QString& text, const QString& caption,
                             std::uint32_t style, int timeout, QWidget* owner)
    : m_strCaption(caption), m_strMessage(text), m_uStyle(style), m_iTimeout(timeout), m_pOwner(owner)
{
    BuildDialog(*this, dialogTemplate);
    m_btnYes = FindControl<QPushButton>(*this, IDYES);
    m_btnNo = FindControl<QPushButton>(*this, IDNO);
    m_stIcon = FindControl<QLabel>(*this, IDC_ICON);
    m_stText = FindControl<QLabel>(*this, IDC_TEXT);
    m_btnCancel = FindControl<QPushButton>(*this, IDCANCEL);
    m_btnOk = FindControl<QPushButton>(*this, IDOK);
    m_btnClose = FindControl<QPushButton>(*this, IDCLOSE);
    // The text area is sized to the widest line; it must never wrap.
    m_stText->setWordWrap(false);

    m_templateGeometry.client = size();
    m_templateGeometry.text = m_stText->geometry();
    for (int id : {IDYES, IDNO, IDCANCEL, IDOK, IDCLOSE})
        m_templateGeometry.Button(id) = ButtonById(id)->geometry();

    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnYes, &QPushButton::clicked, this, [this] { done(IDYES); });
    connect(m_btnNo, &QPushButton::clicked, this, [this] { done(IDNO); });
    connect(m_btnClose, &QPushButton::clicked, this, [this] { done(IDCLOSE); });
}

MessageBoxDlg::~MessageBoxDlg()
{
    StopTimer();
    // Deleted some other way than by DeleteMessageBox, a box must still leave the list.
    OpenMessageBoxes_G.remove(this);
}

QPushButton* MessageBoxDlg::ButtonById(int id) const
{
    switch (id) {
    case IDYES:
        return m_btnYes;
    case IDNO:
        return m_btnNo;
    case IDCANCEL:
        return m_btnCancel;
    case IDCLOSE:
        return m_btnClose;
    default:
        return m_btnOk;
    }
}

int MessageBoxDlg::DoModal()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    InitDialog();
    // The window manager keeps the box above its owner's window.
    QWidget* ownerWindow = m_pOwner ? m_pOwner->window() : nullptr;
    if (ownerWindow && ownerWindow->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(ownerWindow->windowHandle());
    }
    return exec();
}

void MessageBoxDlg::InitDialog()
{
    m_stText->setText(m_strMessage);
    setWindowTitle(m_strCaption);

    if (m_iTimeout != 0 && m_iTimerId == -1) {
        const int id = m_iTimeout > 0 ? startTimer(m_iTimeout) : 0;
        if (SYSERR_VERIFY(id != 0)) {
            m_iTimerId = TimerIdFor(id);
            m_iToolkitTimer = id;
            ++g_runningTimers;
        }
    }

    FitAndLayOut();
    ShowIcon();
    Place();
    ButtonById(DefaultButtonOf(m_uStyle))->setFocus();
}

void MessageBoxDlg::FitAndLayOut()
{
    MessageBoxGeometry geometry = m_templateGeometry;
    if (!(m_uStyle & MBD_NOFIT)) {
        // Sized to the widest line in pixels, so that no line is ever cut off.
        const QFontMetrics metrics(m_stText->font());
        int width = 0;
        for (const QString& line : m_strMessage.split(QLatin1Char('\n')))
            width = std::max(width, metrics.horizontalAdvance(line));
        geometry = FitToText(geometry, m_uStyle, width, metrics.lineSpacing(), MessageLineCount(m_strMessage));
    }
    geometry = LayOutButtons(geometry, m_uStyle);

    setFixedSize(geometry.client);
    m_stText->setGeometry(geometry.text);
    const std::vector<int> shown = ShownButtonsOf(m_uStyle);
    const int defaultId = DefaultButtonOf(m_uStyle);
    for (int id : {IDYES, IDNO, IDCANCEL, IDOK, IDCLOSE}) {
        QPushButton* button = ButtonById(id);
        button->setGeometry(geometry.Button(id));
        button->setVisible(std::find(shown.begin(), shown.end(), id) != shown.end());
        button->setDefault(id == defaultId);
    }
    if (!HasCloseCommand(m_uStyle)) {
        setWindowFlag(Qt::CustomizeWindowHint, true);
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    }
}

void MessageBoxDlg::ShowIcon()
{
    m_stIcon->resize(kIconSize, kIconSize);
    m_stIcon->setPixmap(MessageBoxIconPixmap(Icon(), kIconSize, devicePixelRatioF()));
    QApplication::beep();
}

void MessageBoxDlg::Place()
{
    const QSize boxSize = size();
    ShellServices* shell = GetShellServices();
    QWidget* mainWindow = shell ? shell->MainWindow() : nullptr;
    if (mainWindow && mainWindow->isMinimized()) {
        const QRect saved = shell->LastNormalRect();
        move(CentreInside(boxSize, saved, WorkAreaNear(saved.center())));
        return;
    }
    QWidget* owner = m_pOwner ? m_pOwner->window() : nullptr;
    const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : WorkAreaNear(QPoint());
    move(over.x() + (over.width() - boxSize.width()) / 2, over.y() + (over.height() - boxSize.height()) / 2);
}

void MessageBoxDlg::done(int result)
{
    const bool wasShown = isVisible();
    QDialog::done(result);
    StopTimer();
    ShellServices* shell = GetShellServices();
    if (wasShown && shell && shell->MainWindow())
        shell->RepaintAfterMessageBox();
}

void MessageBoxDlg::reject()
{
    done(EscapeResultOf(m_uStyle));
}

void MessageBoxDlg::TimedOut()
{
    done(TimeoutResultOf(m_uStyle));
}

void MessageBoxDlg::timerEvent(QTimerEvent* event)
{
    if (m_iTimerId != -1 && event->timerId() == m_iToolkitTimer)
        TimedOut();
    QDialog::timerEvent(event);
}

void MessageBoxDlg::closeEvent(QCloseEvent* event)
{
    // A box showing OK or Close alone offers no close command on its title bar.
    if (event->spontaneous() && !HasCloseCommand(m_uStyle)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MessageBoxDlg::StopTimer()
{
    if (m_iTimerId == -1)
        return;
    killTimer(m_iToolkitTimer);
    m_iTimerId = -1;
    m_iToolkitTimer = 0;
    --g_runningTimers;
}

MessageBoxDlg* CreateMessageBox(const QString& text, const QString& caption, std::uint32_t style, int timeout,
                                QWidget* parent)
{
    QString title = caption;
    if (title.isNull()) {
        title = ProgramString(IDS_APP_TITLE);
        if (title.isEmpty())
            title = QStringLiteral("QVS 9700");
    }
    if (!parent)
        parent = DefaultParent();
    auto* box = new MessageBoxDlg(text, title, style, timeout, parent);
    OpenMessageBoxes_G.push_front(box);
    return box;
}

MessageBoxDlg* CreateMessageBoxFromId(unsigned id, const QString& caption, std::uint32_t style, int timeout,
                                      QWidget* parent)
{
    return CreateMessageBox(LoadText(id), caption, style, timeout, parent);
}

MessageBoxDlg* CreateMessageBoxFromIds(unsigned firstId, unsigned secondId, const QString& caption,
                                       std::uint32_t style, int timeout, QWidget* parent)
{
    return CreateMessageBox(LoadText(firstId) + QLatin1Char('\n') + LoadText(secondId), caption, style, timeout,
                            parent);
}

MessageBoxDlg* pLiveUpdateMessageBox_G = nullptr;

MessageBoxDlg* CreateLiveUpdateMessageBox(QWidget* parent, bool hasChanges)
{
    const QString caption = LoadText(IDS_LIVE_UPDATE_CAPTION);
    if (!hasChanges)
        return CreateMessageBox(LoadText(IDS_LIVE_UPDATE_CLOSE), caption, MBD_OK | MBD_ICONWARNING, 0, parent);
    return CreateMessageBox(LoadText(IDS_LIVE_UPDATE_CLOSE) + LoadText(IDS_LIVE_UPDATE_KEEP), caption,
                            MBD_YESNO | MBD_ICONQUESTION | MBD_DEFBUTTON2, 0, parent);
}

int RunLiveUpdateMessageBox(QWidget* parent, bool hasChanges)
{
    if (pLiveUpdateMessageBox_G != nullptr)
        return 0;
    MessageBoxDlg* box = CreateLiveUpdateMessageBox(parent, hasChanges);
    if (box == nullptr)
        return 0;
    pLiveUpdateMessageBox_G = box;
    const int answer = box->DoModal();
    pLiveUpdateMessageBox_G = nullptr;
    DeleteMessageBox(box);
    return answer;
}

int AskLiveUpdateQuestion(QDialog& dialog, bool hasChanges)
{
    const int answer = RunLiveUpdateMessageBox(&dialog, hasChanges);
    if (answer == IDYES)
        dialog.accept();
    else if (answer != 0)
        dialog.reject();
    return answer;
}

void DeleteMessageBox(MessageBoxDlg* box)
{
    const auto found = std::find(OpenMessageBoxes_G.begin(), OpenMessageBoxes_G.end(), box);
    if (found != OpenMessageBoxes_G.end()) {
        OpenMessageBoxes_G.erase(found);
        delete box;
    }
    ShellServices* shell = GetShellServices();
    if (OpenMessageBoxes_G.empty() && !GetTopProgramDialog() && shell && shell->MainWindow() &&
        shell->InModalState())
        shell->EndModalState();
}

void CancelAllMessageBoxes()
{
    // Ending a box runs no code of its caller until the event loops unwind, so the list does not
    // change under this walk; a copy keeps it safe all the same.
    const std::list<MessageBoxDlg*> boxes = OpenMessageBoxes_G;
    for (MessageBoxDlg* box : boxes)
        if (box->isVisible())
            box->done(IDCANCEL);
}

int RunningMessageBoxTimers()
{
    return g_runningTimers;
}

MessageBoxDlgGuard::~MessageBoxDlgGuard()
{
    try {
        if (m_pBox)
            DeleteMessageBox(m_pBox);
    } catch (...) {
        SYSERR_PRINT(4, "Exception caught deleting a message box");
    }
}
