// The configuration editors and the captions of their windows: for each editor view class the
// string ids of its caption (a group and a name, or one string alone). Its form and the command of
// its configuration tree leaf are the main frame's table of views (view_forms.h), its help topic
// the form's (help_topics.h). The texts of the caption ids are added to the program's string
// table by the folder that holds the view.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct EditorViewInfo {
    const char* className;
    unsigned groupStringId;  // the caption's first part
    unsigned nameStringId;   // its second part; 0 when the group string is the whole caption
};

// Every editor view, radio channel editors first.
std::span<const EditorViewInfo> EditorViews();
// The entry of a view class; null for a class that is not an editor.
const EditorViewInfo* FindEditorView(std::string_view className);

// The caption of an editor's window: the group string, " - " and the name string (the group
// string alone where the view has no name string). Empty for a class that is not an editor.
std::string EditorCaption(std::string_view className);
