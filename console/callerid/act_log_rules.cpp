/*
 * Turns the window's settings bits, an entry's call type and a channel's state into plain values
 * (lists, widths, slots, colours, bytes) for the caller to apply. Nothing is kept between calls;
 * the channel functions only read the resource database. Widths, order and sort all ask
 * IsColumnVisible, so they agree on which columns show. A channel pointer may be null:
 * FindChannelRecord returns null for an index or record it can't use, and the functions that take
 * a pointer have an answer for that case.
 */
#include "console/callerid/act_log_rules.h"

#include "console/callerid/vexa_private_id.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"

#include <cstdio>
#include <cstring>

namespace act_log {

std::vector<int> TabLists(std::uint16_t bits)
{
    std::vector<int> lists;
    for (int list = 0; list < kListCount; ++list) {
        if (bits & kListBits[static_cast<std::size_t>(list)])
            lists.push_back(list);
    }
    return lists;
}

bool IsColumnVisible(std::uint16_t bits, int column)
{
    // The range test has to come first: kColumnBits has entries for columns 0 to 5 only, so a key
    // column such as 11 would index past its end.
    return column >= 0 && column < kTitledColumns && (bits & kColumnBits[static_cast<std::size_t>(column)]) != 0;
}

std::array<int, kColumnCount> ColumnWidths(std::uint16_t bits, const std::array<std::uint16_t, kTitledColumns>& widths)
{
    std::array<int, kColumnCount> result{};
    for (int column = 0; column < kTitledColumns; ++column) {
        if (IsColumnVisible(bits, column))
            result[static_cast<std::size_t>(column)] = widths[static_cast<std::size_t>(column)];
    }
    return result;
}

// Both loops use the same test, so each of the 14 columns lands exactly once and next ends at 14.
// With bits 0x09 (columns 0 and 3) the result is 0, 3, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 2, 1.
std::array<int, kColumnCount> ColumnOrder(std::uint16_t bits)
{
    std::array<int, kColumnCount> order{};
    std::size_t next = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        if (IsColumnVisible(bits, column))
            order[next++] = column;
    }
    for (int column = kColumnCount - 1; column >= 0; --column) {
        if (!IsColumnVisible(bits, column))
            order[next++] = column;
    }
    return order;
}

Sort VisibleSort(std::uint16_t bits, Sort sort)
{
    if (IsColumnVisible(bits, sort.column))
        return sort;
    for (const int column : {kTimeOnColumn, kChannelColumn, kCallerIdColumn, kTypeColumn, kTimeOffColumn, kQualifierColumn}) {
        if (IsColumnVisible(bits, column))
            return Sort{column, true};
    }
    // With no titled column visible the sort stays as it was, even though its column is hidden.
    return sort;
}

Sort ClickedSort(Sort sort, int column)
{
    if (sort.column == column)
        return Sort{column, !sort.descending};
    return Sort{column, true};
}

int SortKeyColumn(int column)
{
    if (column == kTimeOnColumn)
        return kTimeOnKeyColumn;
    if (column == kTimeOffColumn)
        return kTimeOffKeyColumn;
    return column;
}

// Each field is zero-padded to a fixed width, so comparing keys as text orders them by time: 7
// March 2024, 09:05:02 gives 20240307090502.
std::string TimeKey(const ActivityLogTime& time)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.4d%.2d%.2d%.2d%.2d%.2d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return text;
}

// The two emergency groups match IsAcoEnabled and IsClrEnabled, so a call type added here belongs
// there too. A selected unacknowledged row keeps its red background and shows the selection in its
// text colour.
RowColors ColorsOf(int callType, bool selected)
{
    constexpr Rgb kBlack = 0x000000;
    constexpr Rgb kWhite = 0xFFFFFF;
    constexpr Rgb kRed = 0xFF0000;
    constexpr Rgb kHighlight = 0x0080FF;
    switch (callType) {
        case 5:
        case 12:
        case 38:
            return selected ? RowColors{kHighlight, kRed} : RowColors{kBlack, kRed};
        case 4:
        case 11:
            return selected ? RowColors{kRed, kHighlight} : RowColors{kRed, kWhite};
        default:
            return selected ? RowColors{kWhite, kHighlight} : RowColors{kBlack, kWhite};
    }
}

