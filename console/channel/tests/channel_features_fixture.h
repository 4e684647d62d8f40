// What the features window's tests share: an owner window that keeps what the window reports when
// it closes, channel 12 controllable, medium rows, the press locks on a clock of the test's own,
// and the link recorded.
#pragma once

#include "channel_view_fixture.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/popup_placement.h"
#include "console/services/misc_variables.h"
#include "console/testing/recording_link.h"
#include "support/widgets/gen_cbutton.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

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

// Channels 3 and 5 controllable with their controls side by side on the page, in a window.
class ControlPopupTest : public FeaturesTest {
protected:
    ControlPopupTest()
    {
        window.show();
        Controllable(3);
        Controllable(5);
        three = Shown(3, 0, false);
        five = Shown(5, 0, false);
        five->SetPosition(50, 0);
        five->RecalcLayout();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }

    // Asks the control for its popup (Shift+F10).
    static ChannelFeaturesDlg* OpenFrom(View* view)
    {
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        Pump();
        return view->FeaturesWindow();
    }
    // The control's open popup: its features window or its keypad.
    static QWidget* PopupOf(const View* view)
    {
        if (QWidget* features = view->FeaturesWindow())
            return features;
        return view->KeypadWindow();
    }
    // Closes the control's popup where it stands and waits until the control forgot it.
    static bool CloseAt(View* view, QPoint at)
    {
        QWidget* popup = PopupOf(view);
        if (!popup)
            return false;
        popup->move(at);
        QtMessageTarget::PostTo(popup, WM_CLOSE, 0, 0);
        return test_util::Eventually([&] {
            Pump();
            return PopupOf(view) != popup;
        });
    }

    Lent lent{page, window};
    View* three = nullptr;
    View* five = nullptr;
};
