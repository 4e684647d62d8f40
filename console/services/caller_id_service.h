// What the console's lower parts use of caller ID and the activity log: the activity-log window,
// the caller-ID directory, and the private-ID texts of the trunked radios. The base does nothing:
// no window, no directory, every private ID invalid.
#pragma once

#include "ibpp/caller_id_record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A caller identified on a channel, as the central processor reports it.
struct CallerIdDetectRecord {
    std::uint8_t channel = 0;
    std::array<std::uint8_t, 12> unitId{};
    std::uint8_t unitIdExtension = 0;
    std::uint8_t qualifier = 0;
    std::uint8_t callType = 0;
    std::uint32_t unitIdType = 0;
    std::uint8_t value = 0;
    std::uint16_t number = 0;
    std::uint32_t timeGiven = 0;
    std::uint32_t secondFlag = 0;
    std::uint8_t code = 0;
    std::uint8_t secondCode = 0;
};

// The local time the activity log stamps entries with.
struct ActivityLogTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class ActivityLogService {
public:
    virtual ~ActivityLogService() = default;
    // The filter tabs are built again from the tab setting; the mode says what becomes of the sort
    // order: 0 kept and saved, 1 kept, 2 the saved one back, 3 the default one.
    virtual void ApplyTabSettings(int /*mode*/) {}
    // The widths of the visible columns go into the column-width settings.
    virtual void SaveColumnWidths() {}
    // The start (event 1) or end (0) of a call; `stopped` becomes true when it stopped the
    // trailing time-out of a matching call.
    virtual void OnCallDetect(int /*channel*/, int /*event*/, const ActivityLogTime& /*time*/, bool& /*stopped*/) {}
    // True when the caller is to be shown on the channel.
    virtual bool OnCallerIDDetect(const CallerIdDetectRecord& /*record*/, const ActivityLogTime& /*time*/) { return false; }
    virtual void OnChannelChanged(int /*channel*/) {}
    // When the window shows the details of the channel, they are shown again.
    virtual void RefreshDetail(int /*channel*/) {}
    // The call-detect lead and trail time-outs of a channel ran out (main-window timers 1000 + n
    // and 7000 + n).
    virtual void OnLeadTimeout(int /*channel*/) {}
    virtual void OnTrailTimeout(int /*channel*/) {}
    virtual void RemoveChannelEntries(int /*channel*/) {}
    virtual void RestoreChannelEntries(int /*channel*/) {}
    // The window's lists are refreshed and repainted (it is posted the request).
    virtual void RefreshLists() {}
    // At logout: the pending entries go to the day file and the lists empty.
    virtual void Logout(bool /*fullReset*/) {}
    virtual void UseTimeFormat(bool /*twentyFourHour*/) {}
};

class CallerIdDirectoryService {
public:
    virtual ~CallerIdDirectoryService() = default;
    // Appends to `found` the entries that match the filter: each non-empty text of the filter is
    // contained in the entry's (any case; with `idPrefix` the ID must begin with it), and a
    // channel other than CallerIDRecord::kNoChannel equals the entry's exactly (-1 is no
    // wildcard). 1 when an entry was appended, else 0; an empty filter finds nothing.
    virtual int FindRecords(const CallerIDRecord& /*filter*/, std::vector<CallerIDRecord>& /*found*/, bool /*idPrefix*/)
    {
        return 0;
    }
    // The alias of the caller with that ID and type (any case) on the channel or on any; empty
    // when none.
    virtual bool FindAlias(const std::string& /*type*/, const std::string& /*id*/, int /*channel*/, std::string& /*alias*/)
    {
        return false;
    }
    virtual bool SaveLocal() { return false; }
    // Writes the whole directory to the file at the path; true when it was written.
    virtual bool SaveAs(const std::string& /*path*/) { return false; }
};

class CallerIdService {
public:
    virtual ~CallerIdService() = default;
    // The activity log window while it exists, else null.
    virtual ActivityLogService* ActivityLog() { return nullptr; }
    // Makes the activity log window and gives it to the main window's activity log pane (once,
    // after the main window is shown).
    virtual void CreateActivityLogWindow() {}
    // The texts the activity log builds from a caller's report: the primary (ID) text, "Bad ID"
    // when none can be built; the detail text; the private-call text.
    virtual std::string FormatPrimaryText(const CallerIdDetectRecord& /*record*/) { return "Bad ID"; }
    virtual std::string FormatDetailText(const CallerIdDetectRecord& /*record*/) { return {}; }
    virtual std::string FormatPrivateCallText(const CallerIdDetectRecord& /*record*/) { return {}; }
    virtual CallerIdDirectoryService* Directory() { return nullptr; }
    // The caller-ID directory of the settings' kind (1 local file, 2 server) is made and opened
    // at start-up (any earlier one goes first), and goes when the program ends.
    virtual void OpenDirectory(int /*kind*/) {}
    virtual void CloseDirectory() {}
    // The database exists and reports itself usable.
    virtual bool IsDirectoryUsable() const { return false; }
    // The modeless caller-ID dialog: made on first use, else moved back into its work area.
    virtual void ShowCallerIdDialog() {}
    // The caller-ID dialog, when open, is destroyed (before a reload and at logout).
    virtual void CloseCallerIdDialog() {}

    // Private IDs of the trunked radios (ID type 6 or 7): 1 and the packed form, else 0.
    virtual int GetPrivateIdStruct(int /*idType*/, const std::string& /*text*/, std::array<std::uint8_t, 12>& /*packed*/)
    {
        return 0;
    }
    // The text of a packed private ID; "Bad ID" and 0 when it is not valid.
    virtual int PrivateIdStructToText(int /*idType*/, const std::array<std::uint8_t, 12>& /*packed*/, std::string& text)
    {
        text = "Bad ID";
        return 0;
    }
    // 0 when the text is a valid private ID of the type, an error code otherwise.
    virtual int ValidatePrivateIdText(int /*idType*/, const std::string& /*text*/) { return 11; }
};
