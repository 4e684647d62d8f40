// The tab control of the configuration editors whose detail area is split into pages. Each tab
// carries the page it shows; the control places the pages, shows and hides them itself, keeps a
// status per tab (1 enabled, 0 disabled), refuses to switch to a disabled tab or while its owner
// has locked it, and draws its tabs itself with configurable text colours and an optional
// highlight of the tab under the mouse.
#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QTabBar;

class ExCTabCtrl : public QWidget {
    Q_OBJECT

public:
    // Titles longer than this are cut when drawn.
    static constexpr int kMaxTitleLength = 62;

    explicit ExCTabCtrl(QWidget* parent = nullptr);
    ~ExCTabCtrl() override;

    // Appends a tab for `page` and moves the page, made a child of the control, to the page
    // offset without changing its size. The first tab's page is shown, every other one hidden.
    // Returns the new tab's index.
    int AddTab(QWidget* page, const QString& title, int image = 0);
    // Hides the current tab's page and shows the page of tab `iIndex`. A disabled tab is not
    // selected: the answer then tells whether it already was the current tab. A bad index is
    // logged and answers false.
    bool SelectTab(int iIndex);
    // Stores a tab's status (1 enabled, 0 disabled); the tab is drawn again when it changes.
    void SetTabStatus(int iIndex, int status);
    // The status of a tab, 0 (logged) for a bad index.
    int GetTabStatus(int iIndex) const;
    // Removes a tab and its status; the page stays, hidden when it was the current one.
    void RemoveTab(int iIndex);
    void RemoveAllTabs();
    // The page of the current tab; null (logged) when there is none.
    QWidget* GetCurrentPage() const;
    int GetCurSel() const;
    int GetItemCount() const;
    // Where later AddTab calls place their pages; (4, 28) at first.
    void SetPageOffset(int x, int y) { m_pageOffset = QPoint(x, y); }

    // Each colour counts from its setter on; until then the system's button-text colour draws the
    // selected and the other tabs and its grey-text colour the disabled ones. Setting the hot
    // colour switches the highlight of the tab under the mouse on.
    void SetSelectedTextColor(const QColor& color);
    void SetDisabledTextColor(const QColor& color);
    void SetNormalTextColor(const QColor& color);
    void SetHotTextColor(const QColor& color);
    // The colour tab `iIndex` is drawn in now.
    QColor TabTextColor(int iIndex) const;
    // The enabled tab under the mouse while the highlight is on, else -1.
    int HotTab() const { return m_iHotTab; }

    QTabBar* TabBar() const { return m_pTabBar; }

    // While set the user cannot change the selected tab. The owner sets it while the current page
    // holds invalid data.
    bool m_bLocked = false;

signals:
    // The user asked for tab `iIndex` while the control was locked: the current tab stays.
    void LockedChangeRefused(int iIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Tab {
        QPointer<QWidget> page;
        int image = 0;
    };

    bool IsIndex(int iIndex) const;
    void ShowPage(int iIndex, bool show);
    void OnCurrentChanged(int iNewTab);
    void ReturnTo(int iIndex);
    void SetHotTab(int iIndex);
    void UpdateTab(int iIndex);
    void LayoutTabBar();

    std::vector<int> m_arrayStatusTab;
    std::vector<Tab> m_tabs;
    QPoint m_pageOffset{4, 28};
    QColor m_selectedColor;
    QColor m_disabledColor;
    QColor m_normalColor;
    QColor m_hotColor;
    int m_iSelectedTab = 0;
    int m_iHotTab = -1;
    QTabBar* m_pTabBar;
};
