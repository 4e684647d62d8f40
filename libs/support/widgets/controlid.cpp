/*
 * Stores a control's id as decimal text in its object name and reads it back, treating a missing,
 * non-numeric or negative name as IDC_STATIC.
 */
#include "support/widgets/controlid.h"

#include <QString>
#include <QWidget>

void SetControlId(QWidget& control, int id)
{
    control.setObjectName(id >= 0 ? QString::number(id) : QString());
}

int ControlId(const QObject& control)
{
    bool ok = false;
    const int id = control.objectName().toInt(&ok);
    return ok && id >= 0 ? id : IDC_STATIC;
}

QWidget* FindControl(const QWidget& dialog, int id)
{
    if (id < 0)
        return nullptr;
    return dialog.findChild<QWidget*>(QString::number(id));
}
