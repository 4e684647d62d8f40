// The live update message (86): a resource of the system changed while the system runs.
#include "console/messages/live_update_message.h"

#include "console/messages/message_text.h"
#include "console/messages/notices.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"
#include "support/syserrx.h"

namespace {

constexpr std::uint32_t kAdded = WM_USER_LIVE_UPDATE_ADDED;
constexpr std::uint32_t kDeleted = WM_USER_LIVE_UPDATE_DELETED;
constexpr std::uint32_t kChanged = WM_USER_LIVE_UPDATE_CHANGED;
// Starting value of a handler's notice. The switch that follows either replaces it or returns, so
// it is not posted.
constexpr std::uint32_t kNoNotice = 0;

constexpr unsigned kConsoleDeletedText = 1054;
constexpr std::uint8_t kMilestoneAcknowledgement = 26;
constexpr int kUpdateStateImage = 3;
constexpr int kUpdateGeneralIOType = 6;
// Patch windows 0 to 10, and the member types of their telecom groups.
constexpr int kPatchWindows = 11;
constexpr int kMemberChannel = 11;
constexpr int kMemberLine = 13;

// Values of the message's first byte. The same numbers are posted to the dialogs as the notice's
// kind, and ConcernsDialog switches on them as plain literals, so a change here must be made there
// too.
enum LiveUpdateKind : int {
    LIVE_CONSOLES = 3,
    LIVE_INTERCOMS = 4,
    LIVE_CALL_DIRECTOR = 5,
    LIVE_GENERAL_IO = 9,
    LIVE_GENERAL_IO_2 = 10,
    LIVE_CHANNELS = 11,
    LIVE_LINES = 13,
    LIVE_PAGING_17 = 17,
    LIVE_PAGING_18 = 18,
    LIVE_PUBLIC_ADDRESS = 19,
    LIVE_PAGE_FORMATS = 22,
    LIVE_CUSTOM_PAGES = 23,
    LIVE_LINE_POOLS = 28,
    LIVE_RECEIVER_CELLS = 29,
    LIVE_FIRE_AMPLIFIERS = 32,
    LIVE_KINDS = 33,
};

ConsoleShellService& Shell()
{
    return ConsoleServices::Shell();
}

void LogUnknownType()
{
    SYSERR_PRINT(4, "%s", "");
}

// Removes a record's views and returns it to its constructed state.
void RemoveAndReset(PageObjectDbase* record, int kindCode, int index)
{
    // The views go first, and they go even when no record was found.
    Shell().RemovePageObjects(index, kindCode);
    if (record)
        record->Reset();
}

platform::MessageTarget* PageListTarget()
{
    PageListDialogService* dialog = ConsoleServices::Paging().PageList();
    return dialog ? dialog->Target() : nullptr;
}

platform::MessageTarget* ManualPageTarget()
{
    ManualPageDialogService* dialog = ConsoleServices::Paging().ManualPage();
    return dialog ? dialog->Target() : nullptr;
}

// The notice to the top dialog and to the page list and manual paging dialogs.
void NotifyWithPaging(std::uint32_t message, int kind, platform::LPARAM index, platform::LPARAM pagingIndex)
{
    // NotifyTopDialog filters by configuration phase and by kind; the two paging dialogs are told
    // directly, without either test. The separate index lets a caller give them a different value.
    NotifyTopDialog(message, kind, index);
    NotifyDialog(PageListTarget(), message, kind, pagingIndex);
    NotifyDialog(ManualPageTarget(), message, kind, pagingIndex);
}

// Every patch window renews its member of that type and index.
void RenewPatchMembers(int memberType, int index)
{
    for (int patch = 0; patch < kPatchWindows; ++patch) {
        if (PatchWindowService* window = ConsoleServices::ObjectViews().FindPatch(patch))
            window->AddMemberByKind(memberType, index);
    }
}

}  // namespace

// Byte 0 picks the handler, and each handler tests the message's length before it reads further
// bytes. Numbers without a case, such as 7, are dropped silently.
void ZurPcLiveUpdateMessage::Process()
{
    if (Size() < 1 || Byte(0) >= LIVE_KINDS)
        return;
    switch (Byte(0)) {
    case LIVE_CONSOLES: Consoles(); break;
    case LIVE_INTERCOMS: Intercoms(); break;
    case LIVE_CALL_DIRECTOR: CallDirector(); break;
    case LIVE_GENERAL_IO:
    case LIVE_GENERAL_IO_2: GeneralIO(); break;
    case LIVE_CHANNELS: Channels(); break;
    case LIVE_LINES: Lines(); break;
    case LIVE_PAGING_17:
    case LIVE_PAGING_18: PagingChange(); break;
    case LIVE_PUBLIC_ADDRESS: PublicAddress(); break;
    case LIVE_PAGE_FORMATS:
    case LIVE_CUSTOM_PAGES: PagesAndFormats(); break;
    case LIVE_LINE_POOLS: LinePools(); break;
    case LIVE_RECEIVER_CELLS: ReceiverCells(); break;
    case LIVE_FIRE_AMPLIFIERS: FireAmplifiers(); break;
    default: break;
    }
}

