/*
 * Applies configuration messages to the records held in SysResDb_G. Every handler checks the
 * payload size before it reads a byte, and a message that is too short changes nothing. The line,
 * zone, I/O point and receiver handlers find their record by the index in the payload, store the
 * fields and then ask the shell to redraw that object. The label handler renames many records and
 * notifies the top dialog once, while the paging handlers keep nothing here and pass their values
 * to the manual page dialog.
 */
#include "console/messages/config_messages.h"

#include "console/messages/message_text.h"
#include "console/messages/notices.h"
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"

#include <optional>
#include <utility>

namespace {

constexpr int kUpdateFull = 255;
constexpr int kUpdateReceiverList = 3;
constexpr int kLabelsKind = 26;  // the live-update kind of the function-button labels
constexpr int kConfigFileLoaded = 3;
constexpr int kMemberCallDirector = 26;
constexpr int kPatchWindows = 11;

ConsoleShellService& Shell()
{
    return ConsoleServices::Shell();
}

// A fixed-width name with its trailing white space removed.
std::string Name(const std::vector<std::uint8_t>& payload, std::size_t from, std::size_t count)
{
    // Blanks are cut at the end only, so leading ones stay and a field of nothing but blanks gives
    // an empty name.
    std::string name = LinkText(payload, from, count);
    TrimTrailingSpace(name);
    return name;
}

// Name changes in these handlers all go through here, so the views are invalidated only after the
// new name is stored.
void Rename(PageObjectDbase& record, const std::string& name)
{
    record.SetName(name);
    record.InvalidateViews();
}

// The record a function-button label names: (kind, index), or nothing.
std::optional<std::pair<int, int>> LabelledButton(int number)
{
    // Both ends of a range belong to it.
    struct Range {
        int first, last, kind;
    };
    static constexpr Range kRanges[] = {
        {0, 31, KIND_ALARM},         {32, 32, KIND_ALL_MUTE},       {33, 42, KIND_MSEL_TX},
        {43, 43, KIND_BASE_INTERCOM}, {44, 44, KIND_CALL_DIRECTOR}, {45, 45, KIND_COMMON_TRANSMIT},
        {46, 46, KIND_FLASH},        {47, 47, KIND_HOLD},           {49, 49, KIND_MANUAL_PAGE},
        {50, 50, KIND_MONITOR},      {52, 62, KIND_MSEL},           {63, 63, KIND_PAGE_LIST},
        {64, 74, KIND_PATCH},        {75, 75, KIND_PHONE_ASSIST},   {76, 76, KIND_PHONE_ICOM},
        {77, 77, KIND_RADIO_ASSIST}, {78, 78, KIND_RELEASE},        {79, 79, KIND_RING},
        {80, 80, KIND_SAFETY},       {81, 81, KIND_SUPERVISORY},    {82, 82, KIND_HEADSET_SPLIT},
        {83, 98, KIND_PP_MSEL},      {99, 114, KIND_PP_APB},        {115, 118, KIND_FIRE_AMP_MSEL},
        {119, 122, KIND_FIRE_AMP_APB}, {123, 123, KIND_FIRE_AMP_UNSELECT}, {124, 124, KIND_DIAL_LIST},
        {125, 132, KIND_ALERT},
    };
    for (const Range& range : kRanges) {
        if (number >= range.first && number <= range.last) {
            // The multi-select transmit buttons count from 1.
            const int first = range.kind == KIND_MSEL_TX ? range.first - 1 : range.first;
            // Number 64 gives (KIND_PATCH, 64 - 64 = 0), whereas 33 gives (KIND_MSEL_TX, 33 - 32 =
            // 1) and 42 gives index 10.
            return std::make_pair(range.kind, number - first);
        }
    }
    // Numbers 48 and 51 lie in gaps of the table and end here, as does anything above 132.
    return std::nullopt;
}

}  // namespace

