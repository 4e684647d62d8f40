/*
 * Takes the page stack through a run of messages exchanged with the central processor. OnSend only
 * asks for the run; StartPaging prepares the valid pages first, because a de-key code can depend
 * on later pages, and then sends one. After that, accepted answers record results and let
 * SendNextPage pick the next ready page, until none is left and EndRun returns to idle. Page
 * statuses, item statuses and the current stack and member indexes carry the progress between
 * calls. The model owns the pages, so the pointers held here must not outlive them.
 */
#include "console/paging/page_list_run.h"

#include "console/code/console_settings.h"
#include "console/link/msg.h"
#include "console/paging/manual_page_rules.h"
#include "console/paging/page_list_model.h"
#include "console/paging/paging_strings.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "support/codepage.h"
#include "support/string_table.h"

#include <algorithm>

namespace {

constexpr int kChannelRecords = 128;
// As a page's channel this value means the channel named when the run starts; PageChannel replaces
// it.
constexpr int kSelectedChannel = 255;
constexpr std::size_t kCodeBytes = 16;
constexpr int kUpdateStateImage = 3;
// Page button states while its page is sent: transmitting, talking.
constexpr int kButtonTransmitting = 2;
constexpr int kButtonTalking = 3;

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

void ShowInStatusBar(unsigned id)
{
    ConsoleServices::Shell().SetMessageText(Text(id));
}

// The manual paging dialog's Send follows the page list's state.
void UpdateManualPageControls()
{
    if (ManualPageDialogService* manual = ConsoleServices::Paging().ManualPage())
        manual->UpdateControls();
}

PageButtonDbase* PageButtonRecord(int index)
{
    return dynamic_cast<PageButtonDbase*>(FindResourceRecord(KIND_PAGE_BUTTON, index));
}

// Does nothing when the index names no page button record, so callers need not check first.
void SetPageButtonState(int index, int state)
{
    if (PageButtonDbase* button = PageButtonRecord(index)) {
        button->SetButtonState(state);
        ConsoleServices::Shell().UpdatePageObjects(index, KIND_PAGE_BUTTON, kUpdateStateImage, -1);
    }
}

// The frequency a page with frequency 0 goes out on: the channel's current one when it names a
// frequency, else the first.
int DefaultFrequency(int channel)
{
    // Channels from 128 up, 255 among them, are not looked up and get frequency 1.
    if (channel >= kChannelRecords)
        return 1;
    const auto* record = dynamic_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
    if (!record)
        return 1;
    const std::int32_t current = record->CurrentInterface().m_frequency;
    // The range check matters because the result is stored in one byte and 0 means that no
    // frequency is set.
    return current >= 1 && current <= 255 ? current : 1;
}

bool IsCustomOrNoFormat(int format)
{
    return format == CPageData::kCustomFormat || format == CPageData::kNoFormat;
}

}  // namespace

// Expects a prepared page, since the frequency, de-key code and attribute come from the fields
// PreparePage fills in. The code "1234" gives length 4, its digits in bytes 4 to 7 and blanks in
// bytes 8 to 19.
std::vector<std::uint8_t> PageListPagePayload(const CPageData& page, int channel, int stackIndex, int memberIndex)
{
    std::string code;
    utf8_to_cp1252(page.m_csPageCode, code);
    std::vector<std::uint8_t> payload(24, 0);
    payload[0] = static_cast<std::uint8_t>(channel);
    payload[1] = page.m_bySendFrequency;
    payload[2] = IsCustomOrNoFormat(page.m_byFormat) ? CPageData::kNoFormat : page.m_byFormat;
    // The length is taken before the code is padded, so it counts the real characters; a code too
    // long for the field still reports its length, up to 255.
    payload[3] = static_cast<std::uint8_t>(std::min<std::size_t>(code.size(), 255));
    if (code.size() <= kCodeBytes) {
        code.resize(kCodeBytes, ' ');
        std::copy(code.begin(), code.end(), payload.begin() + 4);
    }
    // Both numbers are sent from 1, and OnPageAnswer adds 1 to its own indexes to compare them
    // with the answer.
    payload[20] = static_cast<std::uint8_t>(stackIndex + 1);
    payload[21] = static_cast<std::uint8_t>(memberIndex + 1);
    payload[22] = static_cast<std::uint8_t>(page.m_iDekeyCode & 0xFF);
    payload[23] = page.m_byAttribute;
    return payload;
}

PageListRun::PageListRun(PageListModel& model, Stack& stack, PageListRunView& view)
    : m_model(model), m_stack(stack), m_view(view)
{
}

