// The record of one radio channel (kind 100, indexes 0 to 127): what the central processor reports
// about the channel, what the console keeps for it, and its interfaces, one per site.
//
// State values: 0xFFFF means the interface has no such feature (or nothing is known), 0xFFFE that
// the feature exists and its state has not been reported yet; any other value is the state.
// Site indexes are 8 bits: every per-site operation takes the low 8 bits of its site argument.
#pragma once

#include "console/resources/page_object_dbase.h"
#include "support/unit_id_list.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr std::int32_t kStateNone = 0xFFFF;
inline constexpr std::int32_t kStateNotReported = 0xFFFE;

// The state of one digital indicator of a channel control (indicators 17 to 43).
using ChanDigitalIndicatorState = std::int32_t;

// The place of a channel control element: 0 to 12, or hidden.
enum ChanElementsPosAndSizesEnum : std::uint8_t {
    CHAN_ELEMENT_HIDDEN = 255,
};

// Interface types.
enum ChannelInterfaceType : std::int32_t {
    INTERFACE_TONE = 0,
    INTERFACE_DC = 1,
    INTERFACE_NONE = 2,
    INTERFACE_TONE_AND_DC = 3,
    INTERFACE_MOBILE = 4,
    INTERFACE_CONVENTIONAL_DIGITAL = 5,
    INTERFACE_TRUNKED_DIGITAL = 6,
};

// Site modes: one interface without sites; main and standby site over one interface; one
// interface per site; several sites over one interface.
enum ChannelSiteMode : std::int32_t {
    SITE_MODE_SINGLE = 0,
    SITE_MODE_MAIN_STANDBY = 1,
    SITE_MODE_INTERFACE_PER_SITE = 2,
    SITE_MODE_MULTI_SITE = 3,
};

class ChannelObjectDbase : public PageObjectDbase {
public:
    static constexpr int kElementCount = 59;
    static constexpr int kDigitalIndicatorCount = 27;
    static constexpr int kAvailabilitySites = 6;
    static constexpr int kMostReceiverPositions = 64;

    // What one interface (one site) of the channel reports and keeps.
    struct ChannelDbaseInterfaceSpecificData {
        ChannelDbaseInterfaceSpecificData();
        virtual ~ChannelDbaseInterfaceSpecificData() = default;

        std::int32_t m_frequency = kStateNone;
        std::int32_t m_frequencyCount = 0;
        std::int32_t m_privateLine = kStateNone;
        std::int32_t m_privateLineCount = 0;
        std::int32_t m_encryptionMode = kStateNone;
        std::int32_t m_encryptionModeValue = 0;
        std::int32_t m_repeatDisable = kStateNone;
        std::int32_t m_takeover = kStateNone;
        std::int32_t m_wildcard1 = kStateNone;
        std::int32_t m_wildcard2 = kStateNone;
        std::int32_t m_wildcardCount = 0;  // 0 to 2
        // 6 and 7 select the two unit ID forms of a trunked interface; 2 and 5 come with an own unit ID.
        std::int32_t m_unitIdFormat = 0;
        std::int32_t m_interfaceType = INTERFACE_NONE;
        std::int32_t m_radioModel = 0;  // 0 to 4, for a mobile radio
        std::int32_t m_muteR2 = kStateNone;
        std::int32_t m_digitalEncryptionMode = kStateNone;  // 0 analog, 1 clear, 2 coded
        std::int32_t m_crossMode = kStateNone;
        std::int32_t m_phonePatchInhibit = kStateNone;
        std::int32_t m_scanControl = kStateNone;
        std::int32_t m_autoKey = kStateNone;
        std::int32_t m_keyIndex = kStateNone;
        std::int32_t m_keySelected = kStateNone;
        // Set by the configuration and by resetting the site's status; a new interface has none.
        std::int32_t m_keyStatus = kStateNone;
        std::int32_t m_keyMask = 0;                // bit n: key n + 1 is available
        std::uint8_t m_encryptionModeMask = 0;     // bit 0 analog, 1 clear, 2 coded
        std::int32_t m_indicatorOption = 0;
        std::int32_t m_menuItemMask = 0;
        std::uint16_t m_ownUnitId = 0;
        std::int32_t m_interfaceReady = 0;
        std::int32_t m_radioLinkState = 0;
        std::int32_t m_radioServiceState = 1;
        std::array<std::int32_t, kAvailabilitySites> m_siteAvailable{};
        std::array<ChanDigitalIndicatorState, kDigitalIndicatorCount> m_digitalIndicatorStates{};
        std::int32_t m_layoutVariant = 2;
        std::int32_t m_upDownMode = 0;
        std::vector<std::string> m_frequencyAliases;
        std::vector<std::string> m_controlHeadButtonAliases;
        std::vector<std::string> m_shortButtonAliases;
        std::vector<std::string> m_keyAliases;
        std::vector<std::string> m_talkgroupAliases;
        std::array<ChanElementsPosAndSizesEnum, kElementCount> m_elementPositions;
        // Receiver cell numbers by position; -1 marks an empty position.
        std::vector<std::int32_t> m_receiverCells;
        std::int32_t m_callState = kStateNone;  // 0 idle, 1 group call, 2 private call, 3 call alert
        std::int32_t m_callMode = kStateNone;   // of the next call: 1 group, 2 private, 3 call alert
        std::int32_t m_groupCallArea = kStateNone;
        std::int32_t m_talkgroup = kStateNone;  // 1 to the talkgroup count
        std::uint8_t m_talkgroupFlag = 0;
        std::uint8_t m_talkgroupCount = 0;
        std::int32_t m_groupCallModifier = kStateNone;
        std::int32_t m_privateCallState = kStateNone;
        std::string m_privateCallId;
        std::int32_t m_markerToneAvailable = 1;
    };

