/*
 * Keeps the lists that relate channels to consoles and to one another: the access matrix, the
 * cross-mute and cross-busy pairs and the channel groups. Sizes and places are worked out per
 * schema, and places are chained, so a changed size moves what lies behind it. Older schemas hold
 * the access matrix and a cross-mute matrix in place of the pair list, and neither cross-busy
 * pairs nor groups. ClearUnfit checks the pairs against the channel table and empties those its
 * channels do not allow.
 */
#include "zorm/dbase/db_channel_lists.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"
#include "zorm/dbase/schema_fields.h"

namespace {

constexpr std::uint32_t kAccessSize = DbChnAccess::kNumConsoles * DbChnAccess::kNumChannels;
constexpr std::uint32_t kLegacyXMuteSize = DbRadXMute::kLegacyRows * DbRadXMute::kLegacyColumns;

// Every byte of a block of rows, in the buffer's direction.
template <class Rows>
void SerializeRows(Buffer& buffer, Rows& rows)
{
    for (auto& row : rows)
        for (std::uint8_t& cell : row)
            SerializeBytes(buffer, cell);
}

// A place of the older cross-mute matrix.
bool IsLegacyPlace(int row, int column)
{
    return row >= 0 && static_cast<std::size_t>(row) < DbRadXMute::kLegacyRows && column >= 0 &&
           static_cast<std::size_t>(column) < DbRadXMute::kLegacyColumns;
}

// Whether the channel is signalled in a way a cross-busy pair cannot use: by Mobile or Vexa on
// its main interface, with no alternate interface that is signalled otherwise.
bool HasUnfitSignalling(const DbChannel& channel)
{
    const auto unfit = [](const DbChnInterface& face) {
        return face.m_eSignalingMethod == DbChnInterface::kSignalingMobile ||
               face.m_eSignalingMethod == DbChnInterface::kSignalingVexa;
    };
    if (!unfit(channel.m_MainInterface))
        return false;
    // The alternate interface is consulted only in standby mode 2; in another mode its settings
    // are not in use and cannot make up for the main interface.
    return channel.m_eStandbyMode != DbChannel::kStandbyAltInterface || unfit(channel.m_AltInterface);
}

// Whether a cross-busy pair joins channels that transmit through one another: a mixed-mode
// channel and the channel it transmits on, or two mixed-mode channels transmitting on the same
// one.
bool SharesTransmitter(const DbChannel& a, std::uint8_t aNumber, const DbChannel& b, std::uint8_t bNumber)
{
    const bool aMixed = a.m_eMode == DbChannel::kModeMixed;
    const bool bMixed = b.m_eMode == DbChannel::kModeMixed;
    // Channel numbers are slots of the channel table: if a is mixed and transmits on channel 7, a
    // pair with slot 7 is refused.
    if (aMixed && a.m_byTxIndirectChn == bNumber)
        return true;
    if (aMixed && bMixed && a.m_byTxIndirectChn == b.m_byTxIndirectChn)
        return true;
    return !aMixed && a.IsSingleFrequency() && bMixed && b.m_byTxIndirectChn == aNumber;
}

// Whether the list may name this frequency (counted from 0) of the channel.
bool HasFrequency(const DbChannel& channel, std::uint8_t frequency, bool crossBusy)
{
    switch (channel.m_eMode) {
    case DbChannel::kModeAnalog:
        if (channel.IsSingleFrequency())
            return frequency == 0;
        // With an alternate interface this is the larger of the two counts, so for 2 and 4
        // frequencies the values 0 to 3 pass.
        return frequency < channel.GetNumOfFrequencies();
    case DbChannel::kModeDigital:
        return !crossBusy && frequency == 0;
    case DbChannel::kModeMixed:
        // The entry counts from 0 and the channel from 1: TX indirect frequency 3 matches entry
        // value 2 alone. A channel value of 0 gives -1 as an int and matches nothing.
        return frequency == channel.m_byTxIndirectFreq - 1;
    default:
        return true;
    }
}

}  // namespace

