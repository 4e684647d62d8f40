/*
 * Applies run-time status messages to the resource records and has the matching views redrawn.
 * Each Process first checks the payload size and the ranges it relies on, and leaves without
 * effect if they do not hold. It then looks up the record, stores the new values and only then
 * asks the shell to redraw, since views are updated by index and kind and are not handed the
 * values. Link counters, link errors and patch changes go to their windows directly, when those
 * are open. Timers of the main window end the transmit time-out indication and limit the patch
 * status text.
 */
#include "console/messages/line_status_messages.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"

#include <iterator>
#include <vector>

namespace {

// Update kinds of the line, call director and list views.
constexpr int kUpdateLineState = 0;
constexpr int kUpdateLineOtherConsoles = 1;
constexpr int kUpdateLineCallerId = 5;
constexpr int kUpdateLineLamp = 6;
constexpr int kUpdateStateImage = 3;
constexpr int kUpdateReceiverCell = 7;
constexpr int kUpdateFull = 255;

ConsoleShellService& Shell()
{
    return ConsoleServices::Shell();
}

// The extra value is needed only where a view must update one part of itself, such as a single
// receiver cell; -1 means there is none.
void Redraw(int index, int kindCode, int updateKind, int extra = -1)
{
    Shell().UpdatePageObjects(index, kindCode, updateKind, extra);
}

// The lamp of a line or the call director from a selector and a type.
int LampCode(bool selected, int type)
{
    // Type 3 gives 5 when selected; a type above 10, or no selection, gives 0. For types from 0 up
    // the result is never 1, which leaves that code free for ZurPcTelephoneStatus.
    return selected && type <= 10 ? type + 2 : 0;
}

// 16-bit counters, low byte first.
std::vector<std::uint16_t> Counters(const std::vector<std::uint8_t>& payload, std::size_t from, std::size_t count)
{
    // The payload is read without a length check, so the caller must have made sure of from + 2 *
    // count bytes. Bytes 0x34, 0x12 give 0x1234.
    std::vector<std::uint16_t> counters;
    for (std::size_t i = 0; i < count; ++i)
        counters.push_back(static_cast<std::uint16_t>(payload[from + 2 * i] | payload[from + 2 * i + 1] << 8));
    return counters;
}

// The patch status texts by status number; any other number shows the warning.
unsigned PatchStatusText(int status)
{
    // The position in the list is the status number, and the text numbers are not in sequence:
    // status 7 shows 451 and status 9 shows 449.
    static constexpr unsigned kTexts[] = {442, 443, 444, 445, 446, 447, 448, 451, 450, 449,
                                          453, 1262, 1264, 773, 454, 279, 459, 928, 386};
    return status >= 0 && static_cast<std::size_t>(status) < std::size(kTexts) ? kTexts[status] : 452;
}

}  // namespace

void OnTxTimeoutTimer(int channelIndex)
{
    // The timer is stopped even if the channel's record is gone. Only the indication is cleared;
    // m_txTimeout keeps its value until a message changes it.
    Shell().KillTimer(kTxTimeoutTimer + static_cast<unsigned>(channelIndex));
    if (auto* channel = static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channelIndex))) {
        channel->m_txTimeoutIndication = 0;
        Shell().UpdateChannelObjects(channelIndex);
    }
}

void ZurPcT1Status::Process()
{
    // Two leading bytes and nine 16-bit counters make the 20 bytes that Counters will read. A
    // status of 5 or more is passed on as 0.
    if (Size() < 20 || Byte(0) > 15)
        return;
    if (SystemPreferencesService* sheet = Shell().SystemPreferences())
        sheet->SetFrameStatus(Byte(0), Byte(1) < 5 ? Byte(1) : 0, Counters(Payload(), 2, 9));
}

void ZurPcT3Status::Process()
{
    // Ten counters are read here, hence 22 bytes instead of 20.
    if (Size() < 22 || Byte(0) > 1)
        return;
    if (SystemPreferencesService* sheet = Shell().SystemPreferences())
        sheet->SetLinkStatus(Byte(0), Byte(1) < 5 ? Byte(1) : 0, Counters(Payload(), 2, 10));
}

void ZurPcTelephoneAtOtherCsleStatus::Process()
{
    if (Size() != 3)
        return;
    if (auto* line = static_cast<TelephoneObjectDbase*>(FindResourceRecord(KIND_TELEPHONE, Byte(0)))) {
        line->m_otherConsoleValue1 = Byte(1);
        line->m_otherConsoleValue2 = Byte(2);
    }
    Redraw(Byte(0), KIND_TELEPHONE, kUpdateLineOtherConsoles);
}