    // One emergency call seen on the channel; the activity log fills and reads it.
    struct ChannelDbaseEmergDB {
        std::uint8_t m_callType = 0;
        std::int32_t m_id1 = 0;
        std::int32_t m_id2 = 0;
        std::int32_t m_id3 = 0;
        std::int32_t m_id4 = 0;
        std::int32_t m_id5 = 0;
        std::uint8_t m_status = 0;
        std::uint16_t m_sequence = 0;
        std::array<std::uint32_t, 4> m_timeStamp{};
    };

    ChannelObjectDbase(int index, const std::string& name, int kindCode, int category);
    ~ChannelObjectDbase() override;

    // Empties the recent unit IDs and clears the display flags and the popup state.
    void ClearRuntimeState() override;
    // 2 while the channel is in emergency and accessible (when the setting asks for it).
    int GetTabAlertLevel(const VisibleRecordMap& visible) const override;
    // Undefined, no run-time state, one default interface.
    void Reset() override;

    bool IsAccessible() const { return m_accessible == 1; }
    bool IsInEmergency() const { return m_emergency != 0; }

    // Sites.
    void SetSiteMode(int mode);
    int GetSiteMode() const { return m_siteMode; }
    void SetSiteCount(int count);
    int GetSiteCount() const { return m_siteCount; }
    void SetCurrentSite(int site);
    int GetCurrentSite() const { return m_currentSite; }
    bool SiteInterfaceExists(int site) const;
    std::size_t GetInterfaceCount() const { return m_cAllSitesInterfaces.size(); }
    // The interface of a site, or null when the site has none.
    ChannelDbaseInterfaceSpecificData* GetSiteInterface(int site);
    const ChannelDbaseInterfaceSpecificData* GetSiteInterface(int site) const;
    ChannelDbaseInterfaceSpecificData& CurrentInterface() { return *m_currentInterface; }
    const ChannelDbaseInterfaceSpecificData& CurrentInterface() const { return *m_currentInterface; }

    // The receiver table of a site, kept by the receiver voting list. A site must be below the
    // site count and have an interface of its own; positions go up to 63.
    void SetSiteReceiverCell(int site, int position, int cell);
    void RemoveSiteReceiverCell(int site, int position);
    void ClearReceiverTables();
    // The cell at a position of the current interface's table, -1 when there is none.
    int GetReceiverCell(int position) const;
    // A site's table (empty for a site without an interface).
    std::vector<std::int32_t> GetSiteReceiverCells(int site) const;

    // The record's values; the message handlers write most of them directly.
    std::int32_t m_callIndicatorState = 0;
    std::int32_t m_transmitState = 0;
    std::int32_t m_patchState = 0;  // 0 none, 1 busy, 2 patch without memory, 3 to 12 patch 1 to 10
    std::int32_t m_aux1State = kStateNone;
    std::int32_t m_aux1Kind = 0;
    std::int32_t m_aux2State = kStateNone;
    std::int32_t m_aux2Kind = 0;
    std::int32_t m_muteState = 0;
    std::int32_t m_selected = 0;
    std::int32_t m_emergency = 0;
    unit_id_list m_recentUnitIds;
    std::uint8_t m_volume = 8;  // 0 to 15
    std::int32_t m_accessible = 0;
    std::int32_t m_transmitterMode = 0;  // 0 own transmitter, 1 receive only, 2 through another channel
    std::uint8_t m_transmitterChannel = 255;
    std::int32_t m_radioDisplayActive = 0;
    std::int32_t m_unitIdDisplayActive = 0;
    std::string m_radioDisplay1;
    std::string m_radioDisplay2;
    std::string m_radioDisplay3;
    std::string m_displayText;
    std::uint8_t m_talkgroupFlagShown = 0;
    std::string m_softKeyMenuText;
    std::string m_radioDisplay4;
    std::string m_radioDisplay5;
    std::int32_t m_aux1Value = 0;
    std::int32_t m_aux2Value = 0;
    std::int32_t m_txTimeoutActive = 0;
    std::int32_t m_txTimeoutWarning = 0;
    std::int32_t m_frequencyOption = 0;
    std::vector<std::string> m_siteNames;
    std::uint8_t m_markerToneState = 255;
    std::uint8_t m_markerToneChannel = 255;
    std::int32_t m_talkgroupDisplayShown = 0;
    std::int32_t m_temporaryDisplayActive = 0;
    std::int32_t m_popupState = 0;
    // Newest first.
    std::vector<ChannelDbaseEmergDB> m_emergencyEntries;

private:
    // The site's interface for the receiver table, or null when the site is refused.
    ChannelDbaseInterfaceSpecificData* ReceiverTableOf(int site);
    void PointCurrentAt(std::size_t element);

    std::int32_t m_currentSite = kStateNone;
    std::int32_t m_siteMode = SITE_MODE_SINGLE;
    std::int32_t m_siteCount = 1;
    std::vector<std::unique_ptr<ChannelDbaseInterfaceSpecificData>> m_cAllSitesInterfaces;
    ChannelDbaseInterfaceSpecificData* m_currentInterface = nullptr;
};
