/*
 * Moves telephone lines, line pools, page formats and custom page codes between memory and a
 * database image whose layout depends on the schema, and computes where each record lies in that
 * image. Serialize takes the schema and the direction from the Buffer, and its read branch must
 * take the fields in the order its write branch puts them. Offsets come from EntryOffset, which
 * starts from a schema 9 position, adds a shift for the schema and then steps by the record size.
 * The parameters of a page format are driven by tables: its type picks a TypeLayout, a selection
 * may add more, and Serialize and operator== walk the same lists.
 */
#include "zorm/dbase/db_line.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"

#include <algorithm>

namespace {

// An older line record holds this byte behind the console (skipped on read).
constexpr std::uint8_t kOlderLineFiller = 5;

// Where the first entry of each table lies in an image of schema 9.
constexpr std::uint32_t kSchema9FirstLine = 332115;
constexpr std::uint32_t kSchema9FirstPageFormat = 424136;
// In schema 9 the 32 page formats of 25 bytes end at 424136 + 800 = 424936; the custom page
// pointer table lies between there and this offset.
constexpr std::uint32_t kSchema9FirstCusPage = 425956;
// The 255 custom pages of 17 bytes end at 425956 + 4335 = 430291, so the pools do not follow them
// directly.
constexpr std::uint32_t kSchema9FirstLinePool = 432996;

// How far an image of schema 5 to 8 lies from schema 9's at the lines and the paging records,
// which follow the channels: the same as at the console cross-mute matrix behind the lines.
std::int64_t ShiftBehindChannels(std::uint32_t schema)
{
    // The 64-bit cast keeps the difference signed, as an older image may hold its records nearer
    // the start. For schema 9 the shift is 0.
    return std::int64_t{DbCslXMute::GetSchemaOffset(schema)} - DbCslXMute::GetSchemaOffset(MAX_DBASE_SCHEMA);
}

// The same behind the custom pages, where images of schemas 5 to 8 also hold the console-account
// table: as at the call event logging record that follows it.
std::int64_t ShiftBehindCustomPages(std::uint32_t schema)
{
    // Line pools need this shift instead of the one above, because the console-account table moves
    // what lies behind the custom pages.
    return std::int64_t{DbStatistic::GetSchemaOffset(schema)} - DbStatistic::GetSchemaOffset(MAX_DBASE_SCHEMA);
}

// Entry n of a table of `limit` entries of `size` bytes that starts at `schema9First` in schema 9.
std::uint32_t EntryOffset(std::uint32_t schema, std::uint32_t n, std::uint32_t limit, std::uint32_t schema9First,
                          std::uint32_t size, std::int64_t (*shift)(std::uint32_t))
{
    // The caller cannot tell this 0 from the one for a bad index, but neither can be a real entry:
    // the tables start far behind the image start.
    if (!HasFixedLayout(schema))
        return 0;
    if (!SYSERR_CHECK(n < limit))
        return 0;
    return static_cast<std::uint32_t>(schema9First + shift(schema) + std::int64_t{n} * size);
}

// --- Page format parameters ---

enum class ParamKind : std::uint8_t { Int, Word, Byte };

// The position is a byte index into m_abyParams, not an offset in the image: there the parameters
// follow each other without gaps and an Int shrinks to one byte.
struct Param {
    ParamKind kind;
    std::uint8_t position;
};

// The parameters of a type in image order, and how many parameter bytes an assignment copies.
struct TypeLayout {
    // Entries from count on are zero-filled and look like I0, so a loop must stop at count or it
    // would move the first four bytes again.
    std::array<Param, 6> params;
    std::size_t count;
    // Counted in bytes of m_abyParams from position 0. For types 10 and 11 it is more than the
    // listed selection needs, so that an assignment also carries what the selection adds.
    std::size_t copied;
};

// Each name gives the kind and the byte position. An Int fills positions 0 to 3, which is why W4
// or B4 is the next one that can follow I0.
constexpr Param I0{ParamKind::Int, 0};
constexpr Param B0{ParamKind::Byte, 0};
constexpr Param B4{ParamKind::Byte, 4};
constexpr Param B5{ParamKind::Byte, 5};
constexpr Param W0{ParamKind::Word, 0};
constexpr Param W2{ParamKind::Word, 2};
constexpr Param W4{ParamKind::Word, 4};
constexpr Param W6{ParamKind::Word, 6};
constexpr Param W8{ParamKind::Word, 8};
constexpr Param W10{ParamKind::Word, 10};

// Indexed by type (0 to 13). Types 10 and 11 list their selection only: what follows it depends
// on its value (SelectionParams).
constexpr std::array<TypeLayout, DbPageFormat::kNumTypes> kTypeLayouts{{
    {{I0, W4, W6, W8, W10}, 5, 12},
    {{I0, W4, W6, W8, W10}, 5, 12},
    {{I0, W4, W6, W8}, 4, 10},
    {{B0, W2, W4, W6}, 4, 8},
    {{B0, W2, W4, W6, W8}, 5, 10},
    {{W0, W2, W4}, 3, 6},
    {{W0, W2, W4, W6}, 4, 8},
    {{W0, W2, W4}, 3, 6},
    {{W0, W2}, 2, 4},
    {{W0, W2, W4, W6, W8, W10}, 6, 12},
    {{I0}, 1, 6},
    {{I0}, 1, 8},
    {{W0, W2, W4, W6}, 4, 8},
    {{W0, W2}, 2, 4},
}};

// The layout of a type, none for a type outside 0 to 13.
const TypeLayout* LayoutOf(std::int32_t type)
{
    // The type may come straight from an image byte, so values up to 255 do arrive here. The test
    // for negative values must come before the cast to an unsigned index.
    if (type < 0 || type >= DbPageFormat::kNumTypes)
        return nullptr;
    return &kTypeLayouts[static_cast<std::size_t>(type)];
}

struct ParamList {
    std::array<Param, 2> params;
    std::size_t count;
};

// What a Quorvex or Pelmo 25 selection adds behind it.
ParamList SelectionParams(std::int32_t type, std::int32_t selection)
{
    // Selection 1 of type 10 adds one byte at position 4, selection 3 adds those at 4 and 5. Other
    // selections and other types add nothing, so callers can pass any type without asking first.
    if (type == DbPageFormat::kTypeQuorvex && selection == 1)
        return {{B4}, 1};
    if (type == DbPageFormat::kTypeQuorvex && selection == 3)
        return {{B4, B5}, 2};
    if (type == DbPageFormat::kTypePelmo25 && selection == 1)
        return {{B4}, 1};
    return {{}, 0};
}

// The size in m_abyParams, used for comparing. In the image an Int takes one byte, so this must
// not be used to work out image sizes.
std::size_t MemorySize(ParamKind kind)
{
    switch (kind) {
    case ParamKind::Int:
        return 4;
    case ParamKind::Word:
        return 2;
    default:
        return 1;
    }
}

// The value must end within the 12 bytes: a word at position 10 fits (10 + 2 = 12), a word at 11
// or an Int at 9 does not.
bool ParamFits(std::size_t position, std::size_t size)
{
    return SYSERR_CHECK(position + size <= DbPageFormat::kNumParamBytes);
}

}  // namespace

