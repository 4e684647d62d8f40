// The record of one radio channel (kind 100, indexes 0 to 127): what the central processor reports
// about the channel, what the console keeps for it, and its interfaces, one per site.
//
// State values: 0xFFFF means the interface has no such feature (or nothing is known), 0xFFFE that
// the feature exists and its state has not been reported yet; any other value is the state.
// Site indexes are 8 bits: every per-site operation takes the low 8 bits of its site argument.
#pragma once

#include "console/resources/page_object_dbase.h"
#include "console/services/caller_id_service.h"
#include "support/unit_id_list.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStdioFileEx;

inline constexpr std::int32_t kStateNone = 0xFFFF;
inline constexpr std::int32_t kStateNotReported = 0xFFFE;
// No Indicators alias: the text indicator shows no alias of the site.
inline constexpr int INVALID_ALIAS_INDEX = -1;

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
    // The number of the first digital indicator (element 0 of the state array).
    static constexpr int kFirstDigitalIndicator = 17;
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
        // 6 and 7 select the two unit ID forms of a trunked interface; 2 and 5 come with a caller-ID
        // time-out (m_callerIdTimeout).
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
        std::int32_t m_interfaceReady = 0;
        std::int32_t m_radioLinkState = 0;
        std::int32_t m_radioServiceState = 1;
        std::array<std::int32_t, kAvailabilitySites> m_siteAvailable{};
        std::array<ChanDigitalIndicatorState, kDigitalIndicatorCount> m_digitalIndicatorStates{};
        std::int32_t m_layoutVariant = 2;  // the initial size of the channel control, 0 to 2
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
        std::int32_t m_privateCallState = kStateNone;  // the call alert status, 0 to 10
        std::string m_privateCallId;
        std::int32_t m_markerToneAvailable = 1;
        // How long the activity log waits for a caller's report around a call, in ms: the channel
        // configuration gives it with unit-ID formats 2 and 5 (only values up to 60000); 0 and
        // 0xFFFF mean it does not wait.
        std::uint16_t m_callerIdTimeout = 0;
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

    using Interface = ChannelDbaseInterfaceSpecificData;
    using Texts = std::vector<std::string>;

    ChannelObjectDbase(int index, const std::string& name, int kindCode, int category);
    ~ChannelObjectDbase() override;

    // Empties the recent unit IDs and clears the display flags and the popup state.
    void ClearRuntimeState() override;
    // 2 while the channel is in emergency and accessible (when the setting asks for it).
    int GetTabAlertLevel(const VisibleRecordMap& visible) const override;
    // Undefined, no run-time state, one default interface with its default names.
    void Reset() override;

    bool IsAccessible() const { return m_accessible == 1; }
    bool IsInEmergency() const { return m_emergency != 0; }
    // Refreshes the page list when the channel's controllability changes.
    void SetAccessible(int accessible);

    // What the operator may do with the channel: defined, accessible and its current interface
    // works (for a radio, its link is up; for a trunked radio, it is also in service).
    bool CanControl() const;
    bool IsSiteControllable(int site) const;
    // Controllable, and a transmitter to key: its own, or a defined transmitter channel whose
    // interface is ready.
    bool IsTransmitAvailable() const;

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
    Interface* GetSiteInterface(int site);
    const Interface* GetSiteInterface(int site) const;
    Interface& CurrentInterface() { return *m_currentInterface; }
    const Interface& CurrentInterface() const { return *m_currentInterface; }
    // The site whose interface is current (0 when none is).
    int GetCurrentInterfaceSite() const;
    // Site 0 resets the whole record; site 1 drops back to a single site (answer 1).
    int ClearSiteInterface(int byIFIndex);
    // Forgets what a site reported, before its configuration is applied again.
    void ResetSiteStatus(int site);
    // The trunking values of a site become unknown (0xFFFF) or not yet reported (0xFFFE).
    void ResetSiteTrunkingState(int site, int value);

    // Per-site values. A site outside the interfaces is logged; a getter then answers -1 (the
    // marker tone 0) and a setter does nothing.
    int GetSiteFrequency(int site) const { return SiteValue(site, &Interface::m_frequency); }
    void SetSiteFrequency(int site, int value) { SetSiteValue(site, &Interface::m_frequency, value); }
    int GetSiteFrequencyCount(int site) const { return SiteValue(site, &Interface::m_frequencyCount); }
    void SetSiteFrequencyCount(int site, int value) { SetSiteValue(site, &Interface::m_frequencyCount, value); }
    int GetSitePrivateLine(int site) const { return SiteValue(site, &Interface::m_privateLine); }
    void SetSitePrivateLine(int site, int value) { SetSiteValue(site, &Interface::m_privateLine, value); }
    void SetSitePrivateLineCount(int site, int value) { SetSiteValue(site, &Interface::m_privateLineCount, value); }
    int GetSiteEncryptionMode(int site) const { return SiteValue(site, &Interface::m_encryptionMode); }
    int GetSiteEncryptionModeValue(int site) const { return SiteValue(site, &Interface::m_encryptionModeValue); }
    // The mode with the second value of its status.
    void SetSiteEncryptionMode(int site, int mode, int value = 0);
    int GetSiteRepeatDisable(int site) const { return SiteValue(site, &Interface::m_repeatDisable); }
    void SetSiteRepeatDisable(int site, int value) { SetSiteValue(site, &Interface::m_repeatDisable, value); }
    int GetSiteTakeover(int site) const { return SiteValue(site, &Interface::m_takeover); }
    void SetSiteTakeover(int site, int value) { SetSiteValue(site, &Interface::m_takeover, value); }
    int GetSiteWildcard1(int site) const { return SiteValue(site, &Interface::m_wildcard1); }
    int GetSiteWildcard2(int site) const { return SiteValue(site, &Interface::m_wildcard2); }
    // Wildcard 1 when `which` is 1, else wildcard 2.
    void SetSiteWildcard(int site, int which, int value)
    {
        SetSiteValue(site, which == 1 ? &Interface::m_wildcard1 : &Interface::m_wildcard2, value);
    }
    void SetSiteWildcardCount(int site, int value) { SetSiteValue(site, &Interface::m_wildcardCount, value); }
    int GetSiteUnitIdFormat(int site) const { return SiteValue(site, &Interface::m_unitIdFormat); }
    void SetSiteUnitIdFormat(int site, int value) { SetSiteValue(site, &Interface::m_unitIdFormat, value); }
    int GetSiteInterfaceType(int site) const { return SiteValue(site, &Interface::m_interfaceType); }
    void SetSiteInterfaceType(int site, int value);
    int GetSiteRadioModel(int site) const { return SiteValue(site, &Interface::m_radioModel); }
    void SetSiteRadioModel(int site, int value) { SetSiteValue(site, &Interface::m_radioModel, value); }
    int GetSiteMuteR2(int site) const { return SiteValue(site, &Interface::m_muteR2); }
    void SetSiteMuteR2(int site, int value) { SetSiteValue(site, &Interface::m_muteR2, value); }
    int GetSiteDigitalEncryptionMode(int site) const { return SiteValue(site, &Interface::m_digitalEncryptionMode); }
    void SetSiteDigitalEncryptionMode(int site, int value)
    {
        SetSiteValue(site, &Interface::m_digitalEncryptionMode, value);
    }
    int GetSiteCrossMode(int site) const { return SiteValue(site, &Interface::m_crossMode); }
    void SetSiteCrossMode(int site, int value) { SetSiteValue(site, &Interface::m_crossMode, value); }
    int GetSitePhonePatchInhibit(int site) const { return SiteValue(site, &Interface::m_phonePatchInhibit); }
    void SetSitePhonePatchInhibit(int site, int value) { SetSiteValue(site, &Interface::m_phonePatchInhibit, value); }
    int GetSiteScanControl(int site) const { return SiteValue(site, &Interface::m_scanControl); }
    void SetSiteScanControl(int site, int value) { SetSiteValue(site, &Interface::m_scanControl, value); }
    int GetSiteAutoKey(int site) const { return SiteValue(site, &Interface::m_autoKey); }
    void SetSiteAutoKey(int site, int value) { SetSiteValue(site, &Interface::m_autoKey, value); }
    int GetSiteKeyIndex(int site) const { return SiteValue(site, &Interface::m_keyIndex); }
    void SetSiteKeyIndex(int site, int value) { SetSiteValue(site, &Interface::m_keyIndex, value); }
    int GetSiteKeySelected(int site) const { return SiteValue(site, &Interface::m_keySelected); }
    void SetSiteKeySelected(int site, int value) { SetSiteValue(site, &Interface::m_keySelected, value); }
    void SetSiteKeyStatus(int site, int value) { SetSiteValue(site, &Interface::m_keyStatus, value); }
    int GetSiteKeyMask(int site) const { return SiteValue(site, &Interface::m_keyMask); }
    void SetSiteKeyMask(int site, int high, int low) { SetSiteValue(site, &Interface::m_keyMask, high * 256 + low); }
    int GetSiteEncryptionModeMask(int site) const { return SiteValue(site, &Interface::m_encryptionModeMask); }
    void SetSiteEncryptionModeMask(int site, int value) { SetSiteValue(site, &Interface::m_encryptionModeMask, value); }
    // The title-bar option of the site's channel control (0 or 1).
    int GetSiteIndicatorOption(int site) const { return SiteValue(site, &Interface::m_indicatorOption); }
    void SetSiteIndicatorOption(int site, int value) { SetSiteValue(site, &Interface::m_indicatorOption, value); }
    // The initial size of the site's channel control: 0 small (one row of indicators), 1 medium,
    // 2 full.
    int GetSiteChannelSize(int site) const { return SiteValue(site, &Interface::m_layoutVariant); }
    void SetSiteChannelSize(int site, int value) { SetSiteValue(site, &Interface::m_layoutVariant, value); }
    int GetSiteMenuItemMask(int site) const { return SiteValue(site, &Interface::m_menuItemMask); }
    void SetSiteMenuItemMask(int site, int value) { SetSiteValue(site, &Interface::m_menuItemMask, value); }
    int GetSiteUpDownMode(int site) const { return SiteValue(site, &Interface::m_upDownMode); }
    void SetSiteUpDownMode(int site, int value) { SetSiteValue(site, &Interface::m_upDownMode, value); }
    void SetSiteCallerIdTimeout(int site, int value) { SetSiteValue(site, &Interface::m_callerIdTimeout, value); }
    void SetSiteReady(int site, int value);
    void SetSiteRadioLinkState(int site, int value);
    void SetSiteServiceState(int site, int value) { SetSiteValue(site, &Interface::m_radioServiceState, value); }
    // Elements 0 to 58; -1 or nothing for any other.
    int GetSiteIndicatorPosition(int site, int element) const;
    void SetSiteIndicatorPosition(int site, int element, int position);
    int GetSiteCallState(int site) const { return SiteValue(site, &Interface::m_callState); }
    void SetSiteCallState(int site, int value) { SetSiteValue(site, &Interface::m_callState, value); }
    int GetSiteCallMode(int site) const { return SiteValue(site, &Interface::m_callMode); }
    void SetSiteCallMode(int site, int value) { SetSiteValue(site, &Interface::m_callMode, value); }
    int GetSiteGroupCallArea(int site) const { return SiteValue(site, &Interface::m_groupCallArea); }
    void SetSiteGroupCallArea(int site, int value) { SetSiteValue(site, &Interface::m_groupCallArea, value); }
    int GetSiteTalkgroup(int site) const { return SiteValue(site, &Interface::m_talkgroup); }
    void SetSiteTalkgroup(int site, int talkgroup, int flag);
    int GetSiteTalkgroupCount(int site) const { return SiteValue(site, &Interface::m_talkgroupCount); }
    void SetSiteTalkgroupCount(int site, int value) { SetSiteValue(site, &Interface::m_talkgroupCount, value); }
    int GetSiteGroupCallModifier(int site) const { return SiteValue(site, &Interface::m_groupCallModifier); }
    void SetSiteGroupCallModifier(int site, int value) { SetSiteValue(site, &Interface::m_groupCallModifier, value); }
    int GetSitePrivateCallState(int site) const { return SiteValue(site, &Interface::m_privateCallState); }
    // Kept only for the unit ID form that has private call states (format 7), else 0xFFFF.
    void SetSitePrivateCallValue(int site, int value);
    void SetSitePrivateCallId(int site, const std::string& text);
    int GetSiteMarkerTone(int site) const { return SiteValue(site, &Interface::m_markerToneAvailable, 0); }
    void SetSiteMarkerTone(int site, int value) { SetSiteValue(site, &Interface::m_markerToneAvailable, value); }

    // The current interface's values (the record always has a current interface).
    int GetCallMode() const { return m_currentInterface->m_callMode; }
    // The call alert status (0 to 10) of the next call.
    int GetStatusValue() const { return m_currentInterface->m_privateCallState; }
    int GetGroupCallArea() const { return m_currentInterface->m_groupCallArea; }
    int GetTalkgroup() const { return m_currentInterface->m_talkgroup; }
    int GetTalkgroupCount() const { return m_currentInterface->m_talkgroupCount; }
    int GetGroupCallModifier() const { return m_currentInterface->m_groupCallModifier; }
    int GetTalkgroupFlag() const { return m_currentInterface->m_talkgroupFlag; }
    std::string GetPrivateCallId() const { return m_currentInterface->m_privateCallId; }

    // The receiver table of a site, kept by the receiver voting list. A site must be below the
    // site count and have an interface of its own; positions go up to 63.
    void SetSiteReceiverCell(int site, int position, int cell);
    void RemoveSiteReceiverCell(int site, int position);
    void ClearReceiverTables();
    // The cell at a position of the current interface's table, -1 when there is none.
    int GetReceiverCell(int position) const;
    // The number of positions in the current interface's table.
    int GetReceiverCount() const;
    // A site's table (empty for a site without an interface).
    std::vector<std::int32_t> GetSiteReceiverCells(int site) const;

    // Emergency calls, newest first: one made of a caller's report (call type, ID format, the three
    // words of the unit ID, the ID extension as its source, the second code as its sub-kind and
    // the number) and the report's time stamp.
    void AddEmergencyEntry(const CallerIdDetectRecord& record, const std::array<std::uint32_t, 4>& timeStamp);
    // True for every entry of a trunked interface, else when the entry's unit ID is the ID; false
    // for a position outside the entries.
    bool EmergencyEntryMatches(int position, std::int32_t id) const;

    // Adds a caller's unit ID with its alias to the recent unit IDs: the trunked radio's ID text
    // for a trunked interface, else the number the first four bytes hold (machine order).
    void AddUnitIdAlias(const std::string& alias, const std::array<std::uint8_t, 12>& unitId);

    // The record's section of the console configuration file: the volume, the site names and,
    // per site, the layout and the aliases that differ from their defaults. The configuration
    // file's code defines them. ReadRecord reads what follows the section's header and index
    // lines; ReadSiteNameSection answers false only for a code that names no version.
    void WriteRecord(CStdioFileEx& file) const;
    void ReadRecord(CStdioFileEx& file, int code);
    bool ReadSiteNameSection(CStdioFileEx& file, int code, int siteCount);

    // Commands to the central processor: message 42 (every interface) and message 75 (trunked
    // interfaces). A guarded command sends nothing unless CanControl; the others always go (the
    // features window offers them only where the interface has the feature). The record's state
    // changes with the status that follows, except the volume.
    void SendTransmit(int on);
    void SendMuteToggle();
    void SendFrequencySelect(int frequency);
    void SendSiteSelect(int site);
    void SendPrivateLineSelect(int line);
    void SendEncryptionToggle();
    void SendRepeatDisableToggle();
    void SendTakeoverToggle();
    // Wildcard 1 or 2.
    void SendWildcardSelect(int which);
    // Auxiliary I/O 0 (the first) or 1.
    void SendAuxIoButton(int number, int pressed);
    void SendControlHeadKey(int keyCode, int pressed);
    void SendMuteR2Toggle();
    // True when sent (the channel could be controlled).
    bool SendEncryptionModeSelect(int mode);
    void SendPhonePatchInhibitToggle();
    void SendScanControlToggle();
    // A 0-based key (CKR).
    void SendKeySelect(int key);
    void SendAutoKeyToggle();
    void SendKeyIndexToggle();
    void SendMarkerToneToggle();
    // Stores the volume (0 to 15), requests it and redraws the channel's views.
    void SetVolume(int level);
    // In a multi-site channel whose current site cannot be used, selects the first site that can.
    void SelectAvailableSite();

    // The first four bytes of a trunking command: 0, the sub-command, the channel and the site
    // (the current one unless the channel has a single site).
    std::vector<std::uint8_t> BuildCommandHeader(int command) const;
    void SendTalkgroupSelect(int talkgroup);
    void SendGroupCallAreaSelect();
    void SendCallModeSelect(int mode);
    // For a given site rather than the current one.
    void SendCallModeSelect(int mode, int site);
    void SendGroupCallModifierSelect();
    // Nothing is sent when the unit ID text is not valid for the interface's unit-ID format.
    void SendPrivateCall(const std::string& unitId);
    void SendStatusSelect(int status);
    void SendExitActiveService();
    void SendPrivateCallTransmit(const std::string& unitId);

    // Checks a site's layout settings against what its interface offers: the indicator option,
    // the up/down mode, the elements shown and the menu items.
    void ValidateSiteSettings(int site);
    void ValidateIndicatorOption(int site);
    void ValidateUpDownMode(int site);
    void ValidateElementLayout(int site);
    void ValidateMenuItemMask(int site);
    // The menu items the site's interface can serve.
    std::uint32_t GetCapabilityMask(int site) const;
    // The layout settings of a new interface.
    static void ResetElementLayout(Interface& data);

    // Aliases of a site's frequencies, control-head buttons, short buttons, keys and talkgroups.
    // A site outside the interfaces is logged; a getter then answers an empty list.
    const Texts& GetSiteFrequencyAliases(int site) const { return SiteTexts(site, &Interface::m_frequencyAliases); }
    const Texts& GetSiteButtonAliases(int site) const { return SiteTexts(site, &Interface::m_controlHeadButtonAliases); }
    const Texts& GetSiteShortButtonAliases(int site) const { return SiteTexts(site, &Interface::m_shortButtonAliases); }
    const Texts& GetSiteKeyAliases(int site) const { return SiteTexts(site, &Interface::m_keyAliases); }
    const Texts& GetSiteTalkgroupAliases(int site) const { return SiteTexts(site, &Interface::m_talkgroupAliases); }
    void SetSiteFrequencyAliases(int site, const Texts& aliases) { SetSiteTexts(site, &Interface::m_frequencyAliases, aliases); }
    void SetSiteButtonAliases(int site, const Texts& aliases)
    {
        SetSiteTexts(site, &Interface::m_controlHeadButtonAliases, aliases);
    }
    void SetSiteShortButtonAliases(int site, const Texts& aliases)
    {
        SetSiteTexts(site, &Interface::m_shortButtonAliases, aliases);
    }
    void SetSiteKeyAliases(int site, const Texts& aliases) { SetSiteTexts(site, &Interface::m_keyAliases, aliases); }
    // Rebuilds the talkgroup display when the site is the one in use.
    void SetSiteTalkgroupAliases(int site, const Texts& aliases);

    int GetButtonCount(int site) const;
    int GetShortButtonCount(int site) const;
    int GetKeyAliasCount(int site) const;
    // The short button a control-head key code stands for on a mobile radio, or -1.
    int GetShortButtonIndex(int site, int keyCode) const;
    std::string GetShortButtonAlias(int site, int keyCode) const;
    std::string GetCurrentShortButtonAlias(int keyCode) const;
    static std::string GetDefaultButtonAlias(int model, int button);
    static std::string GetDefaultShortButtonAlias(int model, int button);
    static std::string GetShortButtonName(int model, int button);

    // Grows or shrinks the list to `count`; new entries get the format with their 1-based number.
    static void FillDefaultAliases(Texts& aliases, int count, const std::string& format);
    void ResetFrequencyAliases(int site);
    void ResetTalkgroupAliases(int site);
    void ResetKeyAliases(int site);
    void ResetMobileAliases(int site);
    void ResetSiteAliases(int site);
    // Gives the sites without a name their default name (every site when `clear`).
    void ResetSiteNames(int clear);
    void ResetAliasesToDefaults();

    std::string GetDisplayText() const { return m_displayText; }
    // The caller text shown for the channel (m_radioDisplay2).
    std::string GetCallerIdText() const { return m_radioDisplay2; }
    std::string GetMenuDisplayText() const { return m_softKeyMenuText; }
    std::string GetSecondDisplayText() const { return m_radioDisplay4; }
    std::string GetThirdDisplayText() const { return m_radioDisplay5; }
    // The current interface's state of a digital indicator (numbers 17 and above); a number
    // outside the state array is logged and answers 0xFFFF.
    int GetIndicatorStateAt(int indicator) const;
    // The Indicators alias that a text indicator of a mobile radio site shows: model 0 maps the
    // indicators 25 to 30, models 1 and 2 the indicators 28 to 33, onto 0 to 5; an index the site
    // has no alias for is logged. INVALID_ALIAS_INDEX for any other site or indicator.
    int GetIndicatorAliasIndex(int site, int indicator) const;
    // The text a text indicator (25 to 33) shows at the current site: its Indicators alias, or an
    // empty text when it has none.
    std::string GetDigitalIndicatorText(int indicator) const;
    // Label 0 to 4 of a soft-key menu ("^A^B^C^D^E"), or empty.
    std::string GetSoftKeyLabel(int n) const;
    std::string GetInterfaceTypeText(int site) const;
    // The private caller's ID, or its alias when the caller-ID directory holds one.
    std::string GetPrivateCallDisplay() const;
    // Rebuilds the display text from the current interface's call state and talkgroup.
    void UpdateTalkgroupDisplay(int clear);
    // Shows a status text in the soft-key menu line for ten seconds.
    void StartTemporaryDisplay();
    // Restarts the main window's timer base + channel index.
    void RestartTimer(unsigned base, unsigned periodMs) const;
    void RefreshTrunkedDisplay();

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
    // Set while a call detected on the channel is shown (the call-active flag).
    std::int32_t m_radioDisplayActive = 0;
    // Set while a caller's ID is shown, until the main window's timer 4000 + index ends it.
    std::int32_t m_unitIdDisplayActive = 0;
    // The channel's own caller-ID display setting: 1 shows the callers reported on it even when
    // the console does not show them on every channel.
    std::int32_t m_callerIdDisplay = 0;
    std::string m_radioDisplay1;
    // The caller text: the caller shown on the channel (views redraw it on update kind 62).
    std::string m_radioDisplay2;
    std::string m_radioDisplay3;
    std::string m_displayText;
    std::uint8_t m_talkgroupFlagShown = 0;
    std::string m_softKeyMenuText;
    std::string m_radioDisplay4;  // the second display text
    std::string m_radioDisplay5;  // the third display text
    std::int32_t m_aux1Value = 0;
    std::int32_t m_aux2Value = 0;
    // The transmit time-out: its indication (shown for a while) and the time-out itself.
    std::int32_t m_txTimeoutIndication = 0;
    std::int32_t m_txTimeout = 0;
    // The cross-busy value the central processor reports for the channel.
    std::int32_t m_crossBusy = 0;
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
    // The site's interface, logged when the site has none.
    Interface* SiteData(int site);
    const Interface* SiteData(int site) const;
    template <typename Field>
    int SiteValue(int site, Field Interface::*field, int missing = -1) const
    {
        const Interface* data = SiteData(site);
        return data ? static_cast<int>(data->*field) : missing;
    }
    template <typename Field>
    void SetSiteValue(int site, Field Interface::*field, int value)
    {
        if (Interface* data = SiteData(site))
            data->*field = static_cast<Field>(value);
    }
    const Texts& SiteTexts(int site, Texts Interface::*field) const;
    void SetSiteTexts(int site, Texts Interface::*field, const Texts& texts);
    // Runs the change and refreshes the page list when it changed the site's controllability.
    template <typename Change>
    void ChangingControllability(bool (ChannelObjectDbase::*test)(int) const, int site, Change change);
    bool CanControlSite(int) const { return CanControl(); }
    void SendChannelCommand(std::vector<std::uint8_t> payload) const;
    void SendGuardedCommand(std::vector<std::uint8_t> payload) const;
    void SendTrunkingCommand(int command, std::vector<std::uint8_t> arguments) const;
    void SendTrunkingCommand(std::vector<std::uint8_t> header, const std::vector<std::uint8_t>& arguments) const;
    void SendPrivateCallCommand(int command, const std::string& unitId) const;
    bool ElementAllowed(int element, const Interface& data) const;
    // The site's interface for the receiver table, or null when the site is refused.
    Interface* ReceiverTableOf(int site);
    void PointCurrentAt(std::size_t element);

    std::int32_t m_currentSite = kStateNone;
    std::int32_t m_siteMode = SITE_MODE_SINGLE;
    std::int32_t m_siteCount = 1;
    std::vector<std::unique_ptr<ChannelDbaseInterfaceSpecificData>> m_cAllSitesInterfaces;
    ChannelDbaseInterfaceSpecificData* m_currentInterface = nullptr;
};

// The main window's timer that ends a channel's temporary display: base + channel index.
inline constexpr unsigned kTemporaryDisplayTimer = 9000;
inline constexpr unsigned kTemporaryDisplayMs = 10000;
// What the main window does when that timer fires for a channel.
void OnTemporaryDisplayTimer(int channelIndex);
