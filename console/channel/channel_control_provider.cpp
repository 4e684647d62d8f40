#include "console/channel/channel_control_provider.h"

#include "console/channel/channel_strings.h"
#include "console/channel/digital_indicator.h"
#include "console/channel/emf_image_store.h"

ChannelControlProvider::ChannelControlProvider()
{
    LoadChannelStrings();
}

void ChannelControlProvider::LoadImageStore()
{
    if (!pDigitalIndicator_G)
        pDigitalIndicator_G = new DigitalIndicator;
    GetEmfImageStore();
}

void ChannelControlProvider::FreeImageStore()
{
    delete pDigitalIndicator_G;
    pDigitalIndicator_G = nullptr;
    FreeEmfImageStore();
}
