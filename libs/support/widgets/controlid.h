// Controls of a dialog carry their resource id as their object name (the id in decimal), so
// dialog code and tests find them by id as dialog code always has.
#pragma once

#include "support/message_box_codes.h"  // the ids of the standard dialog buttons

class QObject;
class QWidget;

// The property in which a view carries the name of its class ("FViewRChanMSel", ...), for the
// controls whose behaviour depends on the view they sit in.
inline constexpr const char* kViewClassProperty = "viewClass";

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