// --- DbLine ---

DbLine::DbLine() : m_strName(kNameWidth)
{
    // The name already has its width from the initializer list when SetDefaults assigns to it. The
    // class name in the call states which version runs, since overrides of derived classes are not
    // reached from a constructor.
    DbLine::SetDefaults();
}

void DbLine::SetDefaults()
{
    m_bIsDefined = false;
    m_byConsole = 255;
    m_byCircuit = 255;
    m_strName = "";
    m_byAccess = kAccessShareable;
    m_bPrivate = 1;
    m_nInterface = 0;
    m_byDialingMode = kDialingDtmf;
    // 70 units of 10 ms, which is 700 ms.
    m_byHookFlash = 70;
    m_bAllowLinePool = 0;
}

std::uint32_t DbLine::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    // Schemas 5 to 9: 3 single bytes, 8 for the name and 6 more single bytes make 17. Older
    // records lack the defined and line pool flags but hold the filler byte: 17 - 2 + 1 = 16.
    // Serialize must move exactly this many bytes.
    return IsOlder(schema) ? 16 : 17;
}

std::uint32_t DbLine::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t DbLine::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    return EntryOffset(schema, n, MAX_NUM_LINES, kSchema9FirstLine, GetSchemaSize(schema), ShiftBehindChannels);
}

