// Controls of a dialog carry their resource id as their object name (the id in decimal), so
// dialog code and tests find them by id as dialog code always has.
#pragma once

class QObject;
class QWidget;

// Ids of the standard dialog buttons, as dialogs return them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
// A control without an id of its own (labels, frames).
inline constexpr int IDC_STATIC = -1;

// Gives the control its id; IDC_STATIC (or any negative id) leaves it without one.
void SetControlId(QWidget& control, int id);

// The control's id, or IDC_STATIC when it has none.
int ControlId(const QObject& control);

// The control of the dialog (searched in its direct children first, then deeper) with that id;
// null when there is none.
QWidget* FindControl(const QWidget& dialog, int id);

// The same, as the control class the caller expects; null when the control is of another class.
template <typename Control>
Control* FindControl(const QWidget& dialog, int id)
{
    return dynamic_cast<Control*>(FindControl(dialog, id));
}
