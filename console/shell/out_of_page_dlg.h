// The "Non visible resources" dialog: per pane, the resources on its page that cannot be seen
// (the pane closed or off the screens, the object outside the part of the page that shows, off
// the screens or under a floating pane), and in layout reconfiguration mode the command that
// brings them all back into view.
//
// The rules work on a picture of the panes taken from the main window (a scene), so that they
// can be given any layout.
#pragma once

#include "console/shell/help_dialog.h"

#include <QRect>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

class CMainFrame;
class PageObjectView;
class QListWidget;
class QTabBar;
class ResourcePageService;

// One monitor: its whole area and the part windows may use.
struct OutOfPageMonitor {
    QRect geometry;
    QRect workArea;
};

// One object of a page: its rectangle in the page's coordinates.
struct OutOfPageObject {
    PageObjectView* view = nullptr;
    QRect rect;
};

// One pane as the dialog sees it.
struct OutOfPagePane {
    bool closed = false;
    bool floating = false;
    // The pane shows in its place: it is not behind another tab of its group.
    bool selected = true;
    // The pane of its tab group that shows in its place (its own id when it is not tabbed or is
    // the one shown).
    int shownPaneId = 0;
    // The floating window, in screen coordinates.
    QRect floatingFrame;
    ResourcePageService* page = nullptr;
    std::string pageName;
    // The page's window in screen coordinates.
    QRect pageWindow;
    std::vector<OutOfPageObject> objects;
};

struct OutOfPageScene {
    std::vector<OutOfPageMonitor> monitors;
    std::map<int, OutOfPagePane> panes;
    // The pages' panes in the order the document maps them (ascending ids).
    std::vector<int> pagePaneIds;
};

class OutOfPageDlg : public HelpDialog {
    Q_OBJECT

public:
    enum { IDD = 158 };
    enum : int {
        IDC_OUT_OF_PAGE_TAB = 1118,
        IDC_OUT_OF_PAGE_LIST = 1178,
        IDC_REFRESH = 1180,
        IDC_MAKE_VISIBLE = 1181,
    };
    static constexpr unsigned kHelpTopic = 35;
    static constexpr int kToolBarPaneId = 59433;
    static constexpr int kFirstPagePaneId = 59466;
    static constexpr int kLastPagePaneId = 59491;

    // Modeless: closing the window deletes the dialog and the main window forgets it.
    explicit OutOfPageDlg(CMainFrame& frame, QWidget* parent = nullptr);
    ~OutOfPageDlg() override;

    // The button that makes everything visible works only in layout reconfiguration mode.
    void EnableMakeVisible();
    // Tabs and list afresh from the panes as they are now.
    void Refresh();
    // Floating page panes off the screens back onto them, the hidden objects of every page into
    // its visible part. True when a pane or an object was moved.
    bool MakeAllResourcesVisible();

    // The picture of the main window's panes.
    static OutOfPageScene CaptureScene(CMainFrame& frame);
    // The pane of an id that may hold hidden objects (the tool bar's or a page's); null, logged,
    // for another id or a pane the scene does not hold.
    static const OutOfPagePane* GetPageForPane(int paneId, const OutOfPageScene& scene);
    // The pane that shows in the place of the pane: the shown one of its tab group.
    static const OutOfPagePane* GetShownPageForPane(int paneId, const OutOfPageScene& scene);
    // Whether a corner of the rectangle lies on a monitor whose work area it meets (every corner
    // when asked for all).
    static bool IsRectOnScreen(const QRect& rect, bool allCorners, const std::vector<OutOfPageMonitor>& monitors);
    // Whether the rectangle meets a floating window that shows its pane.
    static bool IsCoveredByFloatingPane(const QRect& rect, const OutOfPageScene& scene);
    // The objects of the pane's page that cannot be seen; `paneHidden` when the whole pane
    // cannot. True when there are any.
    static bool CollectHiddenObjects(int paneId, const OutOfPageScene& scene, std::vector<PageObjectView*>& hidden,
                                     bool& paneHidden);

    // What the dialog shows: tab texts and, per tab, the labels.
    QStringList TabTexts() const;
    QStringList ListedLabels() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FillTabs();
    void ShowTab(int index);
    void OnMakeVisible();

    CMainFrame& m_frame;
    QTabBar* m_tabs = nullptr;
    QListWidget* m_list = nullptr;
    std::vector<QStringList> m_labels;
};

// The dialog while it exists, else null.
extern OutOfPageDlg* pDlg_OutOfPageDlg_G;