std::uint32_t DbLine::GetImageOffset(std::uint32_t schema, std::uint32_t index) const
{
    return GetSchemaOffset(schema, index);
}

void DbLine::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    const bool older = IsOlder(schema);
    // An older image has no place for the defined flag, so a free line stored there comes back as
    // a defined one.
    if (buffer.IsStoring()) {
        if (!older)
            buffer.WriteByte(m_bIsDefined);
        buffer.WriteByte(m_byConsole);
        if (older)
            buffer.WriteByte(kOlderLineFiller);
        buffer.WriteByte(m_byCircuit);
        buffer.WriteString(m_strName);
        buffer.WriteByte(m_byAccess);
        buffer.WriteByte(m_bPrivate);
        // One byte of a 32-bit field: values 0 to 255 survive a write and a read, while 256 would
        // come back as 0.
        buffer.WriteByte(static_cast<std::uint32_t>(m_nInterface));
        buffer.WriteByte(m_byDialingMode);
        buffer.WriteByte(m_byHookFlash);
        if (!older)
            buffer.WriteByte(m_bAllowLinePool);
        return;
    }

    if (older)
        m_bIsDefined = true;
    else
        buffer.ReadByte(m_bIsDefined);
    buffer.ReadByte(m_byConsole);
    // Without this skip the filler would be taken for the circuit and every later field would be
    // read one byte too early. Its value is not checked.
    if (older)
        SkipBytes(buffer, 1);
    buffer.ReadByte(m_byCircuit);
    buffer.ReadString(m_strName);
    buffer.ReadByte(m_byAccess);
    buffer.ReadByte(m_bPrivate);
    buffer.ReadByte(m_nInterface);
    buffer.ReadByte(m_byDialingMode);
    buffer.ReadByte(m_byHookFlash);
    if (!older)
        buffer.ReadByte(m_bAllowLinePool);
}

bool DbLine::operator==(const DbLine& other) const
{
    // The flag does not shortcut the comparison: two free lines with different names are unequal.
    return m_bIsDefined == other.m_bIsDefined && m_byConsole == other.m_byConsole &&
           m_byCircuit == other.m_byCircuit && m_strName == other.m_strName && m_byAccess == other.m_byAccess &&
           m_bPrivate == other.m_bPrivate && m_nInterface == other.m_nInterface &&
           m_byDialingMode == other.m_byDialingMode && m_byHookFlash == other.m_byHookFlash &&
           m_bAllowLinePool == other.m_bAllowLinePool;
}

// --- DbLinePool ---

DbLinePool::DbLinePool() : m_strName(kNameWidth)
{
    DbLinePool::SetDefaults();
}

void DbLinePool::SetDefaults()
{
    m_bIsDefined = false;
    m_strName = "";
    m_bExclusive = 0;
    // Free places need 255 because 0 is the number of a real line slot.
    m_abyMembers.fill(kNoMember);
}

std::uint32_t DbLinePool::GetSchemaSize(std::uint32_t schema)
{
    // 16 for the name, 1 for the exclusive flag, 64 members and 1 for the defined flag.
    return HasFixedLayout(schema) ? 82 : 0;
}

std::uint32_t DbLinePool::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t DbLinePool::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    return EntryOffset(schema, n, MAX_NUM_LINE_POOLS, kSchema9FirstLinePool, GetSchemaSize(schema),
                       ShiftBehindCustomPages);
}

std::uint32_t DbLinePool::GetImageOffset(std::uint32_t schema, std::uint32_t index) const
{
    return GetSchemaOffset(schema, index);
}

