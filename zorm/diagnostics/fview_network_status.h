// Form 384 "Network Status": for every console of the running system its network state and the
// state of its east, west and Pp links, as the central processor last reported them to the
// document's network status holder. The view only paints the holder. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/diagnostics/status_view.h"

#include <memory>

class SelectionGrid;

class FViewNetworkStatus : public StatusViewBase {
    Q_OBJECT

public:
    enum { IDD = 384 };
    enum : int { IDC_NETWORK_GRID = 1226 };
    static constexpr int kHelpTopic = 45;

    FViewNetworkStatus();

    void OnInitialUpdate() override;
    // Repaints every defined console's row from the holder, the grid's scroll position kept.
    void OnNetworkStatus();

    bool HasValidConsoles() const;
    SelectionGrid& Grid() const { return *m_grid; }

protected:
    bool OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    SelectionGrid* m_grid = nullptr;
};
