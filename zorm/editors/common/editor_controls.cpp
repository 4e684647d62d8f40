/*
 * Reads form controls into optional values, hands on the keyboard focus when controls are
 * disabled, recognises Esc and supplies the factories for custom form controls. The Storable
 * functions return nothing for a disabled control, so a caller can tell a field to leave alone
 * from one holding false, zero or an empty text. Both focus functions move the focus only when the
 * control that held it has been disabled, and pass over candidates that are themselves disabled or
 * hidden.
 */
#include "zorm/editors/common/editor_controls.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <algorithm>

std::optional<std::uint32_t> StorableKey(const ExCComboBox& list)
{
    if (!list.isEnabled() || list.currentIndex() < 0)
        return std::nullopt;
    return list.Key(list.currentIndex());
}

std::optional<bool> StorableCheck(const QAbstractButton& box)
{
    if (!box.isEnabled())
        return std::nullopt;
    return box.isChecked();
}

std::optional<std::string> StorableText(const ExCEdit& edit)
{
    if (!edit.isEnabled() || !edit.IsValid())
        return std::nullopt;
    return edit.text().toStdString();
}

std::optional<int> StorableValue(const ExCEditNum& edit)
{
    if (!edit.isEnabled() || !edit.IsValid())
        return std::nullopt;
    return edit.GetValue();
}

void SetupNameEdit(ExCEdit& edit, int width)
{
    edit.SetAllowedChars(QString::fromLatin1(kNameCharacters));
    edit.setMaxLength(width);
}

void EnableControls(const std::vector<QWidget*>& controls, bool enable, const std::vector<QWidget*>& fallbacks)
{
    // The window's own focus widget: the window need not be the active one.
    const auto first = std::find_if(controls.begin(), controls.end(), [](const QWidget* control) { return control; });
    // The focus is read before the loop below, because Qt takes it away from a widget being
    // disabled. One window is asked for all the controls, that of the first non-null one.
    const QWidget* focus = first == controls.end() ? nullptr : (*first)->window()->focusWidget();
    const bool focusInside =
        focus && std::any_of(controls.begin(), controls.end(), [focus](const QWidget* control) {
            return control && (control == focus || control->isAncestorOf(focus));
        });
    for (QWidget* control : controls)
        if (control)
            control->setEnabled(enable);
    if (enable || !focusInside)
        return;
    // The fallbacks are tested after the disabling, so one that is also among the controls is
    // passed over.
    for (QWidget* fallback : fallbacks) {
        if (fallback && fallback->isEnabled() && !fallback->isHidden()) {
            fallback->setFocus();
            return;
        }
    }
}

void RestoreViewFocus(QWidget& view, const QWidget* focused)
{
    // `focused` is dereferenced here, so it must still exist after whatever disabled it.
    if (!focused || focused->isEnabled())
        return;
    for (const int id : {IDOK, IDCANCEL}) {
        QWidget* button = FindControl(view, id);
        if (button && button->isEnabled() && !button->isHidden()) {
            button->setFocus();
            return;
        }
    }
    view.setFocus();
}

bool IsEscapeKey(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    // Qt marks keys of the numeric pad with a modifier of its own, so that one is masked out;
    // Shift+Esc is still refused.
    return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool TakeEscapeToClose(QEvent& event, const std::function<void()>& close)
{
    if (!IsEscapeKey(event))
        return false;
    // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
    // firing a shortcut. `close` waits for that press, so one keystroke does not close twice.
    event.accept();
    if (event.type() == QEvent::KeyPress)
        close();
    return true;
}

DialogControl ComboControl(int id, const QRect& rect, bool sortByData)
{
    // The flag is captured by value, since the factory can run after this function has returned.
    return {id, DialogControlKind::ComboBox, QString(), rect, true, true, [sortByData](QWidget* parent) {
                auto* combo = new ExCComboBox(parent);
                combo->SetSortByData(sortByData);
                return combo;
            }};
}

DialogControl NumberEditControl(int id, const QRect& rect)
{
    return {id, DialogControlKind::Edit, QString(), rect, true, true,
            [](QWidget* parent) { return new ExCEditNum(parent); }};
}

DialogControl SpinControl(int id, const QRect& rect)
{
    return {id, DialogControlKind::LText, QString(), rect, true, true,
            [](QWidget* parent) { return new CSpinButtonCtrl(parent); }};
}

void BuildFixedForm(QWidget& content, const DialogTemplate& form)
{
    const DialogUnits units = BuildDialog(content, form);
    content.setFixedSize(units.Size(form.size));
}