// Byte 1 is the console's number and byte 2 the type of change. The type numbers differ from
// handler to handler: 1 is a deletion here but an addition in Intercoms.
void ZurPcLiveUpdateMessage::Consoles()
{
    if (Size() < 3)
        return;
    const int index = Byte(1);
    std::uint32_t notice = kNoNotice;
    switch (Byte(2)) {
    case 0:
    case 3:
    case 4:
        notice = kChanged;
        break;
    case 1: {
        PageObjectDbase* record = SysResDb_G.FindRecord(KIND_INTERCOM, index);
        RemoveAndReset(record, KIND_INTERCOM, index);
        // The session ends when this very console was deleted while a document is open; another
        // console's deletion just clears its record and is announced.
        if (Shell().HasDocument() && index == CMiscVariables::m_iConsoleId) {
            if (record)
                Shell().WriteEvent(StringTable::Program().Get(kConsoleDeletedText), record->GetName());
            EndSessionForConsoleChange();
        }
        notice = kDeleted;
        break;
    }
    case 2:
        notice = kAdded;
        break;
    default:
        LogUnknownType();
        return;
    }
    NotifyTopDialog(notice, LIVE_CONSOLES, index);
}

void ZurPcLiveUpdateMessage::Intercoms()
{
    if (Size() < 3)
        return;
    const int index = Byte(1);
    switch (Byte(2)) {
    case 1:
        NotifyTopDialog(kAdded, LIVE_INTERCOMS, index);
        return;
    case 2:
        // The record is not reset: it leaves the pages and is disabled, but stays marked as
        // defined.
        if (PageObjectDbase* record = SysResDb_G.FindRecord(KIND_INTERCOM, index)) {
            record->RemoveFromPages();
            record->SetDefined(true);
            record->SetEnabled(false);
        }
        // The message reads the view counts in its constructor, so it has to be built after the
        // removal to report the new placement.
        PcZurIntercomBitsetMsg().Send();
        NotifyTopDialog(kDeleted, LIVE_INTERCOMS, index);
        return;
    default:
        return;
    }
}

// The call director is the single record 0, so byte 1 goes unread and the notices carry index 0.
// Types 1 and 2 are accepted but change nothing.
void ZurPcLiveUpdateMessage::CallDirector()
{
    if (Size() < 3)
        return;
    switch (Byte(2)) {
    case 1:
    case 2:
        return;
    case 3:
        NotifyTopDialog(kAdded, LIVE_CALL_DIRECTOR, 0);
        return;
    case 4:
        if (PageObjectDbase* record = SysResDb_G.FindRecord(KIND_CALL_DIRECTOR, 0)) {
            record->RemoveFromPages();
            record->SetEnabled(false);
        }
        // Send looks up the placement itself, so the removal has to come first.
        CallDirMsgToYem().Send();
        NotifyTopDialog(kDeleted, LIVE_CALL_DIRECTOR, 0);
        return;
    default:
        LogUnknownType();
        return;
    }
}

void ZurPcLiveUpdateMessage::GeneralIO()
{
    if (Size() < 5)
        return;
    // The index comes high byte first: 1 and 44 give 1 * 256 + 44 = 300.
    const int index = Byte(1) << 8 | Byte(2);
    auto* record = static_cast<GeneralIOObjectDbase*>(SysResDb_G.FindRecord(KIND_GENERAL_IO, index));
    std::uint32_t notice = kNoNotice;
    switch (Byte(3)) {
    case 0:
        notice = kChanged;
        break;
    case 1:
        if (record)
            record->RemoveFromPages();
        notice = kDeleted;
        break;
    case 2:
        if (record) {
            // The reset comes first because it would wipe the flags and the type set after it. The
            // page objects are updated last, once the record is complete again.
            record->Reset();
            record->SetDefined(true);
            record->SetEnabled(true);
            // The point's type.
            record->m_type = Byte(4);
            Shell().UpdatePageObjects(index, KIND_GENERAL_IO, kUpdateGeneralIOType, -1);
        }
        notice = kChanged;
        break;
    default:
        LogUnknownType();
        return;
    }
    // Both kinds are announced as kind 9.
    NotifyTopDialog(notice, LIVE_GENERAL_IO, index);
}

