// The console shell's menu item size setting (0 small, 1 medium, 2 large), which the menu
// images follow. The shell installs it at start-up; tests install a fake. While none is
// installed the size is 0.
#pragma once

class MenuItemSizeSetting {
public:
    virtual ~MenuItemSizeSetting() = default;
    virtual int MenuItemSize() = 0;
};

// Installs the setting (null removes it); the caller keeps ownership.
void SetMenuItemSizeSetting(MenuItemSizeSetting* setting);
int CurrentMenuItemSize();
