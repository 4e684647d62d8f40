// Channel sites shaped for the configuration sheet's tests: an interface type and radio model
// with every state present (or none), changed further where a case needs it.
#pragma once

#include "console/resources/channel_object_dbase.h"

#include <functional>
#include <vector>

using Shape = std::function<void(ChannelObjectDbase&, ChannelObjectDbase::Interface&)>;

// The per-site states that a feature of the site needs present.
inline std::vector<std::int32_t*> SiteStates(ChannelObjectDbase::Interface& site)
{
    return {&site.m_frequency, &site.m_privateLine, &site.m_encryptionMode, &site.m_repeatDisable, &site.m_takeover,
        &site.m_wildcard1, &site.m_wildcard2, &site.m_muteR2, &site.m_digitalEncryptionMode, &site.m_crossMode,
        &site.m_phonePatchInhibit, &site.m_scanControl, &site.m_keySelected, &site.m_autoKey, &site.m_keyIndex,
        &site.m_groupCallArea, &site.m_callMode, &site.m_groupCallModifier, &site.m_talkgroup,
        &site.m_privateCallState};
}

// A channel with every state present: a current site, both auxiliary I/Os, every per-site state
// reported and the marker tone enabled.
inline void EveryState(ChannelObjectDbase& channel, ChannelObjectDbase::Interface& site)
{
    channel.SetCurrentSite(0);
    channel.m_aux1State = 0;
    channel.m_aux2State = 0;
    for (std::int32_t* state : SiteStates(site))
        *state = 0;
    site.m_markerToneAvailable = 1;
}

// A channel without any: no current site, no auxiliary I/O, no per-site state, no marker tone.
inline void NoState(ChannelObjectDbase& channel, ChannelObjectDbase::Interface& site)
{
    channel.SetCurrentSite(kStateNone);
    channel.m_aux1State = kStateNone;
    channel.m_aux2State = kStateNone;
    for (std::int32_t* state : SiteStates(site))
        *state = kStateNone;
    site.m_markerToneAvailable = 0;
}

inline Shape Typed(int interfaceType, int radioModel = 0, const Shape& more = {})
{
    return [=](ChannelObjectDbase& channel, ChannelObjectDbase::Interface& site) {
        EveryState(channel, site);
        site.m_interfaceType = interfaceType;
        site.m_radioModel = radioModel;
        if (more)
            more(channel, site);
    };
}
