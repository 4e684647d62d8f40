// A check list box that leaves the check decision to its parent: a click on an item's check box,
// or Space on the current item, does not change the check but posts WM_USER_CHECKLIST_CLICK to
// the parent window (wparam the list's control id, lparam the item index); the parent then sets
// the check it decides on with SetCheck. With tooltips on, the item under the mouse shows its
// text, cut to 79 characters, in a tooltip.
#pragma once

#include <QListWidget>

#include <cstdint>

inline constexpr std::uint32_t WM_USER_CHECKLIST_CLICK = 0x8476;

class ManualCCheckListBox : public QListWidget {
    Q_OBJECT

public:
    // Check states.
    enum : int { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

    explicit ManualCCheckListBox(QWidget* parent = nullptr, bool tooltips = false);

    // Appends an item with an empty check box; returns its index.
    int AddString(const QString& text);
    void SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    // The first item, from the top, with that data; -1 when there is none.
    int FindItemData(std::uintptr_t data) const;
    // 0, 1 or 2; 0 for an index outside the list.
    int GetCheck(int index) const;
    void SetCheck(int index, int check);
    // A disabled item shows greyed and takes no clicks.
    void Enable(int index, bool enabled);
    bool IsEnabled(int index) const;
    // Where the item's check box is drawn, in the viewport; empty for an index outside the list.
    QRect CheckBoxRect(int index) const;
    // The tooltip of the item at a point of the viewport: its text cut to 79 characters; empty
    // over no item, over an empty one and while tooltips are off.
    QString ToolTipAt(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The item whose check box holds the point, else null.
    QListWidgetItem* CheckBoxAt(const QPoint& point) const;
    void PostClick(int index);
    bool IsMultipleSelection() const;

    bool m_tooltips = false;
};
