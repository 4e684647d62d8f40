// What the console's lower parts use of paging and speed dial: the manual paging, page list and
// speed-dial dialogs and the page history window. The base does nothing: no dialog exists.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class MessageTarget;
}

// The message that makes the page list start the page of a page button (wparam its index).
inline constexpr unsigned WM_PAGE_LIST_START_PAGE = 0x84C9;

// The local date and time a page history record was shown.
struct PageHistTime {
    int year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// One sent page as the page history shows it and files it.
struct CPageHistData {
    enum Status : int { kStandby = 0, kPass = 1, kFail = 2, kTimedOut = 3 };

    std::string type;     // "Manual", "Voice Ann" or the page list's own texts
    int formatIndex = 0;  // for a manual page the format's slot (0 to 31, 254 custom, 255 none)
    std::string format;   // the format's name, "Custom" or "---"
    std::string code;     // the code sent, or "---"
    int channel = 255;    // the channel index; 255 the console's selected channel
    int frequency = 255;  // 0 default, 1 to n a frequency of the channel; 255 the selected one's
    int status = kFail;
    PageHistTime time;     // set when the record is shown
    bool completed = false;  // a voice-annotation record

    // Every field of `other`.
    void CopyFrom(const CPageHistData& other) { *this = other; }
};

class ManualPageDialogService {
public:
    virtual ~ManualPageDialogService() = default;
    // Drops what the user was doing in it and hides it.
    virtual void Dismiss() {}
    virtual void FillFrequencyList() {}
    // 0 idle; 255 from Send until the central processor reports, then the state it reports (1
    // to 4; 4 leaves the dialog usable).
    virtual int GetPagingState() const { return 0; }
    virtual void OnPageAnswer(int /*answer*/, int /*zero*/, bool /*more*/) {}
    virtual void OnVoiceAnnotationAnswer(int /*zero*/) {}
    // Its buttons follow the paging states of both paging dialogs.
    virtual void UpdateControls() {}
    virtual void RemovePageFormat(int /*index*/) {}
    virtual void RemoveCustomPage(int /*position*/) {}
    virtual void SetCustomPage(int /*position*/, const std::string& /*code*/, int /*value*/) {}
    virtual void SetPageFormat(int /*index*/, const std::string& /*name*/, int /*type*/, int /*parameter1*/,
                               int /*parameter2*/, int /*parameter3*/)
    {
    }
    virtual void SetPagingStatus(int /*state*/, const std::string& /*text*/) {}
    virtual void ShowLastInboundId(int /*channel*/, int /*format*/, int /*idKind*/, std::uint32_t /*unitId*/, int /*mode*/) {}
    virtual void Logout(bool /*fullReset*/) {}
    // The menu's manual page command: shown (centred), or moved back into its work area.
    virtual bool IsVisible() const { return false; }
    virtual void ShowDialog() {}
    virtual void MoveIntoWorkArea() {}
    // Takes the live-update messages.
    virtual platform::MessageTarget* Target() { return nullptr; }
};

class PageListDialogService {
public:
    virtual ~PageListDialogService() = default;
    // Drops what the user was doing in it and hides it.
    virtual void Dismiss() {}
    // 0 idle; 255 while a page stack is sent; other values while sending.
    virtual int GetPagingState() const { return 0; }
    // The answer to the page with those 1-based stack and member numbers (`result` not 0:
    // passed); `more` while the completion byte says more answers follow for it.
    virtual void OnPageAnswer(int /*result*/, int /*stack*/, int /*member*/, bool /*more*/) {}
    // The central processor's selected channel, which starts the sending of the stack.
    virtual void OnSelectedChannelAnswer(int /*channel*/) {}
    virtual void OnVoiceAnnotationAnswer(int /*stack*/, int /*member*/) {}
    virtual void RefreshEntries() {}
    // Its buttons follow the paging states of both paging dialogs.
    virtual void UpdateControls() {}
    // The menu's page list command and the layout mode.
    virtual bool IsVisible() const { return false; }
    virtual void ShowDialog() {}
    virtual void MoveIntoWorkArea() {}
    virtual void AdjustForLayoutMode(bool /*layoutMode*/) {}
    virtual void ReloadPageList() {}
    virtual void SetPageButtonIndex(int /*index*/) {}
    // The page button whose click started the page being sent; 0xFFFF while none did.
    virtual int GetPageButtonIndex() const { return 0xFFFF; }
    // Whether the page list entry bound to the page button exists and can be sent (buttons of 512
    // and above have none).
    virtual bool IsPageButtonEntryValid(int /*button*/) const { return false; }
    // Its Abort button (command 1110): stops the page being sent.
    virtual void OnAbort() {}
    // WM_PAGE_LIST_START_PAGE sent to it at once: sends the entry bound to the page button.
    virtual void OnSendPageButton(int /*button*/) {}
    // The state of the page list's sending (0 to 4) and its status text.
    virtual void SetPagingStatus(int /*state*/, const std::string& /*text*/) {}
    // Takes WM_PAGE_LIST_START_PAGE and the live-update messages.
    virtual platform::MessageTarget* Target() { return nullptr; }
    // The page list's entry editor while it is open, which takes the live-update messages.
    virtual platform::MessageTarget* EditEntryDialogTarget() { return nullptr; }
};

// The speed-dial list's five column widths, in percent of the list's width.
using SpeedDialColumnWidths = std::array<std::uint8_t, 5>;

class SpeedDialDialogService {
public:
    virtual ~SpeedDialDialogService() = default;
    // Drops what the user was doing in it and hides it.
    virtual void Dismiss() {}
    // The widths the dialog keeps; the list shows them after ApplyColumnWidths.
    virtual SpeedDialColumnWidths GetColumnWidths() const { return {25, 24, 10, 30, 10}; }
    virtual void SetColumnWidths(const SpeedDialColumnWidths& /*widths*/) {}
    // The widths the list shows now become the kept ones.
    virtual void TakeColumnWidthsFromList() {}
    // Its window is shown.
    virtual bool IsVisible() const { return false; }
    // Moved back into view; following the layout mode.
    virtual void BringIntoView() {}
    virtual void AdjustForLayoutMode() {}
    virtual void ApplyColumnWidths() {}
    virtual void RefreshAllEntries() {}
    virtual void RefreshLineKeypad() {}
    virtual void RefreshLineKeypadName() {}
    virtual void ReloadSpeedDialFile() {}
    virtual void SetDialling(bool /*dialling*/) {}
    // A speed dial is in progress.
    virtual bool IsDialling() const { return false; }
    // The row of the first list entry, searched tab by tab and row by row, that is bound to the
    // speed-dial button, with its tab in `tab`; -1 when none is.
    virtual int FindEntryByButton(int /*button*/, int& /*tab*/) const { return -1; }
    // Dials the entry at that row of that tab.
    virtual void DialEntry(int /*row*/, int /*tab*/) {}
    virtual void ShowResult(unsigned /*stringId*/) {}
    virtual void ValidateSelectedLine() {}
    // Takes the live-update messages.
    virtual platform::MessageTarget* Target() { return nullptr; }
    // The speed-dial entry editor while it is open, which takes the live-update messages.
    virtual platform::MessageTarget* EditEntryDialogTarget() { return nullptr; }
};

class PageHistoryService {
public:
    virtual ~PageHistoryService() = default;
    // The newest row's record, which the caller may change before it shows it again; null while
    // the history is empty.
    virtual CPageHistData* NewestRecord() { return nullptr; }
    // The history writes its day file (records are queued for it).
    virtual bool WritesDayFile() const { return false; }
    virtual void InsertRecord(const CPageHistData& /*record*/) {}
    virtual void SetNewestStatus(int /*status*/) {}
    virtual void SetNewestChannel(const CPageHistData& /*record*/) {}
    virtual void AddPageRecord(const CPageHistData& /*record*/) {}
    virtual void UseTimeFormat(bool /*twentyFourHour*/) {}
    virtual void Clear() {}
};

class PagingService {
public:
    virtual ~PagingService() = default;
    virtual ManualPageDialogService* ManualPage() { return nullptr; }
    virtual PageListDialogService* PageList() { return nullptr; }
    virtual SpeedDialDialogService* SpeedDial() { return nullptr; }
    virtual PageHistoryService* PageHistory() { return nullptr; }

    // The dial-list button: makes the speed-dial dialog when it does not exist, then shows it.
    virtual void ShowSpeedDialDialog() {}
    // The three tool dialogs (manual paging, page list, speed dial), made hidden at start-up and
    // destroyed when the program closes.
    virtual void CreateToolDialogs() {}
    virtual void DestroyToolDialogs() {}
    // The group-page button: shows the page list dialog (after refreshing its entries), or moves
    // it back into its work area when it is visible.
    virtual void TogglePageListDialog() {}
    // The manual-page button: shows or hides the manual paging dialog.
    virtual void ToggleManualPageDialog() {}
};
