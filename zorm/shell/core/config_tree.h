// The configuration tree of the database manager: its fixed items (the editors grouped as the
// menus group them, each leaf carrying the command that opens its editor) and what a mouse click
// on a leaf does. Plain data and decisions; the tree pane draws and hit-tests.
#pragma once

#include <array>

// The state image of a leaf. Groups and the root have none.
inline constexpr int kTreeStateNone = 0;
inline constexpr int kTreeStateClosed = 1;      // the editor is closed
inline constexpr int kTreeStateOpen = 2;        // the editor is open
inline constexpr int kTreeStateNotAllowed = 3;  // the user may not open the editor

// The data of the root once the tree is built.
inline constexpr int kTreeRootData = 1;

struct ConfigTreeEntry {
    enum class Kind { Root, Group, Leaf };
    int parent;  // index of the parent entry in the table, -1 for the root
    const char* text;
    int command;  // the command the leaf posts; a group's own id; the root's data
    Kind kind;
    bool hiddenAtStart;
};

inline constexpr int kConfigTreeSize = 32;

// The items in the order they are appended, each at the end of its parent's children; the root
// comes first and every parent before its children.
const std::array<ConfigTreeEntry, kConfigTreeSize>& ConfigTreeEntries();

// What a click on the tree hit.
enum class TreeHit { Nothing, Icon, Label, StateImage };

struct TreeClick {
    bool postCommand = false;  // the item's command goes to the main window
    int newState = kTreeStateNone;
};

// The click on an item with state image `state`: the state image of a closed leaf opens it and
// marks it open; the icon or label of a leaf that is not closed posts its command again (an open
// editor comes forward, a disallowed one explains itself); anything else does nothing. The new
// state is the item's state, changed or not.
TreeClick DecideTreeClick(TreeHit hit, int state, bool hasChildren, bool isRoot);