void PageListRun::SetPagingState(int state)
{
    ChangePagingState(state);
}

// State changes go through here so that the manual paging dialog's controls are updated with them.
void PageListRun::ChangePagingState(int state)
{
    m_pagingState = state;
    UpdateManualPageControls();
}

void PageListRun::Reset()
{
    m_iStackIndex = 0;
    m_iMemberIndex = 0;
    m_bAbort = 0;
    m_bySelectedChannel = kSelectedChannel;
    m_byMaxAttribute = 0;
    m_pLastPrepared = nullptr;
    ClearChannelTables();
    ChangePagingState(0);
}

// Frequency 0 means that the channel has had no page yet, which differs from any real frequency
// and makes PreparePage treat the first page as a change.
void PageListRun::ClearChannelTables()
{
    m_lastFrequency.fill(0);
    m_lastPage.fill(nullptr);
}

void PageListRun::RefreshView()
{
    m_view.UpdateControls();
    UpdatePagingIndicators();
}

// ---- The run ----

void PageListRun::OnSend()
{
    // Clearing the abort flag here lets StartPaging and the answers take effect again after an
    // abort. No page is prepared yet, because the selected channel is not known until StartPaging.
    if (m_pagingState == 0 && !m_stack.empty()) {
        m_bAbort = 0;
        ShowInStatusBar(paging_strings::kPagingStarted);
        Msg(kRequestRunMessage, {}).Send();
        ChangePagingState(255);
    }
    RefreshView();
}

void PageListRun::StartPaging(int selectedChannel)
{
    // An abort between the request and this start drops the run before a page is touched.
    if (m_bAbort) {
        RefreshView();
        return;
    }
    // All statuses are reset before the loop, since idle is its sign that a page has not been
    // handled yet; a status left from an earlier run would make it skip the page.
    ResetStackEntryStatus();
    m_bySelectedChannel = static_cast<std::uint8_t>(selectedChannel);
    m_byMaxAttribute = 0;
    m_pLastPrepared = nullptr;
    ClearChannelTables();
    for (const auto& item : m_stack) {
        item->m_iStatus = 0;
        for (CPageData* page : PagesOf(*item)) {
            // A page the stack reaches twice is prepared, and sent, once.
            if (page->m_iSendStatus != CPageData::kSendIdle)
                continue;
            if (page->m_bValid)
                PreparePage(*page);
            else
                RecordUnsentPage(*page);
        }
    }
    // Without de-key the closing codes can be given only now. If an attribute is pending, the last
    // prepared page carries the highest one; otherwise the last page of each channel releases it.
    // Pages on channels 5, 5 and 7 at unchanged frequencies and without attributes get the codes
    // 2, 1 and 1.
    if (m_model.GetPagingMode() == kPagingWithoutDekey) {
        if (m_byMaxAttribute > 0 && m_pLastPrepared) {
            m_pLastPrepared->m_iDekeyCode = kDekeyAttribute;
            m_pLastPrepared->m_byAttribute = m_byMaxAttribute;
        } else {
            for (CPageData* last : m_lastPage) {
                if (last)
                    last->m_iDekeyCode = kDekeyRelease;
            }
        }
    }
    // The flag is added after the codes above are assigned, because they would overwrite it. A
    // last page with code 1 becomes 0x81.
    if (m_pLastPrepared)
        m_pLastPrepared->m_iDekeyCode |= kDekeyLastOfRun;
    // When no page is ready, for example because all were invalid, the run ends at once.
    if (SendNextPage())
        ChangePagingState(255);
    else
        EndRun();
    RefreshView();
}

void PageListRun::ResetStackEntryStatus()
{
    for (const auto& item : m_stack) {
        for (CPageData* page : PagesOf(*item))
            page->m_iSendStatus = CPageData::kSendIdle;
    }
}

// Members whose page no longer exists are left out, so positions in the result need not match
// member numbers.
std::vector<CPageData*> PageListRun::PagesOf(const CPageStackData& item) const
{
    std::vector<CPageData*> pages;
    if (!item.m_bGroup) {
        if (CPageData* entry = m_model.EntryOfStackItem(item))
            pages.push_back(entry);
        return pages;
    }
    for (const CGroupPageData* member : item.m_GroupMembers) {
        if (CPageData* page = m_model.FindEntry(member->m_iTabID, member->m_iPageID))
            pages.push_back(page);
    }
    return pages;
}

// The selected channel may itself be 255; such a page is then kept out of the channel tables and
// takes frequency 1 if it has none of its own.
int PageListRun::PageChannel(const CPageData& page) const
{
    return page.m_byChannel == kSelectedChannel ? m_bySelectedChannel : page.m_byChannel;
}

