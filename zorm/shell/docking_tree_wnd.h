// The configuration tree pane: a docking pane holding the fixed tree of the configuration editors.
// Each leaf carries the command that opens its editor and a check-box-like state image (closed,
// open, not allowed); a click on a leaf posts its command to the main window as the click's part
// of the leaf says. The main frame marks leaves open and closed as editors come and go, and the
// access level disables and hides leaves. User-interface thread only.
#pragma once

#include <QDockWidget>
#include <QIcon>

#include <array>
#include <string>

class QPoint;
class QTreeWidget;
class QTreeWidgetItem;

class DockingTreeWnd : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int kTreeControlId = 1001;

    explicit DockingTreeWnd(QWidget* parent = nullptr);

    // The text of the root (the database's name; a blank until one is given).
    void SetRootText(const std::string& text);
    std::string GetRootText() const;

    // The item whose data is `id`, searched depth first from the root (whose data is 1); null when
    // there is none.
    QTreeWidgetItem* FindItem(int id) const;

    // Marks the leaf of an editor open (it becomes the current item) or closed (it is deselected).
    // Nothing for the root, a group, a missing id or a leaf that is not allowed.
    void SetItemOpen(int id, bool open);
    // Makes a leaf not allowed (greyed, with the "not allowed" mark, state 3) or allowed again
    // (closed, state 1). Nothing for the root, a group or a missing id.
    void DisableItem(bool disable, int id);
    // Hides or shows an item; a hidden group hides its children. Nothing for the root or a missing
    // id.
    void HideItem(int id, bool hide);
    // Makes the item of `id` the current item; nothing for a missing id.
    void SelectItem(int id);

    // The state image of a leaf (1 closed, 2 open, 3 not allowed); 0 for groups, the root and a
    // missing id.
    int ItemState(int id) const;
    // The item's own hide flag: a leaf of a hidden group is out of sight but answers false. False
    // for a missing id.
    bool IsItemHidden(int id) const;
    // Whether the item is drawn disabled; false for a missing id.
    bool IsItemDisabled(int id) const;

private:
    void Build();
    void SetState(QTreeWidgetItem& item, int state);
    void OnClick(const QPoint& position);

    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_root = nullptr;
    // The icon of a leaf in each state: its state image beside the leaf image (the leaf image
    // carries the "not allowed" mark in state 3).
    std::array<QIcon, 4> m_leafIcons;
};