void ZurPcIntercomConfig::Process()
{
    // Ten bytes are the index, the hold flag and the eight name characters from offset 2.
    if (Size() < 10)
        return;
    const int index = Byte(0);
    PageObjectDbase* record = SysResDb_G.FindRecord(KIND_INTERCOM, index);
    if (!record)
        return;
    Rename(*record, Name(Payload(), 2, 8));
    record->SetDefined(true);
    // This console's own position, or one held off, stays as it was.
    if (index != CMiscVariables::m_iConsoleId && Byte(1) == 0)
        record->SetEnabled(true);
    Shell().UpdatePageObjects(index, KIND_INTERCOM, kUpdateFull, -1);
    Shell().UpdatePaneTabIcons();
}

void ZurPcTelephoneConfig::Process()
{
    if (Size() < 12)
        return;
    const int index = Byte(0);
    // The cast relies on the kind asked for, so the kind and the class must be changed together.
    auto* record = static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, index));
    if (!record)
        return;
    Rename(*record, Name(Payload(), 1, 8));
    record->SetDefined(true);
    // Byte 9 can switch the line off as well as on, whereas an intercom message only ever enables.
    record->SetEnabled(Byte(9) != 0);
    record->m_lineOption = Byte(10);
    record->m_secondOption = Byte(11);
    Shell().UpdatePageObjects(index, KIND_TELEPHONE, kUpdateFull, -1);
    Shell().UpdatePaneTabIcons();
}

void ZurPcPAConfig::Process()
{
    if (Size() < 10)
        return;
    const int zone = Byte(0);
    PageObjectDbase* record = SysResDb_G.FindRecord(KIND_PUBLIC_ADDRESS, zone);
    if (!record)
        return;
    record->SetDefined(true);
    record->SetEnabled(true);
    record->SetState(Byte(1));
    // The name runs from offset 2 to the end of the payload, so it has no fixed width here.
    Rename(*record, Name(Payload(), 2, Size() - 2));
    Shell().UpdatePageObjects(zone, KIND_PUBLIC_ADDRESS, kUpdateFull, -1);
}

