/*
 * Shows the progress that a worker reports and keeps the user from closing the dialog too early.
 * The setters copy their values into a change that Queue posts to the dialog's thread, so the
 * worker doesn't wait for the widgets. The first showing starts the worker through OnInitDialog.
 * AllowClose ends the exchange: it sets the flag and queues a close(), which QDialog passes on to
 * reject().
 */
#include "qel/qelsetup/statusdlg.h"

#include "qel/qelsetup/suspended_worker.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/qtmessagetarget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

statusdlg::statusdlg(QWidget* parent, SuspendedWorker& worker)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_worker(worker)
{
    setObjectName(QString::number(kDialogId));
    setModal(true);
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(8);
    setFont(font);
    // The sizes below are in dialog units, which depend on the font, so the font has to be
    // complete by now.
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
    PostCallHandedOff(this, std::move(change));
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
    // A new range also puts the bar back to its start, so a position must be set after it.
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
        // With a range of 0 to 10, a value of 9 and a step of 3, next is 12 and wraps to 0 + (12 -
        // 10) = 2.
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
    // The flag goes first, since reject() would ignore the queued close() without it.
    m_mayClose = true;
    Queue([this] { close(); });
}

void statusdlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A second showing must not clear the flag again: the worker may have set it already, and the
    // dialog could then no longer close.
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
