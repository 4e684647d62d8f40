/*
 * Holds the last reported network and circuit status of each console, and the version, model and
 * serial texts for the hardware view. Incoming frames are checked for length, decoded into these
 * tables, and only then announced by messages posted to the open views; status frames also refresh
 * the document's alarms. Network status is requested on a timer that lives as long as its object.
 * The two IsConsoleOk methods judge a console from the stored tables together with the configured
 * consoles, and the hardware one also stores its verdict as the console's flag.
 */
#include "zorm/shell/core/status_monitors.h"

#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/window_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Bounds the console numbers accepted from frames and callers before they index the tables.
constexpr int kConsoles = 36;
constexpr std::uint8_t kNetworkStatusType = 64;

// Circuit statuses.
constexpr int kPassed = 0;
constexpr int kNotApplicable = 5;
constexpr int kNotTested = 6;

// Circuits per audio processor board: a single module tests the first six only.
constexpr int kAudioProcessorCircuits = 12;
constexpr int kSingleModuleCircuits = 6;
constexpr int kCentralCircuits = 11;
constexpr int kAudioBoxCircuits = 14;
// The peripheral kind of an audio processor module, and its dual mark.
constexpr int kAudioProcessorKind = DbPeripheral::kTypeVik;
constexpr int kDualModule = 1;

// Message 80: console, board type, then the entry count (new format) or the slot (old format).
constexpr int kCircuitHead = 3;
// The first byte of an entry holds the circuit in its high half and the status in its low half;
// the next three hold the time as seconds, minutes, hours.
constexpr int kCircuitEntry = 4;
// Message 54 with the console and board it answers.
constexpr int kVersionsWithBoard = 34;
// Message 56's forms that name the console.
constexpr int kHardwareIdWithConsole = 50;
// Here console, board and sub-type precede the id, so it starts at payload byte 3. In the other
// forms the board is byte 0, the id bytes 1 to 16 and the serial 17 to 48, which puts the console
// of form 50 at byte 49.
constexpr int kHardwareIdWithSubType = 51;
// The sub-type of an audio processor board whose hardware-id is a model text.
constexpr int kModelSubType = 1;
// Hardware-ids of operator audio boxes below this number are written into the part number.
constexpr long kFirstLiteralAudioBoxId = 0x3001;

constexpr int kTextWidth = 16;
constexpr int kSerialWidth = 32;

// A closed view is a normal case and passes silently; only a failed post to an open view is
// logged. The last argument serves just as the text of that log line.
void PostToView(const char* view, std::uint32_t message, int lparam, const char* call)
{
    FrameServices& frame = ZormFrame::Services();
    if (frame.IsViewOpen(view) && !frame.PostToFirstView(view, message, 0, lparam))
        SYSERR_PRINT(4, "Assertion failure: %s", call);
}

void UpdateDocumentAlarms()
{
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        doc->UpdateConsoleAlarms();
}

// The text of a fixed-width field: its bytes up to the first NUL.
std::string FieldText(const std::uint8_t* bytes, int width)
{
    // Without a NUL the search ends at the field's width, so a completely filled field is taken
    // whole and nothing beyond it is read.
    const std::uint8_t* end = std::find(bytes, bytes + width, 0);
    return std::string(bytes, end);
}

// Fills up with blanks, but also cuts a text longer than the width.
std::string Padded(const char* text, int width)
{
    std::string padded(text);
    padded.resize(static_cast<std::size_t>(width), ' ');
    return padded;
}

bool IsPassedOrNotTested(int status)
{
    return status == kPassed || status == kNotTested;
}

bool IsPassedOrNotApplicable(int status)
{
    return IsPassedOrNotTested(status) || status == kNotApplicable;
}

// The part number of an operator audio box whose hardware-id is the number: its three or four
// upper-case hexadecimal digits written into the template; "UNKNOWN" for any other count.
std::string AudioBoxModel(long number)
{
    char digits[24];
    // A negative number becomes a large unsigned one with at least eight digits, and so ends as
    // "UNKNOWN" below.
    std::snprintf(digits, sizeof digits, "%lX", static_cast<unsigned long>(number));
    const std::string hex = digits;
    if (hex.size() != 3 && hex.size() != 4)
        return Padded("UNKNOWN", kTextWidth);
    std::string model = HardwareStatus::kAudioBoxPartTemplate;
    // The leading digit (or two) make the model number, the last two the revision, of which a
    // middle 0 is left out.
    const std::size_t revision = hex.size() - 2;
    // 4660 is hexadecimal 1234: '1' and '2' go to positions 8 and 9, '3' and '4' to 13 and 14. 773
    // is 305: position 8 keeps the template's character, '3' goes to 9, and the middle 0 is
    // dropped so that '5' goes to 13 and 14 stays as in the template.
    if (hex.size() == 4)
        model[8] = hex[0];
    model[9] = hex[revision - 1];
    if (hex[revision] == '0') {
        model[13] = hex[revision + 1];
    } else {
        model[13] = hex[revision];
        model[14] = hex[revision + 1];
    }
    return model;
}

}  // namespace

