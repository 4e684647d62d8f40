/*
 * Turns received paging messages into calls on the page list dialog, the manual page dialog, the
 * page history and the shell. Each handler first checks the payload's size and drops a message
 * that does not fit, then decodes it; where either dialog can be meant, a byte of the payload
 * chooses. The dialogs and the history are looked up anew for each message and may be null, so
 * their use is guarded. Display texts are sent as positions and go through the table below to a
 * string id.
 */
#include "console/messages/paging_messages.h"

#include "console/messages/message_text.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "platform/message_target.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"

const unsigned kStatusTextIds[kDisplayTexts] = {
    878, 879, 880, 881, 882, 883, 884, 885, 887, 888, 892, 893, 894, 895, 896, 897,
    898, 899, 900, 901, 902, 903, 904, 905, 906, 908, 909, 910, 911, 912, 913, 914,
    915, 917, 919, 920, 921, 922, 923, 924, 925, 927, 928, 135, 824, 992, 993, 995,
};

namespace {

constexpr unsigned kBlankText = 878;
// The formats that take a channel's name.
constexpr unsigned kSameTransmitterText = 135;
constexpr unsigned kInterfaceSwitchText = 888;
constexpr unsigned kSafetyNotPressedText = 219;
constexpr unsigned kVoiceAnnotationText = 407;
constexpr unsigned kNoValueText = 408;
// Stands for both an unknown channel and an unknown frequency in a history record.
constexpr int kNoChannel = 255;

std::string String(unsigned id)
{
    return StringTable::Program().Get(id);
}

PageListDialogService* PageList()
{
    return ConsoleServices::Paging().PageList();
}

ManualPageDialogService* ManualPage()
{
    return ConsoleServices::Paging().ManualPage();
}

}  // namespace

// The ids have gaps, so a position cannot be added to the first id: position 7 gives 885, but
// position 8 gives 887.
unsigned StatusTextId(int position)
{
    return position >= 0 && position < kDisplayTexts ? kStatusTextIds[position] : kBlankText;
}

void ZurPcStringToDisplay::Process()
{
    if (Size() < 4)
        return;
    // A nonzero first byte is logged and the message dropped, with nothing shown.
    if (Byte(0) != 0) {
        syserr_print("ZurPcStringToDisplay", __LINE__, 4, "%s", "");
        return;
    }
    const unsigned id = StatusTextId(Byte(1));
    // High byte first: 0x01 0x02 gives 258.
    const int value = Byte(2) << 8 | Byte(3);
    const std::string format = String(id);
    std::string text;
    // For these two formats the value is a channel index. A channel without a record leaves the
    // name empty, and the message is still shown. For the others the value counts from 0 and is
    // shown from 1, so 0 appears as 1.
    if (id == kSameTransmitterText || id == kInterfaceSwitchText) {
        std::string name;
        if (const PageObjectDbase* channel = FindResourceRecord(KIND_CHANNEL, value)) {
            name = channel->GetName();
            TrimTrailingSpace(name);
        }
        text = FormatWithText(format, name);
    } else {
        text = FormatWithNumber(format, value + 1);
    }
    ConsoleServices::Shell().ShowStatusMessage(text, false);
}

void ZurPcLastInboundID::Process()
{
    if (Size() < 7)
        return;
    // The three bytes of the id come low byte first, unlike the two-byte values in these messages:
    // 0x01 0x02 0x03 gives 0x030201.
    if (ManualPageDialogService* manualPage = ManualPage())
        manualPage->ShowLastInboundId(Byte(0), Byte(1), Byte(2),
                                      static_cast<std::uint32_t>(Byte(3) | Byte(4) << 8 | Byte(5) << 16), Byte(6));
}

