// A tab page of an editor view: a modeless child form of the view's tab control that works for
// the view it is given. Enter anywhere in the page asks the view for OK / Send Update
// (WM_APP_VIEW_COMMIT), which the view runs while it is editable; Esc and Ctrl+F4 post the
// view's page-cancel message when the view has one, else they go on to the view; F1 asks the main
// window for the page's help topic; Tab from the page's last control and Shift+Tab from its first
// hand the focus back to the view's controls around the tab control. User-interface thread only.
#pragma once

#include "zorm/shell/fview_generic.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>


class EditorPage : public QWidget {
    Q_OBJECT

public:
    EditorPage(FViewGeneric* view, int helpTopic, QWidget* parent = nullptr);

    FViewGeneric* View() const { return m_view; }
    int HelpTopic() const { return m_helpTopic; }

    // The message Esc and Ctrl+F4 post to the view (WM_USER_CHANNEL_PAGE_CANCEL, ...); 0, the
    // default, lets the keys go on to the view. Ctrl+F4 reaches the page from every one of its
    // controls, also from those that keep the key press for themselves (a drop-down list).
    void SetCancelMessage(std::uint32_t message) { m_cancelMessage = message; }
    // The view's controls that take the focus from the page: Shift+Tab from the page's first
    // control focuses `before`, Tab from its last control `after`.
    void SetFocusNeighbours(QWidget* before, QWidget* after);
    // The view moves the focus into the page: to its first or last control; false when the page
    // has none that takes the focus.
    bool FocusFirst() { return FocusEdge(true); }
    bool FocusLast() { return FocusEdge(false); }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static bool IsCtrlF4(const QKeyEvent& event);
    // The page's controls that Tab stops at, in the order Tab visits them.
    QList<QWidget*> TabStops() const;
    bool FocusEdge(bool first);

    QPointer<FViewGeneric> m_view;
    int m_helpTopic;
    std::uint32_t m_cancelMessage = 0;
    QPointer<QWidget> m_before;
    QPointer<QWidget> m_after;
};