void DbLinePool::Serialize(Buffer& buffer)
{
    // There is no older variant to handle: below schema 5 nothing is moved and a pool being read
    // keeps its values.
    if (!HasFixedLayout(buffer.GetDbSchema()))
        return;
    if (buffer.IsStoring()) {
        buffer.WriteString(m_strName);
        buffer.WriteByte(m_bExclusive);
        for (std::uint8_t member : m_abyMembers)
            buffer.WriteByte(member);
        buffer.WriteByte(m_bIsDefined);
    } else {
        buffer.ReadString(m_strName);
        buffer.ReadByte(m_bExclusive);
        for (std::uint8_t& member : m_abyMembers)
            buffer.ReadByte(member);
        // The flag comes last here, unlike in the other records, so the name and members of a free
        // pool have been read by the time it is known to be free.
        buffer.ReadByte(m_bIsDefined);
    }
}

bool DbLinePool::operator==(const DbLinePool& other) const
{
    // Members are compared place by place: the same lines in another order make a different pool.
    return m_bIsDefined == other.m_bIsDefined && m_strName == other.m_strName &&
           m_bExclusive == other.m_bExclusive && m_abyMembers == other.m_abyMembers;
}

// --- DbPageFormat ---

DbPageFormat::DbPageFormat() : m_strName(kNameWidth)
{
    DbPageFormat::SetDefaults();
}

void DbPageFormat::SetDefaults()
{
    m_bIsDefined = false;
    m_strName = "";
    m_byVoiceAnnotation = 0;
    m_wInhibitDelay = 1200;
    m_nType = kTypeTwoToneSequential;
    // First tone, second tone, intertone delay and group call of the default type.
    m_abyParams.fill(0);
    // The words are set after the fill, which also clears positions 8 to 11 that the default type
    // leaves unused. 1000 is 0x03E8, so byte 0 becomes 0xE8 and byte 1 becomes 0x03.
    SetParamWord(0, 1000);
    SetParamWord(2, 3000);
    SetParamWord(4, 0);
    SetParamWord(6, 8000);
}

DbPageFormat& DbPageFormat::operator=(const DbPageFormat& other)
{
    // std::copy_n must not be given the same range as source and target, so self-assignment has to
    // leave here.
    if (this == &other)
        return *this;
    m_bIsDefined = other.m_bIsDefined;
    m_strName = other.m_strName;
    m_byVoiceAnnotation = other.m_byVoiceAnnotation;
    m_wInhibitDelay = other.m_wInhibitDelay;
    m_nType = other.m_nType;
    // m_nType is already the new type here, so its layout decides the copy. Assigning a type 13
    // record copies 4 bytes and leaves positions 4 to 11 alone; a type without a layout copies
    // none.
    if (const TypeLayout* layout = LayoutOf(m_nType))
        std::copy_n(other.m_abyParams.begin(), layout->copied, m_abyParams.begin());
    return *this;
}

std::uint16_t DbPageFormat::GetParamWord(std::size_t position) const
{
    if (!ParamFits(position, 2))
        return 0;
    // Shifts make the result independent of the machine's byte order: the bytes 0xE8, 0x03 give
    // 1000.
    return static_cast<std::uint16_t>(m_abyParams[position] | (m_abyParams[position + 1] << 8));
}

void DbPageFormat::SetParamWord(std::size_t position, std::uint16_t value)
{
    if (!ParamFits(position, 2))
        return;
    m_abyParams[position] = static_cast<std::uint8_t>(value);
    m_abyParams[position + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::int32_t DbPageFormat::GetParamInt(std::size_t position) const
{
    if (!ParamFits(position, 4))
        return 0;
    std::uint32_t value = 0;
    // Runs from the highest byte down to the lowest. The test comes before the decrement, so the
    // unsigned index takes the values 3, 2, 1, 0 and the loop then ends.
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | m_abyParams[position + i];
    return static_cast<std::int32_t>(value);
}

void DbPageFormat::SetParamInt(std::size_t position, std::int32_t value)
{
    if (!ParamFits(position, 4))
        return;
    // Working on the unsigned bits makes negative values well defined: -1 is stored as four 0xFF
    // bytes and GetParamInt returns -1 again.
    auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i, bits >>= 8)
        m_abyParams[position + i] = static_cast<std::uint8_t>(bits);
}

std::uint32_t DbPageFormat::GetSchemaSize(std::uint32_t schema)
{
    if (!HasLayout(schema))
        return 0;
    // The common part takes 13 bytes (12 without the flag) and the largest parameter set, the six
    // words of type 9, takes 12. Type 13 fills just 13 + 4 = 17 bytes of its 25-byte slot, so the
    // next record must be placed by GetSchemaOffset and not by where this one ended.
    return IsOlder(schema) ? 24 : 25;
}

std::uint32_t DbPageFormat::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t DbPageFormat::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    return EntryOffset(schema, n, MAX_NUM_PAGE_FORMATS, kSchema9FirstPageFormat, GetSchemaSize(schema),
                       ShiftBehindChannels);
}