// Types 1, 4 to 7, 11, 13 and 14 have no case of their own and pass through the default as plain
// changes. Types 8 and 9 end without a notice, and 15 or more is logged.
void ZurPcLiveUpdateMessage::Channels()
{
    if (Size() < 3)
        return;
    const int index = Byte(1);
    const int type = Byte(2);
    auto* record = static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
    const auto closeAndRedrawSite = [index] {
        Shell().UpdatePageObjects(index, KIND_CHANNEL, ChannelUpdateClosePopups, -1);
        Shell().UpdatePageObjects(index, KIND_CHANNEL, ChannelUpdateSite, -1);
    };
    std::uint32_t notice = kChanged;
    switch (type) {
    case 0:
        notice = kAdded;
        break;
    case 2:
        Shell().RemovePageObjects(index, KIND_CHANNEL);
        // Clearing site 0 resets the whole record.
        if (record && record->SiteInterfaceExists(0)) {
            record->ClearSiteInterface(0);
            closeAndRedrawSite();
        }
        notice = kDeleted;
        break;
    // These types clear site 1 alone. The result of ClearSiteInterface decides whether anything is
    // redrawn; the change is announced either way.
    case 3:
    case 12:
        if (record && record->ClearSiteInterface(1))
            closeAndRedrawSite();
        break;
    case 8:
    case 9:
        return;
    case 10:
        // A channel that is defined but disabled loses its page objects. The placement message
        // follows, since its Send looks at the views that are left.
        if (record && record->IsDefined() && !record->IsEnabled())
            Shell().RemovePageObjects(index, KIND_CHANNEL);
        PcZurChannelBitsetMsg().Send();
        break;
    default:
        if (type >= 15) {
            LogUnknownType();
            return;
        }
        break;
    }
    NotifyWithPaging(notice, LIVE_CHANNELS, index, index);
    // Additions and deletions stop here; a change also reaches the patch windows and the summary
    // list, which may show the channel.
    if (notice == kChanged) {
        RenewPatchMembers(kMemberChannel, index);
        Shell().UpdatePageObjects(0, KIND_SUMMARY_LIST, kUpdateStateImage, -1);
    }
}

void ZurPcLiveUpdateMessage::Lines()
{
    if (Size() < 3)
        return;
    const int index = Byte(1);
    PageObjectDbase* record = SysResDb_G.FindRecord(KIND_TELEPHONE, index);
    std::uint32_t notice = kNoNotice;
    switch (Byte(2)) {
    case 0:
        notice = kChanged;
        break;
    case 1:
        if (record && record->IsDefined() && !record->IsEnabled())
            Shell().RemovePageObjects(index, KIND_TELEPHONE);
        // Building the message counts the lines still placed and stores that count as the shown
        // phone lines, so it must follow the removal.
        PcZurPhoneBitsetMsg().Send();
        notice = kChanged;
        break;
    case 2:
        RemoveAndReset(record, KIND_TELEPHONE, index);
        notice = kDeleted;
        break;
    case 3:
        notice = kAdded;
        break;
    default:
        LogUnknownType();
        return;
    }
    NotifyTopDialog(notice, LIVE_LINES, index);
    // The speed dial dialog is told directly, so it hears of the line even when NotifyTopDialog
    // holds the notice back.
    SpeedDialDialogService* speedDial = ConsoleServices::Paging().SpeedDial();
    NotifyDialog(speedDial ? speedDial->Target() : nullptr, notice, LIVE_LINES, index);
    if (notice == kChanged)
        RenewPatchMembers(kMemberLine, index);
}

void ZurPcLiveUpdateMessage::PagingChange()
{
    if (Size() < 3)
        return;
    const int index = Byte(1);
    // Index 254 is answered with an empty message 26, and no dialog is told.
    if (index == 254) {
        Msg(kMilestoneAcknowledgement, nullptr, 0).Send();
        return;
    }
    // Odd types are ignored: 3 returns here, 2 goes on.
    if (Byte(2) & 1)
        return;
    // The top dialog gets the index, the paging dialogs get -1. Byte 0 passes on kind 17 or 18 as
    // received.
    NotifyWithPaging(kChanged, Byte(0), index, -1);
}

