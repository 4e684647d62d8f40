// The channel control's popups: which one opens and where, what the control does when one
// closes, and the channel's updates handed on to the open one.
#include "console/channel/channel_object_view.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/popup_placement.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/main_frame.h"
#include "support/widgets/qtmessagetarget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>

#include <climits>
#include <initializer_list>

namespace {

// Popup kinds of the channel: the features window, or one of the keypads.
constexpr int kFeaturesPopup = 0;
constexpr int kKeypadPopup = 1;
constexpr int kPrivateIdKeypadPopup = 2;
constexpr int kSimpleKeypadPopup = 3;
// The radio model with the Dravix control head.
constexpr int kDravixModel = 4;

bool IsDravix(const ChannelObjectDbase::Interface& site)
{
    return site.m_interfaceType == INTERFACE_MOBILE && site.m_radioModel == kDravixModel;
}

// The keypad window of the channel's radio and popup kind; null where the radio has none.
CustomKeypadDialogBase* MakeKeypad(ChannelObjectDbase& channel, QPoint position, const QRect& owner, bool first,
                                   QWidget* view)
{
    const auto& site = channel.CurrentInterface();
    if (site.m_interfaceType == INTERFACE_TRUNKED_DIGITAL)
        return new CustomKeypadDialogVexa(&channel, position, owner, first, view);
    if (site.m_interfaceType != INTERFACE_MOBILE)
        return nullptr;
    if (site.m_radioModel != kDravixModel)
        return new CustomKeypadDialogMobile(&channel, position, owner, first, view);
    if (channel.m_popupState == kKeypadPopup)
        return new CustomKeypadDialogDravixFull(&channel, position, owner, first, view);
    return new CustomKeypadDialogDravixSimple(&channel, position, owner, first, view);
}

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
    if (position.x() == INT_MAX && position.y() == INT_MAX) {
        position = QPoint(window.left() + window.width(), window.top());
        first = true;
    }
    if (channel->m_popupState != kFeaturesPopup) {
        if (m_pKeypad)
            return;
        CustomKeypadDialogBase* keypad = MakeKeypad(*channel, position, window, first, this);
        if (keypad) {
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
    if (m_pFeatures) {
        delete m_pFeatures;
        m_pFeatures = nullptr;
        if (privateCall)
            channel->m_popupState = kPrivateIdKeypadPopup;
        else if (switchRequest)
            channel->m_popupState = kKeypadPopup;
    } else if (m_pKeypad) {
        delete m_pKeypad;
        m_pKeypad = nullptr;
        // Only the full Dravix keypad switches to another keypad, the simple one; every other
        // keypad switches back to the features window.
        const int kind = channel->m_popupState;
        if (switchRequest)
            channel->m_popupState = IsDravix(channel->CurrentInterface()) && kind == kKeypadPopup ? kSimpleKeypadPopup
                                                                                                 : kFeaturesPopup;
        else if (kind == kPrivateIdKeypadPopup)
            channel->m_popupState = kFeaturesPopup;
    }
    if (CMiscVariables::m_bUniqueChanDlgLocation) {
        ChanPopupSharedPosition_G.x = left;
        ChanPopupSharedPosition_G.y = top;
    } else {
        m_popupX = left;
        m_popupY = top;
    }
    if ((m_bReopenRequest || switchRequest || privateCall) && !LoggingOut()) {
        m_bPopupRequest = true;
        OnObjectClicked();
        m_bReopenRequest = false;
        return;
    }
    m_bReopenRequest = false;
    if (!qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void ChannelObjectView::ClosePopups()
{
    if (!m_pFeatures && !m_pKeypad)
        return;
    const ChannelObjectDbase* channel = Channel();
    if (!LoggingOut() && channel && channel->CanControl())
        m_bReopenRequest = true;
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    if (m_pFeatures)
        QtMessageTarget::PostTo(m_pFeatures, WM_CLOSE, 0, 0);
    if (m_pKeypad)
        QtMessageTarget::PostTo(m_pKeypad, WM_CLOSE, 0, 0);
}

void ChannelObjectView::UpdateFeaturesWindow(int updateKind)
{
    if (updateKind == 58 && IsDravix(Channel()->CurrentInterface())) {
        if (auto* full = dynamic_cast<CustomKeypadDialogDravixFull*>(m_pKeypad))
            full->UpdateSoftKeyLabels();
        else if (auto* simple = dynamic_cast<CustomKeypadDialogDravixSimple*>(m_pKeypad))
            simple->UpdateSoftKeyLabels();
    }
    ChannelFeaturesDlg* features = m_pFeatures;
    if (!features)
        return;
    const auto refresh = [features](std::initializer_list<int> rows) {
        for (int row : rows)
            features->RefreshFeature(row);
    };
    switch (updateKind) {
    case 2: refresh({2}); return;
    case 5: refresh({3}); return;
    case 6: refresh({4}); return;
    case 8:
    case 9:
    case 10:
    case 11: refresh({updateKind}); return;
    case 14: refresh({53}); return;
    case 15: refresh({66}); return;
    case 16: features->UpdateVolume(); return;
    case 46: refresh({54}); return;
    case 47: refresh({55}); return;
    case 49: refresh({56}); return;
    case 50: refresh({57}); return;
    case 51: refresh({60}); return;
    case 52: refresh({58}); return;
    case 53: refresh({61}); return;
    case 54: refresh({65}); return;
    case 58:
        if (IsDravix(Channel()->CurrentInterface()))
            features->RefreshSoftKeys();
        return;
    case 60: refresh({62}); return;
    case 61: refresh({59}); return;
    case 62: refresh({0}); return;
    default:
        if (updateKind >= 25 && updateKind <= 33)
            refresh({updateKind - 13});
        return;
    }
}
