/*
 * Finds the places where a form's controls do not fit: outside the form, across the edge of a
 * group box, or too small for their text. FormLayoutProblems walks all widgets below the form,
 * passes over hidden ones, windows and the inner parts of compound controls, and puts the rest
 * through the three checks. Sizes are read as they stand, so the form must have its final size and
 * layout before the call.
 */
#include "testing/widgets/form_layout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace {

// A pixel of rounding either way is no spill.
constexpr int kSlack = 1;

// The widgets a compound control is made of.
bool IsCompound(const QWidget& widget)
{
    return qobject_cast<const QAbstractScrollArea*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QTabBar*>(&widget) ||
           qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractButton*>(&widget);
}

bool IsInsideCompound(const QWidget& widget, const QWidget& form)
{
    // The walk ends below the form, so a form that is itself a scroll area does not make all its
    // controls count as inner parts.
    for (const QWidget* above = widget.parentWidget(); above && above != &form; above = above->parentWidget())
        if (IsCompound(*above))
            return true;
    return false;
}

bool IsControl(const QWidget& widget)
{
    return qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget) ||
           qobject_cast<const QGroupBox*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget);
}

QString Name(const QWidget& widget, const QString& text)
{
    // Widgets without an object name are told apart by their class, and by their text where they
    // show one.
    const QString id = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                     : widget.objectName();
    return text.isEmpty() ? id : id + QStringLiteral(" \"") + text + QStringLiteral("\"");
}

QString ShownText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
        return group->title();
    return {};
}

// The text without its mnemonic marks ("&&" stays one "&").
QString WithoutMnemonic(QString text)
{
    // The doubled mark is set aside first, or removing the single ones would take it too: "Save &&
    // &Close" ends as "Save & Close".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// How much wider (or, for a wrapping label, taller) than its control the text is drawn; 0 when it
// fits.
int TextSpill(const QWidget& widget)
{
    const QFontMetrics metrics(widget.font());
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // The size hint of a picture or of rich text says nothing simple about a line of text, so
        // these labels are not measured.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return 0;
        // A wrapping label grows downwards, so its spill is the height its text needs at the
        // present width less the height it has.
        if (label->wordWrap())
            return std::max(0, label->heightForWidth(label->width()) - label->height());
        return std::max(0, label->sizeHint().width() - label->width());
    }
    // The size hint is used here because it includes the indicator and its gap as well as the
    // text.
    if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget)) {
        const auto& button = static_cast<const QAbstractButton&>(widget);
        if (button.text().isEmpty())
            return 0;
        return std::max(0, button.sizeHint().width() - button.width());
    }
    // A text 80 pixels wide needs 86 with the frame, so a button of 75 spills 11.
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        if (button->text().isEmpty())
            return 0;
        // The text between the button's edges, each a few pixels of frame.
        return std::max(0, metrics.horizontalAdvance(WithoutMnemonic(button->text())) + 6 - button->width());
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        // Each item as the closed list shows it, beside the list's button.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style knows how much the list's button takes away; only the remaining field can show
        // text. The widest item decides, whether or not it is the current one.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        int widest = 0;
        for (int item = 0; item < combo->count(); ++item)
            widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(item)));
        return std::max(0, widest - field.width());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
        if (group->title().isEmpty())
            return 0;
        return std::max(0, metrics.horizontalAdvance(WithoutMnemonic(group->title())) + 12 - group->width());
    }
    return 0;
}

}  // namespace

// One control can add several entries, one for each check it fails and each group box it crosses;
// an empty list means no problem was found.
std::vector<std::string> FormLayoutProblems(const QWidget& form)
{
    std::vector<std::string> problems;
    // A form 100 pixels wide accepts a control at 60 that is 41 wide, one pixel over the edge, but
    // not one of 42.
    const QRect bounds = form.rect().adjusted(-kSlack, -kSlack, kSlack, kSlack);
    for (const QWidget* widget : form.findChildren<const QWidget*>()) {
        // Visibility is asked relative to the form, so the form itself need not be on the screen,
        // while controls on a hidden page are left out.
        if (!widget->isVisibleTo(&form) || widget->isWindow() || !IsControl(*widget) || IsInsideCompound(*widget, form))
            continue;
        const QString name = Name(*widget, ShownText(*widget));
        // A control may sit several parents deep, so its corner is mapped to the form's
        // coordinates before it is compared.
        const QRect place(widget->mapTo(&form, QPoint(0, 0)), widget->size());
        if (!bounds.contains(place))
            problems.push_back(QStringLiteral("%1 at (%2, %3) %4 x %5 lies outside the form's %6 x %7")
                                   .arg(name)
                                   .arg(place.x())
                                   .arg(place.y())
                                   .arg(place.width())
                                   .arg(place.height())
                                   .arg(form.width())
                                   .arg(form.height())
                                   .toStdString());
        // A control that overlaps a group box of its own window stands inside it, whole.
        if (!qobject_cast<const QGroupBox*>(widget) && widget->parentWidget())
            for (const QGroupBox* group : widget->parentWidget()->findChildren<const QGroupBox*>(Qt::FindDirectChildrenOnly)) {
                // The group and the control share a parent, so their geometries compare directly.
                // The overlap is tested on the shrunken box and the fit on the grown one: in a box
                // from 10 to 109, a control starting at 109 only touches it, while one from 100 to
                // 119 sticks out.
                const QRect inside = group->geometry().adjusted(kSlack, kSlack, -kSlack, -kSlack);
                const QRect around = group->geometry().adjusted(-kSlack, -kSlack, kSlack, kSlack);
                if (group->isVisibleTo(&form) && inside.intersects(widget->geometry()) &&
                    !around.contains(widget->geometry()))
                    problems.push_back(QStringLiteral("%1 sticks out of the group box %2")
                                           .arg(name, Name(*group, group->title()))
                                           .toStdString());
            }
        if (const int spill = TextSpill(*widget); spill > kSlack)
            problems.push_back(QStringLiteral("%1 spills %2 pixels out of its %3 x %4 box")
                                   .arg(name)
                                   .arg(spill)
                                   .arg(widget->width())
                                   .arg(widget->height())
                                   .toStdString());
    }
    return problems;
}
