#include "support/widgets/menuitemsize.h"

namespace {
MenuItemSizeSetting* g_setting = nullptr;
}

void SetMenuItemSizeSetting(MenuItemSizeSetting* setting)
{
    g_setting = setting;
}

int CurrentMenuItemSize()
{
    return g_setting ? g_setting->MenuItemSize() : 0;
}
