// What the widget tests do through a control's context menu.
#pragma once

class QWidget;

// Opens the control's context menu as a right click does, triggers its Paste entry and closes the
// menu; false when no menu or no Paste entry came up.
bool PasteFromContextMenu(QWidget& control);
