/*
 * Asks whether to go on with the database upload and starts it once the user agrees. When the box
 * opens, it compares the document's system schema with MAX_DBASE_SCHEMA and shows a warning if
 * they differ. OK leads through accept to StartUpload; Cancel closes the box without starting
 * anything.
 */
#include "zorm/shell/dbase_upload_dlg.h"

#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/dbase/buffer.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/upload.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

using Kind = DialogControlKind;

// The icon, known by its picture's resource id.
constexpr int kIconControl = 131;

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = DbaseUploadDlg::IDD;
        t.size = QSize(186, 74);
        t.caption = QStringLiteral("ZORM");
        t.controls = {
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Serial Communication"), QRect(7, 4, 172, 42)},
            {kIconControl, Kind::Icon, QString(), QRect(17, 16, 21, 20)},
            {DbaseUploadDlg::IDC_UPLOAD_QUESTION, Kind::LText, QStringLiteral("Continue dbase upload?"),
             QRect(46, 22, 124, 8)},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(38, 54, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(98, 54, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

bool UploadWarnsOfOlderFormat(int systemSchema)
{
    // Tests for inequality, so a schema number above MAX_DBASE_SCHEMA warns just as one below it
    // does.
    return systemSchema != static_cast<int>(MAX_DBASE_SCHEMA);
}

DbaseUploadDlg::DbaseUploadDlg(QWidget* parent) : LinkDialog(parent)
{
    BuildDialog(*this, Template());
    auto* icon = FindControl<QLabel>(*this, kIconControl);
    // The shorter side keeps the square picture inside the control.
    const int side = std::min(icon->width(), icon->height());
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(side, side));
    // QDialog::accept is virtual, so the click reaches the override below.
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &QDialog::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
}

void DbaseUploadDlg::OnInitDialog()
{
    // Without a document there is no schema to compare and no warning. The warning only informs:
    // the question stays open for the user to answer.
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (doc && UploadWarnsOfOlderFormat(doc->m_nSysSchema))
        ZormFrame::Services().ShowMessageBox(kUploadToOlderFormatText, MB_OK | MB_ICONEXCLAMATION, IDOK);
}

void DbaseUploadDlg::accept()
{
    // Ends the box with its accepted result before the upload begins.
    QDialog::accept();
    StartUpload();
}