void ZurPcKeypadLeds::Process()
{
    if (Size() < 2)
        return;
    // The numbers are stored as well as shown, so they remain available when no login dialog is
    // open.
    CMiscVariables::m_iNetworkErrorCode = Byte(0);
    CMiscVariables::m_iInterfaceErrorCode = Byte(1);
    if (LoginDialogService* login = Shell().LoginDialog())
        login->ShowLinkErrors(Byte(0), Byte(1));
    Shell().ShowLinkErrors(Byte(0), Byte(1));
}

void ZurPcIntercomStatus::Process()
{
    if (Size() < 2)
        return;
    if (PageObjectDbase* position = FindResourceRecord(KIND_INTERCOM, Byte(0)))
        position->SetState(Byte(1));
    Redraw(Byte(0), KIND_INTERCOM, kUpdateLineLamp);
    Redraw(Byte(0), KIND_INTERCOM, kUpdateLineOtherConsoles);
}

void ZurPcTelephoneStatus::Process()
{
    if (Size() != 5)
        return;
    const int index = Byte(0);
    // A selector of 1 takes the lamp from the type, so type 3 gives 5. A selector of 2 gives 1,
    // and any other selector gives 0.
    const int lamp = Byte(2) == 1 ? LampCode(true, Byte(3)) : Byte(2) == 2 ? 1 : 0;
    auto* line = static_cast<TelephoneObjectDbase*>(FindResourceRecord(KIND_TELEPHONE, index));
    if (line) {
        // The old state is kept for comparison, so that an open speed dial dialog checks its line
        // again only when the state really changed.
        const int oldState = line->m_lineState;
        line->m_lineState = Byte(1);
        line->m_lampCode = lamp;
        line->m_lineOption = Byte(4);
        SpeedDialDialogService* speedDial = ConsoleServices::Paging().SpeedDial();
        if (speedDial && oldState != line->m_lineState)
            speedDial->ValidateSelectedLine();
    }
    Redraw(index, KIND_TELEPHONE, kUpdateLineLamp);
    Redraw(index, KIND_TELEPHONE, kUpdateLineOtherConsoles);
    Redraw(index, KIND_TELEPHONE, kUpdateLineState);
    Shell().UpdatePaneTabIcons();
    // An idle line, or a call that ended, has no caller any more.
    if (Byte(1) == 0 || Byte(4) == 1) {
        // The text must be cleared before the caller field is redrawn, or the old caller would
        // stay on view.
        if (line)
            line->m_callerIdText.clear();
        Redraw(index, KIND_TELEPHONE, kUpdateLineCallerId);
    }
}

void ZurPcGeneralIOStatus::Process()
{
    if (Size() < 5)
        return;
    // The index comes high byte first, unlike the counters: bytes 1 and 4 give 260.
    const int index = Byte(0) << 8 | Byte(1);
    const int subPoint = Byte(2);
    // The sub-point limit also protects the two array accesses below, which have three elements in
    // use.
    if (index >= 2048 || subPoint > 2 || Byte(3) > 1 || Byte(4) > 1)
        return;
    auto* point = static_cast<GeneralIOObjectDbase*>(FindResourceRecord(KIND_GENERAL_IO, index));
    if (!point)
        return;
    point->m_subPointFlags[subPoint] = Byte(4);
    // The three states are separate members, so this array of pointers lets the sub-point number
    // choose one.
    int* states[] = {&point->m_pointState0, &point->m_pointState1, &point->m_pointState2};
    *states[subPoint] = Byte(3);
    Redraw(index, KIND_GENERAL_IO, kUpdateFull);
}

void ZurPcCallDirectorMsg::Process()
{
    if (Size() < 4 || Byte(0) > 2 || Byte(1) > 1)
        return;
    auto* director = static_cast<CallDirDb*>(FindResourceRecord(KIND_CALL_DIRECTOR, 0));
    if (!director)
        return;
    director->m_state = Byte(1);
    director->m_line = Byte(0);
    // Byte 2 only says whether the lamp is lit from the type in byte 3: with type 4 the code is 6,
    // and with byte 2 at zero it is 0.
    director->m_lampCode = LampCode(Byte(2) != 0, Byte(3));
    Redraw(0, KIND_CALL_DIRECTOR, kUpdateLineState);
    Redraw(0, KIND_CALL_DIRECTOR, kUpdateLineOtherConsoles);
    Redraw(0, KIND_CALL_DIRECTOR, kUpdateLineLamp);
}

