// The radio channel control's side of the console's services, set by the program at start-up.
#pragma once

#include "console/services/channel_control_service.h"

#include <memory>

class QTimer;

class ChannelControlProvider : public ChannelControlService {
public:
    // Adds the channel control's texts to the program's string table.
    ChannelControlProvider();
    ~ChannelControlProvider() override;

    // The text-indicator cache, then the image store (whose numbers it draws).
    void LoadImageStore() override;
    // The cache with its pictures and files, then the store.
    void FreeImageStore() override;
    // The store's number pictures (with their files), eight at a time whenever the event loop
    // is idle, until every one is made.
    void PrepareImages() override;
    // The popup position that every channel control shares is forgotten.
    void ForgetPopupPosition() override;
    // The control of channel `index` bound and counted (none when the channel is not defined);
    // index -1 gives an unbound control for the configuration reader.
    std::unique_ptr<PageObjectView> CreateChannelView(int index, ResourcePageService& page) override;
    // The channels configuration sheet's window while the sheet exists.
    platform::MessageTarget* ChannelConfigSheet() override;
    void RunChannelConfigSheet() override;

    // The next number slot PrepareImages makes; past the last when it is done.
    int NextPreparedSlot() const { return m_nextPrepared; }

private:
    void PrepareSome();

    std::unique_ptr<QTimer> m_preparing;
    int m_nextPrepared = 10;  // the first number slot
};
