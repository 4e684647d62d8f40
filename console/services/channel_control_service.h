// What the console's lower parts use of the radio channel control: the pictures of the controls,
// the channel configuration sheet while it is open and the channel popups' shared position. The
// base does nothing.
#pragma once

#include "console/services/object_view_service.h"

#include <memory>

class ResourcePageService;

namespace platform {
class MessageTarget;
}

// The message that tells the open channel configuration sheet of a site's radio link: a 12-byte
// heap record of three 32-bit values (0, site, radio link up 1 or 0), freed by the sheet.
inline constexpr unsigned WM_CHANNEL_SITE_LINK = 0x46C;

// Update kinds of the channel views (what part of the channel control a change redraws).
enum ChannelUpdateKind : int {
    ChannelUpdateCallIndicator = 0,
    ChannelUpdateTransmit = 1,
    ChannelUpdateFrequency = 2,
    ChannelUpdateSite = 5,
    ChannelUpdateVolume = 16,
    ChannelUpdateMuteImage = 55,
    ChannelUpdateTransmitImage = 56,
    ChannelUpdateTextArea = 58,
    ChannelUpdateClosePopups = 59,
    ChannelUpdateClosePopupsAndRefresh = 63,
    ChannelUpdateFull = 255,
};

class ChannelControlService {
public:
    virtual ~ChannelControlService() = default;
    // The text-indicator pictures and then the image store, made when the main frame is built
    // (before any page or view exists); freed in the same order when it goes.
    virtual void LoadImageStore() {}
    virtual void FreeImageStore() {}
    // The program waits for its user (the login dialog is on the screen): the pictures the
    // store draws itself are made now, a few at a time while the event loop has nothing else to
    // do, so they are ready when the pages show.
    virtual void PrepareImages() {}
    // The channel configuration sheet while it is open (only in layout reconfiguration mode).
    virtual platform::MessageTarget* ChannelConfigSheet() { return nullptr; }
    // Forgets the position that every channel popup shares.
    virtual void ForgetPopupPosition() {}
    // The view of a channel for the page, bound to the channel's record and counted in its views;
    // none while the channel controls do not exist.
    virtual std::unique_ptr<PageObjectView> CreateChannelView(int /*index*/, ResourcePageService& /*page*/) { return nullptr; }
    // The menu's channels configuration sheet, modal over the main window.
    virtual void RunChannelConfigSheet() {}
};