// Without tables or a matching slot the attribute is 0, which counts as having none.
int PageListRun::PageAttribute(const CPageData& page) const
{
    const PageFormatTables* tables = m_view.FormatTables();
    if (!tables)
        return 0;
    if (page.m_byFormat == CPageData::kCustomFormat)
        return tables->CustomPageAttribute(page.m_csPageCode);
    const PageFormatSlot* slot = tables->Slot(page.m_byFormat);
    return slot ? slot->attribute : 0;
}

// Sets what SendPage will need, in stack order, because the codes depend on the pages prepared
// before. It may also change the code of an earlier page, so no page may be sent until all are
// prepared.
void PageListRun::PreparePage(CPageData& page)
{
    page.m_iSendStatus = CPageData::kSendReady;
    const int channel = PageChannel(page);
    const int frequency = page.m_byFrequency != 0 ? page.m_byFrequency : DefaultFrequency(channel);
    page.m_bySendFrequency = static_cast<std::uint8_t>(frequency);
    const auto attribute = static_cast<std::uint8_t>(PageAttribute(page));

    // In sequential mode each page closes itself, with its own attribute or a plain release, and
    // the channel tables are not used.
    if (m_model.GetPagingMode() == kPagingSequential) {
        page.m_byAttribute = attribute;
        page.m_iDekeyCode = attribute != 0 ? kDekeyAttribute : kDekeyRelease;
        m_pLastPrepared = &page;
        return;
    }
    // Hold is provisional: a later frequency change or the end of StartPaging may replace it.
    page.m_iDekeyCode = kDekeyHold;
    page.m_byAttribute = 0;
    const bool tracked = channel < kChannelRecords;
    const auto index = static_cast<std::size_t>(channel);
    if (tracked && frequency != m_lastFrequency[index]) {
        // The channel changes frequency: its pages so far end before the change.
        if (m_lastPage[index]) {
            // A pending attribute goes to the last prepared page, whatever its channel, and starts
            // afresh for all channels. With none pending, only this channel's previous page is
            // released. If channel 5 goes from frequency 1 to 2 with no attribute pending, its
            // last page on frequency 1 gets code 1.
            if (m_byMaxAttribute > 0 && m_pLastPrepared) {
                m_pLastPrepared->m_iDekeyCode = kDekeyAttribute;
                m_pLastPrepared->m_byAttribute = m_byMaxAttribute;
                m_byMaxAttribute = 0;
                ClearChannelTables();
            } else {
                m_lastPage[index]->m_iDekeyCode = kDekeyRelease;
            }
        }
        // This must follow the clearing above; otherwise the stored 0 would make the channel's
        // next page look like another change.
        m_lastFrequency[index] = static_cast<std::uint8_t>(frequency);
    }
    if (tracked)
        m_lastPage[index] = &page;
    // The page's own attribute is added after the change is handled, so it counts for the pages
    // from here on and not for those just closed.
    m_byMaxAttribute = std::max(m_byMaxAttribute, attribute);
    m_pLastPrepared = &page;
}

std::string PageListRun::FormatText(int format) const
{
    if (IsCustomOrNoFormat(format))
        return Text(paging_strings::kCustomFormatName);
    const PageFormatTables* tables = m_view.FormatTables();
    const PageFormatSlot* slot = tables ? tables->Slot(format) : nullptr;
    return slot ? slot->name : std::string();
}

// An asterisk after the page name marks a bound entry. The caller passes channel and frequency, as
// a sent page has resolved ones and an unsent page does not.
CPageHistData PageListRun::HistoryRecord(const CPageData& page, int channel, int frequency) const
{
    CPageHistData record;
    record.type = page.m_csPageName + (page.IsBound() ? "*" : "");
    record.formatIndex = page.m_byFormat;
    record.format = FormatText(page.m_byFormat);
    record.code = page.m_csPageCode;
    record.channel = channel;
    record.frequency = frequency;
    return record;
}

// The failed status makes StartPaging skip the page if the stack reaches it again, and makes a
// group that holds it count as failed.
void PageListRun::RecordUnsentPage(CPageData& page)
{
    page.m_iSendStatus = CPageData::kSendFailed;
    PageHistoryService* history = ConsoleServices::Paging().PageHistory();
    if (!history)
        return;
    history->InsertRecord(HistoryRecord(page, page.m_byChannel, page.m_byFrequency));
    CPageHistData* newest = history->NewestRecord();
    if (!newest)
        return;
    // The status is set before the record is handed on for the day file, so that it goes there as
    // failed.
    newest->status = CPageHistData::kFail;
    if (history->WritesDayFile())
        history->AddPageRecord(*newest);
    history->SetNewestStatus(CPageHistData::kFail);
}