// --- DbChnAccess ---

DbChnAccess::DbChnAccess()
{
    // A new matrix allows every console every channel, 1 being what SetAccess stores for allowed.
    for (auto& row : m_abyAccess)
        row.fill(1);
}

std::uint32_t DbChnAccess::GetSchemaSize(std::uint32_t schema)
{
    return HasLayout(schema) ? kAccessSize : 0;
}

std::uint32_t DbChnAccess::GetSchemaOffset(std::uint32_t schema)
{
    if (!HasFixedLayout(schema))
        return 0;
    return DbClockSync().GetImageOffset(schema, 0) + DbClockSync::GetSchemaSize(schema);
}

void DbChnAccess::Serialize(Buffer& buffer)
{
    if (!HasLayout(buffer.GetDbSchema()))
        return;
    // Room for the whole matrix is asked for once, ahead of the first cell, and not found lacking
    // halfway through.
    if (!buffer.IsStoring())
        buffer.RequireRoom(kAccessSize);
    SerializeRows(buffer, m_abyAccess);
}

// Any non-zero value is stored as 1, so 5 becomes 1. A console or channel out of range is logged
// and changes nothing.
void DbChnAccess::SetAccess(int console, int channel, int allowed)
{
    if (!SYSERR_CHECK(console >= 0 && static_cast<std::size_t>(console) < kNumConsoles) ||
        !SYSERR_CHECK(channel >= 0 && static_cast<std::size_t>(channel) < kNumChannels))
        return;
    m_abyAccess[static_cast<std::size_t>(console)][static_cast<std::size_t>(channel)] = allowed != 0 ? 1 : 0;
}

// --- DbRadXList ---

void DbRadXList::SerializeEntries(Buffer& buffer)
{
    if (!buffer.IsStoring())
        buffer.RequireRoom(kEntriesSize);
    for (DbRadXEntry& entry : m_aEntries)
        SerializeBytes(buffer, entry.m_byFirstChn, entry.m_byFirstFreq, entry.m_bySecondChn, entry.m_bySecondFreq);
}

// Unfit entries are emptied in place, so the others keep their positions. The result is true when
// at least one pair was dropped; entries that were already empty do not count.
bool DbRadXList::ClearUnfit(const DbRArray<DbChannel>& channels, bool crossBusy)
{
    const auto defined = [&channels](std::uint8_t number) {
        // The length test must come first, as it keeps a number past the end of the table from
        // being used as an index.
        return number < channels.GetNumOfObjs() && channels[number].m_bIsDefined;
    };
    bool cleared = false;
    for (DbRadXEntry& entry : m_aEntries) {
        if (entry.IsEmpty())
            continue;
        bool fits = defined(entry.m_byFirstChn) && defined(entry.m_bySecondChn);
        if (fits) {
            const DbChannel& first = channels[entry.m_byFirstChn];
            const DbChannel& second = channels[entry.m_bySecondChn];
            if (crossBusy)
                fits = !SharesTransmitter(first, entry.m_byFirstChn, second, entry.m_bySecondChn) &&
                       !HasUnfitSignalling(first) && !HasUnfitSignalling(second);
            fits = fits && HasFrequency(first, entry.m_byFirstFreq, crossBusy) &&
                   HasFrequency(second, entry.m_bySecondFreq, crossBusy);
        }
        if (!fits) {
            entry.Clear();
            cleared = true;
        }
    }
    return cleared;
}

// --- DbRadXMute ---

std::uint32_t DbRadXMute::GetSchemaSize(std::uint32_t schema)
{
    if (HasFixedLayout(schema))
        return kEntriesSize;
    return HasLayout(schema) ? kLegacyXMuteSize : 0;
}

std::uint32_t DbRadXMute::GetImageOffset(std::uint32_t schema)
{
    if (!HasFixedLayout(schema))
        return 0;
    return DbCslXMute::GetSchemaOffset(schema) + static_cast<std::uint32_t>(DbCslXMute::kRows * DbCslXMute::kColumns);
}

