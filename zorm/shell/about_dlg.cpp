#include "zorm/shell/about_dlg.h"

#include "zorm/shell/zorm_dialogs.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

using Kind = DialogControlKind;

// The icon, known by its picture's resource id.
constexpr int kIconControl = 128;

constexpr const char* kVersionText = "Version 1.0";

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = CAboutDlg::IDD;
        t.size = QSize(235, 70);
        t.caption = QStringLiteral("About ZORM");
        t.controls = {
            {kIconControl, Kind::Icon, QString(), QRect(11, 10, 21, 20)},
            {IDC_STATIC, Kind::LText, QStringLiteral("ZORM configuration database manager"), QRect(40, 10, 188, 8)},
            {CAboutDlg::IDC_ABOUT_VERSION, Kind::LText, QString(), QRect(40, 22, 188, 8)},
            {CAboutDlg::IDC_ABOUT_LEGAL, Kind::LText, QString(), QRect(40, 34, 188, 8)},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(178, 50, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    BuildDialog(*this, Template());
    auto* icon = FindControl<QLabel>(*this, kIconControl);
    const int side = std::min(icon->width(), icon->height());
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    FindControl<QLabel>(*this, IDC_ABOUT_VERSION)->setText(QString::fromLatin1(kVersionText));
    FindControl<QLabel>(*this, IDC_ABOUT_LEGAL)->setText(QString::fromLatin1(kLegalNotice));
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &QDialog::accept);
}

CAboutDlg* CAboutDlg::Run(QWidget* parent)
{
    auto* dialog = new CAboutDlg(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Found as a program dialog while it is open; its entry goes with it.
    SetZormDialog(ZormDialog::About, dialog);
    dialog->open();
    return dialog;
}