void ZurPcAnswerManualPage::Process()
{
    if (Size() < 6)
        return;
    const int answer = Byte(0);
    const bool manual = Byte(1) == 0;
    if (PageHistoryService* history = ConsoleServices::Paging().PageHistory()) {
        if (CPageHistData* newest = history->NewestRecord()) {
            // Status 1 records a nonzero answer, 2 a zero one.
            newest->status = answer != 0 ? 1 : 2;
            // A manual page learns its channel and frequency with the answer.
            if (manual && (newest->channel == kNoChannel || newest->frequency == kNoChannel)) {
                newest->channel = Byte(4);
                newest->frequency = Byte(5);
                history->SetNewestChannel(*newest);
            }
            // Written after the status and any late channel and frequency are in the record, so
            // that the day file's line contains them.
            if (history->WritesDayFile())
                history->AddPageRecord(*newest);
            history->SetNewestStatus(newest->status);
        }
    }
    if (!manual) {
        if (PageListDialogService* pageList = PageList())
            pageList->OnPageAnswer(answer, Byte(1), Byte(2), Byte(3) != 0);
    } else if (ManualPageDialogService* manualPage = ManualPage()) {
        manualPage->OnPageAnswer(answer, 0, Byte(3) != 0);
    }
}

void ZurPcStatusManualPage::Process()
{
    if (Size() != 6 || Byte(2) > 4)
        return;
    // The number is shown as received, without the 1 that ZurPcStringToDisplay adds.
    const std::string text = FormatWithNumber(String(StatusTextId(Byte(3))), Byte(4) << 8 | Byte(5));
    if (Byte(0) == 0) {
        if (ManualPageDialogService* manualPage = ManualPage())
            manualPage->SetPagingStatus(Byte(2), text);
    } else if (PageListDialogService* pageList = PageList()) {
        pageList->SetPagingStatus(Byte(2), text);
    }
}

void ZurPcIsPageSafetyOn::Process()
{
    if (Size() < 3)
        return;
    PageListDialogService* pageList = PageList();
    if (!pageList)
        return;
    const int button = Byte(0) << 8 | Byte(1);
    std::string text;
    if (Byte(2) != 0) {
        // The start is posted to the page list's target instead of being run here, with the button
        // number as its parameter.
        if (platform::MessageTarget* target = pageList->Target())
            target->Post(WM_PAGE_LIST_START_PAGE, static_cast<platform::WPARAM>(button), 0);
    } else {
        // Gives up the waiting button, since no page starts without the safety.
        pageList->SetPageButtonIndex(0xFFFF);
        text = String(kSafetyNotPressedText);
    }
    ConsoleServices::Shell().SetMessageText(text);
}

void ZurPcSelectedChannelAnswer::Process()
{
    if (Size() < 1)
        return;
    if (PageListDialogService* pageList = PageList())
        pageList->OnSelectedChannelAnswer(Byte(0));
}

void ZurPcVoiceAnnotationAnswer::Process()
{
    if (Size() < 3)
        return;
    // The annotation gets a history record of its own, already completed, because no later message
    // here fills it in.
    CPageHistData record;
    record.type = String(kVoiceAnnotationText);
    record.format = String(kNoValueText);
    record.code = String(kNoValueText);
    record.status = Byte(0) != 0 ? 1 : 2;
    record.completed = true;
    if (PageHistoryService* history = ConsoleServices::Paging().PageHistory()) {
        history->InsertRecord(record);
        // The shown record carries the time it was shown, which its line in the day file gives.
        if (history->WritesDayFile()) {
            const CPageHistData* shown = history->NewestRecord();
            history->AddPageRecord(shown ? *shown : record);
        }
    }
    // A nonzero second byte addresses the page list; zero addresses the manual page.
    if (Byte(1) != 0) {
        if (PageListDialogService* pageList = PageList())
            pageList->OnVoiceAnnotationAnswer(Byte(1), Byte(2));
    } else if (ManualPageDialogService* manualPage = ManualPage()) {
        manualPage->OnVoiceAnnotationAnswer(0);
    }
}
