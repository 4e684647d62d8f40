// The configuration view: the hardware of the configured console system as a tree (the system,
// each defined console, and under each its YEM, VIKs and I/O modules) and, for the node chosen,
// the pane that names the circuit using each of its resources, with a drawing of the console's
// shelf for a VIK. It never writes to the database: it keeps copies of the resource tree and of
// the tables taken when it opens, and the console peripheral editor may hand it its own unsaved
// copies. User-interface thread only.
#pragma once

#include "zorm/diagnostics/status_view.h"
#include "zorm/hwres/configuration_view_panes.h"

#include <array>

class ExCMSFlexGridShelf;
class ExCTabCtrl;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class FViewConfigurationView : public StatusViewBase {
    Q_OBJECT

public:
    static constexpr const char* kClassName = "FViewConfigurationView";
    // The tab pages, by index.
    enum Page { kSingleVikPage, kDualVikPage, kIoModulePage, kConsolePage, kYemPage, kEmptyPage };

    FViewConfigurationView();
    ~FViewConfigurationView() override;

    // Takes the copies it does not have yet from the document, builds the panes and the tree and
    // selects the system.
    void OnInitialUpdate() override;
    // Copies given before the view opens, in place of the document's.
    void UseCopies(ConfigurationViewData data) { m_data = std::move(data); }

    // The console editor's copies in place of the view's; the console, or its VIK of the slot,
    // selected (the system when there is none).
    void ShowConsoleOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources, int console);
    void ShowVikOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources, int console, int slot);

    void BuildTree();
    void OnSelChangedTree(QTreeWidgetItem* item);
    // The console's shelf with the slot's VIK highlighted.
    void ShowShelf(int console, int slot);
    void HideShelf();
    void CreatePanes();

    QTreeWidget* Tree() const { return m_tree; }
    ExCTabCtrl* Tabs() const { return m_tabs; }
    ExCMSFlexGridShelf* Shelf() const { return m_shelf; }
    QLabel* SystemName() const { return m_systemName; }
    QLabel* ConsoleName() const { return m_consoleName; }
    QLabel* ModuleAddress() const { return m_moduleAddress; }
    ConfigurationPane* Pane(Page page) const { return m_panes[static_cast<std::size_t>(page)]; }
    const ConfigurationViewData& Data() const { return m_data; }

protected:
    bool OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    void TakeCopies(const DbRArray<DbConsole>& consoles, const ResourceModel& resources);
    void ShowPage(Page page);

    ConfigurationViewData m_data;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_systemName = nullptr;
    QLabel* m_consoleName = nullptr;
    QLabel* m_moduleAddress = nullptr;
    ExCTabCtrl* m_tabs = nullptr;
    ExCMSFlexGridShelf* m_shelf = nullptr;
    QLabel* m_shelfFrame = nullptr;
    std::array<ConfigurationPane*, 6> m_panes{};
    bool m_bBuilt = false;
};
