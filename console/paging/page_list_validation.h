// Whether a page list entry can be sent with the console's configuration as it stands: its page
// format or custom page, its code, and the channel and frequency it is steered to. A group is
// tested by the page list itself (PageListModel::ValidateGroup), from its members' results and
// their format class.
#pragma once

#include "console/paging/manual_page_rules.h"

class CPageData;

// Format classes of a set of pages: none yet, all of type 11, none of type 11, mixed.
inline constexpr int kNoPageClass = 0;
inline constexpr int kUnitIdPageClass = 1;
inline constexpr int kOtherPageClass = 2;
inline constexpr int kMixedPageClass = 3;

// The page formats and custom pages of the manual paging dialog while it exists, else null.
const PageFormatTables* CurrentPageFormatTables();

// Whether the code suits the slot's type; the code is turned to upper case once its length is
// right (type 11 at once).
bool IsPageCodeValid(const PageFormatSlot& slot, std::string& code);
// The whole test of a single page against these tables (null: no manual paging dialog, nothing
// is valid) and the channel records.
bool IsPageEntryValid(CPageData& entry, const PageFormatTables* tables);
// Sets the entry's validity from the current configuration; a page button bound to it redraws.
void ValidatePageEntry(CPageData& entry);

// The class after one more page of that format; formats 254, 255 and outside 0 to 31 never
// count as type 11.
int CombinePageFormatClass(const PageFormatTables* tables, int format, int formatClass);
int CombinePageFormatClass(int format, int formatClass);
