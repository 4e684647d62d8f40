// The channel control's popups: which one opens and where, what the control does when one
// closes, and the channel's updates handed on to the open one.
#include "console/channel/channel_object_view.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/channel_popups.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/popup_placement.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/shell/main_frame.h"

#include <QAbstractButton>
#include <QApplication>

#include <climits>

namespace {

using namespace channel_popups;

// Without a main frame the answer is no.
bool LoggingOut()
{
    return pMainFrame_G && pMainFrame_G->IsLoggingOut();
}

}  // namespace

void ChannelObjectView::OpenPopup()
{
    ChannelObjectDbase* channel = Channel();
    const bool shared = CMiscVariables::m_bUniqueChanDlgLocation;
    QPoint position = shared ? QPoint(ChanPopupSharedPosition_G.x, ChanPopupSharedPosition_G.y) : OwnPopupPosition();
    const QRect window(mapToGlobal(QPoint(0, 0)), size());
    bool first = false;
    // INT_MAX in both coordinates means that no position has been kept yet. The popup then starts
    // at the control's top right corner: a control at (100, 50) that is 80 wide gives (180, 50).
    if (position.x() == INT_MAX && position.y() == INT_MAX) {
        position = QPoint(window.left() + window.width(), window.top());
        first = true;
    }
    if (channel->m_popupState != kFeaturesPopup) {
        // At most one keypad per control; a further request leaves the open one alone.
        if (m_pKeypad)
            return;
        CustomKeypadDialogBase* keypad = MakeKeypad(*channel, position, window, first, this);
        if (keypad) {
            // A keypad that exists but cannot be created ends the request. Only a null from
            // MakeKeypad leads on to the features window.
            if (!keypad->Create(this)) {
                delete keypad;
                return;
            }
            m_pKeypad = keypad;
            return;
        }
        // A radio without a keypad opens its features window.
        channel->m_popupState = kFeaturesPopup;
    }
    if (m_pFeatures)
        return;
    auto* features = new ChannelFeaturesDlg(channel, position, window.topLeft(), first, this);
    if (!features->Create(ChannelFeaturesDlg::IDD, this)) {
        delete features;
        return;
    }
    m_pFeatures = features;
}

void ChannelObjectView::OnPopupClosed(int flags, int left, int top)
{
    ChannelObjectDbase* channel = Channel();
    if (!channel)
        return;
    const bool switchRequest = (flags & kPopupSwitchToKeypad) != 0;
    const bool privateCall = (flags & kPopupPrivateCall) != 0;
    // Each pointer is cleared before the follow-up work, because OpenPopup does nothing while it
    // still finds the popup open.
    if (m_pFeatures) {
        delete m_pFeatures;
        m_pFeatures = nullptr;
        AfterFeaturesClosed(*channel, flags);
    } else if (m_pKeypad) {
        delete m_pKeypad;
        m_pKeypad = nullptr;
        AfterKeypadClosed(*channel, flags);
    }
    // The position must be kept before the reopening below, since OpenPopup reads it to place the
    // next popup where this one was.
    if (CMiscVariables::m_bUniqueChanDlgLocation) {
        ChanPopupSharedPosition_G.x = left;
        ChanPopupSharedPosition_G.y = top;
    } else {
        m_popupX = left;
        m_popupY = top;
    }
    // Three reasons bring a popup back: ClosePopups asked for it, the user switched to the keypad,
    // or a private call was chosen. Logging out overrules them all.
    if ((m_bReopenRequest || switchRequest || privateCall) && !LoggingOut()) {
        m_bPopupRequest = true;
        OnObjectClicked();
        m_bReopenRequest = false;
        return;
    }
    m_bReopenRequest = false;
    // The control takes the focus back unless a button has it, so keyboard work can go on.
    if (!qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void ChannelObjectView::OnReleasingRecord()
{
    // The popup must not come back for a record that is going away, so an earlier wish to reopen
    // is dropped.
    m_bReopenRequest = false;
    PostCloseToPopups(m_pFeatures, m_pKeypad);
}

void ChannelObjectView::ClosePopups()
{
    if (!m_pFeatures && !m_pKeypad)
        return;
    const ChannelObjectDbase* channel = Channel();
    // The wish is only noted here; OnPopupClosed carries it out once the popup has reported its
    // closing.
    if (!LoggingOut() && channel && channel->CanControl())
        m_bReopenRequest = true;
    PostCloseToPopups(m_pFeatures, m_pKeypad);
}

void ChannelObjectView::UpdateFeaturesWindow(int updateKind)
{
    if (updateKind == 58 && IsDravix(*Channel())) {
        if (auto* full = dynamic_cast<CustomKeypadDialogDravixFull*>(m_pKeypad))
            full->UpdateSoftKeyLabels();
        else if (auto* simple = dynamic_cast<CustomKeypadDialogDravixSimple*>(m_pKeypad))
            simple->UpdateSoftKeyLabels();
    }
    ChannelFeaturesDlg* features = m_pFeatures;
    if (!features)
        return;
    if (updateKind == 16) {
        features->UpdateVolume();
        return;
    }
    if (updateKind == 58) {
        if (IsDravix(*Channel()))
            features->RefreshSoftKeys();
        return;
    }
    // A negative result means that the kind belongs to no feature.
    if (const int feature = FeatureOfUpdateKind(updateKind); feature >= 0)
        features->RefreshFeature(feature);
}
