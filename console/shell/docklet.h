// The common base of the console's dockable bars (the activity log, the page history and the
// docked object bar): a widget hosted by a docking pane (a QDockWidget) that keeps a size for
// each state of the pane (docked along the top or bottom edge, docked along a side, floating),
// never smaller than its minimum sizes, and tells the main window when a size is committed.
// The minimum sizes bound the sizes the bar keeps, not the widget itself. It may show a title bar
// while docked.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

class QDockWidget;
class QMenu;

// Posted to the main window with wparam 1 when the user allowed the bar to dock and 2 when the
// bar was hidden, lparam 0.
inline constexpr std::uint32_t WM_USER_DOCKLET_NOTIFY = 0x8417;
// The commands of the bar's menu.
inline constexpr unsigned ID_DOCKLET_ALLOW_DOCKING = 43040;
inline constexpr unsigned ID_DOCKLET_HIDE = 43041;

namespace CslCmn {

class Docklet;

// The strip across the top of a docked bar: it paints its bar's window title, not its own text.
class DockletTitleBar : public QWidget {
    Q_OBJECT

public:
    explicit DockletTitleBar(Docklet* bar);
    void SetText(const QString& text) { m_text = text; }
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

class Docklet : public QWidget {
    Q_OBJECT

public:
    // The states whose sizes the bar keeps.
    enum class DockState { Horizontal, Vertical, Floating };

    static constexpr int kDefaultMinimum = 70;

    explicit Docklet(int barId, QWidget* parent = nullptr);
    ~Docklet() override;

    int BarId() const { return m_barId; }
    void SetMinimumSizes(int dockedWidth, int dockedHeight, int floatingWidth, int floatingHeight);
    // The title bar shows while the bar is docked and the flag is set.
    void ShowTitleBar(bool show);
    void SetTitleText(const QString& text);
    DockletTitleBar* TitleBar() const { return m_titleBar; }
    // 0 when the title bar is not to be shown, else the text height of the bar's font plus 5.
    int GetTitleBarHeight() const;

    // The pane that hosts the bar; null while it has none.
    QDockWidget* Pane() const;
    DockState CurrentState() const;
    bool IsFloating() const { return CurrentState() == DockState::Floating; }
    // The pane's frame around the bar (pane size less bar size); none without a pane.
    QSize FrameSize() const;

    // The size kept for a state; the pane is asked for the current state's.
    QSize StoredSize(DockState state) const;
    void SetStoredSize(DockState state, QSize size);
    QSize sizeHint() const override { return StoredSize(CurrentState()); }

    // Shows a hidden pane or hides a shown one, then tells the main window the bar was hidden.
    // False without a pane.
    virtual bool ToggleVisibility();
    // Places the title bar over the top of the bar.
    virtual void LayoutChildren();
    // The bar's menu commands: each tells the main window first, then acts. False for a command
    // the bar does not know.
    bool OnCommand(unsigned command);

protected:
    // A size change of the bar in a state is stored and the main window told.
    virtual void CommitSize(DockState state, QSize size);
    // Posts WM_USER_DOCKING_WINDOW_SIZEDORMOVED to the main window; a failure is logged.
    void NotifySizedOrMoved() const;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void NotifyDocklet(int what) const;
    // Follows the hosting pane's state changes.
    void AttachToPane();
    void UpdateTitle();

    DockletTitleBar* m_titleBar;
    bool m_showTitleBar = false;
    int m_barId;
    int m_minDockedWidth = kDefaultMinimum;
    int m_minDockedHeight = kDefaultMinimum;
    int m_minFloatingWidth = kDefaultMinimum;
    int m_minFloatingHeight = kDefaultMinimum;
    QSize m_horizontalSize{kDefaultMinimum, kDefaultMinimum};
    QSize m_verticalSize{kDefaultMinimum, kDefaultMinimum};
    QSize m_floatingSize{kDefaultMinimum, kDefaultMinimum};
    QDockWidget* m_pane = nullptr;
};

}  // namespace CslCmn
