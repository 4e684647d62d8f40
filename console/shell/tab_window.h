// The tab window of the activity log window. It is one stop of its window's focus order: moving
// into it forwards lands on the tab bar, moving backwards into it (Shift+Tab from the control
// after it) lands on the last control of the page shown, as if the focus had come back through
// the page.
#pragma once

#include <QTabWidget>

class SEC3DTabWndEx : public QTabWidget {
    Q_OBJECT

public:
    explicit SEC3DTabWndEx(QWidget* parent = nullptr);

    // The sibling that follows the tab window among its parent's children; null when none does.
    QWidget* NextSibling() const;

private:
    // Passes the focus the window received on: to the shown page's last control when it came
    // from the next sibling (or a control inside it), else to the tab bar.
    void PassFocusOn(QWidget* lost);
};

// The last control of `page` (in focus order) that takes the focus by the keyboard; null when
// there is none.
QWidget* LastFocusableControl(QWidget& page);
