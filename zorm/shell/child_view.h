// What a view tells the child frame that hosts it. The frame asks it when its window is activated,
// when help is asked for and when the window is to close; the editors' base implements it.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

class ChildView {
public:
    virtual ~ChildView() = default;

    // The view's widget; the frame shows it and its control id is the view's.
    virtual QWidget* Widget() = 0;
    // The name of the view's class ("FViewSysGen", "FViewNetworkStatus", ...).
    virtual std::string ClassName() const = 0;
    // Whether the view is one of the generic editors, whose changes the frame asks about itself.
    virtual bool IsGeneric() const = 0;
    // Whether the view holds changes not yet saved or sent.
    virtual bool IsModified() const = 0;
    // Whether the view's changes were sent and wait for the central processor's answer, which
    // settles them.
    virtual bool IsUpdatePending() const { return false; }
    // Whether the view's changes can be saved: a generic editor's entry is valid; another view's
    // OK button is enabled.
    virtual bool IsEditable() const = 0;
    // The answer to WM_APP_QUERY_MODIFIED of a view that is not a generic editor: whether closing
    // it loses changes.
    virtual bool QueryModified() = 0;
    // Its window exists and shows it: the view takes its first look (its buttons).
    virtual void OnInitialUpdate() {}
    // WM_APP_VIEW_COMMIT sent to the view: it saves its changes and closes itself; nonzero when
    // it did.
    virtual int Commit() = 0;
    // Posts a window message to the view (WM_APP_UPDATE_MODE_CHANGED, WM_APP_REFRESH_BUTTONS, ...);
    // false when it could not be posted.
    virtual bool Post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) = 0;
};
