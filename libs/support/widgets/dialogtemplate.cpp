/*
 * Turns a dialog template into live Qt widgets. BuildDialog sets the dialog's font, measures
 * DialogUnits from it, then makes, names, fills and places the controls in template order. That
 * order of creation becomes the order of the dialog's children, which LinkLabelsToTheirControls
 * relies on to pair a label with the control after it, so it has to run after the controls and
 * their texts exist.
 */
#include "support/widgets/dialogtemplate.h"

#include "support/widgets/controlid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero (c > 0).
int MulDiv(int a, int b, int c)
{
    // The product is formed in 64 bits so it cannot overflow. Division truncates toward zero, so
    // negatives are rounded as positives and negated: 7 * 6 / 4 is 10.5 and gives 11, -7 gives
    // -11.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

QLabel* MakeLabel(QWidget* parent, Qt::Alignment alignment, bool wrap)
{
    auto* label = new QLabel(parent);
    // Plain text keeps a caption that contains tags from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(wrap);
    return label;
}

QWidget* MakeStandardControl(QWidget* parent, DialogControlKind kind)
{
    switch (kind) {
    case DialogControlKind::PushButton:
    case DialogControlKind::DefPushButton:
        return new QPushButton(parent);
    case DialogControlKind::LText:
        return MakeLabel(parent, Qt::AlignLeft, true);
    case DialogControlKind::CText:
        return MakeLabel(parent, Qt::AlignHCenter, true);
    case DialogControlKind::RText:
        return MakeLabel(parent, Qt::AlignRight, true);
    case DialogControlKind::Icon:
        return MakeLabel(parent, Qt::AlignLeft, false);
    case DialogControlKind::Edit:
        return new QLineEdit(parent);
    case DialogControlKind::ComboBox:
        return new QComboBox(parent);
    case DialogControlKind::CheckBox:
        return new QCheckBox(parent);
    case DialogControlKind::RadioButton:
        return new QRadioButton(parent);
    case DialogControlKind::GroupBox:
        return new QGroupBox(parent);
    }
    // Reached for a value outside the enumerators, so the caller still gets a widget to place.
    return new QWidget(parent);
}

// QAbstractButton covers push buttons, check boxes and radio buttons. Going by class rather than
// kind also serves controls from a factory; a combo box or plain widget matches nothing and its
// text is dropped.
void SetControlText(QWidget& control, const QString& text)
{
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(&control))
        label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(&control))
        edit->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(&control))
        group->setTitle(text);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Halving the 26-letter quotient after adding one rounds the average up at a half: 338 pixels
    // give 13, then 14 / 2 = 7.
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
}

DialogUnits::DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY)
{
}

int DialogUnits::X(int units) const
{
    return MulDiv(units, m_baseX, 4);
}

int DialogUnits::Y(int units) const
{
    return MulDiv(units, m_baseY, 8);
}

QPoint DialogUnits::Point(const QPoint& units) const
{
    return QPoint(X(units.x()), Y(units.y()));
}

QSize DialogUnits::Size(const QSize& units) const
{
    return QSize(X(units.width()), Y(units.height()));
}

QRect DialogUnits::Rect(const QRect& units) const
{
    const int left = X(units.x());
    const int top = Y(units.y());
    // The size is the difference of converted edges. With a base of 6, left 3 and width 3 give
    // edges 5 and 9, so a width of 4; converting the width alone would give 5 and overlap a
    // neighbour that starts at unit 6.
    return QRect(left, top, X(units.x() + units.width()) - left, Y(units.y() + units.height()) - top);
}

QFont DialogFont(const QString& face, int pointSize)
{
    QFont font;
    if (face.startsWith(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive))
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    else
        font = QFont(face);
    font.setPointSize(pointSize);
    return font;
}

DialogUnits BuildDialog(QWidget& dialog, const DialogTemplate& dialogTemplate)
{
    // Must come before the units, which are measured from the dialog's own font.
    dialog.setFont(DialogFont(dialogTemplate.fontFace, dialogTemplate.pointSize));
    const DialogUnits units(dialog.font());
    if (dialogTemplate.id > 0)
        dialog.setObjectName(QString::number(dialogTemplate.id));
    dialog.setWindowTitle(dialogTemplate.caption);
    dialog.resize(units.Size(dialogTemplate.size));

    for (const DialogControl& item : dialogTemplate.controls) {
        QWidget* control = item.create ? item.create(&dialog) : nullptr;
        // A missing factory, or one that returns null, falls back to the standard control. A
        // factory may ignore its parent argument; the dialog then takes the control over here.
        if (!control)
            control = MakeStandardControl(&dialog, item.kind);
        else if (control->parentWidget() != &dialog)
            control->setParent(&dialog);
        SetControlId(*control, item.id);
        SetControlText(*control, item.text);
        if (auto* button = qobject_cast<QPushButton*>(control))
            button->setDefault(item.kind == DialogControlKind::DefPushButton);
        control->setGeometry(units.Rect(item.rect));
        control->setEnabled(item.enabled);
        if (!item.visible)
            control->hide();
    }
    return units;
}

void LinkLabelsToTheirControls(QWidget& dialog)
{
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Stops one short of the end: a label that comes last has no control to point to.
    for (qsizetype at = 0; at + 1 < controls.size(); ++at) {
        if (auto* label = qobject_cast<QLabel*>(controls[at]); label && label->text().contains(u'&'))
            label->setBuddy(controls[at + 1]);
    }
}
