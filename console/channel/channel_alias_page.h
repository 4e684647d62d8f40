// The "Aliases" page of the channels configuration: the names the operator sees
// for the frequencies, control-head buttons, text indicators, crypto keys,
// sites and talkgroups of each channel site. The page shows and edits the
// sheet's working copy of the aliases, one row and one kind at a time; OK
// writes the changed aliases into the channel records.
#pragma once

#include "console/channel/channel_config_sheet.h"

#include <vector>

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class ChannelAliasPage : public ChannelConfigPage {
    Q_OBJECT

public:
    enum { IDD = 198 };
    enum : int {
        IDC_CHANNELS_GROUP = 1616,
        IDC_CHANNEL_LIST = 1186,
        IDC_ALIAS_TABS = 1284,
        IDC_ALIAS_LIST = 1448,
    };

    explicit ChannelAliasPage(ChannelConfigSheet& sheet);
    ~ChannelAliasPage() override;

    void OnApply(bool closing) override;
    void OnCancel() override { }
    bool OnKillActive() override;
    void OnSetActive() override;

    // The list follows the selected row and tab; what it showed is kept first.
    void RefreshAliases();
    // The entries of the current row and tab, each with its default name.
    void FillAliases();
    // The labels of the list go into the working copy.
    void SaveAliases();

    // The edit of an alias label: the box's limit, and what becomes of the typed
    // text.
    int EditLimit() const;
    void OnEndEdit(QTreeWidgetItem& item, const QString& typed);

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class AliasDelegate;
    struct Row {
        int channel = 0;
        int site = 0;
    };

    // The row index of the channel list's selection, -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);
    void OnAliasKeyDown(int key);

    ChannelConfigSheet& m_sheet;
    std::vector<Row> m_rows;
    QTreeWidget* m_channelList = nullptr;
    QTabBar* m_tabs = nullptr;
    QTreeWidget* m_aliasList = nullptr;
    AliasDelegate* m_delegate = nullptr;
    int m_currentTab = 0;
    int m_currentRow = -1;
    int m_entryCount = 0;
};
