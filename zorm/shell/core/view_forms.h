// The editor and status views that live in the frame's child windows: for each view class its
// form (the resource id that becomes the view's control id when its window is activated) and the
// leaf of the configuration tree that follows the active editor. Views are found by the name of
// their class.
#pragma once

#include <span>
#include <string_view>

struct ViewForm {
    const char* className;     // the view's class name, as the view reports it ("FViewSysGen")
    int formId;                // its form's resource id
    const char* resourceName;  // the form's resource name, for the log
    int treeCommand;           // the command of its tree leaf, 0 when the tree has none
};

// Every listed view class, in the order of the editors' menus.
std::span<const ViewForm> ViewForms();

// The entry of a view class; null for a class that is not listed.
const ViewForm* FindViewForm(std::string_view className);