// NetworkStatus -----------------------------------------------------------------------------------

NetworkStatus::NetworkStatus()
{
    // Only starts the timer; no request is sent from here. The frame services must already be
    // available, and must still be when the destructor stops the timer.
    ZormFrame::Services().SetTimer(kRequestTimer, kRequestPeriodMs);
}

NetworkStatus::~NetworkStatus()
{
    ZormFrame::Services().KillTimer(kRequestTimer);
}

void NetworkStatus::RequestStatus()
{
    // The request has no payload. The statuses come in separately through OnStatus.
    SendZurFrame(kNetworkStatusType, 0, nullptr);
}

void NetworkStatus::OnRequestTimer()
{
    RequestStatus();
}

void NetworkStatus::OnStatus(const std::uint8_t* frame, int length)
{
    if (!SYSERR_ASSERT(frame && length >= kZurFrameHeaderLength + kMinPayload))
        return;
    // A shorter frame leaves the remaining consoles at their previous entries, and bytes past the
    // last console are ignored.
    const int count = std::min(length - kZurFrameHeaderLength, kConsoles);
    for (int console = 0; console < count; ++console) {
        const std::uint8_t status = frame[kZurFrameHeaderLength + console];
        Entry& entry = m_entries[static_cast<std::size_t>(console)];
        // A status of 0x15 gives mode 1 and links 1, 0, 1. Bit 3 is not used.
        entry.mode = status >> 4;
        for (int link = 0; link < 3; ++link)
            entry.links[static_cast<std::size_t>(link)] = (status >> link) & 1;
    }
    // Runs after the loop, so alarms and views are updated once per frame and with all its entries
    // in place.
    UpdateDocumentAlarms();
    PostToView(kNetworkStatusView, WM_APP_NETWORK_STATUS_RECEIVED, 0,
               "pFVNetwork->PostMessage(WM_APP_NETWORK_STATUS_RECEIVED)");
    // The hardware view gets two messages. This one carries UPD_CUR_SELECTION where
    // HardwareStatus::PostUpdate sends a value such as a console number.
    PostToView(kHardwareStatusView, WM_APP_HARDWARE_STATUS_RECEIVED, UPD_CUR_SELECTION,
               "pFVHardware->PostMessage(WM_APP_HARDWARE_STATUS_RECEIVED,0,UPD_CUR_SELECTION)");
    PostToView(kHardwareStatusView, WM_APP_NETWORK_STATUS_RECEIVED, 0,
               "pFVHardware->PostMessage(WM_APP_NETWORK_STATUS_RECEIVED)");
}

// Puts the entry back to its defaults without telling the views or the alarms; an unknown console
// is ignored.
void NetworkStatus::ResetEntry(int console)
{
    if (console < 0 || console >= static_cast<int>(m_entries.size()))
        return;
    m_entries[static_cast<std::size_t>(console)] = Entry{};
}

bool NetworkStatus::IsConsoleOk(int console)
{
    // Without a console list, or for a number out of range, there is nothing to judge and the
    // console counts as good.
    if (!m_pConsoles || console < 0 || console >= kConsoles)
        return true;
    const Entry& entry = m_entries[static_cast<std::size_t>(console)];
    if (entry.mode != kNetworkMode)
        return false;
    // A console alone has no neighbours to link to: only its third link counts.
    const std::uint32_t defined = m_pConsoles->GetNumDefined();
    if (defined > 1)
        return entry.links[0] == 1 && entry.links[1] == 1 && entry.links[2] == 1;
    if (defined == 1)
        return entry.links[2] == 1;
    return true;
}

// HardwareStatus ----------------------------------------------------------------------------------

HardwareStatus::HardwareStatus()
{
    // Circuit reports only ever clear a flag, so each console has to start out good.
    m_consoleOk.fill(1);
}

// Tells how long the payload must be, from the entry count in the frame: 5 entries need 3 + 5 × 4
// = 23 bytes, the old format always 7. For a null frame or one too short to hold the count it
// returns the head's size, which makes the caller's length check fail.
int HardwareStatus::CircuitStatusPayload(const std::uint8_t* frame, int length, bool oldFormat)
{
    if (oldFormat)
        return kCircuitHead + kCircuitEntry;
    if (!frame || length < kZurFrameHeaderLength + kCircuitHead)
        return kCircuitHead;
    return kCircuitHead + kCircuitEntry * frame[kZurFrameHeaderLength + 2];
}

