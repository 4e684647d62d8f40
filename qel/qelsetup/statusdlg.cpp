#include "qel/qelsetup/statusdlg.h"

#include "qel/qelsetup/suspended_worker.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/qtmessagetarget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

namespace {

// A change of the dialog, queued from the worker's thread as an event of the dialog's own, so
// that the hand-off through Qt's queue is made known to the race check (a queued call's parts
// are built inside Qt, out of its sight).
class QueuedChange : public QEvent {
public:
    static QEvent::Type Kind()
    {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    explicit QueuedChange(std::function<void()> change) : QEvent(Kind()), m_change(std::move(change)) {}
    void Apply() const { m_change(); }

private:
    std::function<void()> m_change;
};

}  // namespace

statusdlg::statusdlg(QWidget* parent, SuspendedWorker& worker)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_worker(worker)
{
    setObjectName(QString::number(kDialogId));
    setModal(true);
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(8);
    setFont(font);
    const DialogUnits units(font);
    setFixedSize(units.Size(QSize(271, 65)));
    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(kStatusId));
    m_status->setGeometry(units.Rect(QRect(18, 15, 235, 17)));
    m_status->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(kProgressId));
    m_progress->setGeometry(units.Rect(QRect(18, 40, 235, 14)));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
}

void statusdlg::Queue(std::function<void()> change)
{
    PostHandedOff(this, new QueuedChange(std::move(change)));
}

bool statusdlg::event(QEvent* event)
{
    if (event->type() != QueuedChange::Kind())
        return QDialog::event(event);
    static_cast<QueuedChange*>(event)->Apply();
    return true;
}

void statusdlg::SetTitle(const std::string& title)
{
    Queue([this, text = QString::fromStdString(title)] { setWindowTitle(text); });
}

void statusdlg::SetText(const std::string& text)
{
    Queue([this, shown = QString::fromStdString(text)] { m_status->setText(shown); });
}

void statusdlg::ShowBar()
{
    Queue([this] { m_progress->show(); });
}

void statusdlg::SetRange(int upper)
{
    Queue([this, upper] { m_progress->setRange(0, upper); m_progress->setValue(0); });
}

void statusdlg::SetStep(int step)
{
    Queue([this, step] { m_step = step; });
}

void statusdlg::StepIt()
{
    // As the common control did: past the end it wraps to the start.
    Queue([this] {
        int next = m_progress->value() + m_step;
        if (next > m_progress->maximum())
            next = m_progress->minimum() + (next - m_progress->maximum());
        m_progress->setValue(next);
    });
}

void statusdlg::SetPos(int position)
{
    Queue([this, position] { m_progress->setValue(position); });
}

void statusdlg::AllowClose()
{
    m_mayClose = true;
    Queue([this] { close(); });
}

void statusdlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void statusdlg::OnInitDialog()
{
    m_mayClose = false;
    m_progress->hide();
    m_worker.Resume();
}

void statusdlg::keyPressEvent(QKeyEvent* event)
{
    // No button to press: Enter does nothing, Escape goes to reject().
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void statusdlg::reject()
{
    if (m_mayClose)
        QDialog::reject();
}
