// The "Controls" page of the channels configuration: for each channel site, the commands its
// features window offers (the site's command mask) and what its Up and Down buttons do, with copy
// and paste between sites and "Reconnect With Radio" for mobile radios. Edits stay in the rows'
// copies until OK, which writes the changed ones into the channel records.
#pragma once

#include "console/channel/channel_config_sheet.h"
#include "console/channel/channel_menu_items.h"

#include <climits>
#include <cstdint>
#include <vector>

class ManualCCheckListBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ChannelMenuItemPage : public ChannelConfigPage {
    Q_OBJECT

public:
    enum : int {
        IDD = 159,
        IDC_CHANNELS_GROUP = 1643,
        IDC_CHANNEL_LIST = 1329,
        IDC_COPY = 1327,
        IDC_PASTE = 1270,
        IDC_COPY_FROM = 1328,
        IDC_COMMANDS_GROUP = 1644,
        IDC_COMMANDS = 1424,
        IDC_UP_DOWN_GROUP = 1645,
        IDC_UP_DOWN_MODE = 1326,
        IDC_MOBILE_GROUP = 1646,
        IDC_RECONNECT = 1506,
    };

    explicit ChannelMenuItemPage(ChannelConfigSheet& sheet);
    ~ChannelMenuItemPage() override;

    void OnApply(bool closing) override;
    void OnCancel() override { }
    void OnSetActive() override;
    bool OnSiteLinkNotice(std::int32_t* record) override { return OnMobileLinkNotice(record); }

    // The working copy of a row of the channel list (its index among the sheet's rows, the same on
    // every page); null for none.
    const ChannelMenuItemData* Data(int row) const;

    // A notice of a mobile radio's link: {0, site, linked}. One whose first field is not 0 is left
    // alone (false). Otherwise the page takes it (true) and frees it; when it concerns the
    // selected row, "&Reconnect With Radio" follows the linked flag.
    bool OnMobileLinkNotice(std::int32_t* record);

protected:
    void OnInitDialog() override;
    bool event(QEvent* event) override;

private:
    ChannelMenuItemData* MutableData(int row);
    QTreeWidgetItem* ItemOfRow(int row) const;
    int SelectedRow() const;
    void SelectRow(int row);

    void RefreshSelection();
    // The row's commands with their checks, its Up/Down modes, and the copy's controls.
    void FillCommands(int row);
    void FillUpDownModes(const ChannelMenuItemData& data, const std::vector<channel_menu_items::CommandItem>& commands);
    void ApplyPaste(int row, const ChannelMenuItemData& source, std::uint32_t incompatibleBits);
    void CancelCopy();
    bool IsCopySource(int row) const { return m_copyPending && m_copySource == row; }

    void OnToggleCommand(int controlId, int index);
    void OnUpDownModeChanged(int index);
    void OnCopy();
    void OnPaste();
    void OnReconnectWithRadio();

    ChannelConfigSheet& m_sheet;
    // By the rows' order of the sheet (the list items' Qt::UserRole).
    std::vector<ChannelMenuItemData> m_data;
    int m_copySource = INT_MAX;
    bool m_copyPending = false;

    QTreeWidget* m_list = nullptr;
    ManualCCheckListBox* m_commands = nullptr;
    QComboBox* m_modes = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_paste = nullptr;
    QLabel* m_copyFrom = nullptr;
    QPushButton* m_reconnect = nullptr;
};
