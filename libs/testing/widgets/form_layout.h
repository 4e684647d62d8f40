// What a window shows of its form, as a user would judge it: every control of the form lies inside
// the form and inside any group box it overlaps, and the text of each label, button, check box and
// group box fits the control at the font it is drawn in. For the tests that open the programs' windows.
#pragma once

#include <string>
#include <vector>

class QWidget;

// The problems of the form, one line each naming the control by its id (or class) and text; none
// when everything fits. Only the controls shown are looked at; the parts of a compound control
// (a list's header, a drop-down's button) are the control's own business.
std::vector<std::string> FormLayoutProblems(const QWidget& form);
