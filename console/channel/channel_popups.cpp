/*
 * Decides which popup a channel shows and how that choice moves on. The choice lives in the
 * channel's m_popupState: MakeKeypad reads it along with the current site, and the two After...
 * functions rewrite it from the close flags of the window that just went away. An owner therefore
 * has to run the matching After... function before it opens the next popup, or the old kind comes
 * up again. The remaining functions ask open popups to close and map channel updates to feature
 * rows.
 */
#include "console/channel/channel_popups.h"

#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/popup_frame.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/shell_service.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>

namespace channel_popups {

namespace {

// The radio model with the Dravix control head.
constexpr int kDravixModel = 4;

}  // namespace

bool IsDravix(const ChannelObjectDbase& channel)
{
    const auto& site = channel.CurrentInterface();
    return site.m_interfaceType == INTERFACE_MOBILE && site.m_radioModel == kDravixModel;
}

CustomKeypadDialogBase* MakeKeypad(ChannelObjectDbase& channel, QPoint position, const QRect& owner, bool first,
                                   QWidget* view)
{
    // The interface type is tested before the radio model, because the model only decides among
    // mobile radios.
    const auto& site = channel.CurrentInterface();
    if (site.m_interfaceType == INTERFACE_TRUNKED_DIGITAL)
        return new CustomKeypadDialogVexa(&channel, position, owner, first, view);
    if (site.m_interfaceType != INTERFACE_MOBILE)
        return nullptr;
    if (site.m_radioModel != kDravixModel)
        return new CustomKeypadDialogMobile(&channel, position, owner, first, view);
    // Popup kinds other than kKeypadPopup, the private-call one included, get the simple keypad on
    // this control head.
    if (channel.m_popupState == kKeypadPopup)
        return new CustomKeypadDialogDravixFull(&channel, position, owner, first, view);
    return new CustomKeypadDialogDravixSimple(&channel, position, owner, first, view);
}

void AfterFeaturesClosed(ChannelObjectDbase& channel, int flags)
{
    // The private-call flag wins when both flags are set; with neither, the kind stays as it was.
    if (flags & kPopupPrivateCall)
        channel.m_popupState = kPrivateIdKeypadPopup;
    else if (flags & kPopupSwitchToKeypad)
        channel.m_popupState = kKeypadPopup;
}

void AfterKeypadClosed(ChannelObjectDbase& channel, int flags)
{
    // Without a switch request an ordinary keypad kind is kept, so the same keypad opens next
    // time.
    const int kind = channel.m_popupState;
    if (flags & kPopupSwitchToKeypad)
        channel.m_popupState = IsDravix(channel) && kind == kKeypadPopup ? kSimpleKeypadPopup : kFeaturesPopup;
    else if (kind == kPrivateIdKeypadPopup)
        channel.m_popupState = kFeaturesPopup;
}

void PostCloseToPopups(QWidget* features, QWidget* keypad)
{
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    for (QWidget* popup : {features, keypad}) {
        if (popup)
            QtMessageTarget::PostTo(popup, WM_CLOSE, 0, 0);
    }
}

int FeatureOfUpdateKind(int updateKind)
{
    switch (updateKind) {
    case 2: return 2;
    case 5: return 3;
    case 6: return 4;
    case 8:
    case 9:
    case 10:
    case 11: return updateKind;
    case 14: return 53;
    case 15: return 66;
    case 46: return 54;
    case 47: return 55;
    case 49: return 56;
    case 50: return 57;
    case 51: return 60;
    case 52: return 58;
    case 53: return 61;
    case 54: return 65;
    case 60: return 62;
    case 61: return 59;
    case 62: return 0;
    default:
        // Nine consecutive kinds map by a fixed offset: 25 gives row 12 and 33 gives row 20.
        if (updateKind >= 25 && updateKind <= 33)
            return updateKind - 13;
        return -1;
    }
}

}  // namespace channel_popups