void DbRadXMute::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    if (HasFixedLayout(schema)) {
        SerializeEntries(buffer);
        // Without this, values from an older image read earlier into the same object would stay
        // beside the new entries. Reading an older image, in turn, leaves the entries as they
        // were.
        if (!buffer.IsStoring())
            ClearLegacyXMute();
        return;
    }
    if (!buffer.IsStoring())
        buffer.RequireRoom(kLegacyXMuteSize);
    SerializeRows(buffer, m_abyLegacyXMute);
}

// Returns 0 when the value was stored and 1 for a place outside the matrix. The value stands
// between row and column in the parameters, so swapped arguments can go unnoticed.
int DbRadXMute::SetLegacyXMute(int row, std::uint8_t value, int column)
{
    if (!IsLegacyPlace(row, column))
        return 1;
    m_abyLegacyXMute[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = value;
    return 0;
}

std::uint8_t DbRadXMute::GetLegacyXMute(int row, int column) const
{
    // A cleared cell holds 0 as well, so the caller cannot tell it from a place outside the
    // matrix.
    if (!IsLegacyPlace(row, column))
        return 0;
    return m_abyLegacyXMute[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void DbRadXMute::ClearLegacyXMute()
{
    for (auto& row : m_abyLegacyXMute)
        row.fill(0);
}

// --- DbRadXBusy ---

std::uint32_t DbRadXBusy::GetSchemaSize(std::uint32_t schema)
{
    return HasFixedLayout(schema) ? kEntriesSize : 0;
}

std::uint32_t DbRadXBusy::GetImageOffset(std::uint32_t schema)
{
    if (!HasFixedLayout(schema))
        return 0;
    return DbRadXMute::GetImageOffset(schema) + DbRadXMute::GetSchemaSize(schema);
}

void DbRadXBusy::Serialize(Buffer& buffer)
{
    // For an older schema nothing is moved and the entries keep their contents, in line with the
    // size of 0.
    if (HasFixedLayout(buffer.GetDbSchema()))
        SerializeEntries(buffer);
}

// --- DbRadMSel ---

void DbRadMSel::SetDefaults()
{
    m_bHighPriority = 0;
    m_abyChannels.fill(kNoChannel);
    m_abyIsMember.fill(0);
}

std::uint32_t DbRadMSel::GetSchemaSize(std::uint32_t schema)
{
    // The priority byte and the channel list; the member flags are not counted, because they are
    // not stored.
    return HasFixedLayout(schema) ? static_cast<std::uint32_t>(1 + kMaxChannels) : 0;
}

std::uint32_t DbRadMSel::GetImageOffset(std::uint32_t schema, int n)
{
    if (!HasFixedLayout(schema))
        return 0;
    if (!SYSERR_CHECK(n >= 0 && static_cast<std::uint32_t>(n) < kNumGroups))
        return 0;
    // The groups follow the last of the audio network's timeslots.
    const std::uint32_t groups = DbNetAudioTs().GetImageOffset(schema, MAX_NUM_NET_AUDIO_TS_T3EXT);
    return groups + GetSchemaSize(schema) * static_cast<std::uint32_t>(n);
}

void DbRadMSel::Serialize(Buffer& buffer)
{
    if (!HasFixedLayout(buffer.GetDbSchema()))
        return;
    // Only the list is written, so a member flag without its channel in the list is gone after the
    // next read.
    if (buffer.IsStoring()) {
        buffer.WriteByte(m_bHighPriority);
        for (const std::uint8_t channel : m_abyChannels)
            buffer.WriteByte(channel);
        return;
    }
    buffer.RequireRoom(GetSchemaSize(buffer.GetDbSchema()));
    buffer.ReadByte(m_bHighPriority);
    // The member flags follow the list as read; a byte of 128 or more names no channel.
    m_abyIsMember.fill(0);
    for (std::uint8_t& channel : m_abyChannels) {
        buffer.ReadByte(channel);
        if (channel < kNumChannels)
            m_abyIsMember[channel] = 1;
    }
}
