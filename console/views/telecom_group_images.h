// The pictures of a telecom group's members: a channel, a telephone line and the call director,
// each also greyed, in the three sizes of the menu item size setting.
#pragma once

#include <QIcon>

// The side in pixels of the pictures for a menu item size (0: 16, 2: 36, any other: 26).
int TelecomGroupImageSize(int menuItemSize);
// The picture of a member kind (0 channel, 1 line, 2 call director) at that side; null for
// another kind.
QIcon TelecomGroupImage(int side, int kind, bool greyed);
