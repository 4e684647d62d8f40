// The check grid of the editors (recorder outputs, cross-muting): a dual grid put in place of a
// placeholder control of the form, on a sunken panel in the button face colour, its clicks handed
// to the view and a picture drawn in its top left corner. User-interface thread only.
#pragma once

#include <functional>
#include <string>

class ExDualGridCtrl;
class String;
class QImage;
class QObject;
class QWidget;

// The grid in place of the placeholder `placeholderId` of `content`; null, with an assertion
// record, when the placeholder is missing. `picture` is read at each paint, so it must outlive the
// grid (a member of the view); a null picture leaves the corner empty. The clicks reach `onClick`
// while `context` lives.
ExDualGridCtrl* CreateCheckGrid(QWidget& content, int placeholderId, QObject& context,
                                std::function<void(int column, int row)> onClick, const QImage& picture);

// The label of a member of a triangle check grid: its name without trailing blanks, blank-padded
// to 12 characters when shorter than 8.
std::string CheckGridLabel(const String& name);