// Walks the stack from the top on each call and sends at most one page. Item status 0 is
// untouched, 1 under way, 2 passed and 3 failed; items at 2 or 3 are passed over.
bool PageListRun::SendNextPage()
{
    CPageData* next = nullptr;
    for (std::size_t index = 0; index < m_stack.size() && !next; ++index) {
        CPageStackData& item = *m_stack[index];
        if (item.m_iStatus != 0 && item.m_iStatus != 1)
            continue;
        m_iStackIndex = static_cast<int>(index);
        if (item.m_bGroup) {
            bool failed = false;
            for (std::size_t member = 0; member < item.m_GroupMembers.size(); ++member) {
                const CGroupPageData& named = *item.m_GroupMembers[member];
                CPageData* page = m_model.FindEntry(named.m_iTabID, named.m_iPageID);
                // A missing or failed member does not stop the group: the search goes on for a
                // ready one, and the failure counts only once none is left.
                if (!page || page->m_iSendStatus == CPageData::kSendFailed) {
                    failed = true;
                } else if (page->m_iSendStatus == CPageData::kSendReady) {
                    page->m_iSendStatus = CPageData::kSendBusy;
                    m_iMemberIndex = static_cast<int>(member);
                    // The group stays at 1 so that the next call comes back to it for its
                    // remaining members.
                    item.m_iStatus = 1;
                    next = page;
                    break;
                }
            }
            // No member is ready any more: done, failed, done gives 3, while done, done gives 2.
            if (!next)
                item.m_iStatus = failed ? 3 : 2;
            continue;
        }
        CPageData* page = m_model.EntryOfStackItem(item);
        if (!page)
            continue;
        if (page->m_iSendStatus == CPageData::kSendReady) {
            page->m_iSendStatus = CPageData::kSendBusy;
            next = page;
        }
        item.m_iStatus = page->m_iSendStatus;
        m_iMemberIndex = 0;
    }
    // Rows go here only when no page is sent, so m_iStackIndex still fits the stack when SendPage
    // puts it in the message.
    if (!next)
        RemoveCompletedStackItems();
    m_view.SelectStackItem(m_iStackIndex);
    if (!next)
        return false;
    SendPage(*next);
    return true;
}

void PageListRun::SendPage(const CPageData& page)
{
    const int channel = PageChannel(page);
    Msg(kManualPageMessage, PageListPagePayload(page, channel, m_iStackIndex, m_iMemberIndex)).Send();
    const std::string format = FormatText(page.m_byFormat);
    // The event log depends on the console setting, while the history record below is made
    // whenever the history exists.
    if (sConsoleSettings.GetConsoleEventLog()) {
        using namespace paging_strings;
        ConsoleShellService& shell = ConsoleServices::Shell();
        shell.WriteEvent(Text(kManualPageEvent), Text(kSendNumber) + page.m_csPageCode + " " + format);
        shell.WriteEvent(Text(kChannelLabel) + std::to_string(channel),
                         Text(kFrequencyLabel) + std::to_string(page.m_bySendFrequency));
    }
    if (PageHistoryService* history = ConsoleServices::Paging().PageHistory()) {
        CPageHistData record = HistoryRecord(page, channel, page.m_bySendFrequency);
        // It waits for the central processor's answer.
        record.status = CPageHistData::kStandby;
        history->InsertRecord(record);
    }
}

// Works out each group's status from its members, then removes passed items; failed ones stay on
// the stack. A group without members comes out as passed and is removed too.
void PageListRun::RemoveCompletedStackItems()
{
    for (bool removed = true; removed;) {
        removed = false;
        for (const auto& item : m_stack) {
            if (!item->m_bGroup)
                continue;
            bool ready = false;
            bool failed = false;
            for (const CGroupPageData* member : item->m_GroupMembers) {
                const CPageData* page = m_model.FindEntry(member->m_iTabID, member->m_iPageID);
                ready = ready || (page && page->m_iSendStatus == CPageData::kSendReady);
                failed = failed || !page || page->m_iSendStatus == CPageData::kSendFailed;
            }
            item->m_iStatus = ready ? 1 : failed ? 3 : 2;
        }
        // A removal shifts the rows below it, so the search stops and starts over with a new pass.
        // RemoveStackItem must really take the item off the stack, or the outer loop would not
        // end.
        for (std::size_t row = 0; row < m_stack.size(); ++row) {
            if (m_stack[row]->m_iStatus == 2) {
                m_view.RemoveStackItem(static_cast<int>(row));
                removed = true;
                break;
            }
        }
    }
}

