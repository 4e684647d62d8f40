// The resources dialog ("Resources Management"): in layout reconfiguration mode the user copies
// records from the category lists onto the pages' lists, takes them off again, and OK hands the
// result to whoever carries it out. The working state lives in ResourcesModel; this is its
// window: two tab bars with their lists, the Remove button, the keyboard commands and the drags
// from either list onto the page list or a page tab.
#pragma once

#include "console/shell/help_dialog.h"
#include "support/widgets/qtmessagetarget.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ResourcesModel;
struct ResourceKey;
struct ResourcesStatus;

class QPushButton;
class QTabBar;
class QTreeWidget;

class CResourcesManagement;

// The drop target of the page list and the page tabs: it keeps nothing and asks its dialog, which
// takes only the drags that it started itself.
class CResManDropTarget : public QObject {
public:
    explicit CResManDropTarget(CResourcesManagement& dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CResourcesManagement& m_dialog;
};

class CResourcesManagement : public HelpDialog {
    Q_OBJECT

public:
    enum { IDD = 137 };
    enum : int {
        IDC_CATEGORY_LIST = 1010,
        IDC_PAGE_LIST = 1011,
        IDC_CATEGORY_TABS = 1012,
        IDC_PAGE_TABS = 1013,
        IDC_REMOVE = 1182,
        IDC_GLOBAL_LABEL = 1526,
        IDC_ASSIGNED_LABEL = 1527,
    };
    static constexpr unsigned kHelpTopic = 59;
    // The roles of a list item's record: its kind code and its index.
    static constexpr int kKindRole = 0x0100;  // Qt::UserRole
    static constexpr int kIndexRole = kKindRole + 1;

    // Loads the model from the program's document and the docked object bar's page.
    explicit CResourcesManagement(QWidget* parent);
    // Posts "Ready." to the status bar.
    ~CResourcesManagement() override;

    const ResourcesModel& Model() const { return *m_model; }

    // Carries out the plan of OK; the dialog then closes with IDOK.
    std::function<void(const ResourcesModel&)> onApply;

    // OK: only with pages to apply to.
    void accept() override;

    // Where the live updates of the system database reach the dialog.
    platform::MessageTarget& Target() { return m_target; }
    // A live update of a kind that concerns the dialog: one box at a time tells the user the
    // dialog must close; with changes pending it asks whether to keep them (Yes applies them).
    void OnLiveUpdate(int liveUpdateKind);
    // The records the lists name are about to be deleted: the dialog lets go of them and closes
    // as Cancel does, so nothing it held is applied.
    void ForgetRecords();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FillCategoryList(int tab);
    void FillPageList(int tab);
    void OnPageTabChanged(int tab);
    void UpdateRemoveButton();
    void OnRemove();

    // True when the key is consumed.
    bool OnKey(QObject* watched, const QKeyEvent& key);
    void SwitchTab(QObject* watched, int step);
    void CopyFrom(QTreeWidget& list);
    void CutPageSelection();
    void Paste();
    void SelectFirst(QTreeWidget& list);

    void StartDrag(QTreeWidget& source);
    // The page tab a drop at the point of the watched control would go to.
    std::optional<std::size_t> DropPage(QObject* watched, const QPoint& point) const;
    bool OnDragEvent(QObject* watched, QEvent* event);
    friend class CResManDropTarget;

    void Show(const ResourcesStatus& status);
    void ForgetWhileShown();

    QtMessageTarget m_target{this};
    std::unique_ptr<ResourcesModel> m_model;
    QTabBar* m_categoryTabs = nullptr;
    QTabBar* m_pageTabs = nullptr;
    QTreeWidget* m_categoryList = nullptr;
    QTreeWidget* m_pageList = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_ok = nullptr;
    QPoint m_pressAt;
    bool m_pressed = false;
};

// The records of the list's selected items, in list order.
std::vector<ResourceKey> SelectedResources(const QTreeWidget& list);

// The resources dialog while it is shown, else null.
extern CResourcesManagement* pDlg_CResourcesManagement_G;
