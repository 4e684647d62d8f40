/*
 * Builds a fixed-size About box from a dialog template, then fills in by hand what the template
 * leaves blank: the icon's picture, the version and the description. The box keeps no state of its
 * own, and OK ends it.
 */
#include "qel/dbmgr/about_dlg.h"

#include "qel/dbmgr/dbmgr_icons.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    using Kind = DialogControlKind;
    DialogTemplate about;
    about.id = IDD;
    about.size = QSize(235, 83);
    about.caption = QStringLiteral("About QEL Database Access Manager");
    about.controls = {
        {IDC_STATIC, Kind::Icon, QString(), QRect(11, 17, 20, 20)},
        {IDC_STATIC, Kind::LText, QStringLiteral("QVS 9700 QEL Database Access Manager"), QRect(40, 10, 180, 8)},
        {IDC_VERSION, Kind::LText, QString(), QRect(40, 24, 180, 8)},
        {IDC_DETAILS, Kind::LText, QString(), QRect(40, 38, 180, 20)},
        {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(178, 62, 50, 14)},
    };
    BuildDialog(*this, about);
    setFixedSize(size());
    // The icon shares IDC_STATIC with the title text, so its id does not single it out. The first
    // direct QLabel child is taken instead, which relies on the icon standing first in the
    // controls above.
    const QList<QLabel*> labels = findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (!labels.isEmpty())
        labels.front()->setPixmap(DbmgrApplicationIcon().pixmap(32, 32));
    FindControl<QLabel>(*this, IDC_VERSION)->setText(QStringLiteral("Version 2.0.0.21"));
    FindControl<QLabel>(*this, IDC_DETAILS)
        ->setText(QStringLiteral("Decides who may use the caller-ID database of this computer's server."));
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &QDialog::accept);
}
