// What the editors do alike with their controls: a value is taken from a control only while the
// control is enabled and holds a valid value (so that an edit that is not valid, or a field that
// does not apply, is never stored); a name edit takes the name characters up to the record's text
// width; controls disabled together hand the focus to the first enabled of a fixed list of
// fall-backs when they take it away. User-interface thread only.
#pragma once

#include "support/widgets/dialogtemplate.h"
#include "zorm/shell/controls/spin_button_ctrl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ExCComboBox;
class ExCEdit;
class ExCEditNum;
class QAbstractButton;
class QWidget;

// Form controls of the editors as the configuration manager's own classes: a drop-down list
// (its items ordered by their keys unless told), a numeric edit and a spin button.
DialogControl ComboControl(int id, const QRect& rect, bool sortByData = true);
DialogControl NumberEditControl(int id, const QRect& rect);
DialogControl SpinControl(int id, const QRect& rect);
// Builds the form's controls on `content` and fixes its size at the form's.
void BuildFixedForm(QWidget& content, const DialogTemplate& form);
// The editors' spin buttons step by 1, and by 5 once held for a second.
inline const std::vector<SpinAccel> kEditorSpinAccels{{0, 1}, {1, 5}};

// The key of the selected item; nothing while the list is disabled or shows no selection.
std::optional<std::uint32_t> StorableKey(const ExCComboBox& list);
// Whether the box is checked; nothing while it is disabled.
std::optional<bool> StorableCheck(const QAbstractButton& box);
// The text; nothing while the edit is disabled or not valid (ExCEdit::IsValid).
std::optional<std::string> StorableText(const ExCEdit& edit);
// The value; nothing while the edit is disabled or not valid (ExCEditNum::IsValid).
std::optional<int> StorableValue(const ExCEditNum& edit);

// The edit takes only name characters and at most `width` of them.
void SetupNameEdit(ExCEdit& edit, int width);

// Enables or disables the controls. When disabling takes the focus from one of them (or from a
// control inside one), the focus goes to the first of `fallbacks` that is enabled and not hidden.
void EnableControls(const std::vector<QWidget*>& controls, bool enable, const std::vector<QWidget*>& fallbacks);
// When `focused` (the control that had the focus) is now disabled, the view's OK / Send Update
// takes the focus, else its Cancel / Close, else the view itself.
void RestoreViewFocus(QWidget& view, const QWidget* focused);

class QEvent;
// Whether the event is the Esc key without modifiers (pressed, or offered as a shortcut).
bool IsEscapeKey(const QEvent& event);
// For the views that Esc closes in every mode: an Esc key is taken, and when it is pressed
// `close` runs; whether the event was Esc.
bool TakeEscapeToClose(QEvent& event, const std::function<void()>& close);
