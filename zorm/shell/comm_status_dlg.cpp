#include "zorm/shell/comm_status_dlg.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/link_animation.h"

#include <QLabel>
#include <QPushButton>

namespace {

using Kind = DialogControlKind;

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = CommStatusDlg::IDD;
        t.size = QSize(186, 96);
        t.caption = QStringLiteral("ZORM");
        const auto animation = [](QWidget* parent) -> QWidget* { return new LinkAnimation(parent); };
        t.controls = {
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Serial Communication"), QRect(7, 4, 172, 66)},
            {CommStatusDlg::IDC_COMM_ANIMATION, Kind::LText, QString(), QRect(15, 16, 156, 30), true, true,
             animation},
            {IDC_STATIC, Kind::LText, QStringLiteral("Status:"), QRect(15, 54, 26, 8)},
            {CommStatusDlg::IDC_COMM_STATUS, Kind::LText, QString::fromLatin1(LinkStatusText(true)),
             QRect(43, 54, 128, 8)},
            {IDOK, Kind::DefPushButton, QStringLiteral("Close"), QRect(68, 76, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

const char* LinkStatusText(bool linkUp)
{
    return linkUp ? "ZORM-ZUR Link Operational" : "ZORM-ZUR Link Failure";
}

int LinkStatusClip(bool linkUp)
{
    return linkUp ? LinkAnimation::kLinkOperational : LinkAnimation::kLinkFailure;
}

bool LinkStatusClosingDownloads(bool linkUp, bool softwareUploadOpen)
{
    return linkUp && !softwareUploadOpen;
}

CommStatusDlg::CommStatusDlg(QWidget* parent) : LinkDialog(parent), m_timer(this)
{
    BuildDialog(*this, Template());
    m_timer.setSingleShot(true);
    m_timer.setInterval(kCloseAfterMs);
    connect(&m_timer, &QTimer::timeout, this, &QDialog::accept);
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &QDialog::accept);
}

void CommStatusDlg::OnInitDialog()
{
    Update(ZormFrame::State().m_bLinkUp);
    m_timer.start();
}

void CommStatusDlg::Update(bool linkUp)
{
    CZORMWinDoc* pDoc = ZormFrame::Doc();
    if (!SYSERR_ASSERT(pDoc))
        return;
    if (linkUp) {
        // Whatever held the mouse while the link was down lets it go, so that the box can be
        // reached.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
    }
    FindControl<LinkAnimation>(*this, IDC_COMM_ANIMATION)->Play(LinkStatusClip(linkUp));
    const char* text = LinkStatusText(linkUp);
    FindControl<QLabel>(*this, IDC_COMM_STATUS)->setText(QString::fromLatin1(text));
    pDoc->LogChange(text);
}

void CommStatusDlg::done(int /*result*/)
{
    if (isHidden())
        return;
    m_timer.stop();
    QDialog::done(QDialog::Accepted);
    if (LinkStatusClosingDownloads(ZormFrame::State().m_bLinkUp, Diagnostics().IsSoftwareUploadOpen()))
        StartSystemDatabaseDownload();
}
