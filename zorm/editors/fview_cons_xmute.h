// The console cross-mute editor (form 314): which operator consoles mute each other, and how far
// the console cross-muting attenuates (audible or muted). A triangular check grid lists the
// defined consoles as rows and columns; a click on a cell below the diagonal toggles the muting of
// its two consoles, Check All and Clear All mark or clear every cell. The view edits copies of the
// console cross-mute matrix and of the system features record and writes them back on OK, or
// sends the changed regions in live update mode.
//
// A value enters the view's working state only from an enabled control: the attenuation level
// when the user picks it in the enabled list, the marks by clicks and buttons of the enabled grid;
// saving stores that state, so that a Send Update, which disables the controls while it waits,
// stores what the user chose. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"
#include "zorm/editors/cons_xmute_rules.h"
#include "zorm/shell/fview_generic.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ExCComboBox;
class ExDualGridCtrl;
class QPushButton;

class FViewConsXMute : public FViewGeneric {
    Q_OBJECT

public:
    static constexpr int IDD = 314;
    static constexpr int IDC_ATTENUATION_LABEL = 1605;
    static constexpr int IDC_ATTENUATION = 1027;
    static constexpr int IDC_CHECK_GRID = 1501;
    static constexpr int IDC_CLEAR_ALL = 1478;
    static constexpr int IDC_CHECK_ALL = 1479;
    static constexpr unsigned kAudibleTextId = 224;
    static constexpr unsigned kMutedTextId = 225;
    static constexpr int kCommand = 32804;

    FViewConsXMute();
    ~FViewConsXMute() override;

    // The first look: the consoles, the levels, the grid and the data, then the caption.
    void OnInitialUpdate() override;

    // The check grid; null before the first look.
    ExDualGridCtrl* Grid() const { return m_grkCheckGrid; }
    ExCComboBox& AttenuationList() const { return *m_cbAttenuation; }
    // The console index at each grid position.
    const std::vector<int>& GridConsoles() const { return m_gridConsoles; }
    // The marks the grid shows.
    CrossMuteMarks GridMarks() const;

protected:
    void LoadData(bool reload) override;
    void EnableDetails(bool enable, bool clear) override;
    void SendLiveUpdate() override;
    void SaveData() override;
    int LogChanges() override;
    // A failed Send Update: fresh copies of the matrix and of the system features record, the
    // grid left as the user marked it; then the base.
    int HandleLiveUpdateResult(std::uintptr_t success) override;
    // Escape closes the view in every mode (the window then decides).
    bool event(QEvent* event) override;

private:
    void BuildForm();
    void CreateGrid();
    void OnCellClick(int column, int row);
    void OnCheckAll();
    void OnClearAll();
    void SetAllMarks(bool marked);
    void OnAttenuationPicked();
    void ShowAttenuation();

    // Copies of the consoles (taken once), of the matrix and of the system features record.
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbCslXMute> m_pXMute;
    std::unique_ptr<DbSysFeature> m_pSysFeature;
    // Grid position to console index.
    std::vector<int> m_gridConsoles;
    // The level the user chose, or the stored one; none while the list shows none.
    std::optional<std::uint32_t> m_attenuation;
    // What the last save changed.
    bool m_bAttenuationChanged = false;
    bool m_bMatrixChanged = false;
    // Set from construction to the end of the first load, and while the view fills its controls.
    bool m_bLoading = true;

    ExCComboBox* m_cbAttenuation = nullptr;
    QPushButton* m_btnClearAll = nullptr;
    QPushButton* m_btnCheckAll = nullptr;
    ExDualGridCtrl* m_grkCheckGrid = nullptr;
    QImage m_legend;
};