bool IsAcoEnabled(int callType)
{
    return callType == 5 || callType == 12 || callType == 38;
}

bool IsClrEnabled(int callType)
{
    return callType == 4 || callType == 11;
}

// Channel 5 with emergency number 300 (0x012C) and clear set gives the bytes 5, 1, 44, 1.
std::vector<std::uint8_t> EmergencyPayload(int channel, std::uint16_t number, bool clear)
{
    return {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(number >> 8),
            static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(clear ? 1 : 0)};
}

int InstantTxSlot(const ChannelObjectDbase* channel, bool controllable, bool pressed)
{
    if (!channel)
        return kTxButtonDisabledSlot;
    if (!controllable)
        return kTxErrorSlot;
    if (!channel->IsTransmitAvailable())
        return kTxButtonDisabledSlot;
    const int state = channel->m_transmitState;
    // States 0 and 3 are the ones for which ChannelIconSlot hides the icon; a button held down in
    // either shows the error picture.
    return pressed && (state == 0 || state == 3) ? kTxErrorSlot : kTxButtonSlot;
}

std::optional<int> ChannelIconSlot(int transmitState)
{
    switch (transmitState) {
        case 0:
        case 3:
            return -1;
        case 1:
        case 6:
            return 289;  // tx.emf
        case 2:
        case 4:
            return 285;  // tx_busy.emf
        case 5:
            return 321;  // Dig_TX_Off_Busy_Blink.emf
        case 7:
            return 322;  // Dig_TX_On_Busy_On.emf
        case 8:
            return 323;  // Dig_TX_On_Busy_Blink.emf
        case 9:
            return 324;  // Dig_TX_Blink_Busy_Off.emf
        case 10:
            return 325;  // Dig_TX_Blink_Busy_On.emf
        case 11:
            return 326;  // Dig_TX_Blink_Busy_Blink.emf
        default:
            return transmitState < 0 ? std::optional<int>(-1) : std::nullopt;
    }
}

ChannelObjectDbase* FindChannelRecord(int channel)
{
    if (channel < 0 || channel > 127)
        return nullptr;
    // The cast gives null for a record of another class, so callers need just one null test.
    return dynamic_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, channel));
}

bool IsChannelControllable(int channel)
{
    const ChannelObjectDbase* record = FindChannelRecord(channel);
    if (!record)
        return false;
    if (record->GetViewCount() != 0)
        return true;
    const auto* summary = dynamic_cast<const SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
    return summary && summary->GetViewCount() != 0 && summary->ContainsChannel(channel);
}

std::string PrivateIdColumnText(const ActLogCallInfo& entry, const ChannelObjectDbase* channel)
{
    if (!channel || channel->CurrentInterface().m_interfaceType != INTERFACE_TRUNKED_DIGITAL) {
        char text[24];
        std::snprintf(text, sizeof text, "%i", static_cast<int>(entry.m_unitId));
        return text;
    }
    if (entry.m_identitySource != 1)
        return {};
    // The identity's three words in the order the report carried them.
    PrivateIdBytes packed{};
    const std::uint32_t words[3] = {entry.m_unitId, static_cast<std::uint32_t>(entry.m_identity2),
                                    static_cast<std::uint32_t>(entry.m_identity3)};
    // The words are copied in the host's byte order, and PrivateIdBytes has to hold at least these
    // 12 bytes.
    std::memcpy(packed.data(), words, sizeof words);
    std::string text;
    if (!PrivateIdStructToText(channel->CurrentInterface().m_unitIdFormat, text, packed))
        return {};
    return text;
}

}  // namespace act_log
