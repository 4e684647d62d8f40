// Sending the page stack, without the window: the exchange with the central processor (66 asks
// for a run, 75 names the selected channel and starts it, 51 sends one page, 61 and 76 answer it,
// 62 reports its state, 52 aborts it), the order in which the stack's items and the members of
// its groups go out, the de-key code and attribute each page gets from the paging mode, the
// paging indicators on the page list function button or the page button that started the run,
// and the page history and event log records of every page.
#pragma once

#include "console/paging/page_list_data.h"
#include "console/services/paging_service.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PageFormatTables;
class PageListModel;

// What a run needs of the window that shows the stack.
class PageListRunView {
public:
    virtual ~PageListRunView() = default;
    // The stack item at `row` leaves the stack as the Remove button takes it: its list row goes,
    // its entry is no longer on the stack and its entry row is deselected.
    virtual void RemoveStackItem(int row) = 0;
    virtual void SelectStackItem(int row) = 0;
    // The indicator picture of the paging state: transmitting (1), talking (2 and 3) or none.
    virtual void ShowPagingIndicator(int pagingState) = 0;
    virtual void SetStatusLine(const std::string& text) = 0;
    virtual void UpdateControls() = 0;
    // The page formats and custom pages that give the pages their attributes; null while the
    // manual paging dialog does not exist.
    virtual const PageFormatTables* FormatTables() const = 0;
};

// De-key codes of message 51: more pages follow on the channel, the channel's last page, the
// page that carries the run's attribute; the last page of the run has 0x80 added.
inline constexpr int kDekeyHold = 2;
inline constexpr int kDekeyRelease = 1;
inline constexpr int kDekeyAttribute = 3;
inline constexpr int kDekeyLastOfRun = 0x80;

inline constexpr std::uint8_t kRequestRunMessage = 66;
inline constexpr std::uint16_t kNoPageButtonIndex = 0xFFFF;

class PageListRun {
public:
    using Stack = std::vector<std::unique_ptr<CPageStackData>>;

    PageListRun(PageListModel& model, Stack& stack, PageListRunView& view);

    // 0 idle; 1 to 4 as the central processor reported; 255 a run requested or in progress.
    int PagingState() const { return m_pagingState; }
    // The state set from outside a run; the manual paging dialog's controls follow it.
    void SetPagingState(int state);
    int PageButtonIndex() const { return m_wPageButtonIndex; }
    void SetPageButtonIndex(int index) { m_wPageButtonIndex = static_cast<std::uint16_t>(index); }
    bool IsAborted() const { return m_bAbort; }
    // The stack item and group member of the page last sent.
    int CurrentStackIndex() const { return m_iStackIndex; }
    int CurrentMemberIndex() const { return m_iMemberIndex; }

    // Idle, no abort, no selected channel and no run data; the page button index stays.
    void Reset();

    // Send: asks the central processor for a run, while idle and with a stack.
    void OnSend();
    // Message 75: the run starts on the selected channel it names.
    void StartPaging(int selectedChannel);
    // Message 61: the page with those 1-based stack and member numbers was answered (`result`
    // not 0: passed); without more answers to come the next page goes out.
    void OnPageAnswer(int result, int stackNumber, int memberNumber, bool more);
    // Message 76: the voice annotation of that page was answered; the next page goes out.
    void OnVoiceAnnotationAnswer(int stackNumber, int memberNumber);
    // Message 62: the run's state and its status text.
    void OnPagingStatus(int state, const std::string& text);
    // Abort (also the page button of the page in progress): message 52 and idle; answers are
    // ignored until the next Send.
    void OnAbort();
    void UpdatePagingIndicators();

    // The steps of a run.
    void ResetStackEntryStatus();
    void PreparePage(CPageData& page);
    void RecordUnsentPage(CPageData& page);
    // Sends the first page of the stack that is ready; false when none is left.
    bool SendNextPage();
    void RemoveCompletedStackItems();

private:
    // Every page a stack item holds, in order: a single item's entry when its positions are in
    // range, each member page of a group that exists.
    std::vector<CPageData*> PagesOf(const CPageStackData& item) const;
    int PageChannel(const CPageData& page) const;
    int PageAttribute(const CPageData& page) const;
    // The text of the format: "Custom" for custom pages and none, else the slot's name.
    std::string FormatText(int format) const;
    CPageHistData HistoryRecord(const CPageData& page, int channel, int frequency) const;
    void SendPage(const CPageData& page);
    void ClearChannelTables();
    void ChangePagingState(int state);
    void EndRun();
    // The page button record of the run, when one started it, to its idle state.
    void ReleasePageButton();
    void RefreshView();

    PageListModel& m_model;
    Stack& m_stack;
    PageListRunView& m_view;

    std::int32_t m_pagingState = 0;
    std::int32_t m_bAbort = 0;
    std::int32_t m_iStackIndex = 0;
    std::int32_t m_iMemberIndex = 0;
    std::uint8_t m_bySelectedChannel = 255;
    std::uint8_t m_byMaxAttribute = 0;
    CPageData* m_pLastPrepared = nullptr;
    std::array<std::uint8_t, 128> m_lastFrequency{};
    std::array<CPageData*, 128> m_lastPage{};
    std::uint16_t m_wPageButtonIndex = kNoPageButtonIndex;
};

// The 24 bytes of message 51 for a page: channel, frequency, format (255 for custom pages and
// none), the code's length, the code in Windows-1252 padded with blanks to 16 bytes (zeros when
// it is longer), the 1-based stack and member numbers, the de-key code's low byte, the attribute.
std::vector<std::uint8_t> PageListPagePayload(const CPageData& page, int channel, int stackIndex, int memberIndex);
