// The talkgroup and frequency lists of the features window.
#include "console/channel/channel_features_dlg.h"

#include "support/widgets/buttonst.h"

void ChannelFeaturesDlg::CreateLists() {}

void ChannelFeaturesDlg::FillTalkgroupList() {}

void ChannelFeaturesDlg::FillFrequencyList() {}

void ChannelFeaturesDlg::PlaceListOnRow(int feature, const QRect& row)
{
    if (CButtonST* button = FeatureButton(feature))
        button->setGeometry(row);
}

void ChannelFeaturesDlg::OnFrequencySelected(int /*index*/) {}

void ChannelFeaturesDlg::OnFrequencyListClosed() {}

void ChannelFeaturesDlg::OnTalkgroupSelected(int /*index*/) {}

void ChannelFeaturesDlg::OnTalkgroupListClosed() {}

bool ChannelFeaturesDlg::IsListDroppedDown() const
{
    return false;
}

bool ChannelFeaturesDlg::WheelToList(QWheelEvent* /*event*/)
{
    return false;
}
