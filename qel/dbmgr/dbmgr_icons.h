// The access manager's pictures, drawn in code: the application's icon and the user icons of the
// list (a user whose method the server allows, and one it does not).
#pragma once

class QIcon;

QIcon DbmgrApplicationIcon();
QIcon DbmgrUserIcon(bool disabled);