// ---- Answers ----

void PageListRun::OnPageAnswer(int result, int stackNumber, int memberNumber, bool more)
{
    // Only the answer to the page last sent counts. With stack index 0 and member index 2 that is
    // 1 and 3; other answers, and those after an abort, just refresh the view.
    if (stackNumber == m_iStackIndex + 1 && memberNumber == m_iMemberIndex + 1 && !m_bAbort) {
        // The stack may have become shorter since the page was sent.
        if (m_iStackIndex < static_cast<int>(m_stack.size())) {
            CPageStackData& item = *m_stack[static_cast<std::size_t>(m_iStackIndex)];
            if (item.m_bGroup) {
                const auto member = static_cast<std::size_t>(m_iMemberIndex);
                const CGroupPageData* named = member < item.m_GroupMembers.size() ? item.m_GroupMembers[member] : nullptr;
                // For a group the result is kept on the member's page, from which
                // RemoveCompletedStackItems derives the group's status.
                if (CPageData* page = named ? m_model.FindEntry(named->m_iTabID, named->m_iPageID) : nullptr)
                    page->m_iSendStatus = result != 0 ? CPageData::kSendDone : CPageData::kSendFailed;
            } else if (CPageData* page = m_model.EntryOfStackItem(item)) {
                item.m_iStatus = result != 0 ? 2 : 3;
                page->m_iSendStatus = CPageData::kSendDone;
            }
        }
        RemoveCompletedStackItems();
        // While more answers are due no page is sent; OnVoiceAnnotationAnswer can then carry the
        // run on.
        if (!more) {
            if (SendNextPage())
                ChangePagingState(255);
            else
                EndRun();
        }
    }
    RefreshView();
}

// Leaves the page's status as it is and only moves the run on, under the same match as
// OnPageAnswer.
void PageListRun::OnVoiceAnnotationAnswer(int stackNumber, int memberNumber)
{
    if (stackNumber == m_iStackIndex + 1 && memberNumber == m_iMemberIndex + 1 && !m_bAbort) {
        if (SendNextPage())
            ChangePagingState(255);
        else
            EndRun();
    }
    RefreshView();
}

void PageListRun::OnPagingStatus(int state, const std::string& text)
{
    ChangePagingState(state);
    m_view.SetStatusLine(text);
    RefreshView();
}

// The page button is set idle and the ready text shown only if a page button record belongs to the
// run. Dropping the index sends later indicators to the page list's own button.
void PageListRun::EndRun()
{
    ChangePagingState(0);
    if (PageButtonRecord(m_wPageButtonIndex)) {
        SetPageButtonState(m_wPageButtonIndex, 0);
        ShowInStatusBar(paging_strings::kPagingReady);
    }
    m_wPageButtonIndex = kNoPageButtonIndex;
}

void PageListRun::ReleasePageButton()
{
    SetPageButtonState(m_wPageButtonIndex, 0);
    m_wPageButtonIndex = kNoPageButtonIndex;
}

void PageListRun::OnAbort()
{
    ShowInStatusBar(paging_strings::kPagingAborted);
    if (m_pagingState != 0) {
        // The flag stays set after the state returns to idle, so that late answers cannot send
        // another page; OnSend or Reset clears it.
        m_bAbort = 1;
        Msg(kAbortPageMessage, {}).Send();
        ChangePagingState(0);
        // The button is released before the refresh, which would otherwise still draw its
        // indicator on the page button.
        ReleasePageButton();
    }
    RefreshView();
}

// Transmitting and talking are 1 and 2 on the page list button but 2 and 3 on a page button.
// Paging state 3 therefore gives 2 or 3, and states such as 4 or 255 give 0 on both.
void PageListRun::UpdatePagingIndicators()
{
    m_view.ShowPagingIndicator(m_pagingState);
    const bool transmitting = m_pagingState == 1;
    const bool talking = m_pagingState == 2 || m_pagingState == 3;
    if (m_wPageButtonIndex == kNoPageButtonIndex) {
        if (PageObjectDbase* button = FindResourceRecord(KIND_PAGE_LIST, 0)) {
            button->SetState(transmitting ? 1 : talking ? 2 : 0);
            ConsoleServices::Shell().UpdatePageObjects(0, KIND_PAGE_LIST, kUpdateStateImage, -1);
        }
        return;
    }
    SetPageButtonState(m_wPageButtonIndex, transmitting ? kButtonTransmitting : talking ? kButtonTalking : 0);
}