void ZurPcGeneralIOConfig::Process()
{
    if (Size() < 18)
        return;
    const int mode = Byte(0);
    // Two-byte fields come high byte first: bytes 1 and 2 make 1 * 256 + 2 = 258.
    const int control = Byte(1) << 8 | Byte(2);
    const int index = Byte(3) << 8 | Byte(4);
    const int type = Byte(5);
    // The last four fields stay at their offsets from the end; the name takes what lies between.
    const std::size_t tail = Size() - 4;
    const int subPoint = Byte(tail);
    const int state = Byte(tail + 1);
    const int extra = Byte(tail + 2);
    const int flag = Byte(tail + 3);
    // One field out of range drops the whole message before the record is touched. The limit on
    // subPoint matters most, because it picks one of the three states below.
    if (mode > 1 || control >= (mode == 0 ? 2048 : 4096) || index >= 2048 || type > 9 || subPoint > 2 || state > 1 ||
        flag > 1)
        return;
    auto* record = static_cast<GeneralIOObjectDbase*>(SysResDb_G.FindRecord(KIND_GENERAL_IO, index));
    if (!record)
        return;
    // In mode 1 the control number and the extra byte are checked or read but not stored; the rest
    // of the message applies in both modes.
    if (mode == 0) {
        GeneralIOControlNumbers_G[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(control);
        record->m_extraConfiguration = extra;
    }
    record->m_type = type;
    // Names of general I/O points are printable ASCII: anything else becomes a space.
    std::string name;
    for (std::size_t at = 6; at < tail; ++at)
        name += Byte(at) >= 32 && Byte(at) <= 126 ? static_cast<char>(Byte(at)) : ' ';
    TrimTrailingSpace(name);
    // A name that is blank after trimming leaves the record's earlier name in place.
    if (!name.empty())
        Rename(*record, name);
    record->SetDefined(true);
    record->SetEnabled(true);
    record->m_subPointFlags[subPoint] = flag;
    // The three states are separate members, so an array of pointers lets subPoint choose one. A
    // message sets a single sub-point and the other two keep their values.
    int* states[] = {&record->m_pointState0, &record->m_pointState1, &record->m_pointState2};
    *states[subPoint] = state;
    Shell().UpdatePageObjects(index, KIND_GENERAL_IO, kUpdateFull, -1);
}

void ZurPcPageFormatConfiguration::Process()
{
    if (Size() < 13 || Byte(0) >= 32 || Byte(9) > 13)
        return;
    // Without a manual page dialog the format is dropped, not kept for later.
    if (ManualPageDialogService* manualPage = ConsoleServices::Paging().ManualPage())
        manualPage->SetPageFormat(Byte(0), LinkText(Payload(), 1, 8), Byte(9), Byte(10), Byte(11), Byte(12));
}

void ZurPcPageCustomConfiguration::Process()
{
    if (Size() < 5)
        return;
    // The entries announced that the payload holds whole.
    const std::size_t entries = std::min<std::size_t>(Byte(0), (Size() - 1) / 6);
    // A payload of 20 bytes holds (20 - 1) / 6 = 3 whole entries, so an announced count of 5 is
    // cut to 3. Five or six bytes hold none.
    if (entries == 0)
        return;
    ManualPageDialogService* manualPage = ConsoleServices::Paging().ManualPage();
    if (!manualPage)
        return;
    for (std::size_t entry = 0; entry < entries; ++entry) {
        // An entry is three text characters, one byte and a two-byte number, so entry 1 starts at
        // offset 7.
        const std::size_t at = 1 + 6 * entry;
        manualPage->SetCustomPage(Byte(at + 4) << 8 | Byte(at + 5), LinkText(Payload(), at, 3), Byte(at + 3));
    }
}

void ZurPcFBLabelMsg::Process()
{
    if (Size() < 2)
        return;
    for (std::size_t at = 0; at < Size() && Byte(at) != 0xFF;) {
        const int number = Byte(at);
        // The last label may be shorter than 12 characters: in a payload of 20 bytes, a label at
        // 13 gets min(12, 6) = 6. The loop condition keeps at below Size(), so the unsigned
        // subtraction cannot wrap.
        const std::size_t length = std::min<std::size_t>(12, Size() - at - 1);
        const std::optional<std::pair<int, int>> button = LabelledButton(number);
        // An unknown number is not renamed, but its characters are still stepped over below, which
        // keeps the next label aligned.
        if (button) {
            if (PageObjectDbase* record = FindResourceRecord(button->first, button->second))
                Rename(*record, Name(Payload(), at + 1, length));
        }
        at += 1 + length;
    }
    NotifyTopDialog(WM_USER_LIVE_UPDATE_CHANGED, kLabelsKind, 0);
    if (CMiscVariables::m_iConfigPhase == kConfigFileLoaded) {
        for (int patch = 0; patch < kPatchWindows; ++patch) {
            if (PatchWindowService* window = ConsoleServices::ObjectViews().FindPatch(patch))
                window->AddMemberByKind(kMemberCallDirector, 0);
        }
    }
}

void ZurPcReceiverCellConfig::Process()
{
    // The size must match exactly here, where the other handlers accept a longer payload.
    if (Size() != 15)
        return;
    auto* list = static_cast<ReceiverListObjectDbase*>(FindResourceRecord(KIND_RECEIVER_LIST, 0));
    const int cell = Byte(0) << 8 | Byte(1);
    if (!list || cell >= ReceiverListObjectDbase::kCellCount)
        return;
    const std::string name = Name(Payload(), 2, 8);
    const int flags = Byte(14);
    // A cell already in use is updated in place instead of being added again. Both calls take byte
    // 11 before byte 10, and only the two lowest flag bits are used.
    if (list->IsCellUsed(cell))
        list->UpdateReceiver(cell, Byte(11), Byte(10), Byte(12), name, Byte(13), flags & 1, flags & 2);
    else
        list->AddReceiver(cell, Byte(11), Byte(10), Byte(12), name, Byte(13), flags & 1, flags & 2);
    Shell().UpdatePageObjects(0, KIND_RECEIVER_LIST, kUpdateReceiverList, -1);
}
