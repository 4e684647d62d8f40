// The switch of the layout reconfiguration mode, in which the pages, panes and settings of the
// console may be changed: an operator needs a supervisor's credentials to switch it on, a changed
// configuration is offered for saving before the mode goes off, and the console event log records
// each switch.
#pragma once

#include <functional>

class Authenticator;
class CConsoleDoc;

// Switches `LayoutReconfigMode_G`. `follow` is given the new mode once it is switched, for the
// windows that follow it. False, and the mode as it was, when the operator cancelled the prompt
// or the credentials were not a supervisor's.
bool ToggleLayoutReconfigMode(CConsoleDoc& document, Authenticator& authenticator,
                              const std::function<void(bool layoutMode)>& follow);