void ZurPcLiveUpdateMessage::PublicAddress()
{
    if (Size() < 3)
        return;
    const int index = Byte(1);
    std::uint32_t notice = kNoNotice;
    switch (Byte(2)) {
    case 0:
        notice = kAdded;
        break;
    case 1:
        RemoveAndReset(SysResDb_G.FindRecord(KIND_PUBLIC_ADDRESS, index), KIND_PUBLIC_ADDRESS, index);
        notice = kDeleted;
        break;
    case 2:
    case 3:
        notice = kChanged;
        break;
    default:
        LogUnknownType();
        return;
    }
    NotifyTopDialog(notice, LIVE_PUBLIC_ADDRESS, index);
}

void ZurPcLiveUpdateMessage::PagesAndFormats()
{
    // A custom page has a two-byte index, so its type sits in byte 3 and the message needs four
    // bytes; a page format has its type in byte 2 and needs three.
    const bool customPages = Byte(0) == LIVE_CUSTOM_PAGES;
    if (Size() < (customPages ? 4u : 3u))
        return;
    const int index = customPages ? Byte(1) << 8 | Byte(2) : Byte(1);
    const int type = Byte(customPages ? 3 : 2);
    std::uint32_t notice = kNoNotice;
    switch (type) {
    case 1:
        // An index outside the bounds is not passed to the dialog for removal, but the deletion is
        // still announced: custom page bytes 1 and 4 give 260, which is above 254.
        if (ManualPageDialogService* manualPage = ConsoleServices::Paging().ManualPage()) {
            if (customPages && index < 255)
                manualPage->RemoveCustomPage(index);
            else if (!customPages && index < 32)
                manualPage->RemovePageFormat(index);
        }
        notice = kDeleted;
        break;
    case 2:
        notice = kChanged;
        break;
    case 3:
        notice = kAdded;
        break;
    default:
        LogUnknownType();
        return;
    }
    NotifyWithPaging(notice, Byte(0), index, index);
}

void ZurPcLiveUpdateMessage::LinePools()
{
    if (Size() < 3)
        return;
    const int index = Byte(1);
    std::uint32_t notice = kNoNotice;
    switch (Byte(2)) {
    case 1:
        notice = kAdded;
        break;
    case 2:
        SysResDb_G.SetLinePool(index, std::string(), 0);
        notice = kDeleted;
        break;
    case 0:
    case 3:
        notice = kChanged;
        break;
    default:
        LogUnknownType();
        return;
    }
    NotifyTopDialog(notice, LIVE_LINE_POOLS, index);
    // Each accepted type refreshes the speed dial entries, whether or not the top dialog was told.
    // A deleted pool has been overwritten by then.
    if (SpeedDialDialogService* speedDial = ConsoleServices::Paging().SpeedDial())
        speedDial->RefreshAllEntries();
}

void ZurPcLiveUpdateMessage::ReceiverCells()
{
    if (Size() < 4)
        return;
    const int cell = Byte(1) << 8 | Byte(2);
    auto* list = static_cast<ReceiverListObjectDbase*>(FindResourceRecord(KIND_RECEIVER_LIST, 0));
    if (list) {
        if (Byte(3) == 4 && cell < ReceiverListObjectDbase::kCellCount) {
            list->RemoveReceiver(cell);
        } else if (Byte(3) == 0 && Size() >= 17) {
            // Bytes 4 to 11 hold the name, padded to eight characters, and bytes 12 to 16 the
            // other values, hence the 17 bytes required above.
            std::string name = LinkText(Payload(), 4, 8);
            TrimTrailingSpace(name);
            // The two low bits of byte 16 are separate flags: 3 sets both, 2 sets the second
            // alone.
            list->UpdateReceiver(cell, Byte(13), Byte(12), Byte(14), name, Byte(15), Byte(16) & 1, Byte(16) & 2);
        }
    }
    // The list is redrawn for other types too, and no dialog is notified.
    Shell().UpdatePageObjects(0, KIND_RECEIVER_LIST, kUpdateStateImage, -1);
}

void ZurPcLiveUpdateMessage::FireAmplifiers()
{
    if (Size() < 3)
        return;
    const int index = Byte(1);
    std::uint32_t notice = kNoNotice;
    // Types 1, 2 and 5 are treated alike. A deleted amplifier leaves the pages, but its record is
    // not reset.
    switch (Byte(2)) {
    case 1:
    case 2:
    case 5:
        notice = kChanged;
        break;
    case 3:
        if (PageObjectDbase* record = SysResDb_G.FindRecord(KIND_FIRE_AMP, index))
            record->RemoveFromPages();
        notice = kDeleted;
        break;
    case 4:
        notice = kAdded;
        break;
    default:
        LogUnknownType();
        return;
    }
    NotifyTopDialog(notice, LIVE_FIRE_AMPLIFIERS, index);
}