std::uint32_t DbPageFormat::GetImageOffset(std::uint32_t schema, std::uint32_t index) const
{
    return GetSchemaOffset(schema, index);
}

void DbPageFormat::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    const bool storing = buffer.IsStoring();
    if (storing) {
        if (!IsOlder(schema))
            buffer.WriteByte(m_bIsDefined);
        buffer.WriteString(m_strName);
        buffer.WriteByte(m_byVoiceAnnotation);
        buffer.WriteWord(m_wInhibitDelay);
        buffer.WriteByte(static_cast<std::uint32_t>(m_nType));
    } else {
        if (IsOlder(schema))
            m_bIsDefined = true;
        else
            buffer.ReadByte(m_bIsDefined);
        buffer.ReadString(m_strName);
        buffer.ReadByte(m_byVoiceAnnotation);
        buffer.ReadWord(m_wInhibitDelay);
        buffer.ReadByte(m_nType);
    }

    // Moves one parameter in the direction of the buffer. Using one routine and one list for both
    // directions keeps the written and the read order the same.
    const auto move = [&](const Param& param) {
        switch (param.kind) {
        case ParamKind::Int:
            // Its low byte, which is the first in memory.
            if (storing)
                buffer.WriteByte(m_abyParams[param.position]);
            else
                SetParamInt(param.position, buffer.ReadByte());
            break;
        // Goes through the word accessors, so the order of the two bytes in the image is the
        // Buffer's concern and stays apart from the low-byte-first order in m_abyParams.
        case ParamKind::Word:
            if (storing)
                buffer.WriteWord(GetParamWord(param.position));
            else
                SetParamWord(param.position, buffer.ReadWord());
            break;
        case ParamKind::Byte:
            if (storing)
                buffer.WriteByte(m_abyParams[param.position]);
            else
                buffer.ReadByte(m_abyParams[param.position]);
            break;
        }
    };
    // Must follow the read of the type above, since the layout depends on it. With an unknown type
    // the common part has been moved and the parameter bytes stay as they were.
    const TypeLayout* layout = LayoutOf(m_nType);
    if (layout == nullptr)
        return;
    std::for_each_n(layout->params.begin(), layout->count, move);
    // A selection adds what the byte in the image says, so that a write and a read agree.
    const ParamList added = SelectionParams(m_nType, m_abyParams[0]);
    // Must run after the listed parameters: on a read they have just filled byte 0, which holds
    // the selection. A selection of 257 in memory is written as 1, so b4 is written too, as the
    // reader will expect it.
    std::for_each_n(added.params.begin(), added.count, move);
}

bool DbPageFormat::operator==(const DbPageFormat& other) const
{
    if (m_bIsDefined != other.m_bIsDefined || m_strName != other.m_strName ||
        m_byVoiceAnnotation != other.m_byVoiceAnnotation || m_wInhibitDelay != other.m_wInhibitDelay ||
        m_nType != other.m_nType)
        return false;
    const TypeLayout* layout = LayoutOf(m_nType);
    // Such a record is unequal even to itself, so a comparison cannot be used to find out whether
    // it has changed.
    if (layout == nullptr)
        return false;
    // Compares the bytes in memory, all four of an Int, although an image holds one: the
    // selections 1 and 257 differ here.
    const auto same = [&](const Param& param) {
        const auto from = m_abyParams.begin() + param.position;
        return std::equal(from, from + static_cast<std::ptrdiff_t>(MemorySize(param.kind)),
                          other.m_abyParams.begin() + param.position);
    };
    if (!std::all_of(layout->params.begin(), layout->params.begin() + static_cast<std::ptrdiff_t>(layout->count),
                     same))
        return false;
    if (m_nType != kTypeQuorvex && m_nType != kTypePelmo25)
        return true;
    const std::int32_t selection = GetParamInt(0);
    const std::int32_t highest = m_nType == kTypeQuorvex ? kMaxQuorvexSelection : kMaxPelmo25Selection;
    // Looking at one record is enough, as the selections of both were found equal above.
    if (selection < 0 || selection > highest)
        return false;
    // Bytes the selection does not use are left out: with selection 3 of type 10 positions 4 and 5
    // count, with selection 2 leftovers there make no difference.
    const ParamList added = SelectionParams(m_nType, selection);
    return std::all_of(added.params.begin(), added.params.begin() + static_cast<std::ptrdiff_t>(added.count), same);
}