void ZurPcPatchMsg::Process()
{
    // The shortest payload of each sub-type.
    static constexpr std::size_t kNeeded[] = {3, 4, 4, 6};
    // The order of these tests matters: the size is checked before bytes 0 and 1 are read, and the
    // sub-type before it indexes kNeeded. A sub-type 3 message of 5 bytes is refused, as it needs
    // 6.
    if (Size() < 2 || Byte(1) > 10 || Byte(0) >= std::size(kNeeded) || Size() < kNeeded[Byte(0)])
        return;
    const int patch = Byte(1);
    // The window is null when this patch has none open. Sub-type 0 still updates the patch button
    // then, while the other sub-types have nothing to do.
    PatchWindowService* window = ConsoleServices::ObjectViews().FindPatch(patch);
    switch (Byte(0)) {
    case 0:
        if (Byte(2) > 1)
            return;
        if (PageObjectDbase* button = FindResourceRecord(KIND_PATCH, patch)) {
            button->SetState(Byte(2));
            Redraw(patch, KIND_PATCH, kUpdateStateImage);
        }
        if (window) {
            window->SetActiveState(Byte(2));
            window->UpdateActiveButton();
        }
        return;
    case 1:
        if (!window)
            return;
        window->SetStatusLine(StringTable::Program().Get(PatchStatusText(Byte(2))));
        Shell().SetTimer(kPatchStatusTimer + static_cast<unsigned>(patch), kIndicationMs);
        return;
    case 2: {
        if (!window)
            return;
        const bool first = Byte(2) != 0;
        const bool second = Byte(3) != 0;
        // Only one flag alone gives a state, 1 for the first and 2 for the second; both or neither
        // give 0.
        window->SetTransmitState(first && !second ? 1 : !first && second ? 2 : 0);
        window->UpdateTransmitButton();
        return;
    }
    case 3: {
        if (!window)
            return;
        const bool member = Byte(2) != 0;
        const bool pending = Byte(3) != 0;
        const std::vector<int> entry{Byte(5)};
        switch (Byte(4)) {
        case 0:  // a channel
            // A channel leaves the list only when it is neither member nor pending. A member gets
            // mark 0, and one that is only pending gets mark 1.
            if (!member && !pending) {
                window->RemoveChannels(entry);
            } else {
                window->AddChannels(entry);
                window->SetChannelMark(entry, member ? 0 : 1);
            }
            return;
        case 1:  // a telephone line
            // The pending flag is not looked at for lines or the call director; they are either in
            // the patch or out of it.
            if (member) {
                window->AddLines(entry);
                window->SetLineMark(entry, 0);
            } else {
                window->RemoveLines(entry);
            }
            return;
        case 2:  // the call director
            if (member) {
                window->AddCallDirector();
                window->SetCallDirectorMark(0);
            } else {
                window->RemoveCallDirector();
            }
            return;
        default:
            return;
        }
    }
    default:
        return;
    }
}

void ZurPcTxTimeoutMsg::Process()
{
    if (Size() < 2)
        return;
    const int index = Byte(0);
    auto* channel = static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index));
    if (!channel)
        return;
    const bool mainWindow = Shell().MainWindow() != nullptr;
    const unsigned timer = kTxTimeoutTimer + static_cast<unsigned>(index);
    switch (Byte(1)) {
    case 0:
    case 1:
        // The indication lasts until OnTxTimeoutTimer clears it after 3000 ms, while m_txTimeout
        // stays. Without a main window no timer is started.
        channel->m_txTimeoutIndication = 1;
        channel->m_txTimeout = Byte(1);
        if (mainWindow)
            Shell().SetTimer(timer, kIndicationMs);
        break;
    case 2:
        // The indication is left alone here, so a running timer still ends it in its own time.
        channel->m_txTimeout = 0;
        break;
    case 3:
        // Both values are cleared, so the pending timer has no work left and is stopped.
        channel->m_txTimeoutIndication = 0;
        channel->m_txTimeout = 0;
        if (mainWindow)
            Shell().KillTimer(timer);
        break;
    default:
        break;
    }
    Shell().UpdateChannelObjects(index);
}

void ZurPcReceiverCellStatus::Process()
{
    if (Size() != 3)
        return;
    auto* list = static_cast<ReceiverListObjectDbase*>(FindResourceRecord(KIND_RECEIVER_LIST, 0));
    const int cell = Byte(0) << 8 | Byte(1);
    if (!list || cell >= ReceiverListObjectDbase::kCellCount)
        return;
    // The list is redrawn only if SetReceiverState returns true, and then just for the one cell.
    if (list->SetReceiverState(cell, Byte(2)))
        Redraw(0, KIND_RECEIVER_LIST, kUpdateReceiverCell, cell);
}

void ZurPcUpdateXBusy::Process()
{
    if (Size() != 17 || !Shell().MainWindow())
        return;
    for (int channel = 0; channel < 128; ++channel) {
        // Byte 0 is the value and the next 16 bytes are the channel bits: channel 10 is bit 2 of
        // byte 2. Channels whose bit is clear keep their present value.
        if (!(Byte(1 + channel / 8) >> (channel % 8) & 1))
            continue;
        if (auto* record = static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel))) {
            record->m_crossBusy = Byte(0);
            Shell().UpdateChannelObjects(channel);
        }
    }
}
