// The base of every resource record: one radio channel, line, function button, general I/O
// point, list, page button, speed-dial button or fire amplifier, found by (kind code, index).
// Records mirror the central processor's configuration and state; the views on the pages are
// bound to them by that pair. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// For each kind code, the indexes of the records with a view on a resource pane that is visible
// now (a visible summary list's channels under kind 100).
using VisibleRecordMap = std::map<int, std::set<int>>;

// Kind codes (the same numbers travel in messages and the configuration file).
enum KindCode : int {
    KIND_CHANNEL = 100,
    KIND_TELEPHONE = 102,
    KIND_INTERCOM = 103,
    KIND_ALERT = 104,
    KIND_ALL_MUTE = 105,
    KIND_BASE_INTERCOM = 106,
    KIND_COMMON_TRANSMIT = 108,
    KIND_DIAL_LIST = 110,
    KIND_PAGE_LIST = 114,
    KIND_HOLD = 115,
    KIND_MANUAL_PAGE = 119,
    KIND_PUBLIC_ADDRESS = 120,
    KIND_RELEASE = 122,
    KIND_PATCH = 124,
    KIND_SUMMARY_LIST = 134,
    KIND_RECEIVER_LIST = 135,
    KIND_RING = 151,
    KIND_FLASH = 152,
    KIND_MONITOR = 153,
    KIND_SAFETY = 154,
    KIND_SUPERVISORY = 155,
    KIND_PHONE_ICOM = 156,
    KIND_ALARM = 157,
    KIND_GENERAL_IO = 158,
    KIND_MSEL_TX = 159,
    KIND_MSEL = 160,
    KIND_PHONE_ASSIST = 161,
    KIND_RADIO_ASSIST = 162,
    KIND_CALL_DIRECTOR = 163,
    KIND_PAGE_BUTTON = 167,
    KIND_SPEED_DIAL = 168,
    KIND_HEADSET_SPLIT = 169,
    KIND_PP_APB = 170,
    KIND_PP_MSEL = 171,
    KIND_FIRE_AMP = 172,
    KIND_FIRE_AMP_MSEL = 173,
    KIND_FIRE_AMP_APB = 174,
    KIND_FIRE_AMP_UNSELECT = 175,
};

// Categories: the eight lists of the database.
enum Category : int {
    CATEGORY_CHANNEL = 0,
    CATEGORY_GENERAL_IO = 1,
    CATEGORY_LINE = 2,
    CATEGORY_FUNCTION = 3,
    CATEGORY_PAGING = 4,
    CATEGORY_LIST = 5,
    CATEGORY_SPEED_DIAL = 6,
    CATEGORY_FIRE_AMP = 7,
};

class PageObjectDbase {
public:
    PageObjectDbase(int index, const std::string& name, int kindCode, int category);
    virtual ~PageObjectDbase();
    PageObjectDbase(const PageObjectDbase&) = delete;
    PageObjectDbase& operator=(const PageObjectDbase&) = delete;

    // Forgets the run-time state (calls, rings, selections) and keeps the configuration.
    virtual void ClearRuntimeState() {}
    // The record's alert for its page's tab: 0 none, 1 a line rings, 2 a channel in emergency.
    virtual int GetTabAlertLevel(const VisibleRecordMap& visible) const;
    // Removes every view of the record from the pages and the docked bar, then resets it.
    void RemoveFromPages();
    // Back to the state after construction: no views, defined and enabled.
    virtual void Reset();

    // Asks the main window to repaint the record's views (after a name or value changed).
    void InvalidateViews() const;

    // Enabled only while defined.
    void SetEnabled(bool enabled);
    // Keeps the database's defined count of the kind in step.
    void SetDefined(bool defined);

    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetIndex() const { return m_index; }
    int GetKindCode() const { return m_kindCode; }
    int GetCategory() const { return m_category; }
    bool IsEnabled() const { return m_enabled; }
    bool IsDefined() const { return m_defined; }
    std::uint16_t GetViewCount() const { return m_viewCount; }
    void AddView() { ++m_viewCount; }
    void RemoveView()
    {
        if (m_viewCount > 0)
            --m_viewCount;
    }
    // The state of the record classes that keep one (a function button's status).
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }

protected:
    // The defined flag as the constructor and resets set it, keeping the count in step.
    void MarkDefined();

private:
    std::string m_name;
    int m_index;
    std::uint16_t m_viewCount = 0;
    int m_kindCode;
    int m_category;
    bool m_enabled = false;
    bool m_defined = false;
    int m_state = 0;
};