// --- DbCusPageFormat ---

DbCusPageFormat::DbCusPageFormat() : m_strCode(kCodeWidth)
{
    DbCusPageFormat::SetDefaults();
}

void DbCusPageFormat::SetDefaults()
{
    m_bIsDefined = false;
    m_strCode = "";
    m_byVoiceAnnotation = 0;
    // 2000 tenths of a hertz, that is 200 Hz.
    m_wFirstToneFreq = 2000;
    m_wSecondToneFreq = 2000;
    m_wFirstToneDuration = 1000;
    m_wSecondToneDuration = 3000;
    m_wIntertoneDelay = 0;
    m_wInhibitDelay = 3000;
}

std::uint32_t DbCusPageFormat::GetImageSize(const Buffer& buffer) const
{
    // Shares the line's sizes: 1 + 3 + 1 + 6 * 2 = 17 bytes, or 16 without the flag. A change to
    // the line layout would therefore also move the entries of this table.
    return DbLine::GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t DbCusPageFormat::GetSchemaOffset(std::uint32_t schema, std::uint32_t n)
{
    return EntryOffset(schema, n, MAX_NUM_CUS_PAGE_FORMATS, kSchema9FirstCusPage, DbLine::GetSchemaSize(schema),
                       ShiftBehindChannels);
}

std::uint32_t DbCusPageFormat::GetImageOffset(std::uint32_t schema, std::uint32_t index) const
{
    return GetSchemaOffset(schema, index);
}

void DbCusPageFormat::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    if (!HasLayout(schema))
        return;
    const bool older = IsOlder(schema);
    // The order of this list is the order in the image, for writing and for reading; rearranging
    // it changes the file layout.
    std::uint16_t* const words[] = {&m_wFirstToneFreq,     &m_wSecondToneFreq, &m_wFirstToneDuration,
                                    &m_wSecondToneDuration, &m_wIntertoneDelay, &m_wInhibitDelay};
    if (buffer.IsStoring()) {
        if (!older)
            buffer.WriteByte(m_bIsDefined);
        buffer.WriteString(m_strCode);
        buffer.WriteByte(m_byVoiceAnnotation);
        for (const std::uint16_t* word : words)
            buffer.WriteWord(*word);
        return;
    }
    // The flag has to be set here because an older record says nothing about it; otherwise the
    // object would keep its previous state.
    if (older)
        m_bIsDefined = true;
    else
        buffer.ReadByte(m_bIsDefined);
    buffer.ReadString(m_strCode);
    buffer.ReadByte(m_byVoiceAnnotation);
    for (std::uint16_t* word : words)
        buffer.ReadWord(*word);
}

bool DbCusPageFormat::operator==(const DbCusPageFormat& other) const
{
    // As with lines, free entries are compared in full, so a leftover code makes two of them
    // unequal.
    return m_bIsDefined == other.m_bIsDefined && m_strCode == other.m_strCode &&
           m_byVoiceAnnotation == other.m_byVoiceAnnotation && m_wFirstToneFreq == other.m_wFirstToneFreq &&
           m_wSecondToneFreq == other.m_wSecondToneFreq && m_wFirstToneDuration == other.m_wFirstToneDuration &&
           m_wSecondToneDuration == other.m_wSecondToneDuration && m_wIntertoneDelay == other.m_wIntertoneDelay &&
           m_wInhibitDelay == other.m_wInhibitDelay;
}
