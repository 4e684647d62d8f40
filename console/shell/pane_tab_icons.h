// The alert icons on the tabs of the page panes: a tab shows that a telephone line rings or a
// channel is in emergency on its page, unless what alerts can already be seen on a shown pane.
#pragma once

#include "console/resources/page_object_dbase.h"

#include <QIcon>

#include <cstdint>
#include <map>
#include <functional>
#include <optional>

class ResourcePageService;

// Pane ids of the pages and their pages, ascending.
using PanePageMap = std::map<std::uint32_t, ResourcePageService*>;

// The tab icon ids by icon size (the menu item size, 0 to 2) and alert state (0 none, 1 a line
// rings, 2 a channel in emergency, 3 both); 0 for no icon.
inline constexpr int kTabIconSizes = 3;
inline constexpr int kTabAlertStates = 4;
inline constexpr int kTabIconIds[kTabIconSizes][kTabAlertStates] = {
    {0, 161, 191, 189},
    {0, 163, 187, 190},
    {0, 164, 188, 186},
};
inline constexpr int kTabIconPixels[kTabIconSizes] = {16, 25, 36};

// The records whose views lie on the shown pages, by kind code: each view's record, and for a
// summary list every channel the list holds.
VisibleRecordMap BuildVisibleRecordMap(const PanePageMap& panes, const std::function<bool(std::uint32_t)>& isShown);

// The tab icon id of every page pane at that menu item size (0 where no icon shows). Nothing, and
// a record, for a size outside the table.
std::optional<std::map<std::uint32_t, int>> PaneTabIconIds(int menuItemSize, const PanePageMap& panes,
                                                           const VisibleRecordMap& visible);

// The picture of a tab icon id at its size; a null icon for an id outside the table.
QIcon TabAlertIcon(int iconId);
