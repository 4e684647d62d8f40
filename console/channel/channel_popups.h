// What every owner of a channel's popups shares (the channel control, the summary list): which
// keypad a channel's radio opens for its popup kind, how the popup kind moves on when a popup
// closes with or without a switch request, and which row of an open features window a channel
// update refreshes.
#pragma once

#include <QPoint>
#include <QRect>

class ChannelObjectDbase;
class CustomKeypadDialogBase;
class QWidget;

namespace channel_popups {

// The channel's popup kinds: the features window, or one of the keypads.
inline constexpr int kFeaturesPopup = 0;
inline constexpr int kKeypadPopup = 1;
inline constexpr int kPrivateIdKeypadPopup = 2;
inline constexpr int kSimpleKeypadPopup = 3;

// The current site is a mobile radio with the Dravix control head (model 4).
bool IsDravix(const ChannelObjectDbase& channel);

// The keypad window of the channel's radio and popup kind, not yet created; null where the radio
// has none (its features window stands in).
CustomKeypadDialogBase* MakeKeypad(ChannelObjectDbase& channel, QPoint position, const QRect& owner, bool first,
                                   QWidget* view);

// The popup kind after the features window closed with these close flags: the private-call
// request asks for the simple keypad once, the switch request for the keypad.
void AfterFeaturesClosed(ChannelObjectDbase& channel, int flags);
// The popup kind after a keypad closed: only the full Dravix keypad switches to another keypad
// (the simple one), every other keypad back to the features window; the keypad asked for a
// private call is a one-time kind.
void AfterKeypadClosed(ChannelObjectDbase& channel, int flags);

// The open menu closed and a close request (WM_CLOSE) posted to each open popup (null: none).
void PostCloseToPopups(QWidget* features, QWidget* keypad);

// The row of the features window that a channel update kind refreshes; -1 for a kind with no row
// (the volume, 16, and the soft keys, 58, are refreshed their own way).
int FeatureOfUpdateKind(int updateKind);

}  // namespace channel_popups