void HardwareStatus::OnCircuitStatus(const std::uint8_t* frame, int length, bool oldFormat)
{
    if (!SYSERR_ASSERT(frame && length >= kZurFrameHeaderLength + CircuitStatusPayload(frame, length, oldFormat)))
        return;
    const int console = frame[kZurFrameHeaderLength];
    const int board = frame[kZurFrameHeaderLength + 1];
    if (console >= kConsoles)
        return;
    // Where the board keeps its circuits; other boards have none here.
    int first = 0;
    // Stays 0 for an unknown board, so each of its entries is skipped by the range check in the
    // loop.
    int circuits = 0;
    if (board == kAudioBoxBoard || board == kCentralBoard) {
        first = board == kAudioBoxBoard ? kAudioBoxSlots : kCentralSlots;
        circuits = board == kAudioBoxBoard ? kAudioBoxCircuits : kCentralCircuits;
    } else if (board >= 1 && board <= 3) {
        first = kAudioProcessorCircuits * (board - 1);
        circuits = kAudioProcessorCircuits;
    }
    // An audio processor has no circuit that does not apply: 5 is a fault there.
    const bool showsNotApplicable = board == kAudioBoxBoard || board == kCentralBoard;

    const int count = oldFormat ? 1 : frame[kZurFrameHeaderLength + 2];
    std::array<Slot, kSlots>& slots = m_slots[static_cast<std::size_t>(console)];
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* entry = frame + kZurFrameHeaderLength + kCircuitHead + i * kCircuitEntry;
        // For board 2 a first byte of 0x21 means circuit 2 with status 1, kept in slot 12 + 2 =
        // 14. The old format names the circuit in the head and leaves the high half unused.
        const int circuit = oldFormat ? frame[kZurFrameHeaderLength + 2] : entry[0] >> 4;
        const int status = entry[0] & 0x0F;
        if (circuit >= circuits)
            continue;
        Slot& slot = slots[static_cast<std::size_t>(first + circuit)];
        slot.status = status;
        if (showsNotApplicable && status == kNotApplicable) {
            slot.text = "N/A";
            // Skips the time and the fault check, so a circuit that does not apply never clears
            // the console's flag.
            continue;
        }
        char time[40];
        // The bytes are printed last to first: 5, 30, 9 becomes "09:30:05" and two blanks.
        std::snprintf(time, sizeof time, "%.2i:%.2i:%.2i  ", entry[3], entry[2], entry[1]);
        slot.text = time;
        // A good status does not set the flag again, since other circuits may still be faulty.
        // IsConsoleOk does that after looking at all of them, or SetConsoleFlag directly.
        if (!IsPassedOrNotTested(status))
            m_consoleOk[static_cast<std::size_t>(console)] = 0;
    }
    UpdateDocumentAlarms();
    PostUpdate(console);
}

// Not a plain query: it works out the verdict from the slots and overwrites the console's flag
// with it. The early return for an unknown console leaves the flag alone.
bool HardwareStatus::IsConsoleOk(int console)
{
    if (!m_pConsoles || console < 0 || console >= kConsoles ||
        static_cast<std::uint32_t>(console) >= m_pConsoles->GetNumOfObjs())
        return true;
    const std::array<Slot, kSlots>& slots = m_slots[static_cast<std::size_t>(console)];
    const auto statusOf = [&](int slot) { return slots[static_cast<std::size_t>(slot)].status; };
    bool ok = true;
    for (int i = 0; i < kCentralCircuits; ++i)
        ok = ok && IsPassedOrNotApplicable(statusOf(kCentralSlots + i));
    const DbEArray<DbPeripheral>& peripherals = (*m_pConsoles)[static_cast<std::uint32_t>(console)].m_PeripheralAr;
    // The board number is also the index into the peripherals, and index 0 is passed over. A board
    // that is missing or of another kind is left out, so old statuses in its slots cannot fail the
    // console.
    for (int board = 1; board <= 3 && static_cast<std::uint32_t>(board) < peripherals.GetNumOfObjs(); ++board) {
        const DbPeripheral& module = peripherals[static_cast<std::uint32_t>(board)];
        if (module.m_nType != kAudioProcessorKind)
            continue;
        const int circuits = module.m_bDual == kDualModule ? kAudioProcessorCircuits : kSingleModuleCircuits;
        for (int i = 0; i < circuits; ++i)
            ok = ok && IsPassedOrNotTested(statusOf(kAudioProcessorCircuits * (board - 1) + i));
    }
    for (int i = 0; i < kAudioBoxCircuits; ++i)
        ok = ok && IsPassedOrNotApplicable(statusOf(kAudioBoxSlots + i));
    m_consoleOk[static_cast<std::size_t>(console)] = ok ? 1 : 0;
    return ok;
}

