// What the features window's tests share: an owner window that keeps what the window reports when
// it closes, channel 12 controllable, medium rows, the press locks on a clock of the test's own,
// and the link recorded.
#pragma once

#include "channel_view_fixture.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/popup_placement.h"
#include "console/services/misc_variables.h"
#include "console/testing/recording_link.h"
#include "support/widgets/gen_cbutton.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

// A window standing in for the popup's owner: keeps what the popup reports when it closes.
class PopupOwner : public QWidget {
public:
    struct Closed {
        platform::WPARAM flags;
        platform::LPARAM position;
    };
    std::vector<Closed> closed;

protected:
    bool event(QEvent* event) override
    {
        if (const PostedMessageEvent* posted = PostedMessageEvent::From(event); posted && posted->Id() == WM_USER_POPUP_CLOSED) {
            closed.push_back({posted->WParam(), posted->LParam()});
            return true;
        }
        return QWidget::event(event);
    }
};

class FeaturesTest : public ChannelViewTest {
protected:
    FeaturesTest()
    {
        gen_cbutton::SetPressClock(&clock);
        CMiscVariables::m_iMenuItemSize = 1;
        window.resize(400, 400);
        owner.resize(100, 100);
        owner.show();
        Controllable(12);
    }
    ~FeaturesTest() override
    {
        ChanPopupSharedPosition_G = ChanPopupPosition{};
        gen_cbutton::SetPressClock(nullptr);
    }

    static void Pump() { QCoreApplication::processEvents(); }

    // The features window of channel 12 opened at (100, 100) for `owner`.
    std::unique_ptr<ChannelFeaturesDlg> Open()
    {
        auto features = std::make_unique<ChannelFeaturesDlg>(&Channel(12), QPoint(100, 100), QPoint(), false, &owner);
        EXPECT_TRUE(features->Create(ChannelFeaturesDlg::IDD, &owner));
        Pump();
        return features;
    }
    // Waits for the owner to hear of the close.
    bool Closed(std::size_t count = 1)
    {
        return test_util::Eventually([&] {
            Pump();
            return owner.closed.size() >= count;
        });
    }
    int VolumeRequests()
    {
        int count = 0;
        for (const auto& frame : link.Take())
            count += frame.empty() ? 0 : 1;
        return count;
    }

    QWidget window;
    PopupOwner owner;
    test_util::ManualClock clock;
    RecordingMsgLink link;
};
