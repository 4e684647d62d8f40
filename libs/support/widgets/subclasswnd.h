// Hooks on a window's event handling that several parties can share without touching the
// window's code. Each hook sees the window's events before the window does, newest hook first;
// what a hook passes on goes to the next older hook and, after the oldest, to the window itself.
// One Qt event filter, installed with the first hook of a window and removed with its last,
// runs the chain.
#pragma once

#include <QObject>
#include <QPointer>

#include <map>

class QEvent;
class QWidget;

class SubclassWnd {
public:
    SubclassWnd() = default;
    virtual ~SubclassWnd();
    SubclassWnd(const SubclassWnd&) = delete;
    SubclassWnd& operator=(const SubclassWnd&) = delete;

    // With a window: this hook becomes the window's newest. With null: the hook leaves its
    // window's chain. Always true.
    bool HookWindow(QWidget* window);
    bool IsHooked() const { return m_pWndHooked != nullptr; }
    QWidget* HookedWindow() const { return m_pWndHooked; }

    // The event being handled by the hook chain of some window (null outside of one).
    struct CurrentMessage {
        QWidget* window = nullptr;
        QEvent* event = nullptr;
    };
    static const CurrentMessage& Current();

protected:
    // Handles an event of the hooked window; true when it is done with and the window must not
    // see it. The base passes it on.
    virtual bool WindowProc(QEvent* event);
    // Passes the event to the next older hook, or after the oldest to the window itself. Window
    // messages (windowmessage.h) reach the window here and now, so a hook can act on the
    // window's result; other events the window gets when the chain returns false.
    bool Default(QEvent* event);

private:
    friend class SubclassWndMap;

    QWidget* m_pWndHooked = nullptr;
    SubclassWnd* m_pNext = nullptr;  // the older hook of the same window
};

// Window -> its newest hook; one per process.
class SubclassWndMap : public QObject {
public:
    static SubclassWndMap& GetHookMap();

    SubclassWnd* Lookup(const QWidget* window) const;
    // Adds the hook as the window's newest, installing the filter with the first.
    void Add(QWidget* window, SubclassWnd* hook);
    // Takes the hook out of its window's chain, removing the filter with the last.
    void Remove(SubclassWnd* hook);
    // Takes every hook off the window, newest first.
    void RemoveAll(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SubclassWndMap() = default;

    std::map<const QWidget*, SubclassWnd*> m_hooks;
    std::map<const QWidget*, QMetaObject::Connection> m_destroyed;
};