void HardwareStatus::OnBoardVersions(const std::uint8_t* frame, int length)
{
    if (!SYSERR_ASSERT(frame && length >= kZurFrameHeaderLength + kVersionsPayload))
        return;
    FrameServices& services = ZormFrame::Services();
    // The texts are kept for the open view alone; with the view closed the frame is dropped and
    // the former texts remain.
    if (!services.IsViewOpen(kHardwareStatusView))
        return;
    // This form appends console and board after the two texts, and is dropped unless the view is
    // showing that very board. Other forms are taken without this check.
    if (frame[2] == kVersionsWithBoard &&
        !services.IsHardwareViewShowing(frame[kZurFrameHeaderLength + kVersionsPayload], frame[kZurFrameHeaderLength + kVersionsPayload + 1]))
        return;
    m_master = FieldText(frame + kZurFrameHeaderLength, kTextWidth);
    m_slave = FieldText(frame + kZurFrameHeaderLength + kTextWidth, kTextWidth);
    PostToView(kHardwareStatusView, WM_APP_BOARD_VERSIONS_RECEIVED, 0,
               "pFVHardware->PostMessage(WM_APP_BOARD_VERSIONS_RECEIVED)");
}

void HardwareStatus::OnHardwareId(const std::uint8_t* frame, int length)
{
    if (!SYSERR_ASSERT(frame && length >= kZurFrameHeaderLength + kHardwareIdPayload))
        return;
    FrameServices& services = ZormFrame::Services();
    if (!services.IsViewOpen(kHardwareStatusView))
        return;
    const int form = frame[2];
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    int board = payload[0];
    int subType = 0;
    const std::uint8_t* id = payload + 1;
    if (form == kHardwareIdWithConsole && !services.IsHardwareViewShowing(payload[49], board))
        return;
    if (form == kHardwareIdWithSubType) {
        board = payload[1];
        subType = payload[2];
        id = payload + 3;
        if (!services.IsHardwareViewShowing(payload[0], board))
            return;
    }
    const std::uint8_t* serial = id + kTextWidth;

    // An id made up entirely of 0xFF bytes marks both texts as unknown, whatever the serial field
    // holds.
    if (std::all_of(id, id + kTextWidth, [](std::uint8_t byte) { return byte == 0xFF; })) {
        m_model = Padded("UNKNOWN", kTextWidth);
        m_serial = Padded("UNKNOWN", kSerialWidth);
    } else {
        m_model = FieldText(id, kTextWidth);
        m_serial = FieldText(serial, kSerialWidth);
        if (board == kAudioBoxBoard) {
            // A hardware-id that is no number stays as it came.
            const char* text = m_model.c_str();
            char* end = nullptr;
            // The text is read as decimal, and AudioBoxModel then works on its hexadecimal digits.
            // Characters after the number are ignored.
            const long number = std::strtol(text, &end, 10);
            // Without a digit strtol returns 0, which is below the limit; this check keeps such a
            // text from being replaced by "UNKNOWN".
            const bool read = SYSERR_ASSERT(end != text);
            if (read && number < kFirstLiteralAudioBoxId)
                m_model = AudioBoxModel(number);
        } else if (board >= 1 && board <= 3 && subType != kModelSubType) {
            // Only the model is replaced; the serial stays. Forms without a sub-type leave it at
            // 0, so they end here for boards 1 to 3.
            m_model = Padded("UNKNOWN", kTextWidth);
        }
    }
    PostToView(kHardwareStatusView, WM_APP_HARDWARE_ID_RECEIVED, 0,
               "pFVHardware->PostMessage(WM_APP_HARDWARE_ID_RECEIVED)");
}

void HardwareStatus::PostUpdate(int value)
{
    // Only the low byte is sent, which leaves console numbers 0 to 35 unchanged.
    PostToView(kHardwareStatusView, WM_APP_HARDWARE_STATUS_RECEIVED, value & 0xFF,
               "pFVHardware->PostMessage(WM_APP_HARDWARE_STATUS_RECEIVED)");
}

// Sets the flag without touching the slots, so the next IsConsoleOk for a configured console
// replaces it with its own verdict.
void HardwareStatus::SetConsoleFlag(int console, int flag)
{
    if (console >= 0 && console < kConsoles)
        m_consoleOk[static_cast<std::size_t>(console)] = flag;
}

const HardwareStatus::Slot& HardwareStatus::GetSlot(int console, int slot) const
{
    // Static because a reference to it is returned and must stay valid after the call. For valid
    // numbers the reference points into the live table, so a later report changes what the caller
    // sees.
    static const Slot none;
    if (console < 0 || console >= kConsoles || slot < 0 || slot >= kSlots)
        return none;
    return m_slots[static_cast<std::size_t>(console)][static_cast<std::size_t>(slot)];
}
