// Touch input for a window of the console: the window receives touch events, with palm
// contacts, and the press-and-hold gesture is not turned into a right click.
#pragma once

class QWidget;

// True when the window now receives touch input.
bool register_touch_window(QWidget* window);
