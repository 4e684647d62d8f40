// The "Summary List" page of the channels configuration: which channels the
// console's summary list holds. Channels move between the list of all channels
// and the members with the two buttons, Delete, and Ctrl+C, Ctrl+X, Ctrl+V (a
// copy marks channels in the channel list, a paste on the members adds the
// marked ones). Nothing changes before OK.
#pragma once

#include "console/channel/channel_config_sheet.h"

#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ChannelSummaryListPage : public ChannelConfigPage {
    Q_OBJECT

public:
    enum { IDD = 387 };
    enum : int {
        IDC_CHANNELS_GROUP = 1680,
        IDC_CHANNEL_LIST = 1508,
        IDC_ADD = 1507,
        IDC_REMOVE = 1471,
        IDC_MEMBERS_GROUP = 1681,
        IDC_MEMBER_LIST = 1512,
    };

    ChannelSummaryListPage();
    ~ChannelSummaryListPage() override;

    void OnApply(bool closing) override;
    void OnCancel() override { }
    void OnSetActive() override;

    // The members of the list become the summary list's.
    void OnOK();
    // The selected channels join the members; the selected members leave.
    void OnAdd();
    void OnRemove();
    // A key pressed in one of the lists, before the list sees it; true when the
    // page used it.
    bool PreTranslateKey(const QTreeWidget& list, int key, Qt::KeyboardModifiers modifiers);

    // Whether a channel-list line is marked for pasting (its channel copied).
    static bool IsMarked(const QTreeWidgetItem& item);

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsMember(int channel) const;
    // The lines join the members unless their channel is one; the number that
    // joined.
    int AddToMembers(const std::vector<QTreeWidgetItem*>& lines);
    // Marks every channel-list line whose channel is among those, and clears the
    // others' marks.
    void MarkChannels(const std::vector<int>& channels);
    std::vector<int> SelectedMembers() const;
    void UpdateRemoveButton();

    QTreeWidget* m_channelList = nullptr;
    QTreeWidget* m_memberList = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
};
